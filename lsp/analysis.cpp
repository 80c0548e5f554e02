// Running the preprocessor and the compiler on a document, and the index of
// the files it includes.
#include "analysis.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "compilation.h"
#include "cp932.h"
#include "kit_docs.h"
#include "message_text.h"
#include "q9ls_msg.h"

namespace q9ls {

std::string folder_of(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

namespace {

// A file's bytes, refused past the document limit (the file may have grown
// since it was looked at).
bool read_file(const std::string& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return out.size() <= kMaxDocumentBytes;
}

bool is_file(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string join_path(const std::string& dir, const std::string& name)
{
    if (dir.empty()) return name;
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

// While it lives, the process works in the document's folder, as q9dev
// starts the tools there: a quoted #include of the document is found beside
// it. Folders that cannot be entered leave the current one.
class FolderScope {
public:
    explicit FolderScope(const std::string& dir)
    {
        if (dir.empty()) return;
        saved_ = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (saved_ >= 0 && ::chdir(dir.c_str()) != 0) {
            ::close(saved_);
            saved_ = -1;
        }
    }
    ~FolderScope()
    {
        if (saved_ < 0) return;
        if (::fchdir(saved_) != 0) {
            // Nothing to do: the next analysis enters its own folder.
        }
        ::close(saved_);
    }
    FolderScope(const FolderScope&) = delete;
    FolderScope& operator=(const FolderScope&) = delete;

private:
    int saved_ = -1;
};

std::string utf8_of(std::string_view bytes) { return file_text_utf8(bytes); }

// The byte columns of a line's text, without its leading blanks.
std::pair<int, int> line_span(std::string_view line)
{
    int b = 0;
    while (b < static_cast<int>(line.size()) && (line[b] == ' ' || line[b] == '\t')) ++b;
    int e = static_cast<int>(line.size());
    if (b == e) b = 0;
    return {b, e};
}

// The name a message quotes ('name'), when the text has one.
std::string quoted_name(std::string_view text)
{
    size_t a = text.find('\'');
    if (a == std::string_view::npos) return {};
    size_t b = text.find('\'', a + 1);
    if (b == std::string_view::npos || b == a + 1) return {};
    std::string_view n = text.substr(a + 1, b - a - 1);
    if (!is_ident_start(n[0]) || !std::all_of(n.begin(), n.end(), is_ident_char)) return {};
    return std::string(n);
}

// The columns of `name` as a whole word on the line, or nothing.
bool find_word(std::string_view line, std::string_view name, int& b, int& e)
{
    for (size_t at = line.find(name); at != std::string_view::npos; at = line.find(name, at + 1)) {
        bool left = at == 0 || !is_ident_char(line[at - 1]);
        bool right = at + name.size() >= line.size() || !is_ident_char(line[at + name.size()]);
        if (left && right) {
            b = static_cast<int>(at);
            e = static_cast<int>(at + name.size());
            return true;
        }
    }
    return false;
}

// Where a tool's (file, line) lies: the document for "" (standard input),
// else the included file of that name.
int file_for(const Project& p, const std::string& name)
{
    if (name.empty()) return 0;
    for (size_t k = 1; k < p.files.size(); ++k) {
        const std::string& path = p.files[k]->path;
        if (path == name) return static_cast<int>(k);
        if (path.size() > name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0 &&
            path[path.size() - name.size() - 1] == '/')
            return static_cast<int>(k);
    }
    return -1;
}

void place_diagnostic(DocDiagnostic& d, const Text& doc, const Project& p, const std::string& file, int line1,
                      const std::string& quoted)
{
    int k = file_for(p, file);
    int line = std::max(line1 - 1, 0);
    if (k == 0) {
        d.line = std::min(line, std::max(doc.line_count() - 1, 0));
        auto [b, e] = line_span(doc.line(d.line));
        d.col_begin = b;
        d.col_end = e;
        if (!quoted.empty()) find_word(doc.line(d.line), quoted, d.col_begin, d.col_end);
        return;
    }
    // In an included file: shown on the #include that brought it in, with the
    // place in the file as related information.
    int at = k > 0 ? p.top_include_line[static_cast<size_t>(k)] : 0;
    d.line = std::clamp(at, 0, std::max(doc.line_count() - 1, 0));
    auto [b, e] = line_span(doc.line(d.line));
    d.col_begin = b;
    d.col_end = e;
    std::string shown = k > 0 ? p.files[static_cast<size_t>(k)]->path : file;
    d.message = q9::format_message(q9msg::ls_in_header, shown + " " + std::to_string(line1)) + ": " + d.message;
    if (k > 0) d.related.push_back({p.files[static_cast<size_t>(k)]->path, line, d.message});
}

}  // namespace

std::shared_ptr<const FileIndex> HeaderCache::get(const std::string& path)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
    auto it = entries_.find(path);
    long long mtime = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    if (it != entries_.end() && it->second.mtime == mtime && it->second.size == st.st_size) return it->second.index;
    std::string bytes;
    if (static_cast<unsigned long long>(st.st_size) > kMaxDocumentBytes || !read_file(path, bytes)) return nullptr;
    Entry e{mtime, static_cast<long long>(st.st_size), index_file(path, utf8_of(bytes), {})};
    entries_[path] = e;
    return e.index;
}

std::string resolve_include(const std::string& name, bool angle, const std::string& including_dir,
                            const std::string& doc_dir, const Settings& settings)
{
    if (name.empty()) return {};
    if (name[0] == '/') return is_file(name) ? name : std::string();
    if (!angle) {
        std::string p = join_path(including_dir, name);
        if (is_file(p)) return p;
    }
    for (const std::string& d : settings.include_dirs) {
        std::string p = join_path(d, name);
        if (is_file(p)) return p;
    }
    std::string p = join_path(doc_dir, name);
    return is_file(p) ? p : std::string();
}

Project index_project(const std::string& doc_path, const std::string& doc_text, const Settings& settings,
                      HeaderCache& cache)
{
    Project p;
    std::string doc_dir = folder_of(doc_path);
    // The headers first, so that the document's bodies know their type names.
    std::vector<std::shared_ptr<const FileIndex>> headers;
    std::vector<int> lines;
    std::set<std::string> seen;
    std::set<std::string> types;
    auto main_scan = scan(doc_text);
    // Depth first, in include order.
    std::function<void(const Scan&, const std::string&, int, int)> walk = [&](const Scan& sc, const std::string& dir,
                                                                             int depth, int top_line) {
        for (const Directive& d : sc.directives) {
            if (d.kind != Directive::Kind::include) continue;
            if (headers.size() >= kMaxIncludedFiles) return;
            std::string path = resolve_include(d.include_name, d.angle, dir, doc_dir, settings);
            if (path.empty() || !seen.insert(path).second) continue;
            auto f = cache.get(path);
            if (!f) continue;
            int line = top_line >= 0 ? top_line : d.line;
            headers.push_back(f);
            lines.push_back(line);
            if (depth + 1 < kMaxIncludeDepth) walk(f->scan, folder_of(path), depth + 1, line);
        }
    };
    walk(main_scan, doc_dir, 0, -1);
    for (const auto& h : headers)
        for (const Symbol& s : h->symbols)
            if (s.kind == SymKind::typedef_name) types.insert(s.name);
    for (const Symbol& s : kit_docs().header->symbols)
        if (s.kind == SymKind::typedef_name) types.insert(s.name);
    p.files.push_back(index_file(doc_path, doc_text, types));
    p.top_include_line.push_back(-1);
    for (size_t k = 0; k < headers.size(); ++k) {
        p.files.push_back(headers[k]);
        p.top_include_line.push_back(lines[k]);
    }
    return p;
}

std::vector<DocDiagnostic> diagnose(const std::string& doc_path, const Text& doc, bool disk_utf8,
                                    const Project& project, const Settings& settings)
{
    std::vector<DocDiagnostic> out;
    // A UTF-8 file is read as UTF-8 and written in CP932 by q9cpp itself,
    // which names each character CP932 lacks; any other file is CP932 on
    // disk, so the text goes in as its CP932 bytes.
    std::string bytes = disk_utf8 ? doc.str() : q9::cp932::from_utf8(doc.str()).value_or(doc.str());
    bool english = settings.language == Language::english;
    std::vector<std::string> args = {"-B", english ? "-j0" : "-j"};
    if (disk_utf8) args.push_back("--input-charset=utf-8");
    for (const std::string& d : settings.include_dirs) args.push_back("-I" + d);

    q9pp::RunResult pp;
    {
        FolderScope in_folder(folder_of(doc_path));
        std::tm t{};
        pp = q9pp::preprocess(args, bytes, &t, settings.limits);
    }
    for (const q9pp::Diagnostic& g : pp.diagnostics) {
        DocDiagnostic d;
        d.severity = g.severity == q9pp::Severity::Error ? 1 : g.severity == q9pp::Severity::Warning ? 2 : 3;
        d.source = "q9cpp";
        d.message = q9::cp932::to_utf8(g.text);
        while (!d.message.empty() && (d.message.back() == '\n' || d.message.back() == '\r')) d.message.pop_back();
        if (g.located) place_diagnostic(d, doc, project, utf8_of(g.file), g.line, "");
        else place_diagnostic(d, doc, project, "", 1, "");
        out.push_back(std::move(d));
    }
    // q9dev compiles only after a clean preprocessor run; here a run with
    // warnings only is compiled too, an erroneous one not (its output is cut).
    if (pp.status == 1) return out;

    q9cc::CompileOptions opts;
    opts.english = english;
    opts.write_output = [](std::string_view) {};
    q9cc::CompileResult cr = q9cc::compile(pp.output, opts);
    for (const q9cc::Diagnostic& g : cr.diagnostics) {
        DocDiagnostic d;
        d.severity = g.severity == q9cc::Severity::warning ? 2 : 1;
        d.source = "q9cc";
        d.code = g.code;
        std::string text = q9::cp932::to_utf8(g.text);
        d.message = text;
        place_diagnostic(d, doc, project, utf8_of(g.file), g.line, quoted_name(text));
        out.push_back(std::move(d));
    }
    return out;
}

}  // namespace q9ls

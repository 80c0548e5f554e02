// Make dependencies: the rule for the files a run read, and the file it goes in.
#include "make_deps.h"

#include "atomic_output.h"
#include "file_places.h"
#include "message_text.h"
#include "messages.h"

namespace q9pp {

namespace {

// Make's rule lines are wrapped once a name would pass this column.
constexpr size_t kRuleColumns = 72;

// Appends one name to the rule, on a new continued line when it would pass
// the column limit; `column` is where the line stands.
void append_name(std::string& rule, size_t& column, const std::string& name)
{
    if (column > 0) {
        if (column + name.size() > kRuleColumns) {
            rule += " \\\n";
            column = 0;
        }
        rule += ' ';
        ++column;
    }
    rule += name;
    column += name.size();
}

// The name without its folder.
std::string_view base_name(std::string_view path)
{
    size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string make_quoted(std::string_view name)
{
    std::string out;
    size_t slashes = 0;  // backslashes just before the current byte
    for (char c : name) {
        if (c == ' ' || c == '\t') {
            // make reads 2N+1 backslashes before a blank as N backslashes and
            // the blank.
            out.append(slashes, '\\');
            out += '\\';
        } else if (c == '#') {
            out += '\\';
        } else if (c == '$') {
            out += '$';
        }
        slashes = c == '\\' ? slashes + 1 : 0;
        out += c;
    }
    return out;
}

std::string dependency_rule(const std::vector<std::string>& targets, const std::vector<std::string>& deps,
                            bool phony)
{
    std::string rule;
    size_t column = 0;
    for (const std::string& t : targets) append_name(rule, column, t);
    rule += ':';
    ++column;
    for (const std::string& d : deps) append_name(rule, column, make_quoted(d));
    rule += '\n';
    if (phony) {
        for (size_t i = 1; i < deps.size(); ++i) rule += make_quoted(deps[i]) + ":\n";
    }
    return rule;
}

std::string dependency_file_name(const std::string& out_path, bool has_out, const std::vector<std::string>& files)
{
    if (has_out) return q9::with_suffix(out_path, ".d");
    return q9::with_suffix(base_name(files.empty() ? std::string_view("-") : std::string_view(files.front())), ".d");
}

void note_dependency(State& st, const std::string& path)
{
    if (!st.deps.write) return;
    if (st.dependency_set.insert(path).second) st.dependencies.push_back(path);
}

void write_dependencies(State& st, const std::string& out_path, bool has_out,
                        const std::vector<std::string>& files)
{
    if (!st.deps.write || st.status == 1) return;
    std::vector<std::string> targets = st.deps.targets;
    if (targets.empty()) {
        // Without -o the output is what the build names it: the first
        // input's base name with the suffix .i$.
        std::string target = has_out ? out_path
                             : files.empty() ? std::string("-")
                                             : q9::with_suffix(base_name(files.front()), ".i$");
        targets.push_back(make_quoted(target));
    }
    const std::string rule = dependency_rule(targets, st.dependencies, st.deps.phony);
    const std::string path = st.deps.file.empty() ? dependency_file_name(out_path, has_out, files) : st.deps.file;
    // Made again by every run, like the output it goes with.
    q9::AtomicOutput out;
    if (!out.open(path, files, q9::FileMode::keep_existing(), q9::Durability::rebuildable) ||
        !out.write(rule.data(), rule.size()) || !out.commit()) {
        // As for the -o file: no place, since no source is open any more.
        report(st, Msg::CantOpen, nullptr, 0, q9::message_file_name(path).c_str());
        throw Stop{1};
    }
}

}  // namespace q9pp

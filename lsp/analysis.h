// One analysis of an open document: the kit's preprocessor and compiler run
// in memory on its text (as q9dev's build runs them on the saved file), and
// the index of names of the document and the files it includes.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "index.h"
#include "q9cpp.h"
#include "text.h"

namespace q9ls {

enum class Language { japanese, english };

struct Settings {
    Language language = Language::japanese;
    // The kit's include folder first (q9dev passes it as -I), then any more.
    std::vector<std::string> include_dirs;
    // The guide whose diagnostics chapter a code links to ("" for none).
    std::string guide_path;
    q9pp::RunLimits limits;
};

struct Related {
    std::string path;
    int line = 0;  // 0-based
    std::string message;
};

// A diagnostic on the document: byte columns on one line.
struct DocDiagnostic {
    int line = 0;
    int col_begin = 0;
    int col_end = 0;
    int severity = 1;    // the protocol's: 1 error, 2 warning, 3 information
    std::string code;    // "F6006"; empty for q9cpp's messages
    std::string source;  // "q9cc" or "q9cpp"
    std::string message; // UTF-8
    std::vector<Related> related;
};

// The files a document includes, read and indexed once per version of each.
class HeaderCache {
public:
    // The index of a file on disk, or nullptr when it cannot be read.
    std::shared_ptr<const FileIndex> get(const std::string& path);

private:
    struct Entry {
        long long mtime = 0;
        long long size = 0;
        std::shared_ptr<const FileIndex> index;
    };
    std::map<std::string, Entry> entries_;
};

// The document and what it includes, indexed: files[0] is the document; the
// included files follow in include order. `top_include_line[i]` is the
// document's line whose #include brought files[i] in (-1 for the document).
struct Project {
    std::vector<std::shared_ptr<const FileIndex>> files;
    std::vector<int> top_include_line;
};

// The largest file or document read.
inline constexpr size_t kMaxDocumentBytes = size_t(64) << 20;
// Files an index follows through #include (the preprocessor opens 8 at once).
inline constexpr int kMaxIncludeDepth = 8;
inline constexpr size_t kMaxIncludedFiles = 256;

Project index_project(const std::string& doc_path, const std::string& doc_text, const Settings& settings,
                      HeaderCache& cache);

// The path an #include names, found as the build finds it: beside the
// including file (quotes only), in the include folders, beside the document.
std::string resolve_include(const std::string& name, bool angle, const std::string& including_dir,
                            const std::string& doc_dir, const Settings& settings);

// Runs q9cpp and then q9cc on the document. `disk_utf8`: the file is
// UTF-8 on disk, so q9cpp reads it with --input-charset=utf-8; otherwise
// the tools get it in CP932, what q9dev writes.
std::vector<DocDiagnostic> diagnose(const std::string& doc_path, const Text& doc, bool disk_utf8,
                                    const Project& project, const Settings& settings);

std::string folder_of(const std::string& path);

}  // namespace q9ls

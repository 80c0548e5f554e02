// The source text between disk and editor. On disk a line ends with CR LF
// (LF alone is read too); in the editor every line ends with LF. Loading
// hands every dialog-bar item line to the item model; saving writes the
// model's block in place of the item lines (see item_lines.h). Lines are
// CP932 bytes and are never cut, however long.
//
// Files are written through write_whole_file (file_io.h), so a failed save
// never loses the old file; failures come back as values for the window.
//
// With the UTF-8 setting the file is UTF-8 on disk and converted at the
// file's edge: everything between (items, editor, passes) stays CP932.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "file_io.h"
#include "item_lines.h"

namespace q9dev {

// The largest source the editor takes. Larger ones are refused with a message
// rather than frozen on: the editor holds each line as a block of its own,
// several hundred bytes beside the text. Macro sources are far smaller.
inline constexpr std::size_t kMaxSourceBytes = 4 * 1024 * 1024;
inline constexpr std::size_t kMaxSourceLines = 100000;
// Item lines beyond the table's 256 are kept and written back unchanged;
// each costs a parse on every load, save and pane switch.
inline constexpr std::size_t kMaxItemLines = 4096;

// How a source is stored on disk.
enum class SourceCharset { cp932, utf8 };

// A UTF-8 source in CP932. Every line must be well-formed UTF-8 whose
// characters CP932 holds and gives back as they were (a character CP932
// lacks, or one it writes as another, would change the file when it is
// saved); bad_line is the first line that is not (1-based), 0 when all are,
// and bytes then holds nothing. Line ends pass unchanged; a byte-order mark
// is a character CP932 lacks.
struct Utf8SourceText {
    std::string bytes;
    int bad_line = 0;
};
Utf8SourceText cp932_from_utf8_source(std::string_view utf8);
// CP932 text (the save pass's bytes) as UTF-8, line ends unchanged.
std::string utf8_from_cp932_source(std::string_view cp932);

// Which limit a source passes, if any.
enum class SourceLimit { none, bytes, lines, item_lines };
// The limit's number, as the message names it.
std::size_t source_limit_value(SourceLimit limit);

// Lines of a file: LF ends a line and a CR just before it is dropped; a last
// line without a line end is taken whole; an empty file has no lines.
std::vector<std::string> split_file_lines(std::string_view bytes);

// Lines of the editor's text (LF between lines; a CR is part of its line, so
// a file's stray CR bytes survive); an empty last line does not count, so a
// text that ends with a line end has no extra line.
std::vector<std::string> split_editor_lines(std::string_view text);

// The editor's text for lines: each line followed by LF.
std::string join_editor_text(const std::vector<std::string>& lines);

struct LoadedText {
    std::string text;              // editor text, lines ending in LF
    std::size_t items_dropped = 0; // item lines lost because the table was full
};

// Load pass: clears the item table, hands it every item line, and gives the
// editor text.
LoadedText load_pass(std::string_view file_bytes, ItemLines& items);

// Save pass: the file bytes for the editor's text. With an item line in the
// text, the block replaces the first one and the other item lines vanish;
// without one, the block follows every initialisation-function header.
std::string save_pass(std::string_view editor_text, ItemLines& items);

// Rebuilds the item table from the editor's text (cleared, then every item
// line taken), as before a document is saved from the source pane. Returns
// the number of item lines lost to a full table.
std::size_t rebuild_items(std::string_view editor_text, ItemLines& items);

// The text again after a save pass and a load pass in memory, as when the
// user leaves the source or designer pane: the item table is rebuilt from
// the text (with KeepItemLines as writer the lines stay exactly as they are).
LoadedText reparse_text(std::string_view editor_text, ItemLines& writer, ItemLines& reader);

struct LoadOutcome {
    FileResult result;  // too_large with the limit when a limit is passed
    SourceLimit limit = SourceLimit::none;
    LoadedText loaded;
    int64_t stamp = 0;  // the file's last-write time, taken after reading
    // Read as UTF-8: the first line that is not UTF-8 CP932 can hold (the
    // load is then refused as FileError::read with EILSEQ); 0 otherwise.
    int charset_line = 0;
};

// The limit file bytes pass (bytes, then lines, then item lines), or none.
SourceLimit source_limit(std::string_view file_bytes, const ItemLines& items);

// Loads a source: on failure nothing, the item table included, is touched.
// A source past a limit is refused (FileError::too_large) before its item
// lines are taken; the byte limit counts the file's bytes, the others the
// text in CP932.
LoadOutcome load_text(const std::string& path, ItemLines& items, SourceCharset charset = SourceCharset::cp932);

struct SaveOutcome {
    FileResult result;
    int64_t stamp = 0;  // the file's last-write time after the save
};

// Saves the editor's text (save pass + atomic write), as UTF-8 when asked.
SaveOutcome save_text(const std::string& path, std::string_view editor_text, ItemLines& items,
                      SourceCharset charset = SourceCharset::cp932);

}  // namespace q9dev

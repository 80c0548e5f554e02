// Load and save passes over source lines, and loading and saving a source.
#include "text_file.h"

#include <cerrno>
#include <optional>

#include "cp932.h"
#include "file_places.h"

namespace q9dev {

namespace {

// Moves a source between CR LF file bytes and LF editor text, passing its item lines through an
// ItemLines object on the way. A load reads the file, converts UTF-8 to CP932 if asked, checks the
// limits and only then clears and refills the item table. A save builds its bytes from the
// editor's text plus the block the ItemLines object generates, then converts and writes them. The
// passes keep no state of their own, so the block reflects the table as it stands; when the text
// is newer than the table, rebuild_items has to run before the save.
constexpr std::string_view kDiskLineEnd = "\r\n";

// The loop ends once start reaches the end of the text, so a final LF opens no extra line: "a\n"
// gives one line, "a\n\nb" gives three with an empty one in the middle.
std::vector<std::string> split_at_lf(std::string_view text, bool drop_cr)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t lf = text.find('\n', start);
        size_t end = lf == std::string_view::npos ? text.size() : lf;
        std::string_view line = text.substr(start, end - start);
        // Only one CR goes, and only in front of an LF: "a\r\r\n" keeps "a\r", and a last line
        // "a\r" without an LF keeps its CR.
        if (drop_cr && lf != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        if (lf == std::string_view::npos) break;
        start = lf + 1;
    }
    return lines;
}

}  // namespace

std::vector<std::string> split_file_lines(std::string_view bytes)
{
    return split_at_lf(bytes, true);
}

std::vector<std::string> split_editor_lines(std::string_view text)
{
    return split_at_lf(text, false);
}

std::string join_editor_text(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& l : lines) {
        text += l;
        text += '\n';
    }
    return text;
}

LoadedText load_pass(std::string_view file_bytes, ItemLines& items)
{
    LoadedText r;
    items.clear_items();
    std::vector<std::string> lines = split_file_lines(file_bytes);
    // Only a full table counts as a loss; an ignored line does not. Either way the line stays in
    // the editor's text, which is joined from all lines.
    for (const std::string& line : lines)
        if (items.is_item_line(line) && items.take_item_line(line) == ItemTake::table_full) ++r.items_dropped;
    r.text = join_editor_text(lines);
    return r;
}

std::string save_pass(std::string_view editor_text, ItemLines& items)
{
    std::vector<std::string> lines = split_editor_lines(editor_text);
    bool has_item_line = false;
    // The whole text is scanned before anything is written, because a header can stand above the
    // first item line. Deciding during output would write the block at the header and again at the
    // item line.
    for (const std::string& line : lines) has_item_line = has_item_line || items.is_item_line(line);
    std::string out;
    auto put = [&out](std::string_view line) {
        out += line;
        out += kDiskLineEnd;
    };
    auto put_block = [&]() {
        for (const std::string& l : items.generate_block()) put(l);
    };
    bool block_written = false;
    for (const std::string& line : lines) {
        // When item lines exist, a header falls through to the next branch and is copied like an
        // ordinary line.
        if (!has_item_line && items.is_init_header(line)) {
            put(line);
            put_block();
        } else if (!items.is_item_line(line)) {
            put(line);
        } else if (!block_written) {
            // Lines A, item, B, item come out as A, block, B. An empty block leaves just A, B.
            put_block();
            block_written = true;
        }
    }
    return out;
}

std::size_t rebuild_items(std::string_view editor_text, ItemLines& items)
{
    // Editor text can go through the load pass because the splitter also takes LF alone; the
    // joined text is discarded.
    return load_pass(editor_text, items).items_dropped;
}

LoadedText reparse_text(std::string_view editor_text, ItemLines& writer, ItemLines& reader)
{
    // The save pass finishes before the load pass clears the reader's table, so one object may
    // serve as both writer and reader.
    return load_pass(save_pass(editor_text, writer), reader);
}

std::size_t source_limit_value(SourceLimit limit)
{
    switch (limit) {
    case SourceLimit::none: break;
    case SourceLimit::bytes: return kMaxSourceBytes;
    case SourceLimit::lines: return kMaxSourceLines;
    case SourceLimit::item_lines: return kMaxItemLines;
    }
    return 0;
}

// Finds lines by the same rules as split_at_lf, but without storing them, so an oversized source
// is refused before a string is made for every line. The two must stay in step.
SourceLimit source_limit(std::string_view bytes, const ItemLines& items)
{
    if (bytes.size() > kMaxSourceBytes) return SourceLimit::bytes;
    std::size_t lines = 0, item_lines = 0, start = 0;
    while (start < bytes.size()) {
        std::size_t lf = bytes.find('\n', start);
        std::size_t end = lf == std::string_view::npos ? bytes.size() : lf;
        // Exactly kMaxSourceLines lines pass; the next one is refused.
        if (++lines > kMaxSourceLines) return SourceLimit::lines;
        std::string_view line = bytes.substr(start, end - start);
        if (lf != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (items.is_item_line(line) && ++item_lines > kMaxItemLines)
            return SourceLimit::item_lines;
        start = end + 1;
    }
    return SourceLimit::none;
}

Utf8SourceText cp932_from_utf8_source(std::string_view utf8)
{
    Utf8SourceText out;
    out.bytes.reserve(utf8.size());
    int line = 1;
    for (size_t start = 0; start < utf8.size(); ++line) {
        const size_t lf = utf8.find('\n', start);
        const size_t end = lf == std::string_view::npos ? utf8.size() : lf + 1;
        const std::string_view piece = utf8.substr(start, end - start);
        const std::optional<std::string> cp932 = q9::cp932::from_utf8(piece);
        // Converting back catches characters that CP932 accepts but returns as different ones.
        // Going line by line supplies the number to report, and an LF byte never occurs inside a
        // UTF-8 sequence, so the cut splits no character.
        if (!cp932 || q9::cp932::to_utf8(*cp932) != piece) {
            out.bytes.clear();
            out.bad_line = line;
            return out;
        }
        out.bytes += *cp932;
        start = end;
    }
    return out;
}

std::string utf8_from_cp932_source(std::string_view cp932)
{
    return q9::cp932::to_utf8(cp932);
}

LoadOutcome load_text(const std::string& path, ItemLines& items, SourceCharset charset)
{
    LoadOutcome o;
    std::string bytes;
    o.result = read_file(path, bytes, kMaxSourceBytes);
    if (o.result.error == FileError::too_large) o.limit = SourceLimit::bytes;
    if (o.result.ok() && charset == SourceCharset::utf8) {
        Utf8SourceText text = cp932_from_utf8_source(bytes);
        o.charset_line = text.bad_line;
        // This failure also skips the limit check below, so limit stays none and charset_line
        // alone tells the reason.
        if (text.bad_line != 0) o.result = {FileError::read, EILSEQ};
        bytes = std::move(text.bytes);
    }
    if (o.result.ok()) o.limit = source_limit(bytes, items);
    if (o.limit != SourceLimit::none) o.result = {FileError::too_large, EFBIG};
    if (!o.result.ok()) return o;
    // First point at which the item table changes; every refusal has to return above it.
    o.loaded = load_pass(bytes, items);
    o.stamp = q9::last_write_time(path);
    return o;
}

SaveOutcome save_text(const std::string& path, std::string_view editor_text, ItemLines& items,
                      SourceCharset charset)
{
    SaveOutcome o;
    const std::string bytes = save_pass(editor_text, items);
    o.result = write_whole_file(path, charset == SourceCharset::utf8 ? utf8_from_cp932_source(bytes) : bytes);
    if (o.result.ok()) o.stamp = q9::last_write_time(path);
    return o;
}

}  // namespace q9dev

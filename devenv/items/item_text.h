// The source text of the dialog bar: recognising q9CreateItem lines and the
// on_initdlg header, parsing an item line into the table, and writing the
// table back as a block of q9CreateItem lines.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "item_table.h"

namespace q9dev {

inline constexpr std::size_t kScanFieldBytes = 1023;  // longest text field of an item line

// A line whose first word (after white space) is exactly q9CreateItem.
bool is_item_line(std::string_view line);
// A line whose first word is "int" followed by the name on_initdlg.
bool is_init_header(std::string_view line);

// Drops leading and trailing white space and double quotes, keeping both
// bytes of every double-byte character.
std::string trim_field(std::string_view field);

// The fields of an item line as they were scanned, before trimming. Scanning
// stops at the first place the line does not fit; later fields stay empty.
struct ItemLineFields {
    std::string name, window, kind, identifier;
    int position = 0;
    std::string title, last;
};
ItemLineFields scan_item_line(std::string_view line);

// What the fields of a line make, without touching a table.
struct ParsedItem {
    int kind = kFreeSlot;  // 0: the line makes no item
    int position = 0;
    int length = 0;
    std::optional<std::string> title, parameter;
};
ParsedItem parse_item_fields(std::string_view line);

enum class ParseOutcome { added, no_item, table_full };

// Adds the item of one line to the table (as a pending creation) and sorts.
ParseOutcome parse_item_line(ItemTable& table, const Metrics& metrics, std::string_view line);

// Commits, then returns one line (ending in '\n') per item in position order,
// with identifiers numbered per kind from 1.
std::string generate_block(ItemTable& table);

}  // namespace q9dev

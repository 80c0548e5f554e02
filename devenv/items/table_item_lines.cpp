// The item table as the load and save passes see it.
#include "table_item_lines.h"

#include "item_text.h"

namespace q9dev {

bool TableItemLines::is_item_line(std::string_view line) const
{
    // parse_item_fields does not check the name before the parenthesis, so without the first test
    // a line like foo(h, ITEM_EDIT, ...) would count as an item line.
    return q9dev::is_item_line(line) && parse_item_fields(line).kind != kFreeSlot;
}

bool TableItemLines::is_init_header(std::string_view line) const { return q9dev::is_init_header(line); }

void TableItemLines::clear_items()
{
    table_.clear();
    // The kept lines go with the table; otherwise the next save would append lines from an earlier
    // load.
    overflow_.clear();
    if (on_clear) on_clear();
}

ItemTake TableItemLines::take_item_line(std::string_view line)
{
    switch (parse_item_line(table_, metrics_, line)) {
    case ParseOutcome::added:
        return ItemTake::taken;
    case ParseOutcome::table_full:
        overflow_.emplace_back(line);
        // One message per load, not one per line beyond the limit.
        if (overflow_.size() == 1 && on_table_full) on_table_full();
        return ItemTake::table_full;
    case ParseOutcome::no_item:
        break;
    }
    return ItemTake::ignored;
}

std::vector<std::string> TableItemLines::generate_block()
{
    // This commits the table: pending deletions are dropped for good and an undo right after it
    // has nothing to flip.
    std::string block = q9dev::generate_block(table_);
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < block.size()) {
        std::size_t nl = block.find('\n', at);
        // The block ends in a newline, so nl is never npos here; nl - at leaves the newline out.
        lines.push_back(block.substr(at, nl - at));
        at = nl + 1;
    }
    lines.insert(lines.end(), overflow_.begin(), overflow_.end());
    return lines;
}

}  // namespace q9dev

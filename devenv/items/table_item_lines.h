// The item table behind the document's load and save passes: which lines are
// item lines, taking them into the table, and the block written back.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "item_lines.h"
#include "item_table.h"

namespace q9dev {

class TableItemLines final : public ItemLines {
public:
    TableItemLines(ItemTable& table, const Metrics& metrics) : table_(table), metrics_(metrics) {}

    // Called when the table is cleared (the designer returns to its
    // selection tool) and when the first line since then finds the table
    // full (the limit message).
    std::function<void()> on_clear;
    std::function<void()> on_table_full;

    // Only a q9CreateItem line that makes an item counts: a line with an
    // unknown kind keyword, or one that does not parse, is kept in the text
    // where it stands instead of vanishing behind the block.
    bool is_item_line(std::string_view line) const override;
    bool is_init_header(std::string_view line) const override;
    void clear_items() override;
    ItemTake take_item_line(std::string_view line) override;
    // The block, then the item lines that found the table full since the last
    // clear, unchanged, so a save never loses them.
    std::vector<std::string> generate_block() override;

private:
    ItemTable& table_;
    const Metrics& metrics_;
    std::vector<std::string> overflow_;
};

}  // namespace q9dev

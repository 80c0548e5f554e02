// How the source load and save passes meet the dialog-bar item table: the
// item model says which lines are item lines (q9CreateItem calls) and which
// line opens the initialisation function, takes item lines into its table
// while a source loads, and writes its table back as a block of lines when a
// source is saved. The load pass (text_file.h) clears the table, then hands
// it every item line; the save pass replaces the first item line of the text
// by the block, drops the other item lines, and when the text has no item
// line writes the block behind every initialisation-function header.
//
// Lines are CP932 bytes without their line end.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace q9dev {

enum class ItemTake {
    taken,       // an item was added to the table
    ignored,     // not parseable or an unknown kind: no item
    table_full,  // the table holds the most items it can: the line is lost
};

class ItemLines {
public:
    virtual ~ItemLines() = default;

    // A q9CreateItem call line: leading white space, then exactly the name.
    virtual bool is_item_line(std::string_view line) const = 0;

    // The header line of the initialisation function ("int on_initdlg(").
    virtual bool is_init_header(std::string_view line) const = 0;

    // Empties the item table (and resets the designer's tool).
    virtual void clear_items() = 0;

    // Parses one item line into the table.
    virtual ItemTake take_item_line(std::string_view line) = 0;

    // Commits and sorts the table, then returns one line per item, each
    // without its line end (the writer adds CR LF).
    virtual std::vector<std::string> generate_block() = 0;
};

// Keeps item lines as they stand: no line is an item line or a header, so
// the passes copy every line and write no block. Also what the source-pane
// transfer file uses ("write the lines exactly as they stand").
class KeepItemLines final : public ItemLines {
public:
    bool is_item_line(std::string_view) const override { return false; }
    bool is_init_header(std::string_view) const override { return false; }
    void clear_items() override {}
    ItemTake take_item_line(std::string_view) override { return ItemTake::ignored; }
    std::vector<std::string> generate_block() override { return {}; }
};

}  // namespace q9dev

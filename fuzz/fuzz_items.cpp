// The dialog-bar item lines over arbitrary text: every line is scanned and
// parsed; the block generated from the items parses back into the same items.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "item_text.h"

namespace {

// Each byte counts as 7 pixels, so "OK" is 14 wide, and the result needs no real font. Both parses
// must share these metrics, or lengths derived from a title could differ.
q9dev::Metrics fixed_metrics()
{
    q9dev::Metrics m;
    m.base_unit = 8;
    m.text_width = [](std::string_view text) { return static_cast<int>(text.size()) * 7; };
    return m;
}

// With all_items set, every line must be an item and be added; without it, other lines and refused
// items are passed over. A last line without a newline is still read, while a closing newline adds
// no empty line.
void parse_lines(q9dev::ItemTable& table, const q9dev::Metrics& m, std::string_view text, bool all_items)
{
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t nl = text.find('\n', at);
        if (nl == std::string_view::npos) nl = text.size();
        std::string_view line = text.substr(at, nl - at);
        bool item = q9dev::is_item_line(line);
        (void)q9dev::is_init_header(line);
        (void)q9dev::trim_field(line);
        if (all_items && !item) std::abort();
        // all_items is tested last so that the item is parsed and added in both modes; tested
        // first, it would leave the first table empty.
        if (item && q9dev::parse_item_line(table, m, line) != q9dev::ParseOutcome::added && all_items)
            std::abort();
        at = nl + 1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const q9dev::Metrics m = fixed_metrics();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    q9dev::ItemTable first;
    parse_lines(first, m, text, false);
    std::string block = q9dev::generate_block(first);

    q9dev::ItemTable second;
    parse_lines(second, m, block, true);
    second.commit();
    // Items are compared slot by slot, so one that comes back intact but in another slot also
    // aborts.
    for (int i = 0; i < q9dev::kItemSlots; ++i) {
        const q9dev::Item& a = first[i];
        const q9dev::Item& b = second[i];
        if (a.kind != b.kind || a.position != b.position || a.length != b.length || a.title != b.title ||
            a.parameter != b.parameter)
            std::abort();
    }
    return 0;
}

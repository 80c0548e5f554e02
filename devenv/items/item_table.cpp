// Item table operations: create with the width rules and limits, sort, commit,
// undo toggle, clear and delete.
#include "item_table.h"

#include <algorithm>

#include "cp932.h"

namespace q9dev {

int base_unit_for_dpi(double dpi)
{
    if (!(dpi > 0) || dpi > 9600) return 8;
    return std::max(1, static_cast<int>(8 * dpi / 96 + 0.5));
}

std::string without_ampersands(std::string_view title)
{
    std::string out;
    for (std::size_t i = 0; i < title.size(); ++i) {
        if (q9::cp932::char_length(title, i) == 2) {
            out += title.substr(i, 2);
            ++i;
        } else if (title[i] != '&') {
            out += title[i];
        }
    }
    return out;
}

namespace {

// The end of the whole characters within the first n bytes.
std::size_t whole_characters(std::string_view text, std::size_t n)
{
    std::size_t end = 0;
    while (end < text.size()) {
        // A lead byte at the very end counts as two bytes, so it is cut.
        std::size_t step = q9::cp932::is_lead(static_cast<unsigned char>(text[end])) ? 2 : 1;
        if (end + step > std::min(text.size(), n)) break;
        end += step;
    }
    return end;
}

bool is_cut_edge(char c) { return c == ' ' || (c >= '\t' && c <= '\r') || c == '"' || c == '\\'; }

}  // namespace

std::string clip_item_text(std::string_view text)
{
    // Whole characters only: a pair that would cross the 255th byte goes, and
    // so does a lead byte at the very end, which has no second byte and would
    // take the closing quote of the written title as one. Where a text is cut,
    // blanks, quotes and backslashes left at the cut go too: reading the
    // written text back would drop or misread them.
    std::string_view kept = text.substr(0, whole_characters(text, kItemTextBytes));
    if (kept.size() < text.size()) {
        while (!kept.empty() && is_cut_edge(kept.back())) {
            kept.remove_suffix(1);
            kept = kept.substr(0, whole_characters(kept, kept.size()));
        }
    }
    return std::string(kept);
}

namespace {

// Whether the text ends in a backslash that would escape a quote written
// behind it. The text is walked as the reader of item lines walks a string
// literal: a backslash takes the byte after it, whatever that byte is, and a
// lead byte takes its second byte; a backslash with no byte after it is left.
bool ends_in_escape(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\\') {
            if (i + 1 == text.size()) return true;
            i += 2;
        } else if (q9::cp932::pair_length(text, i) == 2) {
            i += 2;
        } else {
            ++i;
        }
    }
    return false;
}

// Titles written in quotes never end in a backslash that escapes the
// closing quote (nor, after dropping it, in blanks or quotes).
std::string quotable_title(std::string title)
{
    while (ends_in_escape(title)) {
        title.pop_back();
        while (!title.empty() && is_cut_edge(title.back()) && !ends_in_escape(title)) {
            if (title.back() == '\\') break;
            title.pop_back();
        }
    }
    return title;
}

bool writes_quoted_title(int kind)
{
    return kind == kStaticText || kind == kRadioButton || kind == kCheckBox || kind == kPushButton;
}

}  // namespace

namespace {

// Static texts and separators take their width from the text (a single space
// for a separator), radio buttons and check boxes add their square and gap.
std::optional<int64_t> width_from_text(const Metrics& m, int kind, std::optional<std::string_view> title)
{
    if (kind != kStaticText && kind != kSeparator && kind != kRadioButton && kind != kCheckBox)
        return std::nullopt;
    std::string measured = title && !title->empty() ? without_ampersands(*title) : std::string(" ");
    int64_t w = m.text_width ? m.text_width(measured) : 0;
    int64_t pixels = (kind == kRadioButton || kind == kCheckBox) ? w + 11 + m.base_unit : w - 6 + m.base_unit;
    return m.to_units(pixels);
}

int clamp_to_int(int64_t v)
{
    return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

std::optional<int> ItemTable::create(const Metrics& m, int kind, int position, int length,
                                     std::optional<std::string_view> title,
                                     std::optional<std::string_view> parameter)
{
    auto free_slot = std::find_if(slots_.begin(), slots_.end(), [](const Item& it) { return !it.used(); });
    if (free_slot == slots_.end()) return std::nullopt;
    Item& item = *free_slot;
    item = Item{};

    // The width comes from the title as it is kept.
    std::optional<std::string> kept_title;
    if (title) kept_title = clip_item_text(*title);
    if (kept_title && writes_quoted_title(kind)) {
        // Dropping an escaping backslash may leave a lone lead byte, and
        // dropping that may leave another backslash: repeat until stable.
        std::string before;
        do {
            before = *kept_title;
            kept_title = clip_item_text(quotable_title(before));
        } while (*kept_title != before);
    }
    int64_t units = width_from_text(m, kind, kept_title).value_or(length);
    int64_t width = std::min<int64_t>(m.to_pixels(units), kMaxItemWidthPx);
    int64_t left = std::max<int64_t>(m.to_pixels(position), kBarLeftPx);
    left = std::min<int64_t>(left, kBarRightPx - width);

    item.kind = kind;
    item.position = clamp_to_int(m.to_units(left));
    item.length = clamp_to_int(m.to_units(width));
    if (kept_title) item.title = *kept_title;
    if (parameter) item.parameter = clip_item_text(*parameter);
    item.selected = false;
    item.pending = kPendingCreated;
    return static_cast<int>(free_slot - slots_.begin());
}

void ItemTable::sort()
{
    std::stable_sort(slots_.begin(), slots_.end(), [](const Item& a, const Item& b) {
        if (a.used() != b.used()) return a.used();
        return a.used() && a.position < b.position;
    });
}

void ItemTable::commit()
{
    for (Item& item : slots_) {
        if (item.pending < 0)
            item = Item{};
        else if (item.pending > 0)
            item.pending = kCommitted;
    }
    sort();
}

void ItemTable::undo_toggle()
{
    for (Item& item : slots_) item.pending = -item.pending;
}

void ItemTable::clear() { slots_.fill(Item{}); }

void ItemTable::delete_selection()
{
    commit();
    for (Item& item : slots_)
        if (item.used() && item.selected && item.pending == kCommitted) item.pending = kPendingDeleted;
}

void ItemTable::deselect_all()
{
    for (Item& item : slots_) item.selected = false;
}

int ItemTable::used_count() const
{
    return static_cast<int>(std::count_if(slots_.begin(), slots_.end(), [](const Item& it) { return it.used(); }));
}

int ItemTable::used_count_of(int kind) const
{
    return static_cast<int>(
        std::count_if(slots_.begin(), slots_.end(), [kind](const Item& it) { return it.kind == kind; }));
}

int ItemTable::selected_live_count() const
{
    return static_cast<int>(
        std::count_if(slots_.begin(), slots_.end(), [](const Item& it) { return it.live() && it.selected; }));
}

}  // namespace q9dev

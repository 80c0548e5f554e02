// The dialog-bar item table: 256 slots holding the controls of a macro's dialog
// bar, with pending creations and deletions that one undo toggles.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace q9dev {

// Kind numbers as the table stores them; 0 marks a free slot.
enum ItemKind : int {
    kFreeSlot = 0,
    kStaticText = 1,
    kEditField = 2,
    kRadioButton = 3,
    kCheckBox = 4,
    kDropList = 5,
    kSeparator = 6,
    kPushButton = 7,
};
inline constexpr int kKindCount = 7;

inline constexpr int kItemSlots = 256;
inline constexpr std::size_t kItemTextBytes = 255;  // title and parameter
inline constexpr int kMaxItemWidthPx = 640;
inline constexpr int kBarLeftPx = 16;     // an item's left edge lies at or right of this
inline constexpr int kBarRightPx = 1024;  // and its right edge at or left of this

// Pending states between two commits.
inline constexpr int kPendingCreated = 1;
inline constexpr int kCommitted = 0;
inline constexpr int kPendingDeleted = -1;

struct Item {
    int kind = kFreeSlot;
    int position = 0;  // left edge, dialog units
    int length = 0;    // width, dialog units
    std::string title;      // CP932 bytes, at most 255
    std::string parameter;  // CP932 bytes, at most 255
    bool selected = false;
    int pending = kCommitted;

    bool used() const { return kind != kFreeSlot; }
    bool live() const { return used() && pending >= 0; }
};

// What the model needs from the window system: the horizontal dialog base unit
// and the pixel width of a text in the designer's font.
struct Metrics {
    int base_unit = 8;
    std::function<int(std::string_view cp932)> text_width;

    int64_t to_pixels(int64_t units) const { return units * base_unit / 4; }
    int64_t to_units(int64_t pixels) const { return pixels * 4 / base_unit; }
};

// The horizontal dialog base unit at a screen resolution: 8 pixels at 96 dpi,
// scaled with the resolution, so a bar laid out on one machine keeps its
// positions on another whatever the fonts.
int base_unit_for_dpi(double dpi);

// The title with every '&' dropped, keeping a '&' that is the second byte of
// a double-byte character.
std::string without_ampersands(std::string_view title);

// Cuts a text to 255 bytes without splitting a double-byte character.
std::string clip_item_text(std::string_view text);

class ItemTable {
public:
    using Slots = std::array<Item, kItemSlots>;

    // Creates an item in the first free slot, applying the kind's width rule
    // and the pixel limits; none when every slot is taken. Does not sort.
    std::optional<int> create(const Metrics& metrics, int kind, int position, int length,
                              std::optional<std::string_view> title,
                              std::optional<std::string_view> parameter);

    // Used slots first by ascending position (equal positions keep their
    // order), free slots last.
    void sort();
    // Drops pending deletions for good, makes pending creations committed, sorts.
    void commit();
    // Flips every pending state: creations disappear, deletions come back.
    void undo_toggle();
    void clear();
    // Commits, then marks every selected committed item deleted.
    void delete_selection();
    void deselect_all();

    int used_count() const;
    int used_count_of(int kind) const;  // pending deletions included
    int selected_live_count() const;

    const Item& operator[](int slot) const { return slots_[slot]; }
    Item& operator[](int slot) { return slots_[slot]; }
    const Slots& slots() const { return slots_; }

private:
    Slots slots_{};
};

}  // namespace q9dev

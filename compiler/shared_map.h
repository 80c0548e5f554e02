// The maps of the shared records: record addresses or packed constants to
// entries, in one open-addressed array. Nothing is ever removed and nearly
// every use is a lookup that finds its entry, which a node-based map pays
// for with a division and a pointer chase each time.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace q9cc {

template <class Key, class Entry> class SharedMap {
public:
    // The entry for key, or none.
    Entry* find(Key key)
    {
        if (slots_.empty()) return nullptr;
        for (size_t i = home(key);; i = (i + 1) & mask()) {
            Slot& s = slots_[i];
            if (!s.used) return nullptr;
            if (s.key == key) return &s.entry;
        }
    }

    // The entry for key, default-made when new. Entries move when the map
    // grows, so the reference is good only until the next insert.
    Entry& insert(Key key)
    {
        if (2 * (count_ + 1) > slots_.size()) grow();
        for (size_t i = home(key);; i = (i + 1) & mask()) {
            Slot& s = slots_[i];
            if (!s.used) {
                s.used = true;
                s.key = key;
                s.entry = Entry{};
                ++count_;
                return s.entry;
            }
            if (s.key == key) return s.entry;
        }
    }

    size_t size() const { return count_; }

private:
    struct Slot {
        Key key{};
        bool used = false;
        Entry entry{};
    };

    size_t mask() const { return slots_.size() - 1; }

    // Fibonacci hashing: record addresses differ in their middle bits, which
    // the multiplication carries to the top ones used here.
    size_t home(Key key) const
    {
        uint64_t k = key_bits(key);
        return static_cast<size_t>((k * 0x9E3779B97F4A7C15ull) >> shift_);
    }

    template <class K> static uint64_t key_bits(K* p) { return reinterpret_cast<uintptr_t>(p); }
    static uint64_t key_bits(uint64_t k) { return k; }

    void grow()
    {
        std::vector<Slot> old;
        old.swap(slots_);
        size_t n = old.empty() ? 64 : old.size() * 2;
        slots_.assign(n, Slot{});
        shift_ = 64;
        for (size_t m = n; m > 1; m >>= 1) --shift_;
        count_ = 0;
        for (const Slot& s : old)
            if (s.used) insert(s.key) = s.entry;
    }

    std::vector<Slot> slots_;
    size_t count_ = 0;
    int shift_ = 64;
};

}  // namespace q9cc

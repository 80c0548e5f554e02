/*
 * Hands out address ranges first-fit: allocate cuts a block from the low end of the lowest free
 * range that is large enough, and release returns it, merged with free neighbours. Until reset
 * supplies a range, every allocation returns 0.
 */
#include "heap.h"

namespace q9host {

void Heap::reset(uint32_t base, uint32_t size)
{
    base_ = base;
    end_ = base + size;
    used_.clear();
    free_.clear();
    if (size) free_[base] = size;
}

// The rounding is done in 64 bits: for n = 0xFFFFFFFF a 32-bit sum would wrap to 6, round down to
// 0 and yield an 8-byte block.
uint32_t Heap::allocate(uint32_t n)
{
    // malloc(0) gives a block of its own, as glibc does.
    uint64_t want = (uint64_t(n) + 7) & ~uint64_t(7);
    if (want == 0) want = 8;
    for (auto it = free_.begin(); it != free_.end(); ++it) {
        if (it->second < want) continue;
        uint32_t addr = it->first;
        uint32_t left = it->second - static_cast<uint32_t>(want);
        free_.erase(it);
        if (left) free_[addr + static_cast<uint32_t>(want)] = left;
        used_[addr] = static_cast<uint32_t>(want);
        return addr;
    }
    return 0;
}

int64_t Heap::block_size(uint32_t addr) const
{
    auto it = used_.find(addr);
    return it == used_.end() ? -1 : int64_t(it->second);
}

void Heap::release(uint32_t addr)
{
    auto it = used_.find(addr);
    if (it == used_.end()) return;
    uint32_t size = it->second;
    used_.erase(it);
    auto next = free_.lower_bound(addr);
    if (next != free_.end() && addr + size == next->first) {
        size += next->second;
        next = free_.erase(next);
    }
    // size already includes a merged upper neighbour, so one release can join three ranges.
    if (next != free_.begin()) {
        auto prev = std::prev(next);
        if (prev->first + prev->second == addr) {
            prev->second += size;
            return;
        }
    }
    free_[addr] = size;
}

}  // namespace q9host

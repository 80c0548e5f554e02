// The macro's heap: malloc/calloc/realloc/free over a range of VM addresses.
// The block bookkeeping lives outside VM memory, so a macro that writes past
// its blocks cannot damage it, and every free is checked.
#pragma once
#include <cstdint>
#include <map>

namespace q9host {

class Heap {
public:
    void reset(uint32_t base, uint32_t size);
    // Address of a new block of n bytes, or 0 when the heap is exhausted.
    uint32_t allocate(uint32_t n);
    // Size of the live block at addr, or -1 when addr is not one.
    int64_t block_size(uint32_t addr) const;
    void release(uint32_t addr);  // addr must be a live block
    uint32_t base() const { return base_; }
    uint32_t end() const { return end_; }

private:
    uint32_t base_ = 0, end_ = 0;
    std::map<uint32_t, uint32_t> used_;   // address -> rounded size
    std::map<uint32_t, uint32_t> free_;   // address -> size, coalesced
};

}  // namespace q9host

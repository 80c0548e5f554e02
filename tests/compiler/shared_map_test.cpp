// The shared records' map: every entry found again after the map grows, for
// record addresses and for packed constants alike.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "shared_map.h"

namespace {

struct Entry {
    int value = 0;
};

TEST(SharedMap, EntriesSurviveGrowth)
{
    q9cc::SharedMap<uint64_t, Entry> constants;
    std::vector<int> records(5000);
    q9cc::SharedMap<const int*, Entry> by_record;
    EXPECT_EQ(constants.find(7), nullptr);
    for (int i = 0; i < 5000; ++i) {
        // Constants differ in their high half too (kind << 32 | value).
        constants.insert(uint64_t(i % 3) << 32 | uint32_t(i * 7919)).value = i + 1;
        by_record.insert(&records[i]).value = -i - 1;
    }
    EXPECT_EQ(constants.size(), 5000u);
    EXPECT_EQ(by_record.size(), 5000u);
    int missing = 0;
    for (int i = 0; i < 5000; ++i) {
        Entry* c = constants.find(uint64_t(i % 3) << 32 | uint32_t(i * 7919));
        Entry* r = by_record.find(&records[i]);
        if (!c || c->value != i + 1 || !r || r->value != -i - 1) ++missing;
    }
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(constants.find(uint64_t(3) << 32), nullptr);
    EXPECT_EQ(by_record.find(nullptr), nullptr);
    // A key inserted again keeps its entry.
    EXPECT_EQ(constants.insert(0).value, 1);
    EXPECT_EQ(constants.size(), 5000u);
}

}  // namespace

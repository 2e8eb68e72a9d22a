// The sets of indices that keep the runs of alike partners: next and previous members must be
// those of an ordered set, at every size of one, two and three levels of words.

#include <gtest/gtest.h>

#include <random>
#include <set>

#include "search/index_bits.h"

namespace {

TEST(IndexBits, NextAndPreviousAreThoseOfAnOrderedSet) {
    std::mt19937 random(20261225);
    for (const std::size_t count : {std::size_t{1}, std::size_t{64}, std::size_t{65}, std::size_t{4096},
                                    std::size_t{4097}, std::size_t{300000}}) {
        SCOPED_TRACE(count);
        IndexBits bits;
        bits.reset(count);
        std::set<std::size_t> expected;
        std::uniform_int_distribution<std::size_t> any(0, count - 1);
        for (int step = 0; step < 3000; ++step) {
            const std::size_t i = any(random);
            // Mostly inserts at first, then mostly erases, so that sets both dense and sparse are asked.
            if (std::uniform_int_distribution<int>(0, 99)(random) < (step < 1500 ? 70 : 30)) {
                bits.insert(i);
                expected.insert(i);
            } else {
                bits.erase(i);
                expected.erase(i);
            }
            const std::size_t at = any(random);
            const auto after = expected.lower_bound(at);
            EXPECT_EQ(bits.next(at), after == expected.end() ? IndexBits::kNone : *after) << at;
            EXPECT_EQ(bits.previous(at), after == expected.begin() ? IndexBits::kNone : *std::prev(after)) << at;
            EXPECT_EQ(bits.contains(at), expected.count(at) == 1) << at;
        }
        // Past the last index and from the first.
        EXPECT_EQ(bits.next(count), IndexBits::kNone);
        EXPECT_EQ(bits.previous(0), IndexBits::kNone);
    }
}

}  // namespace

#include "search/variable_order.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// The choice kept ready must always be the plain argmin, first position on ties, for the
// scanned small orders and the tree kept for large ones alike, negative keys (the most
// constrained first) among them.
TEST(VariableOrder, AlwaysNamesTheFirstSmallestKey) {
    std::mt19937 random(7);
    for (std::size_t count : {1u, 2u, 3u, 100u, 256u, 257u, 1000u, 1025u}) {
        SCOPED_TRACE(count);
        VariableOrder order(count);
        std::vector<std::int64_t> keys(count, VariableOrder::kExcluded);
        EXPECT_EQ(order.best(), -1);
        for (int step = 0; step < 20000; ++step) {
            const auto position = static_cast<std::uint32_t>(random() % count);
            const std::int64_t key = random() % 5 == 0 ? VariableOrder::kExcluded : static_cast<std::int64_t>(random() % 9) - 3;
            order.update(position, key);
            keys[position] = key;
            std::int64_t expected = -1;
            for (std::size_t p = 0; p < count; ++p) {
                if (keys[p] != VariableOrder::kExcluded && (expected < 0 || keys[p] < keys[expected])) {
                    expected = static_cast<std::int64_t>(p);
                }
            }
            ASSERT_EQ(order.best(), expected);
        }
    }
}

}  // namespace

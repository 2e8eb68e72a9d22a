// Solutions packed for their turn: every value comes back as it went in, at the edges of the
// 32-bit range and across the words of a row, and a row takes the words its ranges need.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "search/kept_solutions.h"

namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

struct Ranges {
    const char* what;
    std::vector<std::int32_t> lows;
    std::vector<std::int32_t> highs;
    std::size_t words;
};

// Each name's low, high and a value between, row after row.
std::vector<std::vector<std::int32_t>> rowsWithin(const Ranges& ranges) {
    std::vector<std::vector<std::int32_t>> rows(3);
    for (std::size_t i = 0; i < ranges.lows.size(); ++i) {
        const std::int32_t low = ranges.lows[i];
        const std::int32_t high = ranges.lows[i] > ranges.highs[i] ? low : ranges.highs[i];
        rows[0].push_back(low);
        rows[1].push_back(high);
        rows[2].push_back(static_cast<std::int32_t>(low + (static_cast<std::int64_t>(high) - low) / 3));
    }
    return rows;
}

TEST(SolutionPacking, GivesBackEveryValueInTheWordsItsRangesNeed) {
    const std::vector<Ranges> cases = {
        {"thirty names of four values", std::vector<std::int32_t>(30, 1), std::vector<std::int32_t>(30, 4), 1},
        {"one value: no bits, one word still", {7, -3}, {7, -3}, 1},
        {"the whole range", {kMin, kMin, kMin}, {kMax, kMax, kMax}, 2},
        {"offsets across a word's end", {0, -5, 100, kMin}, {(1 << 30) - 1, (1 << 30) - 6, 100 + (1 << 29), kMin + 9}, 2},
        {"the top of the range", {kMax - 2, kMax}, {kMax, kMax}, 1},
        {"a word filled exactly, then a name of one value", {kMin, kMin, 4}, {kMax, kMax, 4}, 1},
        {"a name without values", {5, 1}, {4, 3}, 1},
        {"no names", {}, {}, 1},
    };
    for (const Ranges& ranges : cases) {
        SCOPED_TRACE(ranges.what);
        const SolutionPacking packing(ranges.lows, ranges.highs);
        EXPECT_EQ(packing.words(), ranges.words);
        KeptBlock block;
        const auto rows = rowsWithin(ranges);
        block.reset(packing, rows.size(), true);
        for (std::size_t r = 0; r < rows.size(); ++r) block.add(packing, rows[r], SearchStatistics{r, 0, 0, 0, 0});
        EXPECT_TRUE(block.full());
        std::vector<std::int32_t> back(ranges.lows.size());
        for (std::size_t r = 0; r < rows.size(); ++r) {
            block.row(packing, r, back);
            EXPECT_EQ(back, rows[r]) << "row " << r;
            EXPECT_EQ(block.countsAt(r).nodes, r);
        }
    }
}

}  // namespace

#pragma once
// Counting the members of a domain within a range, the measure every removal and support test
// of the engine is counted in.

#include <algorithm>
#include <cstdint>
#include <limits>

#include "model/compound_domain.h"

inline constexpr std::int64_t kMin32 = std::numeric_limits<std::int32_t>::min();
inline constexpr std::int64_t kMax32 = std::numeric_limits<std::int32_t>::max();

// The members within low..high, counted until the count reaches atLeast: the walk starts at the
// first interval that reaches low, so a support test that needs one value (or one more than it
// excludes) does not rescan a domain of thousands of intervals.
inline std::uint64_t countWithin(const CompoundDomain& domain, std::int64_t low, std::int64_t high,
                                 std::uint64_t atLeast = std::numeric_limits<std::uint64_t>::max()) {
    if (domain.isCompact()) return static_cast<std::uint64_t>(bitCount(domain.bits() & domain.windowMask(low, high)));
    const auto& intervals = domain.intervals();
    auto it = std::partition_point(intervals.begin(), intervals.end(),
                                   [&](const Interval& i) { return i.high < low; });
    std::uint64_t total = 0;
    for (; it != intervals.end() && it->low <= high && total < atLeast; ++it) {
        const std::int64_t a = std::max<std::int64_t>(low, it->low);
        const std::int64_t b = std::min<std::int64_t>(high, it->high);
        if (a <= b) total += static_cast<std::uint64_t>(b - a + 1);
    }
    return total;
}

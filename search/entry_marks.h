#pragma once

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <span>
#include <vector>

// Renumbers the nonzero marks 1, 2, ... in their order, leaving 0 (unmarked) alone, and returns
// the highest number given. A 32-bit entry counter calls it when it would wrap: the order is all
// the marks are read for.
inline std::uint32_t renumberEntryMarks(std::span<std::uint32_t> marks) {
    std::vector<std::uint32_t> marked;
    for (std::uint32_t i = 0; i < marks.size(); ++i) {
        if (marks[i] != 0) marked.push_back(i);
    }
    std::sort(marked.begin(), marked.end(), [&](std::uint32_t a, std::uint32_t b) { return marks[a] < marks[b]; });
    std::uint32_t next = 0;
    for (std::uint32_t i : marked) marks[i] = ++next;
    return next;
}

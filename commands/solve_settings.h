#pragma once
// The five solve settings the main window keeps for the whole session (never saved).

#include <cstdint>

struct SolveSettings {
    std::int32_t methodIndex = 0;             // 0 search with propagation, 1 standard backtracking
    std::int32_t propagationIndex = 0;        // 0 FC, 1 partial look ahead, 2 full look ahead, 3 AC
    std::int32_t variableHeuristicIndex = 0;  // 0 first fail, 1 default, 2 least, 3 most constraining
    std::int32_t valueHeuristicIndex = 0;     // 0 growing, 1 decreasing
    std::int32_t solutionCount = 1;           // -1 for all, else 1..9999
    bool operator==(const SolveSettings&) const = default;
};

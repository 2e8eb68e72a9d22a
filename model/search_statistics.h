#pragma once
// What a search did, counted by the engine itself. The counts depend only on the problem and
// the settings, never on the machine.

#include <cstdint>

struct SearchStatistics {
    std::uint64_t nodes = 0;     // tentative assignments
    std::uint64_t failures = 0;  // tentative assignments that failed at once: a check, or a wipe-out
    std::uint64_t checks = 0;    // constraint evaluations
    std::uint64_t removals = 0;  // values removed by propagation and consistency passes
    std::uint64_t depth = 0;     // deepest level of tentative assignments in force
};

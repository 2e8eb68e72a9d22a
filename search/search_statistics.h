#pragma once
// What a search did, counted by the engine itself. The counts depend only on the problem and
// the settings, never on the machine.

#include <array>
#include <cstdint>

struct SearchStatistics {
    std::uint64_t nodes = 0;     // tentative assignments
    std::uint64_t failures = 0;  // tentative assignments that failed at once: a check, or a wipe-out
    std::uint64_t checks = 0;    // constraint evaluations and linear shortcuts, as if no support table stood in
    std::uint64_t removals = 0;  // values removed by propagation and consistency passes
    std::uint64_t depth = 0;     // deepest level of tentative assignments in force
    bool operator==(const SearchStatistics&) const = default;
};

// The counts of a later part of a search, or of a later run, added to those before: the sums,
// and the deeper of the two depths.
inline void addCounts(SearchStatistics& total, const SearchStatistics& part) {
    total.nodes += part.nodes;
    total.failures += part.failures;
    total.checks += part.checks;
    total.removals += part.removals;
    if (part.depth > total.depth) total.depth = part.depth;
}

// One count as front ends show it: its name, what it counts, and where it is kept.
struct StatisticField {
    const char* name;
    const char* description;
    std::uint64_t SearchStatistics::*value;
};

// Every count, in the order front ends print them.
inline constexpr std::array<StatisticField, 5> kStatisticFields{{
    {"nodes", "tentative assignments of a value to a variable", &SearchStatistics::nodes},
    {"failures", "assignments that failed at once (a check or a wipe-out)", &SearchStatistics::failures},
    {"checks", "constraint tests: evaluations and linear shortcuts", &SearchStatistics::checks},
    {"removals", "values removed by propagation and consistency", &SearchStatistics::removals},
    {"depth", "deepest level of assignments in force", &SearchStatistics::depth},
}};

/*
 * Counts slots by prefix, so that a run's members are the difference of two counts.
 */
#include "search/long_linear_runs.h"

std::uint64_t AlikeRuns::multiBefore(std::size_t i) const {
    std::uint64_t sum = 0;
    // Each step clears the lowest set bit: i = 6 adds nodes 6 and 4.
    for (std::size_t node = i; node > 0; node &= node - 1) sum += tree_[node];
    return sum;
}

void AlikeRuns::addMulti(std::size_t i, int delta) {
    for (std::size_t node = i + 1; node <= count_; node += node & (~node + 1)) {
        tree_[node] = static_cast<std::uint32_t>(static_cast<std::int64_t>(tree_[node]) + delta);
    }
}

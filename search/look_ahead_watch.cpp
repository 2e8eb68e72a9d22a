/*
 * Keeps the watched positions as a dense list with an index by position, so that once a domain is
 * counted, joining or leaving takes constant time. start() resets both, then runs the given
 * variables through updateMember(), which later changes reuse.
 */
#include "search/look_ahead_watch.h"

#include <utility>

#include "model/compound_domain.h"

namespace {

// Does the domain hold at most count values? Reads only as many intervals as it takes.
bool hasAtMost(const CompoundDomain& domain, std::uint64_t count) {
    if (domain.isCompact()) return static_cast<std::uint64_t>(domain.size()) <= count;
    std::uint64_t seen = 0;
    for (const Interval& i : domain.intervals()) {
        seen += static_cast<std::uint64_t>(std::int64_t{i.high} - std::int64_t{i.low} + 1);
        if (seen > count) return false;
    }
    return true;
}

}  // namespace

void LookAheadWatch::start(std::vector<std::uint32_t> thresholds, std::vector<std::uint32_t> alwaysVisited,
                           std::span<Variable* const> variables) {
    thresholds_ = std::move(thresholds);
    always_ = std::move(alwaysVisited);
    members_.clear();
    indexOf_.assign(thresholds_.size(), kAbsent);
    active_ = true;
    for (const Variable* variable : variables) updateMember(*variable);
}

void LookAheadWatch::updateMember(const Variable& variable) {
    const std::uint32_t position = variable.position();
    const std::uint32_t threshold = thresholds_[position];
    const bool watched = threshold != 0 && !variable.isAssigned() && hasAtMost(variable.domain(), threshold);
    std::uint32_t& index = indexOf_[position];
    if (watched == (index != kAbsent)) return;
    if (watched) {
        index = static_cast<std::uint32_t>(members_.size());
        members_.push_back(position);
        return;
    }
    // The last member fills the gap: taking 7 out of {4, 7, 9} leaves {4, 9}, with 9 now at index
    // 1.
    const std::uint32_t last = members_.back();
    members_[index] = last;
    indexOf_[last] = index;
    members_.pop_back();
    // Must come last: when the variable is itself the last member, indexOf_[last] is this same
    // entry and was just given its old place.
    index = kAbsent;
}

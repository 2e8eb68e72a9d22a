/*
 * Holds the trail's less frequent work: saving and restoring domains kept as interval lists, and
 * looking up a level's first saved domain.
 */
#include "model/variable_trail.h"

void VariableTrail::saveIntervals(Variable& variable) {
    const auto& intervals = variable.domain().intervals();
    // Taken before the insert, while the size is still this state's offset: 3 intervals after 5
    // stored ones give 5 low, 3 high.
    const std::uint64_t state = static_cast<std::uint32_t>(intervals_.size()) | std::uint64_t{intervals.size()} << 32;
    entries_.push_back(Entry::make(state, variable, 0, false));
    intervals_.insert(intervals_.end(), intervals.begin(), intervals.end());
    variable.setSavedAtLevel(static_cast<std::uint32_t>(marks_.size()));
}

void VariableTrail::clear() {
    marks_.clear();
    entries_.clear();
    intervals_.clear();
}

void VariableTrail::restoreIntervals(const Entry& entry, const std::vector<Interval>& intervals, CompoundDomain& domain) {
    domain.restoreIntervals(intervals.data() + entry.offset(), entry.count());
}

CompoundDomain VariableTrail::firstSavedAt(std::size_t level) const {
    CompoundDomain domain;
    const std::size_t first = marks_[level];
    const std::size_t end = level + 1 < marks_.size() ? marks_[level + 1] : entries_.size();
    // A level that saved nothing yields a default-constructed domain.
    if (first >= end) return domain;
    restoreDomain(entries_[first], intervals_, domain);
    return domain;
}

#include "model/variable_trail.h"

void VariableTrail::push() { marks_.push_back(entries_.size()); }

void VariableTrail::save(Variable& variable) {
    const CompoundDomain& domain = variable.domain();
    if (domain.isCompact()) {
        entries_.push_back(Entry{domain.bits(), variable.position(), variable.savedAtLevel(), domain.base(),
                                 variable.isAssigned(), true});
    } else {
        const auto& intervals = domain.intervals();
        const std::uint64_t state = static_cast<std::uint32_t>(intervals_.size()) | std::uint64_t{intervals.size()} << 32;
        entries_.push_back(Entry{state, variable.position(), variable.savedAtLevel(), 0, variable.isAssigned(), false});
        intervals_.insert(intervals_.end(), intervals.begin(), intervals.end());
    }
    variable.setSavedAtLevel(static_cast<std::uint32_t>(marks_.size()));
}

void VariableTrail::clear() {
    marks_.clear();
    entries_.clear();
    intervals_.clear();
}

void VariableTrail::restoreDomain(const Entry& entry, const std::vector<Interval>& intervals, CompoundDomain& domain) {
    if (entry.compact) {
        domain.restoreBits(entry.base, entry.state);
    } else {
        domain.restoreIntervals(intervals.data() + entry.offset(), entry.count());
    }
}

CompoundDomain VariableTrail::firstSavedAt(std::size_t level) const {
    CompoundDomain domain;
    const std::size_t first = marks_[level];
    const std::size_t end = level + 1 < marks_.size() ? marks_[level + 1] : entries_.size();
    if (first >= end) return domain;
    restoreDomain(entries_[first], intervals_, domain);
    return domain;
}

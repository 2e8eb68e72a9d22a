#include "model/variable_trail.h"

void VariableTrail::push() { marks_.push_back(entries_.size()); }

void VariableTrail::save(Variable& variable) {
    const CompoundDomain& domain = variable.domain();
    if (domain.isCompact()) {
        entries_.push_back(Entry{domain.bits(), variable.position(), variable.savedAtLevel(), domain.base(), 0,
                                 variable.isAssigned(), true});
    } else {
        const auto& intervals = domain.intervals();
        entries_.push_back(Entry{0, variable.position(), variable.savedAtLevel(), static_cast<std::int32_t>(intervals_.size()),
                                 static_cast<std::uint32_t>(intervals.size()), variable.isAssigned(), false});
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
        domain.restoreBits(entry.baseOrOffset, entry.bits);
    } else {
        domain.restoreIntervals(intervals.data() + static_cast<std::uint32_t>(entry.baseOrOffset), entry.count);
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

#include "model/variable_trail.h"

void VariableTrail::push() { marks_.push_back(entries_.size()); }

void VariableTrail::save(Variable& variable) {
    const CompoundDomain& domain = variable.domain();
    if (domain.isCompact()) {
        entries_.push_back(Entry{variable.position(), variable.savedAtLevel(), static_cast<std::uint32_t>(words_.size()), 0,
                                 variable.isAssigned(), true});
        words_.push_back(static_cast<std::uint64_t>(static_cast<std::int64_t>(domain.base())));
        words_.push_back(domain.bits());
    } else {
        const auto& intervals = domain.intervals();
        entries_.push_back(Entry{variable.position(), variable.savedAtLevel(), static_cast<std::uint32_t>(intervals_.size()),
                                 static_cast<std::uint32_t>(intervals.size()), variable.isAssigned(), false});
        intervals_.insert(intervals_.end(), intervals.begin(), intervals.end());
    }
    variable.setSavedAtLevel(static_cast<std::uint32_t>(marks_.size()));
}

void VariableTrail::clear() {
    marks_.clear();
    entries_.clear();
    intervals_.clear();
    words_.clear();
}

CompoundDomain VariableTrail::firstSavedAt(std::size_t level) const {
    CompoundDomain domain;
    const std::size_t first = marks_[level];
    const std::size_t end = level + 1 < marks_.size() ? marks_[level + 1] : entries_.size();
    if (first >= end) return domain;
    const Entry& entry = entries_[first];
    if (entry.compact) {
        domain.restoreBits(static_cast<std::int32_t>(words_[entry.offset]), words_[entry.offset + 1]);
    } else {
        domain.restoreIntervals(intervals_.data() + entry.offset, entry.count);
    }
    return domain;
}

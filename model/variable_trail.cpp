#include "model/variable_trail.h"

void VariableTrail::push() { marks_.push_back(entries_.size()); }

void VariableTrail::save(Variable& variable) {
    const auto& intervals = variable.domain_.intervals();
    entries_.push_back(Entry{variable.position_, variable.savedAtLevel_, static_cast<std::uint32_t>(intervals_.size()),
                             static_cast<std::uint32_t>(intervals.size()), variable.assigned_});
    intervals_.insert(intervals_.end(), intervals.begin(), intervals.end());
    variable.savedAtLevel_ = static_cast<std::uint32_t>(marks_.size());
}

void VariableTrail::clear() {
    marks_.clear();
    entries_.clear();
    intervals_.clear();
}

std::span<const Interval> VariableTrail::firstSavedAt(std::size_t level) const {
    const std::size_t first = marks_[level];
    const std::size_t end = level + 1 < marks_.size() ? marks_[level + 1] : entries_.size();
    if (first >= end) return {};
    const Entry& entry = entries_[first];
    return {intervals_.data() + entry.offset, entry.count};
}

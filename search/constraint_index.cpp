#include "search/constraint_index.h"

#include "model/csp.h"

ConstraintIndex::ConstraintIndex(const CSP& problem, const SlotTable& names, const std::vector<Bounds>& windows) {
    // Checked for wrap-around on the domains as they are now: they only shrink from here.
    onSlot_.resize(names.size());
    compiled_.reserve(problem.constraints->size());
    CompiledConstraint::Scratch scratch;
    std::vector<Bounds> stack;
    for (const auto& constraint : *problem.constraints) {
        const auto index = static_cast<std::uint32_t>(compiled_.size());
        compiled_.emplace_back(*constraint, names, scratch);
        compiled_.back().checkWrapAround(windows.data(), stack);
        anyCanFail_ = anyCanFail_ || compiled_.back().canFail();
        for (Slot s : compiled_.back().slots()) onSlot_[s].push_back(index);
    }
}

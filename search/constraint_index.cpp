/*
 * Compiles the constraints in problem order while counting how many name each slot, then sizes the
 * per-slot lists from those counts and fills them in a second pass.
 */
#include "search/constraint_index.h"

#include "model/csp.h"

ConstraintIndex::ConstraintIndex(const CSP& problem, SlotTable names, const std::vector<SlotWindow>& windows) {
    // Checked for wrap-around on the domains as they are now: they only shrink from here.
    std::vector<std::uint32_t> naming(names.size(), 0);
    compiled_.reserve(problem.constraints->size());
    std::vector<Bounds> stack;
    for (const auto& constraint : *problem.constraints) {
        compiled_.add(*constraint, names);
        compiled_.back().checkWrapAround(windows.data(), stack);
        anyCanFail_ = anyCanFail_ || compiled_.back().canFail();
        for (Slot s : compiled_.back().slots()) ++naming[s];
    }
    compiled_.finish();
    onSlot_ = FlatLists(naming);
    // Taking the constraints by ascending index leaves each slot's list in constraint order.
    for (std::uint32_t c = 0; c < compiled_.size(); ++c) {
        for (Slot s : compiled_[c].slots()) onSlot_.append(s, c);
    }
    onSlot_.finish();
}

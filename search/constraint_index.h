#pragma once
// The problem's constraints compiled once for a search, each told whether it computes exactly
// over the domains the search starts from, and the constraints on each slot.

#include <cstdint>
#include <span>
#include <vector>

#include "search/compiled_constraint.h"
#include "search/flat_lists.h"

class CSP;

class ConstraintIndex {
public:
    // windows: each slot's range now (see VariableSlots::windows). names is taken, not
    // kept: millions of names' table is not held once the constraints name slots.
    ConstraintIndex(const CSP& problem, SlotTable names, const std::vector<SlotWindow>& windows);

    std::size_t count() const { return compiled_.size(); }
    const CompiledConstraint& compiled(std::uint32_t index) const { return compiled_[index]; }
    const CompiledConstraints& all() const { return compiled_; }
    // Some constraint's evaluation may raise an error (a division by zero) on these domains.
    bool anyCanFail() const { return anyCanFail_; }
    // The constraints naming a slot, in constraint order.
    std::span<const std::uint32_t> onSlot(Slot slot) const { return onSlot_[slot]; }

private:
    CompiledConstraints compiled_;
    FlatLists onSlot_;
    bool anyCanFail_ = false;
};

#pragma once
// The variable ordering heuristic's choice, kept ready as domains change instead of scanning
// the variables at every node: each unassigned variable's key (what the heuristic minimises)
// held in a VariableOrder.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "model/variable.h"
#include "search/constraint_index.h"
#include "search/strategy_catalog.h"
#include "search/variable_order.h"
#include "search/variable_slots.h"

class KeptOrdering {
public:
    // key: what the ordering whose choice is kept minimises; none for no ordering.
    KeptOrdering(std::optional<VariableOrderKey> key, const VariableSlots& slots, const ConstraintIndex& constraints);

    bool keeps() const { return order_ != nullptr; }
    // The heuristic's choice among the unassigned variables; null when none is left.
    Variable* choice() const;

    // Only domain sizes move a key; assignments are told where they happen.
    void sizeChanged(const Variable& variable) {
        if (order_ && key_ == VariableOrderKey::DomainSize) order_->update(variable.position(), keyOf(variable));
    }
    void assigned(std::uint32_t position) {
        if (order_) order_->update(position, VariableOrder::kExcluded);
    }
    // A variable the trail has put back: its domain and whether it is assigned may both have
    // moved.
    void restored(const Variable& variable) {
        if (order_) order_->update(variable.position(), keyOf(variable));
    }

private:
    std::int64_t keyOf(const Variable& variable) const {
        if (variable.isAssigned()) return VariableOrder::kExcluded;
        if (key_ == VariableOrderKey::DomainSize) return variable.domain().size();
        if (key_ == VariableOrderKey::Declaration) return 0;
        return staticKeys_[variable.position()];
    }

    const VariableSlots& slots_;
    VariableOrderKey key_ = VariableOrderKey::DomainSize;
    std::unique_ptr<VariableOrder> order_;  // null when no ordering is kept
    std::vector<std::int64_t> staticKeys_;  // by position: the counts of constraints, for the keys made of them
};

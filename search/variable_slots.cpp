/*
 * Numbers the variables of a search by position and their distinct names by slot, and keeps the
 * tables that lead from one to the other. The constructor fills them in the order they depend on
 * each other: positions, then sorted names, then the lookups that need both. With variables
 * declared b, a, b the slots are a=0 and b=1, and slot 1 is first borne at position 0 and last at
 * position 2.
 */
#include "search/variable_slots.h"

#include <algorithm>
#include <limits>
#include <string_view>

#include "model/csp.h"
#include "model/csp_exception.h"

VariableSlots::VariableSlots(CSP& problem, SlotTable& names) {
    const VariableList& variables = *problem.variables;
    byPosition_.reserve(variables.size());
    std::vector<std::string_view> declared;
    declared.reserve(variables.size());
    for (std::size_t p = 0; p < variables.size(); ++p) {
        Variable& variable = *variables[p];
        variable.placeAt(static_cast<std::uint32_t>(p));
        byPosition_.push_back(&variable);
        declared.push_back(variable.getName());
    }
    // Equal names must lie side by side for unique to drop the repeats.
    std::sort(declared.begin(), declared.end());
    declared.erase(std::unique(declared.begin(), declared.end()), declared.end());
    names = SlotTable(std::move(declared));
    // The table is filled before this check, so names has already been replaced when it throws.
    for (const auto& constraint : *problem.constraints) {
        for (std::string_view name : constraint->variableNames()) {
            if (!names.find(name)) throw VarException("Variable " + std::string(name) + " not declared.");
        }
    }
    firstOfSlot_.assign(names.size(), std::numeric_limits<std::uint32_t>::max());
    std::vector<std::uint32_t> bearers(names.size(), 0);
    slotOfPosition_.reserve(byPosition_.size());
    for (std::uint32_t p = 0; p < byPosition_.size(); ++p) {
        const Slot slot = names.at(byPosition_[p]->getName());
        slotOfPosition_.push_back(slot);
        ++bearers[slot];
        if (firstOfSlot_[slot] == std::numeric_limits<std::uint32_t>::max()) firstOfSlot_[slot] = p;
    }
    repeated_ = std::any_of(bearers.begin(), bearers.end(), [](std::uint32_t count) { return count > 1; });
    if (repeated_) {
        positionsOfSlot_ = FlatLists(bearers);
        // Ascending p keeps each slot's list ascending, which back() below relies on to give the
        // last bearer.
        for (std::uint32_t p = 0; p < byPosition_.size(); ++p) positionsOfSlot_.append(slotOfPosition_[p], p);
        positionsOfSlot_.finish();
    }
    lastOfSlot_.reserve(names.size());
    for (Slot s = 0; s < names.size(); ++s) lastOfSlot_.push_back(byPosition_[positionsOf(s).back()]);
}

std::vector<SlotWindow> VariableSlots::windows() const {
    std::vector<SlotWindow> windows(slotCount());
    for (Slot s = 0; s < windows.size(); ++s) {
        const CompoundDomain& domain = variableOfSlot(s).domain();
        // An empty domain gets the window 1..0 without being asked for a minimum or maximum.
        windows[s] = domain.isEmpty() ? SlotWindow{1, 0} : SlotWindow{domain.minValue(), domain.maxValue()};
    }
    return windows;
}

std::vector<std::string> VariableSlots::slotNames() const {
    std::vector<std::string> names;
    names.reserve(slotCount());
    for (const std::uint32_t first : firstOfSlot_) names.push_back(byPosition_[first]->getName());
    return names;
}

void VariableSlots::currentRow(std::vector<std::int32_t>& row) const {
    row.resize(lastOfSlot_.size());
    std::int32_t* out = row.data();
    for (const Variable* variable : lastOfSlot_) *out++ = variable->getValue();
}

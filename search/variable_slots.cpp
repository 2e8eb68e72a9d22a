#include "search/variable_slots.h"

#include <limits>
#include <map>
#include <set>

#include "model/csp.h"
#include "model/csp_exception.h"

VariableSlots::VariableSlots(CSP& problem, SlotTable& names) {
    const VariableList& variables = *problem.variables;
    byPosition_.reserve(variables.size());
    std::set<std::string> declared;
    for (std::size_t p = 0; p < variables.size(); ++p) {
        Variable& variable = *variables[p];
        variable.placeAt(static_cast<std::uint32_t>(p));
        byPosition_.push_back(&variable);
        declared.insert(variable.getName());
    }
    for (const auto& constraint : *problem.constraints) {
        for (const std::string& name : constraint->variableNames()) {
            if (declared.count(name) == 0) throw VarException("Variable " + name + " not declared.");
        }
    }
    for (const std::string& name : declared) names.emplace(name, static_cast<Slot>(names.size()));
    firstOfSlot_.assign(names.size(), std::numeric_limits<std::uint32_t>::max());
    positionsOfSlot_.resize(names.size());
    for (std::uint32_t p = 0; p < byPosition_.size(); ++p) {
        const Slot slot = names.at(byPosition_[p]->getName());
        slotOfPosition_.push_back(slot);
        positionsOfSlot_[slot].push_back(p);
        if (firstOfSlot_[slot] == std::numeric_limits<std::uint32_t>::max()) firstOfSlot_[slot] = p;
    }
}

std::vector<Bounds> VariableSlots::windows() const {
    std::vector<Bounds> windows(slotCount());
    for (Slot s = 0; s < windows.size(); ++s) {
        const CompoundDomain& domain = variableOfSlot(s).domain();
        windows[s] = domain.isEmpty() ? Bounds{1, 0} : Bounds{domain.minValue(), domain.maxValue()};
    }
    return windows;
}

std::vector<std::string> VariableSlots::slotNames() const {
    std::vector<std::string> names;
    names.reserve(positionsOfSlot_.size());
    for (const auto& positions : positionsOfSlot_) names.push_back(byPosition_[positions.front()]->getName());
    return names;
}

void VariableSlots::currentRow(std::vector<std::int32_t>& row) const {
    row.resize(positionsOfSlot_.size());
    for (std::size_t s = 0; s < positionsOfSlot_.size(); ++s) row[s] = byPosition_[positionsOfSlot_[s].back()]->getValue();
}

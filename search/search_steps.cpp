// Steps shared by the two search loops: choosing the variable to label and inspecting
// the current list.

#include "model/csp.h"
#include "search/variable_heuristic.h"

bool CSP::selectCurrentVariable() {
    Variable* firstUnassigned = nullptr;
    for (const auto& variable : *variables) {
        if (!variable->isAssigned()) {
            firstUnassigned = variable.get();
            break;
        }
    }
    if (firstUnassigned == nullptr) return false;

    Variable* chosen = variableHeuristic->selectVariable(*this);
    // A heuristic that returns an assigned variable (or one outside the current list)
    // must not stall the search: fall back to declaration order.
    if (chosen == nullptr || chosen->isAssigned() || positionOf(chosen) == variables->size()) {
        chosen = firstUnassigned;
    }
    currentVariable = chosen;
    return true;
}

std::size_t CSP::positionOf(const Variable* variable) const {
    std::size_t position = 0;
    while (position < variables->size() && (*variables)[position].get() != variable) ++position;
    return position;
}

bool CSP::anyDomainEmpty() const {
    for (const auto& variable : *variables) {
        if (variable->domain().isEmpty()) return true;
    }
    return false;
}

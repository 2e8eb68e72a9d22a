#pragma once
// The five solve settings the main window keeps for the whole session (never saved). Each
// choice's value is its index in the settings dialog's list and in the strategy catalog.

#include <cstdint>

#include "search/strategy_catalog.h"

struct SolveSettings {
    SearchMethod methodIndex = SearchMethod::Propagation;
    PropagationChoice propagationIndex = PropagationChoice::ForwardChecking;
    VariableOrdering variableHeuristicIndex = VariableOrdering::FirstFail;
    ValueOrdering valueHeuristicIndex = ValueOrdering::Growing;
    std::int32_t solutionCount = 1;  // -1 for all, else 1..9999
    bool operator==(const SolveSettings&) const = default;
};

#pragma once
// A strategy named in the tests' terms, as heuristic objects for a search run by hand and as the
// solve settings that name it for the command. The orderings are the catalog's.

#include <cstdint>
#include <memory>

#include "commands/solve_settings.h"
#include "search/strategy_catalog.h"
#include "search/value_heuristic.h"
#include "search/variable_heuristic.h"
#include "tests/search/search_fixture.h"

namespace search_test {

using VariableOrder = VariableOrdering;
using ValueOrder = ValueOrdering;

// Every ordering the catalog lists, in its order.
inline const std::vector<VariableOrder> kVariableOrders = [] {
    std::vector<VariableOrder> orders;
    for (const VariableOrderingRow& row : variableOrderings()) orders.push_back(row.choice);
    return orders;
}();
inline const std::vector<ValueOrder> kValueOrders = [] {
    std::vector<ValueOrder> orders;
    for (const ValueOrderingRow& row : valueOrderings()) orders.push_back(row.choice);
    return orders;
}();

inline std::string orderName(VariableOrder order) { return std::string(rowOf(variableOrderings(), order).name); }
inline std::string orderName(ValueOrder order) { return std::string(rowOf(valueOrderings(), order).name); }

inline std::unique_ptr<VariableHeuristic> makeHeuristic(VariableOrder order) { return rowOf(variableOrderings(), order).make(); }
inline std::unique_ptr<ValueHeuristic> makeHeuristic(ValueOrder order) { return rowOf(valueOrderings(), order).make(); }

// The settings of the solve command for the same strategy; limit -1 asks for every solution.
inline SolveSettings settingsFor(Method method, VariableOrder variables, ValueOrder values, std::int32_t limit) {
    SolveSettings settings;
    settings.methodIndex = method.method;
    settings.propagationIndex = method.propagation.value_or(settings.propagationIndex);
    settings.variableHeuristicIndex = variables;
    settings.valueHeuristicIndex = values;
    settings.solutionCount = limit;
    return settings;
}

}  // namespace search_test

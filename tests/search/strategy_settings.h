#pragma once
// A strategy named in the tests' own terms, as heuristic objects for a search run by hand and as
// the solve settings that name it for the command: the one place that knows how settings spell it.

#include <cstdint>
#include <memory>

#include "commands/solve_settings.h"
#include "search/value_heuristic.h"
#include "search/variable_heuristic.h"
#include "tests/search/search_fixture.h"

namespace search_test {

// Declared in the order of the settings' lists.
enum class VariableOrder { FirstFail, Default, LeastConstraining, MostConstraining };
enum class ValueOrder { Growing, Decreasing };

inline const VariableOrder kVariableOrders[] = {VariableOrder::FirstFail, VariableOrder::Default,
                                                VariableOrder::LeastConstraining, VariableOrder::MostConstraining};
inline const ValueOrder kValueOrders[] = {ValueOrder::Growing, ValueOrder::Decreasing};

inline const char* orderName(VariableOrder order) {
    switch (order) {
    case VariableOrder::FirstFail: return "first fail";
    case VariableOrder::Default: return "default order";
    case VariableOrder::LeastConstraining: return "least constraining";
    case VariableOrder::MostConstraining: return "most constraining";
    }
    return "?";
}

inline const char* orderName(ValueOrder order) { return order == ValueOrder::Growing ? "growing" : "decreasing"; }

inline std::unique_ptr<VariableHeuristic> makeHeuristic(VariableOrder order) {
    switch (order) {
    case VariableOrder::FirstFail: return std::make_unique<FirstFailHeuristic>();
    case VariableOrder::Default: return std::make_unique<DefaultVariableOrder>();
    case VariableOrder::LeastConstraining: return std::make_unique<LeastConstrainingHeuristic>();
    case VariableOrder::MostConstraining: return std::make_unique<MostConstrainingHeuristic>();
    }
    return nullptr;
}

inline std::unique_ptr<ValueHeuristic> makeHeuristic(ValueOrder order) {
    if (order == ValueOrder::Decreasing) return std::make_unique<DecreasingOrderHeuristic>();
    return std::make_unique<GrowingOrderHeuristic>();
}

// The settings of the solve command for the same strategy; limit -1 asks for every solution.
inline SolveSettings settingsFor(Method method, VariableOrder variables, ValueOrder values, std::int32_t limit) {
    SolveSettings settings;
    settings.methodIndex = method == Method::Backtracking ? 1 : 0;
    switch (method) {
    case Method::PartialLookAhead: settings.propagationIndex = 1; break;
    case Method::FullLookAhead: settings.propagationIndex = 2; break;
    case Method::ArcConsistency: settings.propagationIndex = 3; break;
    default: settings.propagationIndex = 0; break;
    }
    settings.variableHeuristicIndex = static_cast<std::int32_t>(variables);
    settings.valueHeuristicIndex = static_cast<std::int32_t>(values);
    settings.solutionCount = limit;
    return settings;
}

}  // namespace search_test

/*
 * Holds the strategy tables as compile-time arrays and hands them out as spans, so a lookup by
 * name, index or choice walks the same rows. Each row ties an enum value to its labels and to a
 * function pointer that builds or runs the strategy. The last two functions go the other way, from
 * a strategy object that already exists, through the choice it reports, to the row that says how
 * the search should treat it.
 */
#include "search/strategy_catalog.h"

#include "search/propagation_algorithm.h"
#include "search/search.h"
#include "search/value_heuristic.h"
#include "search/variable_heuristic.h"

namespace {

// The rows store plain pointers to functions returning unique_ptr<Base>. The address of
// std::make_unique<Derived> has another type, since it returns unique_ptr<Derived>, so this
// wrapper does the conversion in its return statement.
template <class Base, class Derived>
std::unique_ptr<Base> make() {
    return std::make_unique<Derived>();
}

constexpr std::array kMethods{
    MethodRow{SearchMethod::Propagation, "propagation", "", "Propagation", &searchByPropagation, true},
    MethodRow{SearchMethod::Backtracking, "backtracking", "", "Standard Backtracking", &searchByBacktracking, false},
};

// The pre-pass enforces the constraints over one variable once and for all; arc consistency
// itself gets the arc-consistent one.
constexpr std::array kPropagations{
    PropagationRow{PropagationChoice::ForwardChecking, "forward-checking", "fc", "Forward Checking",
                   &make<PropagationAlgorithm, ForwardChecking>, &enforceNodeConsistency},
    PropagationRow{PropagationChoice::PartialLookAhead, "partial-look-ahead", "pla", "Partial Look Ahead",
                   &make<PropagationAlgorithm, PartialLookAhead>, &enforceNodeConsistency},
    PropagationRow{PropagationChoice::FullLookAhead, "full-look-ahead", "fla", "Full Look Ahead",
                   &make<PropagationAlgorithm, FullLookAhead>, &enforceNodeConsistency},
    PropagationRow{PropagationChoice::ArcConsistency, "arc-consistency", "ac", "Arc Consistency",
                   &make<PropagationAlgorithm, ArcConsistency>, &enforceArcConsistency},
};

// The first row doubles as the answer of rowOf for a choice outside the table, so moving another
// row to the front changes that fallback as well as the settings indices.
constexpr std::array kVariableOrderings{
    VariableOrderingRow{VariableOrdering::FirstFail, "first-fail", "", "First Fail",
                        &make<VariableHeuristic, FirstFailHeuristic>, VariableOrderKey::DomainSize},
    VariableOrderingRow{VariableOrdering::DefaultOrder, "default-order", "", "Default Order",
                        &make<VariableHeuristic, DefaultVariableOrder>, VariableOrderKey::Declaration},
    VariableOrderingRow{VariableOrdering::LeastConstraining, "least-constraining", "", "Least Constraining",
                        &make<VariableHeuristic, LeastConstrainingHeuristic>, VariableOrderKey::FewestConstraints},
    VariableOrderingRow{VariableOrdering::MostConstraining, "most-constraining", "", "Most Constraining",
                        &make<VariableHeuristic, MostConstrainingHeuristic>, VariableOrderKey::MostConstraints},
};

constexpr std::array kValueOrderings{
    ValueOrderingRow{ValueOrdering::Growing, "growing", "", "Growing Order", &make<ValueHeuristic, GrowingOrderHeuristic>},
    ValueOrderingRow{ValueOrdering::Decreasing, "decreasing", "", "Decreasing Order",
                     &make<ValueHeuristic, DecreasingOrderHeuristic>},
};

// Each table's rows stand at their own settings index.
template <class Rows>
constexpr bool inIndexOrder(const Rows& rows) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Swapping the Growing and Decreasing rows, say, would put choice 1 at position 0, and the
        // static_assert below would stop the build.
        if (static_cast<std::size_t>(rows[i].choice) != i) return false;
    }
    return true;
}
static_assert(inIndexOrder(kMethods) && inIndexOrder(kPropagations) && inIndexOrder(kVariableOrderings) &&
              inIndexOrder(kValueOrderings));

}  // namespace

// The arrays have static storage, so these spans stay valid for the whole run and callers may keep
// them.
std::span<const MethodRow> searchMethods() { return kMethods; }
std::span<const PropagationRow> propagationAlgorithms() { return kPropagations; }
std::span<const VariableOrderingRow> variableOrderings() { return kVariableOrderings; }
std::span<const ValueOrderingRow> valueOrderings() { return kValueOrderings; }

PrePass prePassOf(const PropagationAlgorithm& algorithm) {
    const std::optional<PropagationChoice> choice = algorithm.catalogChoice();
    // rowOf deduces its row type from a std::span argument, which is why the accessor is passed
    // here and not the array itself.
    return choice ? rowOf(propagationAlgorithms(), *choice).prePass : &enforceNodeConsistency;
}

std::optional<VariableOrderKey> orderKeyOf(const VariableHeuristic* heuristic) {
    // The null test has to come first, as the second operand dereferences the pointer. Both cases
    // give an empty key.
    if (heuristic == nullptr || !heuristic->catalogChoice()) return std::nullopt;
    return rowOf(variableOrderings(), *heuristic->catalogChoice()).orderKey;
}

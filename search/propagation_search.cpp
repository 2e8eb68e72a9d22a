// Depth-first search with look-ahead: after every tentative assignment the attached
// algorithm prunes the remaining domains, and a wiped-out domain fails the value.

#include <typeinfo>

#include "model/csp.h"
#include "model/csp_exception.h"
#include "search/propagation_algorithm.h"
#include "search/solution.h"
#include "search/stop_request.h"
#include "search/value_heuristic.h"
#include "search/variable_heuristic.h"

SolutionList CSP::searchWithPropagation() {
    if (variableHeuristic == nullptr) throw VarException("Variable heuristic not specified.");
    if (valueHeuristic == nullptr) throw VarException("Value heuristic not specified.");
    if (propagation == nullptr) throw VarException("Propagation algorithm not specified.");

    SolutionList solutions;
    try {
        // One pass over the whole problem before searching, on the initial list, so that
        // constraints over a single variable are enforced once and for all. The exact
        // class decides: only arc consistency itself gets the arc-consistent pre-pass.
        if (typeid(*propagation) == typeid(ArcConsistency)) {
            const ArcConsistency prePass;
            prePass.propagate(*this);
        } else {
            const NodeConsistency prePass;
            prePass.propagate(*this);
        }
        extendPropagation(solutions);
    } catch (...) {
        unwindSavedVariables();
        throw;
    }
    unwindSavedVariables();
    return solutions;
}

bool CSP::extendPropagation(SolutionList& solutions) {
    // No constraint check here: propagation has already kept only consistent values.
    if (!selectCurrentVariable()) return recordSolution(solutions);
    return tryValuesPropagation(solutions);
}

bool CSP::tryValuesPropagation(SolutionList& solutions) {
    // Re-found by position, as in the backtracking search.
    const std::size_t position = positionOf(currentVariable);
    for (;;) {
        // Catches both a wipe-out left by propagation and a variable whose values are all tried.
        if (anyDomainEmpty()) return false;
        const std::int32_t value = valueHeuristic->selectValue((*variables)[position]->domain());
        throwIfStopRequested(*this);

        saveVariables();
        currentVariable = (*variables)[position].get();
        currentVariable->assign(value);
        propagation->propagate(*this);  // forward checking reads currentVariable
        if (extendPropagation(solutions)) return true;  // limit reached; the caller unwinds

        // Whatever propagation removed below this node goes with the discarded copy.
        restoreVariables();
        currentVariable = (*variables)[position].get();
        currentVariable->domain().removeValue(value);
    }
}

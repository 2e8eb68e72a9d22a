// Standard chronological backtracking: every node checks the constraints whose
// variables are all assigned, then labels one more variable.

#include "model/csp.h"
#include "model/csp_exception.h"
#include "search/solution.h"
#include "search/stop_request.h"
#include "search/value_heuristic.h"
#include "search/variable_heuristic.h"

SolutionList CSP::searchWithBacktracking() {
    if (variableHeuristic == nullptr) throw VarException("Variable heuristic not specified.");
    if (valueHeuristic == nullptr) throw VarException("Value heuristic not specified.");

    SolutionList solutions;
    try {
        extendBacktracking(solutions);
    } catch (...) {
        unwindSavedVariables();
        throw;
    }
    unwindSavedVariables();
    return solutions;
}

bool CSP::extendBacktracking(SolutionList& solutions) {
    if (!checkAssignedConstraints()) return false;
    if (!selectCurrentVariable()) return recordSolution(solutions);
    return tryValuesBacktracking(solutions);
}

bool CSP::tryValuesBacktracking(SolutionList& solutions) {
    // The variable is re-found by its position, not its name: lists are copied
    // element by element, and a name declared twice must still find the right copy.
    const std::size_t position = positionOf(currentVariable);
    for (;;) {
        if (anyDomainEmpty()) return false;
        const std::int32_t value = valueHeuristic->selectValue((*variables)[position]->domain());
        throwIfStopRequested(*this);

        saveVariables();
        currentVariable = (*variables)[position].get();
        currentVariable->assign(value);
        if (extendBacktracking(solutions)) return true;  // limit reached; the caller unwinds

        restoreVariables();
        currentVariable = (*variables)[position].get();
        currentVariable->domain().removeValue(value);
    }
}

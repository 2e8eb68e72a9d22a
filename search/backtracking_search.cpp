// Standard chronological backtracking: every node checks the constraints whose variables
// are all assigned, then labels one more variable.

#include "model/csp.h"
#include "model/csp_exception.h"
#include "search/search_engine.h"
#include "search/solution.h"
#include "search/variable_heuristic.h"

SolutionList CSP::searchWithBacktracking() {
    if (variableHeuristic == nullptr) throw VarException("Variable heuristic not specified.");
    if (valueHeuristic == nullptr) throw VarException("Value heuristic not specified.");

    SolutionList solutions;
    ScopedEngine scope(*this, variableHeuristic);
    scope.engine().trackCompletion();
    try {
        explore(solutions, false);
    } catch (...) {
        unwindSavedVariables();
        throw;
    }
    unwindSavedVariables();
    return solutions;
}

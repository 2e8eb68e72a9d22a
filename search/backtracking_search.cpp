// Standard chronological backtracking: every node checks the constraints whose variables
// are all assigned, then labels one more variable.

#include "model/csp.h"
#include "model/csp_exception.h"
#include "search/parallel_search.h"
#include "search/search_run.h"
#include "search/solution.h"
#include "search/variable_heuristic.h"

SolutionList CSP::searchWithBacktracking() {
    return collectSolutions([this](SearchControl& control) { searchWithBacktracking(control); });
}

void CSP::searchWithBacktracking(SearchControl& control) {
    if (variableHeuristic == nullptr) throw VarException("Variable heuristic not specified.");
    if (valueHeuristic == nullptr) throw VarException("Value heuristic not specified.");
    if (control.threads > 1) {
        searchInParallel(*this, control, false, nullptr);
        return;
    }

    SearchRun run(*this, control, variableHeuristic);
    run.engine().trackCompletion();
    try {
        explore(run, false);
    } catch (...) {
        unwindSavedVariables();
        throw;
    }
    unwindSavedVariables();
}

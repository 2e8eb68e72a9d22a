// Standard chronological backtracking: every node checks the constraints whose variables
// are all assigned, then labels one more variable.

#include "model/csp.h"
#include "model/csp_exception.h"
#include "search/depth_first_search.h"
#include "search/parallel_search.h"
#include "search/search.h"
#include "search/search_run.h"

void searchByBacktracking(CSP& problem, SearchControl& control) {
    if (problem.variableHeuristic == nullptr) throw VarException("Variable heuristic not specified.");
    if (problem.valueHeuristic == nullptr) throw VarException("Value heuristic not specified.");
    if (control.threads > 1) {
        searchInParallel(problem, control, false, nullptr);
        return;
    }

    SearchRun run(problem, control, orderKeyOf(problem.variableHeuristic));
    run.engine().trackCompletion();
    try {
        exploreTree(run, false);
    } catch (...) {
        run.unwindLevels();
        throw;
    }
    run.unwindLevels();
}

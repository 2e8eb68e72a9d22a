// Depth-first search with look-ahead: after every tentative assignment the attached
// algorithm prunes the remaining domains, and a wiped-out domain fails the value.

#include "model/csp.h"
#include "model/csp_exception.h"
#include "search/depth_first_search.h"
#include "search/parallel_search.h"
#include "search/propagation_algorithm.h"
#include "search/search.h"
#include "search/search_run.h"

void searchByPropagation(CSP& problem, SearchControl& control) {
    if (problem.variableHeuristic == nullptr) throw VarException("Variable heuristic not specified.");
    if (problem.valueHeuristic == nullptr) throw VarException("Value heuristic not specified.");
    if (problem.propagation == nullptr) throw VarException("Propagation algorithm not specified.");
    // One pass over the whole problem before searching, so that constraints over a single
    // variable are enforced once and for all.
    const PrePass prePass = prePassOf(*problem.propagation);
    if (control.threads > 1) {
        searchInParallel(problem, control, true, prePass);
        return;
    }

    SearchRun run(problem, control, orderKeyOf(problem.variableHeuristic));
    try {
        prePass(run.engine());
        exploreTree(run, true);
    } catch (...) {
        run.unwindLevels();
        throw;
    }
    run.unwindLevels();
}

// Depth-first search with look-ahead: after every tentative assignment the attached
// algorithm prunes the remaining domains, and a wiped-out domain fails the value.

#include <typeinfo>

#include "model/csp.h"
#include "model/csp_exception.h"
#include "search/parallel_search.h"
#include "search/propagation_algorithm.h"
#include "search/search_run.h"
#include "search/solution.h"
#include "search/variable_heuristic.h"

SolutionList CSP::searchWithPropagation() {
    return collectSolutions([this](SearchControl& control) { searchWithPropagation(control); });
}

namespace {

// One pass over the whole problem before searching, so that constraints over a single variable
// are enforced once and for all. The exact class decides: only arc consistency itself gets the
// arc-consistent pre-pass.
void prePass(CSP& problem) {
    if (typeid(*problem.propagation) == typeid(ArcConsistency)) {
        const ArcConsistency pass;
        pass.propagate(problem);
    } else {
        const NodeConsistency pass;
        pass.propagate(problem);
    }
}

}  // namespace

void CSP::searchWithPropagation(SearchControl& control) {
    if (variableHeuristic == nullptr) throw VarException("Variable heuristic not specified.");
    if (valueHeuristic == nullptr) throw VarException("Value heuristic not specified.");
    if (propagation == nullptr) throw VarException("Propagation algorithm not specified.");
    if (control.threads > 1) {
        searchInParallel(*this, control, true, prePass);
        return;
    }

    SearchRun run(*this, control, variableHeuristic);
    try {
        prePass(*this);
        explore(run, true);
    } catch (...) {
        unwindSavedVariables();
        throw;
    }
    unwindSavedVariables();
}

#include "search/propagation_algorithm.h"

#include "search/search_run.h"

void PropagationAlgorithm::propagate(CSP& problem) const {
    // Outside a search there is no run to share: one for this call alone, counting nothing
    // anyone reads.
    SearchControl control;
    SearchRun run(problem, control);
    prune(run.engine(), problem.getCurrentVariable());
}

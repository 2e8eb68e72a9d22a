// The problem's own search methods: each runs the search layer's entry under a control of its
// own and hands back what it found.

#include "model/csp.h"
#include "search/depth_first_search.h"
#include "search/search.h"
#include "search/search_run.h"
#include "search/solution.h"
#include "search/solution_table.h"

namespace {

// The table receives the solutions while the search runs and is turned into a list only after it
// returns, so a search that throws hands back no partial list. The control keeps its defaults: one
// thread and no deadline.
SolutionList collected(void (*search)(CSP&, SearchControl&), CSP& problem) {
    SolutionTable table;
    SearchControl control;
    control.sink = &table;
    search(problem, control);
    SolutionList solutions;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const std::span<const std::int32_t> values = table.row(i);
        Environment bindings;
        // A row holds its values in the order of the table's names, so the same index pairs each
        // name with its value.
        for (std::size_t k = 0; k < values.size(); ++k) bindings.bind(table.names()[k], values[k]);
        solutions.push_back(std::make_unique<Solution>(std::move(bindings)));
    }
    return solutions;
}

}  // namespace

SolutionList CSP::searchWithBacktracking() { return collected(&searchByBacktracking, *this); }

SolutionList CSP::searchWithPropagation() { return collected(&searchByPropagation, *this); }

std::unique_ptr<CSP> CSP::applyArcConsistency() const {
    SearchControl control;
    return arcConsistentCopy(*this, control);
}

// The control is declared before the run built from it, and so outlives it.
bool CSP::checkAssignedConstraints() {
    SearchControl control;
    SearchRun run(*this, control);
    return assignedConstraintsHold(run);
}

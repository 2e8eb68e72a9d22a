// The four variable orderings, as scans over the problem's queries. Every comparison is
// strict, so ties go to the variable declared first. A search keeps the same choice ready in
// its engine and asks these only for an ordering it does not know.

#include <cstddef>
#include <functional>

#include "model/csp_exception.h"
#include "search/variable_heuristic.h"

namespace {

VariableRefs candidates(const CSP& problem) {
    VariableRefs unassigned = problem.unassignedVariables();
    if (unassigned.empty()) throw VarException("No Variables to select from");
    return unassigned;
}

std::size_t constraintCount(const CSP& problem, const Variable& variable) {
    return problem.constraintsOn(variable).size();
}

// The first candidate whose score beats every earlier one: ties go to the first declared.
template <class Score, class Better>
Variable* bestBy(const CSP& problem, Score score, Better better) {
    const VariableRefs unassigned = candidates(problem);
    Variable* best = unassigned.front();
    auto bestScore = score(*best);
    for (std::size_t i = 1; i < unassigned.size(); ++i) {
        const auto candidate = score(*unassigned[i]);
        if (better(candidate, bestScore)) {
            best = unassigned[i];
            bestScore = candidate;
        }
    }
    return best;
}

}  // namespace

Variable* FirstFailHeuristic::selectVariable(const CSP& problem) const {
    return bestBy(problem, [](const Variable& v) { return v.domain().size(); }, std::less<>());
}

Variable* DefaultVariableOrder::selectVariable(const CSP& problem) const {
    return candidates(problem).front();
}

Variable* LeastConstrainingHeuristic::selectVariable(const CSP& problem) const {
    return bestBy(problem, [&](const Variable& v) { return constraintCount(problem, v); }, std::less<>());
}

Variable* MostConstrainingHeuristic::selectVariable(const CSP& problem) const {
    return bestBy(problem, [&](const Variable& v) { return constraintCount(problem, v); }, std::greater<>());
}

#pragma once
// A plain reference of the two searches and the five passes, written straight from their
// definitions and nothing else: a deep copy of the variable list for every tentative
// assignment, support tests by recursive enumeration over environments, the heuristics asked
// through selectVariable and selectValue, no engine. Slow on purpose; the engine's solutions,
// their order and its statistics are compared with it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/csp.h"
#include "search/value_heuristic.h"
#include "search/variable_heuristic.h"
#include "tests/search/search_fixture.h"

namespace reference {

// What the engine reports, counted here by the same definitions:
// - nodes: tentative assignments;
// - failures: tentative assignments that failed at once (a check, or a domain emptied while
//   a variable is still to be labelled);
// - checks: constraint evaluations (the backtracking search evaluates a constraint once, when
//   its last variable is assigned: it held then and nothing it reads changes below);
// - removals: values removed by the passes, not the values a search has tried;
// - depth: the most tentative assignments in force at once.
struct Counts {
    std::uint64_t nodes = 0;
    std::uint64_t failures = 0;
    std::uint64_t checks = 0;
    std::uint64_t removals = 0;
    std::uint64_t depth = 0;
};

struct Result {
    std::vector<std::string> solutions;  // in the order found
    Counts counts;
};

// Searches problem (freshly read, nothing attached) with the method and heuristics given and
// leaves its initial variable list current again.
Result search(CSP& problem, search_test::Method method, const VariableHeuristic& variableHeuristic,
              const ValueHeuristic& valueHeuristic, std::int32_t limit);

// One pass of the algorithm of method over the problem's current list (forward checking and
// the look-aheads read problem.currentVariable); counts what it evaluates and removes.
void propagate(CSP& problem, search_test::Method method, Counts& counts);
void nodeConsistency(CSP& problem, Counts& counts);

// Can the variables of `variables` from `from` on that env leaves unbound take values from
// their domains so that every constraint holds at once? Enumerates depth-first, values ascending.
bool hasSupport(const ConstraintRefs& constraints, const VariableRefs& variables, const Environment& env,
                std::size_t from, Counts& counts);

// The members of a domain, ascending; for the small domains of tests.
std::vector<std::int32_t> valuesOf(const CompoundDomain& domain);

}  // namespace reference

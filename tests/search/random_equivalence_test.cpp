// Generated problems: every search method, heuristic and propagation algorithm must find
// exactly the solutions of a brute-force enumeration, in the order the heuristics imply.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "model/environment.h"
#include "tests/search/random_problems.h"
#include "tests/search/search_fixture.h"

namespace {

using namespace search_test;

using Texts = std::vector<std::string>;

// Every combination of values in declaration order, the first variable varying slowest,
// each value in ascending order; kept when every constraint holds.
Texts bruteForce(const CSP& problem) {
    Texts solutions;
    const VariableList& variables = *problem.variables;
    // One environment serves the whole recursion. Nothing is unbound on the way back, because
    // constraints are evaluated only at full depth, where every position has been bound anew on
    // the current path.
    Environment env;
    auto extend = [&](auto& self, std::size_t position) -> void {
        // An empty domain at any position keeps the recursion from getting here, so such a problem
        // has no solutions.
        if (position == variables.size()) {
            for (const auto& constraint : *problem.constraints) {
                if (!constraint->isSatisfied(env)) return;
            }
            solutions.push_back(env.toString());
            return;
        }
        // For x::[0..1] and y::[2..3] the order is (0,2), (0,3), (1,2), (1,3).
        auto it = variables[position]->domain().createIterator();
        while (it->hasNext()) {
            env.bind(variables[position]->getName(), it->next());
            self(self, position + 1);
        }
    };
    extend(extend, 0);
    return solutions;
}

// Takes its argument by value, so sorting leaves the caller's list in enumeration order.
Texts sorted(Texts texts) {
    std::sort(texts.begin(), texts.end());
    return texts;
}

TEST(RandomProblems, EveryMethodFindsTheBruteForceSolutions) {
    DefaultVariableOrder defaultOrder;
    GrowingOrderHeuristic growing;
    DecreasingOrderHeuristic decreasing;

    ProblemGenerator generator(20240611);
    std::size_t solvable = 0;
    for (int round = 0; round < 300; ++round) {
        const std::string declarations = generator.declarations();
        const std::string relations = generator.relations();
        SCOPED_TRACE(problemText(declarations, relations));
        const Texts expected = bruteForce(*parseProblem(declarations, relations));
        if (!expected.empty()) ++solvable;

        for (Method method : allMethods()) {
            SCOPED_TRACE(methodName(method));
            // Each run parses the problem again, so nothing an earlier search did to its domains
            // can carry over.
            auto ascending = parseProblem(declarations, relations);
            EXPECT_EQ(solve(*ascending, method, -1, &defaultOrder, &growing), expected);

            auto descending = parseProblem(declarations, relations);
            // With the same variable order and each value choice reversed, the whole sequence
            // comes out backwards: (1,3), (1,2), (0,3), (0,2) for the four pairs above.
            EXPECT_EQ(solve(*descending, method, -1, &defaultOrder, &decreasing),
                      Texts(expected.rbegin(), expected.rend()));

            for (const VariableOrderingRow& row : variableOrderings()) {
                SCOPED_TRACE(std::string(row.name));
                const std::unique_ptr<VariableHeuristic> order = row.make();
                auto problem = parseProblem(declarations, relations);
                // Another variable ordering visits the solutions in another sequence, so only the
                // sorted lists are compared; a missing or repeated solution still shows.
                EXPECT_EQ(sorted(solve(*problem, method, -1, order.get(), &growing)), sorted(expected));
            }
        }
    }
    // The generator must produce both kinds for the comparison to mean something.
    EXPECT_GT(solvable, 50u);
    EXPECT_LT(solvable, 250u);
}

TEST(RandomProblems, ArcConsistencyKeepsEverySolutionAndIsIdempotent) {
    ProblemGenerator generator(7);
    for (int round = 0; round < 300; ++round) {
        const std::string declarations = generator.declarations();
        const std::string relations = generator.relations();
        SCOPED_TRACE(problemText(declarations, relations));
        auto problem = parseProblem(declarations, relations);
        const Texts expected = bruteForce(*problem);

        const std::unique_ptr<CSP> reduced = problem->applyArcConsistency();
        // Only values that take part in no solution may go, so the enumeration must match in order
        // as well as in content.
        EXPECT_EQ(bruteForce(*reduced), expected);
        // A second pass over the reduced problem must find nothing more to remove, so the texts
        // are equal.
        EXPECT_EQ(reduced->applyArcConsistency()->toString(), reduced->toString());
    }
}

}  // namespace

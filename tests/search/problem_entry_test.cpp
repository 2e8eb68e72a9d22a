// The problem's own search methods: each hands the problem to the search layer and gives back
// what the search under a caller's control gives.

#include <gtest/gtest.h>

#include "search/solution.h"
#include "tests/search/search_fixture.h"

namespace {

using namespace search_test;

using Texts = std::vector<std::string>;

Texts textsOf(const SolutionList& solutions) {
    Texts texts;
    for (const auto& solution : solutions) texts.push_back(solution->toString());
    return texts;
}

TEST(ProblemEntryPoints, ReturnTheSolutionsOfTheSearchLayerInItsOrder) {
    // First fail reorders the labels as domains shrink, so a method that lost its strategy or
    // pre-pass on the way would list them otherwise.
    const char* declarations = "x::[1..4] y::[1..4] z::[1..4]";
    const char* relations = "x<y y!=z z<=x+1";
    for (const Method& method : allMethods()) {
        SCOPED_TRACE(methodName(method));
        FirstFailHeuristic firstFail;
        DecreasingOrderHeuristic decreasing;
        auto viaLayer = parseProblem(declarations, relations);
        const Texts expected = solve(*viaLayer, method, 5, &firstFail, &decreasing);
        ASSERT_EQ(expected.size(), 5u);

        auto own = parseProblem(declarations, relations);
        Strategy strategy(method);
        strategy.variableHeuristic = &firstFail;
        strategy.valueHeuristic = &decreasing;
        strategy.attachTo(*own, 5);
        const SolutionList solutions =
            method.propagation ? own->searchWithPropagation() : own->searchWithBacktracking();
        EXPECT_EQ(textsOf(solutions), expected);
        EXPECT_TRUE(own->savedVariables.empty());
    }
}

TEST(ProblemEntryPoints, AnAlgorithmOutsideTheCatalogSearchesWithTheNodeConsistentPrePass) {
    // x<y alone: node consistency leaves y whole in the initial list, arc consistency would not.
    auto problem = parseProblem("x::[5..6] y::[1..3]", "x<y");
    NodeConsistency nodeConsistency;
    DefaultVariableOrder order;
    GrowingOrderHeuristic growing;
    problem->propagation = &nodeConsistency;
    problem->variableHeuristic = &order;
    problem->valueHeuristic = &growing;
    problem->solutionLimit = -1;
    // Node consistency after each assignment tests nothing over two variables, so every tuple
    // counts as a solution; an arc-consistent pre-pass would have emptied y and found none.
    EXPECT_EQ(textsOf(problem->searchWithPropagation()),
              (Texts{"x=5, y=1", "x=5, y=2", "x=5, y=3", "x=6, y=1", "x=6, y=2", "x=6, y=3"}));
    EXPECT_EQ(domainOf(*problem, "y"), "[1..3]");
}

TEST(ProblemEntryPoints, CheckAssignedConstraintsTestsOnlyTheCompleteOnes) {
    struct Case {
        const char* relations;
        const char* assigned;  // names assigned, each to its smallest value
        bool holds;
    };
    const Case cases[] = {
        {"x<y", "", true},     // nothing complete
        {"x<y", "x", true},    // y unassigned: x<y is not tested
        {"y<x", "xy", false},  // x=1, y=2
        {"x<y", "xy", true},
        {"2<1", "", false},    // a constraint without names is always complete
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.relations) + " with " + c.assigned + " assigned");
        auto problem = parseProblem("x::[1..3] y::[2..3]", c.relations);
        for (const char* name = c.assigned; *name != '\0'; ++name) {
            Variable& variable = *problem->findVariable(std::string(1, *name));
            variable.assign(variable.domain().minValue());
        }
        EXPECT_EQ(problem->checkAssignedConstraints(), c.holds);
    }
}

}  // namespace

// Arc consistency in the nodes of a search passes over the constraints that cannot change
// anything, and counts the checks of the settled ones without revising them. Searches with it
// must match, count for count and solution for solution, searches that revise every constraint
// in every node.

#include <gtest/gtest.h>

#include <random>

#include "search/entry_marks.h"
#include "search/propagation_algorithm.h"
#include "search/search_control.h"
#include "search/watch_thresholds.h"
#include "tests/search/search_fixture.h"
#include "tests/search/strategy_settings.h"

namespace {

using namespace search_test;

// Arc consistency as the one-off pass does it: every constraint revised in every node.
class EveryConstraintRevised final : public PropagationAlgorithm {
public:
    EveryConstraintRevised() : PropagationAlgorithm(PropagationChoice::ArcConsistency) {}
    void prune(SearchEngine& engine, const Variable*) const override { enforceArcConsistency(engine, lastEntry); }
    std::uint32_t lastEntry = UINT32_MAX;
};

// Mostly differences between a few variables, among other relations, some of them over three
// variables or one, so that the watched and the other constraints interleave in the order.
std::pair<std::string, std::string> generatedProblem(std::mt19937& random) {
    const auto uniform = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const int count = uniform(5, 8);
    std::string declarations;
    for (int v = 0; v < count; ++v) {
        const int low = uniform(0, 1);
        declarations += "v" + std::to_string(v) + "::[" + std::to_string(low) + ".." + std::to_string(low + uniform(1, 3)) + "] ";
    }
    std::string relations;
    for (int c = uniform(5, 16); c > 0; --c) {
        const std::string a = "v" + std::to_string(uniform(0, count - 1));
        const std::string b = "v" + std::to_string(uniform(0, count - 1));
        const std::string d = "v" + std::to_string(uniform(0, count - 1));
        switch (uniform(0, 9)) {
        case 0: relations += a + "<" + b + "+1 "; break;
        case 1: relations += a + "+" + b + "!=" + d + " "; break;
        case 2: relations += a + "*" + b + "!=2 "; break;
        case 3: relations += a + "!=1 "; break;
        case 4: relations += "2*" + a + "!=" + b + "+1 "; break;
        default: relations += a + "!=" + b + " "; break;
        }
    }
    return {declarations, relations};
}

// Runs the watch on problems of any size, taking the constraints it leaves through its heap,
// for the life of the object; inOrder: walking them all in order instead.
struct WatchesOnSmallProblems {
    explicit WatchesOnSmallProblems(bool inOrder = false) {
        WatchThresholds::constraints = 0;
        WatchThresholds::arcConsistencyShare = inOrder ? count : 0;
    }
    ~WatchesOnSmallProblems() {
        WatchThresholds::constraints = count;
        WatchThresholds::arcConsistencyShare = share;
    }
    std::size_t count = WatchThresholds::constraints;
    std::size_t share = WatchThresholds::arcConsistencyShare;
};

struct Outcome {
    std::vector<std::string> solutions;
    SearchStatistics statistics;
};

Outcome searchWith(PropagationAlgorithm& algorithm, const std::string& declarations,
                   const std::string& relations, VariableOrder variables, ValueOrder values, std::int32_t limit) {
    auto problem = parseProblem(declarations, relations);
    const auto variableHeuristic = makeHeuristic(variables);
    const auto valueHeuristic = makeHeuristic(values);
    problem->solutionLimit = limit;
    problem->propagation = &algorithm;
    problem->variableHeuristic = variableHeuristic.get();
    problem->valueHeuristic = valueHeuristic.get();
    SolutionTable solutions;
    SearchControl control;
    control.sink = &solutions;
    control.threads = 1;
    rowOf(searchMethods(), SearchMethod::Propagation).run(*problem, control);
    return {solutions.texts(), control.statistics};
}

TEST(ArcConsistencyInNodes, CountsAndFindsWhatRevisingEveryConstraintDoes) {
    ArcConsistency watched;
    EveryConstraintRevised plain;
    std::mt19937 random(7321);
    std::uint64_t nodes = 0, failures = 0;
    for (int round = 0; round < 150; ++round) {
        const WatchesOnSmallProblems everywhere(round % 2 == 1);
        const auto [declarations, relations] = generatedProblem(random);
        const std::int32_t limit = round % 3 == 0 ? 1 : -1;
        for (VariableOrder variables : kVariableOrders) {
            for (ValueOrder values : kValueOrders) {
                SCOPED_TRACE(declarations + "\n" + relations + "\n" + orderName(variables) + ", " + orderName(values));
                const Outcome expected = searchWith(plain, declarations, relations, variables, values, limit);
                const Outcome actual = searchWith(watched, declarations, relations, variables, values, limit);
                EXPECT_EQ(actual.solutions, expected.solutions);
                EXPECT_EQ(actual.statistics, expected.statistics);
                nodes += expected.statistics.nodes;
                failures += expected.statistics.failures;
            }
        }
    }
    // Deep enough searches, with backtracking, for constraints to be settled and unsettled.
    EXPECT_GT(nodes, 100000u);
    EXPECT_GT(failures, 150u);
}

// A chain of differences: the variables assigned leave settled constraints behind them, whose
// checks are counted in every later node.
TEST(ArcConsistencyInNodes, CountsTheChecksOfSettledConstraints) {
    std::string declarations;
    std::string relations;
    for (int v = 0; v < 40; ++v) declarations += "x" + std::to_string(v) + "::[1..3] ";
    for (int v = 0; v + 1 < 40; ++v) relations += "x" + std::to_string(v) + "!=x" + std::to_string(v + 1) + " ";
    const WatchesOnSmallProblems everywhere;
    EveryConstraintRevised plain;
    ArcConsistency watched;
    const Outcome expected = searchWith(plain, declarations, relations, VariableOrder::FirstFail,
                                        ValueOrder::Growing, 1);
    const Outcome actual = searchWith(watched, declarations, relations, VariableOrder::FirstFail,
                                      ValueOrder::Growing, 1);
    EXPECT_EQ(actual.solutions, expected.solutions);
    EXPECT_EQ(actual.statistics, expected.statistics);
}

// D's entry count is renumbered when it would pass its last value; with that value low enough
// to renumber on nearly every revision, no constraint in D may be lost for a requeue (the order
// itself is EntryMarks' test).
TEST(ArcConsistencyInNodes, RenumberingDsEntriesLosesNoRequeue) {
    EveryConstraintRevised plain;
    EveryConstraintRevised renumbering;
    std::mt19937 random(4409);
    for (int round = 0; round < 60; ++round) {
        const auto [declarations, relations] = generatedProblem(random);
        renumbering.lastEntry = static_cast<std::uint32_t>(round % 4 + 1);
        SCOPED_TRACE(declarations + "\n" + relations);
        const Outcome expected = searchWith(plain, declarations, relations, VariableOrder::FirstFail,
                                            ValueOrder::Growing, -1);
        const Outcome actual = searchWith(renumbering, declarations, relations, VariableOrder::FirstFail,
                                          ValueOrder::Growing, -1);
        EXPECT_EQ(actual.solutions, expected.solutions);
        EXPECT_EQ(actual.statistics, expected.statistics);
    }
}

TEST(EntryMarks, RenumberingKeepsTheOrderAndTheUnmarked) {
    const struct {
        std::vector<std::uint32_t> marks, renumbered;
        std::uint32_t last;
    } cases[] = {
        {{}, {}, 0},
        {{0, 0}, {0, 0}, 0},
        {{4000000000u, 0, 7, 4294967295u, 12}, {3, 0, 1, 4, 2}, 4},
        {{9, 8, 7}, {3, 2, 1}, 3},
    };
    for (auto c : cases) {
        EXPECT_EQ(renumberEntryMarks(c.marks), c.last);
        EXPECT_EQ(c.marks, c.renumbered);
    }
}

}  // namespace

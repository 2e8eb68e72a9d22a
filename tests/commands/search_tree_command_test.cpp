/*
 * Records the search trees of small problems and checks them against the solves they belong to:
 * node counts, the reason a tree was cut short and the domains kept at each node. recordSearchTree
 * returns the solve's outcome beside the tree, so both sides of a comparison come from one run.
 * The last test rebuilds the problem as it stood before each node, propagates that node's
 * assignment again and expects the recorded domains.
 */
#include "commands/search_tree_command.h"

#include <gtest/gtest.h>

#include <atomic>

#include "model/csp.h"
#include "search/propagation_trace.h"
#include "search/search_control.h"

namespace {

// Three different values out of five make 5 x 4 x 3 = 60 solutions. Even without pruning there are
// at most 5 + 25 + 125 = 155 nodes, so a bound of 1000 does not cut the tree.
const std::string kTriangle = "Variables:\na::[1..5] b::[1..5] c::[1..5]\nConstraints:\na!=b b!=c a!=c\n";

TEST(SearchTreeCommand, RecordsEachSettingsSearchAndStopsItAtTheBound) {
    for (const auto& method : searchMethods()) {
        for (const auto& algorithm : propagationAlgorithms()) {
            SolveSettings settings;
            settings.methodIndex = method.choice;
            settings.propagationIndex = algorithm.choice;
            settings.solutionCount = -1;
            SCOPED_TRACE(settingsDescription(settings));
            const SearchTreeOutcome whole = recordSearchTree(kTriangle, settings, {}, 1000);
            EXPECT_EQ(whole.solve.status, CommandStatus::Done);
            EXPECT_EQ(whole.solve.count, 60);
            EXPECT_EQ(whole.tree.nodeCount(), whole.solve.statistics.nodes);
            EXPECT_EQ(whole.tree.truncation(), TreeTruncation::None);

            // Sixty solutions need at least sixty nodes, so a bound of 7 has to cut. Tree and
            // statistics must both end at exactly 7, or the two would disagree about the last
            // node.
            const SearchTreeOutcome cut = recordSearchTree(kTriangle, settings, {}, 7);
            EXPECT_EQ(cut.solve.status, CommandStatus::Stopped);
            EXPECT_EQ(cut.tree.truncation(), TreeTruncation::NodeBound);
            EXPECT_EQ(cut.tree.nodeCount(), 7u);
            EXPECT_EQ(cut.solve.statistics.nodes, 7u);
        }
    }
    const SearchTreeOutcome unread = recordSearchTree("Variables:\nx::[1..\n", SolveSettings{}, {}, 10);
    EXPECT_EQ(unread.solve.status, CommandStatus::ReadingError);
}

TEST(SearchTreeCommand, AStoppedSearchKeepsItsTreeAndSaysItWasStopped) {
    std::atomic<bool> stop = true;
    CommandControl control;
    control.stopRequest = &stop;
    const SearchTreeOutcome stopped = recordSearchTree(kTriangle, SolveSettings{}, control, 1000);
    EXPECT_EQ(stopped.solve.status, CommandStatus::Stopped);
    // The status is Stopped after a stop request and after a node bound alike; only the truncation
    // tells them apart.
    EXPECT_EQ(stopped.tree.truncation(), TreeTruncation::Stopped);
    EXPECT_LT(stopped.tree.nodeCount(), 60u);
}

TEST(SearchTreeCommand, DescribesTheSettingsInTheCatalogsWords) {
    SolveSettings settings;
    EXPECT_EQ(settingsDescription(settings), "Forward Checking, First Fail, Growing Order");
    settings.methodIndex = SearchMethod::Backtracking;
    settings.variableHeuristicIndex = VariableOrdering::MostConstraining;
    settings.valueHeuristicIndex = ValueOrdering::Decreasing;
    // propagationIndex still holds its default, but the description under backtracking names no
    // propagation.
    EXPECT_EQ(settingsDescription(settings), "Standard Backtracking, Most Constraining, Decreasing Order");
}

}  // namespace

namespace {

TEST(SearchTreeCommand, ANodesPropagationReplayedOnItsDomainsBeforeLeavesItsRecordedDomains) {
    const std::string queens5 =
        "Variables:\nq1::[1..5] q2::[1..5] q3::[1..5] q4::[1..5] q5::[1..5]\nConstraints:\n"
        "q1!=q2 q1-q2!=1 q2-q1!=1 q1!=q3 q1-q3!=2 q3-q1!=2 q1!=q4 q1-q4!=3 q4-q1!=3 q1!=q5 q1-q5!=4 q5-q1!=4\n"
        "q2!=q3 q2-q3!=1 q3-q2!=1 q2!=q4 q2-q4!=2 q4-q2!=2 q2!=q5 q2-q5!=3 q5-q2!=3\n"
        "q3!=q4 q3-q4!=1 q4-q3!=1 q3!=q5 q3-q5!=2 q5-q3!=2 q4!=q5 q4-q5!=1 q5-q4!=1\n";
    // The equations give b = 2a-1 and c = 3a-1, so c>9 leaves a=4, b=7, c=11 and a=5, b=9, c=14.
    // This replays propagation over sums, where the queens have only differences.
    const std::string sums = "Variables:\na::[0..9] b::[0..9] c::[0..18]\nConstraints:\na+b=c a*2=b+1 c>9\n";
    for (const std::string& text : {queens5, sums}) {
        for (const auto& algorithm : propagationAlgorithms()) {
            SolveSettings settings;
            settings.propagationIndex = algorithm.choice;
            settings.solutionCount = -1;
            SCOPED_TRACE(settingsDescription(settings) + " on " + text.substr(0, 30));
            const SearchTreeOutcome outcome = recordSearchTree(text, settings, {}, 1000);
            const SearchTree& tree = outcome.tree;
            // At least nodes 1 and 2 must be there to replay; a loop over nothing would pass
            // without checking anything.
            ASSERT_GT(tree.enteredEnd(), 2u);
            for (std::uint32_t i = 1; i < tree.enteredEnd(); ++i) {
                SCOPED_TRACE("node " + std::to_string(i));
                const std::unique_ptr<CSP> before = problemBeforeNode(text, tree, i);
                ASSERT_TRUE(before);
                SearchControl control;
                const PropagationTrace trace = traceAssignment(*before, tree.node(i).variable, tree.node(i).value,
                                                               static_cast<std::size_t>(algorithm.choice), control);
                EXPECT_EQ(trace.domains, tree.domainsAt(i).domains);
                // Holds in both directions: the replay empties a domain exactly at the nodes
                // recorded as failed by a wipe-out.
                EXPECT_EQ(trace.wipedOut, tree.node(i).cause == FailureCause::WipeOut);
            }
        }
    }
    EXPECT_EQ(problemBeforeNode("Variables:\nx::[1..\n", SearchTree{}, 0), nullptr);
}

}  // namespace

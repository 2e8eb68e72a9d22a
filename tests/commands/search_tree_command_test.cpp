#include "commands/search_tree_command.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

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
    EXPECT_EQ(stopped.tree.truncation(), TreeTruncation::Stopped);
    EXPECT_LT(stopped.tree.nodeCount(), 60u);
}

TEST(SearchTreeCommand, DescribesTheSettingsInTheCatalogsWords) {
    SolveSettings settings;
    EXPECT_EQ(settingsDescription(settings), "Forward Checking, First Fail, Growing Order");
    settings.methodIndex = SearchMethod::Backtracking;
    settings.variableHeuristicIndex = VariableOrdering::MostConstraining;
    settings.valueHeuristicIndex = ValueOrdering::Decreasing;
    EXPECT_EQ(settingsDescription(settings), "Standard Backtracking, Most Constraining, Decreasing Order");
}

}  // namespace

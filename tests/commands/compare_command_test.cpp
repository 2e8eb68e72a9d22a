#include "commands/compare_command.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>

#include "commands/comparison_table.h"
#include "tests/search/reference_search.h"
#include "tests/search/strategy_settings.h"

namespace {

// Four queens: two solutions, found by every method.
const std::string kQueensDeclarations = "a::[1..4] b::[1..4] c::[1..4] d::[1..4]";
const std::string kQueensRelations =
    "a!=b a!=c a!=d b!=c b!=d c!=d a-b!=1 b-a!=1 a-c!=2 c-a!=2 a-d!=3 d-a!=3 "
    "b-c!=1 c-b!=1 b-d!=2 d-b!=2 c-d!=1 d-c!=1";
const std::string kQueens4 = search_test::problemText(kQueensDeclarations, kQueensRelations);

// Backtracking meets the division by zero only when it enumerates y=0; propagation revises
// all of y at once.
const std::string kDivision = "Variables:\nx::[1] y::[-1..1]\nConstraints:\nx/y<0\n";

// Backtracking finds a=1, b=1 at once; forward checking first tests each of two thousand
// million values of b, which takes far longer than any test runs.
const std::string kSlowForPropagation =
    "Variables:\na::[1..2000000000] b::[1..2000000000]\nConstraints:\na*b!=0\n";

SolveSettings withCount(std::int32_t count, VariableOrdering variables = VariableOrdering::FirstFail,
                        ValueOrdering values = ValueOrdering::Growing) {
    SolveSettings settings;
    settings.variableHeuristicIndex = variables;
    settings.valueHeuristicIndex = values;
    settings.solutionCount = count;
    // The comparison replaces these two.
    settings.methodIndex = SearchMethod::Propagation;
    settings.propagationIndex = PropagationChoice::ArcConsistency;
    return settings;
}

TEST(Comparison, RunsBacktrackingThenEachAlgorithmWithTheSameHeuristicsAndLimit) {
    const std::vector<ComparedStrategy> strategies = comparedStrategies();
    ASSERT_EQ(strategies.size(), 1 + propagationAlgorithms().size());
    EXPECT_EQ(strategies[0].method, SearchMethod::Backtracking);
    EXPECT_FALSE(strategies[0].propagation.has_value());
    EXPECT_EQ(strategies[0].shortLabel(), "Standard Backtracking");
    for (std::size_t i = 0; i < propagationAlgorithms().size(); ++i) {
        EXPECT_EQ(strategies[i + 1].method, SearchMethod::Propagation);
        EXPECT_EQ(strategies[i + 1].propagation, propagationAlgorithms()[i].choice);
        EXPECT_EQ(strategies[i + 1].shortLabel(), propagationAlgorithms()[i].label);
    }

    // Each row is what the plain reference search finds and counts for its method and the
    // base's heuristics and limit.
    using search_test::Method;
    const Method runs[] = {Method::Backtracking, Method::ForwardChecking, Method::PartialLookAhead,
                           Method::FullLookAhead, Method::ArcConsistency};
    for (const SolveSettings& base : {withCount(-1, VariableOrdering::DefaultOrder, ValueOrdering::Decreasing),
                                      withCount(1, VariableOrdering::MostConstraining)}) {
        const ComparisonOutcome outcome = runComparison(kQueens4, base);
        ASSERT_EQ(outcome.status, CommandStatus::Done);
        ASSERT_EQ(outcome.rows.size(), strategies.size());
        for (std::size_t i = 0; i < strategies.size(); ++i) {
            const SolveSettings settings = strategies[i].settings(base);
            EXPECT_EQ(settings.variableHeuristicIndex, base.variableHeuristicIndex);
            EXPECT_EQ(settings.valueHeuristicIndex, base.valueHeuristicIndex);
            EXPECT_EQ(settings.solutionCount, base.solutionCount);
            auto problem = search_test::parseProblem(kQueensDeclarations, kQueensRelations);
            const auto variables = search_test::makeHeuristic(base.variableHeuristicIndex);
            const auto values = search_test::makeHeuristic(base.valueHeuristicIndex);
            const reference::Result alone = reference::search(*problem, runs[i], *variables, *values, base.solutionCount);
            const ComparisonRow& row = outcome.rows[i];
            SCOPED_TRACE(strategies[i].shortLabel());
            EXPECT_EQ(row.strategy.method, settings.methodIndex);
            EXPECT_EQ(row.status, RunStatus::Done);
            EXPECT_EQ(row.solutions, static_cast<std::int32_t>(alone.solutions.size()));
            // The reference evaluates every check in full, where the engine answers linear ones
            // by shortcut and counts them otherwise: its checks are not compared here.
            EXPECT_EQ(row.statistics.nodes, alone.counts.nodes);
            EXPECT_EQ(row.statistics.failures, alone.counts.failures);
            EXPECT_EQ(row.statistics.removals, alone.counts.removals);
            EXPECT_EQ(row.statistics.depth, alone.counts.depth);
            EXPECT_EQ(row.digest.count(), alone.solutions.size());
        }
        EXPECT_EQ(outcome.agreement, base.solutionCount == -1 ? Agreement::Agree : Agreement::Unchecked);
    }
}

TEST(Comparison, AReadingErrorIsReportedOnceAndNothingRuns) {
    ComparisonControl control;
    int started = 0;
    control.runStarted = [&](std::size_t) { ++started; };
    const std::string text = "Variables:\nx::[1]\nConstraints:\nx<q\n";
    const ComparisonOutcome outcome = runComparison(text, withCount(-1), control);
    EXPECT_EQ(outcome.status, CommandStatus::ReadingError);
    EXPECT_EQ(outcome.errorText, "Errore durante la lettura del programma:\nVariable q not declared in constraint x<q.");
    ASSERT_TRUE(outcome.place.has_value());
    EXPECT_EQ(outcome.place->line, 4u);
    EXPECT_EQ(outcome.place->column, 3u);  // the undeclared q
    EXPECT_TRUE(outcome.rows.empty());
    EXPECT_EQ(started, 0);
}

TEST(Comparison, ASolvingErrorStaysInItsRow) {
    const ComparisonOutcome outcome = runComparison(kDivision, withCount(1));
    EXPECT_EQ(outcome.status, CommandStatus::Done);
    ASSERT_EQ(outcome.rows.size(), 5u);
    EXPECT_EQ(outcome.rows[0].status, RunStatus::Done);
    EXPECT_EQ(outcome.rows[0].solutions, 1);
    for (std::size_t i = 1; i < outcome.rows.size(); ++i) {
        EXPECT_EQ(outcome.rows[i].status, RunStatus::SolvingError);
        EXPECT_EQ(outcome.rows[i].message, "Division by zero error.");
        EXPECT_EQ(outcome.rows[i].errorText, "Errore durante la risoluzione del programma:\nDivision by zero error.");
        EXPECT_EQ(resultCells(outcome.rows[i]), std::vector<std::string>(kResultCellCount));
    }
}

TEST(Comparison, AStopEndsTheCurrentRunAndSkipsTheRest) {
    std::atomic<bool> stop{false};
    SearchProgress progress;
    ComparisonControl control;
    control.stopRequest = &stop;
    control.progress = &progress;
    std::vector<std::size_t> started, ended;
    control.runStarted = [&](std::size_t index) {
        // Each run's progress starts from nothing, not from the counts of the one before.
        EXPECT_EQ(progress.nodes.load(), 0u);
        started.push_back(index);
        if (index == 1) stop = true;  // the second run sees it as it begins
    };
    control.runEnded = [&](const ComparisonRow& row) {
        ended.push_back(started.back());
        EXPECT_EQ(progress.nodes.load(), row.statistics.nodes);
    };
    const ComparisonOutcome outcome = runComparison(kSlowForPropagation, withCount(1), control);
    EXPECT_EQ(outcome.status, CommandStatus::Stopped);
    EXPECT_EQ(started, (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(ended, started);
    ASSERT_EQ(outcome.rows.size(), 2u);
    EXPECT_EQ(outcome.rows[0].status, RunStatus::Done);
    EXPECT_EQ(outcome.rows[1].status, RunStatus::Stopped);
    EXPECT_EQ(resultCells(outcome.rows[1]), std::vector<std::string>(kResultCellCount));
}

TEST(Comparison, TheTimeLimitHoldsForEachRunAlone) {
    // Ten pigeons in nine holes: every run takes a quarter of a second or more.
    std::string pigeons = "Variables:\n";
    for (int p = 0; p < 10; ++p) pigeons += "p" + std::to_string(p) + "::[1..9]\n";
    pigeons += "Constraints:\n";
    for (int p = 0; p < 10; ++p) {
        for (int q = p + 1; q < 10; ++q) pigeons += "p" + std::to_string(p) + "!=p" + std::to_string(q) + "\n";
    }
    ComparisonControl control;
    control.timeLimit = std::chrono::milliseconds(0);
    const ComparisonOutcome outcome = runComparison(pigeons, withCount(-1), control);
    EXPECT_EQ(outcome.status, CommandStatus::Done);
    ASSERT_EQ(outcome.rows.size(), 5u);
    // Each run is cut off, showing the counts it reached, and the next one still starts.
    for (const ComparisonRow& row : outcome.rows) {
        EXPECT_EQ(row.status, RunStatus::TimeLimit);
        EXPECT_EQ(resultCells(row)[0], "0");
        EXPECT_EQ(resultCells(row)[1], std::to_string(row.statistics.nodes));
    }
    EXPECT_EQ(outcome.agreement, Agreement::Unchecked);
}

TEST(SolutionDigest, TellsSetsApartWhateverTheOrder) {
    using Row = std::array<std::int32_t, 2>;
    auto digest = [](std::vector<Row> rows, std::vector<std::string> names = {"x", "y"}) {
        SolutionDigest d;
        d.begin(names, false);
        for (const Row& row : rows) d.accept(row);
        return d;
    };
    const SolutionDigest reference = digest({{1, 2}, {2, 1}, {-5, 2147483647}});
    EXPECT_EQ(digest({{-5, 2147483647}, {2, 1}, {1, 2}}), reference);
    EXPECT_FALSE(digest({{1, 2}, {2, 1}}) == reference);                       // one missing
    EXPECT_FALSE(digest({{1, 2}, {2, 1}, {-5, 2147483646}}) == reference);     // one value differs
    EXPECT_FALSE(digest({{2, 1}, {1, 2}, {2147483647, -5}}) == reference);     // values swapped in a row
    EXPECT_FALSE(digest({{1, 2}, {1, 2}, {2, 1}}) == digest({{1, 2}, {2, 1}, {2, 1}}));  // repeats count
    EXPECT_FALSE(digest({{1, 2}, {2, 1}, {-5, 2147483647}}, {"x", "z"}) == reference);
}

TEST(SolutionDigest, ADifferentSetAmongTheRunsIsADisagreement) {
    ComparisonOutcome outcome = runComparison(kQueens4, withCount(-1));
    ASSERT_EQ(outcome.agreement, Agreement::Agree);
    std::vector<ComparisonRow> rows = outcome.rows;
    const std::array<std::int32_t, 4> extra{1, 1, 1, 1};
    rows[3].digest.accept(extra);
    EXPECT_EQ(solutionAgreement(rows, -1), Agreement::Disagree);
    // Only runs that searched to their end are compared, and only without a limit.
    rows[3].status = RunStatus::TimeLimit;
    EXPECT_EQ(solutionAgreement(rows, -1), Agreement::Agree);
    rows[3].status = RunStatus::Done;
    EXPECT_EQ(solutionAgreement(rows, 2), Agreement::Unchecked);
    EXPECT_EQ(solutionAgreement({rows[0]}, -1), Agreement::Unchecked);
}

}  // namespace

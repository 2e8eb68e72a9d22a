/*
 * Drives the solve, apply-consistency and reading-check commands with short problem texts and
 * compares what comes back: status, solutions, counts, error text and the place of an error. The
 * texts are literals, kPair or the output of queens(), and allSolutions() supplies settings
 * without a solution limit. The tests share only constants, so each can run alone. Expected places
 * are counted by hand, as an offset from 0 and a line and column from 1, so a change to a problem
 * text means recounting them.
 */
#include "commands/problem_commands.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "commands/problem_reading.h"
#include "search/parallel_search.h"
#include "tests/support/read_problem.h"

// GoogleTest finds this printer by argument-dependent lookup, so it has to stay in the global
// namespace with TextPlace; inside the unnamed namespace below it would not be found and a failed
// comparison would not show these fields.
void PrintTo(const TextPlace& place, std::ostream* out) {
    *out << "offset " << place.offset << " length " << place.length << " line " << place.line << " column "
         << place.column;
}

namespace {

const std::string kPair = "Variables:\r\nx::[1..2] y::[1..2]\r\nConstraints:\r\nx<y\r\n";

SolveSettings allSolutions() {
    SolveSettings settings;
    // -1 lifts the limit, so the search runs on until nothing is left to try.
    settings.solutionCount = -1;
    return settings;
}

// n queens, one variable per column holding the row of its queen.
std::string queens(int n) {
    std::string text = "Variables:\n";
    for (int c = 0; c < n; ++c) text += "q" + std::to_string(c) + "::[1.." + std::to_string(n) + "]\n";
    text += "Constraints:\n";
    for (int a = 0; a < n; ++a) {
        for (int b = a + 1; b < n; ++b) {
            // a < b keeps d positive. Two queens share a diagonal when their rows differ by d in
            // either direction, hence two differences: columns 0 and 2 give q0!=q2 q0-q2!=2
            // q2-q0!=2.
            const std::string qa = "q" + std::to_string(a), qb = "q" + std::to_string(b), d = std::to_string(b - a);
            text += qa + "!=" + qb + " " + qa + "-" + qb + "!=" + d + " " + qb + "-" + qa + "!=" + d + "\n";
        }
    }
    return text;
}

TEST(SolveCommand, ListsEachSolutionOnALineEndedByCrLf) {
    SolveOutcome outcome = runSolveCommand(kPair, allSolutions());
    EXPECT_EQ(outcome.status, CommandStatus::Done);
    EXPECT_EQ(outcome.solutionsText(), "x=1, y=2\r\n");
    EXPECT_EQ(outcome.count, 1);

    // All five values fit x>0; tried from the top, 5, 4 and 3 come out and the limit ends the
    // search before 2.
    SolveSettings limited;
    limited.solutionCount = 3;
    limited.methodIndex = SearchMethod::Backtracking;
    limited.valueHeuristicIndex = ValueOrdering::Decreasing;
    outcome = runSolveCommand("Variables:\nx::[1..5]\nConstraints:\nx>0\n", limited);
    EXPECT_EQ(outcome.solutions.texts(), (std::vector<std::string>{"x=5", "x=4", "x=3"}));

    // No value of x exceeds 9. A problem without solutions is still Done, with empty text, and not
    // an error.
    outcome = runSolveCommand("Variables:\nx::[1..5]\nConstraints:\nx>9\n", allSolutions());
    EXPECT_EQ(outcome.status, CommandStatus::Done);
    EXPECT_EQ(outcome.solutionsText(), "");
    EXPECT_EQ(outcome.count, 0);
}

TEST(SolveCommand, EveryStrategyOfTheSettingsSolves) {
    // The local name hides the function queens() within this test.
    const std::string queens = "Variables:\na::[1..4] b::[1..4] c::[1..4] d::[1..4]\nConstraints:\n"
                               "a!=b a!=c a!=d b!=c b!=d c!=d a-b!=1 b-a!=1 a-c!=2 c-a!=2 a-d!=3 d-a!=3 "
                               "b-c!=1 c-b!=1 b-d!=2 d-b!=2 c-d!=1 d-c!=1\n";
    for (const MethodRow& method : searchMethods())
        for (const PropagationRow& propagation : propagationAlgorithms())
            for (const VariableOrderingRow& variables : variableOrderings())
                for (const ValueOrderingRow& values : valueOrderings()) {
                    SolveSettings settings{method.choice, propagation.choice, variables.choice, values.choice, -1};
                    SolveOutcome outcome = runSolveCommand(queens, settings);
                    SCOPED_TRACE(::testing::Message() << method.name << " " << propagation.name << " "
                                                      << variables.name << " " << values.name);
                    ASSERT_EQ(outcome.count, 2);
                    // The expected order hangs on the value ordering alone: growing values reach
                    // a=2 first, decreasing ones a=3. Each variable starts with four values and
                    // stands in nine relations, so neither number tells the variables apart at
                    // first.
                    const std::vector<std::string> inOrder{"a=2, b=4, c=1, d=3", "a=3, b=1, c=4, d=2"};
                    const std::vector<std::string> reversed{inOrder[1], inOrder[0]};
                    EXPECT_EQ(outcome.solutions.texts(),
                              values.choice == ValueOrdering::Growing ? inOrder : reversed);
                }
}

TEST(SolveCommand, ReportsReadingAndSolvingErrorsWithTheirHeadings) {
    SolveOutcome outcome = runSolveCommand("Variables:\nx::[1]\nConstraints:\nx<q\n", SolveSettings{});
    EXPECT_EQ(outcome.status, CommandStatus::ReadingError);
    EXPECT_EQ(outcome.errorText,
              "Errore durante la lettura del programma:\nVariable q not declared in constraint x<q.");
    EXPECT_EQ(outcome.place, (TextPlace{33, 1, 4, 3}));

    outcome = runSolveCommand("Variables:\nx::[1] y::[0..1]\nConstraints:\nx/y>0\n", SolveSettings{});
    EXPECT_EQ(outcome.status, CommandStatus::SolvingError);
    EXPECT_EQ(outcome.errorText, "Errore durante la risoluzione del programma:\nDivision by zero error.");
    EXPECT_TRUE(outcome.solutions.empty());
    // The text itself could be read, so there is no place in it to point at.
    EXPECT_FALSE(outcome.place.has_value());
}

TEST(SolveCommand, ASolvingErrorKeepsTheCountsOfTheSearchUntilThen) {
    // By hand: x=1 and y=1 make a solution (two nodes, one check); y=0 is the third node, and
    // its check divides by zero.
    SolveSettings settings{SearchMethod::Backtracking, PropagationChoice::ForwardChecking, VariableOrdering::DefaultOrder,
                           ValueOrdering::Decreasing, -1};
    const SolveOutcome outcome = runSolveCommand("Variables:\nx::[1] y::[0..1]\nConstraints:\nx/y>0\n", settings);
    ASSERT_EQ(outcome.status, CommandStatus::SolvingError);
    // In order: nodes, failures, checks, removals, depth. The check that divides by zero is
    // counted although it gave no answer, and y=0 is not counted as a failure.
    EXPECT_EQ(outcome.statistics, (SearchStatistics{3, 0, 2, 0, 2}));
}

TEST(SolveCommand, EveryCoreServesSeveralOrAllSolutionsAndOneThreadTheFirst) {
    for (const std::int32_t count : {-1, 2, 1000}) {
        SCOPED_TRACE(count);
        CommandControl control;
        // Both fields start with values the call has to overwrite for the checks below to hold.
        control.threads = 0;
        control.parallelAfter = std::chrono::hours(1);
        SolveSettings settings;
        settings.solutionCount = count;
        useEveryCore(control, settings);
        EXPECT_EQ(control.threads, availableThreads());
        EXPECT_EQ(control.parallelAfter, kDefaultParallelAfter);
    }
    CommandControl first;
    // A larger number set by the caller does not survive either: the default settings bring it
    // down to one.
    first.threads = 8;
    useEveryCore(first, SolveSettings{});
    EXPECT_EQ(first.threads, 1u);
}

TEST(SolveCommand, ReadsUpToTheFirstZeroByte) {
    // The length is passed because a plain literal would end at its zero byte and append nothing.
    // The unclosed bracket would not read as a constraint, so a normal result shows that the rest
    // was left out.
    const std::string text = kPair + std::string("\0garbage(", 9);
    EXPECT_EQ(runSolveCommand(text, allSolutions()).solutionsText(), "x=1, y=2\r\n");
    // The end of the text read is the zero byte.
    const SolveOutcome open = runSolveCommand(kPair + "x<" + std::string("\0y", 2), allSolutions());
    EXPECT_EQ(open.message, "Eof reached.");
    EXPECT_EQ(open.place, (TextPlace{kPair.size() + 2, 0, 5, 3}));
    EXPECT_EQ(commandText(std::string("ab\0cd", 5)), "ab");
}

TEST(SolveCommand, AStopRequestEndsTheRun) {
    // Set before the calls, so the result does not hang on timing: both commands have to look at
    // the flag even on a problem this small.
    std::atomic<bool> stop{true};
    EXPECT_EQ(runSolveCommand(kPair, allSolutions(), &stop).status, CommandStatus::Stopped);
    EXPECT_EQ(runApplyConsistencyCommand(kPair, &stop).status, CommandStatus::Stopped);
}

TEST(SolveCommand, SecondsAreWholeMilliseconds) {
    // Multiplying by 0.001, then by 1000, before the floor: 4007 x 0.001 falls just below
    // 4.007, so a millisecond is lost where a plain division would keep it.
    const struct {
        long long milliseconds;
        double seconds;
    } cases[] = {{0, 0.0}, {1, 0.001}, {16, 0.016}, {999, 0.999}, {1234, 1.234},
                 {4007, 4.006}, {4015, 4.014}, {8001, 8.0}, {60000, 60.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.milliseconds);
        // Compared exactly, without a tolerance: 4015 has to give the very double written as
        // 4.014.
        EXPECT_EQ(secondsFromMilliseconds(c.milliseconds), c.seconds);
    }
}

TEST(SolveCommand, SecondsAreTheSearchTimeTruncated) {
    // The search's own time, in whole milliseconds and never more: at most the microsecond
    // measure of the same search, and within its millisecond (two, where the order of
    // operations drops one).
    const auto start = std::chrono::steady_clock::now();
    const SolveOutcome outcome = runSolveCommand(queens(9), allSolutions());
    const double call = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_EQ(outcome.count, 352);
    // Going back to whole milliseconds and converting again must change nothing, which rules out a
    // value with a fraction of a millisecond.
    EXPECT_EQ(outcome.seconds, secondsFromMilliseconds(std::llround(outcome.seconds * 1000)));
    EXPECT_LE(outcome.seconds, outcome.searchSeconds + 1e-9);
    EXPECT_LT(outcome.searchSeconds, outcome.seconds + 0.002);
    // The call also reads the text, so its duration is an upper bound for the search inside it.
    EXPECT_LE(outcome.searchSeconds, call);
}

TEST(ApplyConsistencyCommand, WritesTheReducedProblem) {
    ReductionOutcome outcome = runApplyConsistencyCommand("Variables:\nx::[1..3] y::[1..3]\nConstraints:\nx<y\n");
    EXPECT_EQ(outcome.status, CommandStatus::Done);
    // x=3 has no larger y and y=1 no smaller x, so each variable loses one value. Variables are
    // written one to a line, however they were declared.
    EXPECT_EQ(outcome.problemText, "Variables:\nx::[1..2]\ny::[2..3]\nConstraints:\nx<y\n\n");
    EXPECT_EQ(toEditorLineEnds(outcome.problemText),
              "Variables:\r\nx::[1..2]\r\ny::[2..3]\r\nConstraints:\r\nx<y\r\n\r\n");

    // An emptied domain is written as [] and reads back.
    outcome = runApplyConsistencyCommand("Variables:\nx::[5..6] y::[1..3]\nConstraints:\nx<y\n");
    EXPECT_EQ(outcome.problemText, "Variables:\nx::[]\ny::[]\nConstraints:\nx<y\n\n");
    EXPECT_EQ(readProblem(outcome.problemText)->toString(), outcome.problemText);

    outcome = runApplyConsistencyCommand("Variables:\nx::[1]\nConstraints:\nx<");
    EXPECT_EQ(outcome.status, CommandStatus::ReadingError);
    EXPECT_EQ(outcome.errorText, "Errore durante la lettura del programma:\nEof reached.");
    EXPECT_EQ(outcome.place, (TextPlace{33, 0, 4, 3}));

    // x<3 alone would empty x, yet the division by y=0 is still reported, and no partly reduced
    // problem is handed out.
    outcome = runApplyConsistencyCommand("Variables:\nx::[5..6] y::[0..1]\nConstraints:\nx/y>0 x<3\n");
    EXPECT_EQ(outcome.status, CommandStatus::SolvingError);
    EXPECT_EQ(outcome.errorText, "Errore durante la risoluzione del programma:\nDivision by zero error.");
    EXPECT_TRUE(outcome.problemText.empty());
}

TEST(ReadingCheck, GivesTheProblemsSizeOrItsError) {
    ReadingCheck check = checkReading(kPair + "x!=y\r\n");
    EXPECT_FALSE(check.error.has_value());
    EXPECT_EQ(check.variableCount, 2u);
    EXPECT_EQ(check.constraintCount, 2u);

    check = checkReading("Variables:\r\nx::[1..2]\r\ny::[1..2\r\nConstraints:\r\nx<y\r\n");
    ASSERT_TRUE(check.error.has_value());
    EXPECT_EQ(check.error->message, "Missing closing ].");
    // The missing "]" belongs right after the "2", before the line's end.
    EXPECT_EQ(check.error->place, (TextPlace{31, 0, 3, 9}));
    // x was read before the error, but a failed check gives no partial size.
    EXPECT_EQ(check.variableCount, 0u);
}

}  // namespace

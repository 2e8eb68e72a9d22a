#include "commands/problem_commands.h"

#include <gtest/gtest.h>

#include <cmath>

#include "commands/problem_reading.h"
#include "tests/support/read_problem.h"

void PrintTo(const TextPlace& place, std::ostream* out) {
    *out << "offset " << place.offset << " length " << place.length << " line " << place.line << " column "
         << place.column;
}

namespace {

const std::string kPair = "Variables:\r\nx::[1..2] y::[1..2]\r\nConstraints:\r\nx<y\r\n";

SolveSettings allSolutions() {
    SolveSettings settings;
    settings.solutionCount = -1;
    return settings;
}

TEST(SolveCommand, ListsEachSolutionOnALineEndedByCrLf) {
    SolveOutcome outcome = runSolveCommand(kPair, allSolutions());
    EXPECT_EQ(outcome.status, CommandStatus::Done);
    EXPECT_EQ(outcome.solutionsText, "x=1, y=2\r\n");
    EXPECT_EQ(outcome.count, 1);
    EXPECT_GE(outcome.seconds, 0.0);

    SolveSettings limited;
    limited.solutionCount = 3;
    limited.methodIndex = 1;
    limited.valueHeuristicIndex = 1;
    outcome = runSolveCommand("Variables:\nx::[1..5]\nConstraints:\nx>0\n", limited);
    EXPECT_EQ(outcome.solutions, (std::vector<std::string>{"x=5", "x=4", "x=3"}));

    outcome = runSolveCommand("Variables:\nx::[1..5]\nConstraints:\nx>9\n", allSolutions());
    EXPECT_EQ(outcome.status, CommandStatus::Done);
    EXPECT_EQ(outcome.solutionsText, "");
    EXPECT_EQ(outcome.count, 0);
}

TEST(SolveCommand, EveryStrategyOfTheSettingsSolves) {
    const std::string queens = "Variables:\na::[1..4] b::[1..4] c::[1..4] d::[1..4]\nConstraints:\n"
                               "a!=b a!=c a!=d b!=c b!=d c!=d a-b!=1 b-a!=1 a-c!=2 c-a!=2 a-d!=3 d-a!=3 "
                               "b-c!=1 c-b!=1 b-d!=2 d-b!=2 c-d!=1 d-c!=1\n";
    for (int method = 0; method < 2; ++method)
        for (int propagation = 0; propagation < 4; ++propagation)
            for (int variables = 0; variables < 4; ++variables)
                for (int values = 0; values < 2; ++values) {
                    SolveSettings settings{method, propagation, variables, values, -1};
                    SolveOutcome outcome = runSolveCommand(queens, settings);
                    SCOPED_TRACE(::testing::Message() << method << propagation << variables << values);
                    ASSERT_EQ(outcome.count, 2);
                    const std::vector<std::string> inOrder{"a=2, b=4, c=1, d=3", "a=3, b=1, c=4, d=2"};
                    const std::vector<std::string> reversed{inOrder[1], inOrder[0]};
                    EXPECT_EQ(outcome.solutions, values == 0 ? inOrder : reversed);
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
    EXPECT_FALSE(outcome.place.has_value());
}

TEST(SolveCommand, ReadsUpToTheFirstZeroByte) {
    const std::string text = kPair + std::string("\0garbage(", 9);
    EXPECT_EQ(runSolveCommand(text, allSolutions()).solutionsText, "x=1, y=2\r\n");
    // The end of the text read is the zero byte.
    const SolveOutcome open = runSolveCommand(kPair + "x<" + std::string("\0y", 2), allSolutions());
    EXPECT_EQ(open.message, "Eof reached.");
    EXPECT_EQ(open.place, (TextPlace{kPair.size() + 2, 0, 5, 3}));
    EXPECT_EQ(commandText(std::string("ab\0cd", 5)), "ab");
}

TEST(SolveCommand, AStopRequestEndsTheRun) {
    std::atomic<bool> stop{true};
    EXPECT_EQ(runSolveCommand(kPair, allSolutions(), &stop).status, CommandStatus::Stopped);
    EXPECT_EQ(runApplyConsistencyCommand(kPair, &stop).status, CommandStatus::Stopped);
}

TEST(SolveCommand, SecondsAreWholeMilliseconds) {
    EXPECT_EQ(secondsFromMilliseconds(0), 0.0);
    EXPECT_EQ(secondsFromMilliseconds(16), std::floor(16 * 0.001 * 1000) * 0.001);
    EXPECT_DOUBLE_EQ(secondsFromMilliseconds(1234), 1.234);
}

TEST(ApplyConsistencyCommand, WritesTheReducedProblem) {
    ReductionOutcome outcome = runApplyConsistencyCommand("Variables:\nx::[1..3] y::[1..3]\nConstraints:\nx<y\n");
    EXPECT_EQ(outcome.status, CommandStatus::Done);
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
    EXPECT_EQ(check.variableCount, 0u);
}

}  // namespace

// Where the problem comes from and what comes out: files and standard input, the zero
// byte that ends the text, unreadable inputs, the two kinds of problem errors, the
// reduction, and long outputs.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "commands/problem_commands.h"
#include "child_process.h"
#include "test_support.h"

namespace tavi::clitest {
namespace {

// Heading lines of the two kinds of problem error: the first goes with exit status 1, the second
// with 2.
const std::string kReading = "Errore durante la lettura del programma:\n";
const std::string kSolving = "Errore durante la risoluzione del programma:\n";

// Has three solutions in all, (1,2), (1,3) and (2,3); x=3 and y=1 take part in none.
const std::string kTwoVariables = "Variables:\nx::[1..3] y::[1..3]\nConstraints:\nx<y\n";

TEST(Input, FileAndStandardInputGiveTheSameBytes) {
    const TemporaryFile file(kTwoVariables);
    const ProcessResult fromFile = runTaviSolve({"--solutions", "all", file.path()});
    const ProcessResult fromStdin = runTaviSolve({"--solutions", "all", "-"}, kTwoVariables);
    EXPECT_EQ(fromFile.exitCode, 0);
    EXPECT_EQ(fromFile.out, "x=1, y=2\nx=1, y=3\nx=2, y=3\n");
    EXPECT_EQ(summaryCount(fromFile.err), 3);
    EXPECT_EQ(fromStdin.exitCode, 0);
    EXPECT_EQ(fromStdin.out, fromFile.out);
    EXPECT_EQ(summaryCount(fromStdin.err), 3);
}

TEST(Input, TextEndsAtTheFirstZeroByte) {
    // What follows the zero byte would be a reading error if it were read.
    std::string text = kTwoVariables;
    // Appended as a single character, because a string literal with a zero byte in it would be
    // taken to end there.
    text += '\0';
    text += "x<(\n";
    for (bool viaStdin : {false, true}) {
        SCOPED_TRACE(viaStdin ? "standard input" : "file");
        const TemporaryFile file(text);
        const ProcessResult run = viaStdin ? runTaviSolve({"-"}, text) : runTaviSolve({file.path()});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, "x=1, y=2\n");
    }
    // A zero byte inside a relation cuts it short.
    const std::string cut = std::string("Variables:\nx::[1..3]\nConstraints:\nx<") + '\0' + "3\n";
    const ProcessResult run = runTaviSolve({"-"}, cut);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, kReading + "Eof reached.\n<stdin>:4:3: Eof reached.\n");
}

TEST(Input, UnreadableFilesExitWith66NamingTheFileAndTheReason) {
    const TemporaryFile file(kTwoVariables);
    struct Case {
        std::string path;
        int error;
    };
    // A name that does not exist, a directory in place of a file, and a path that goes through a
    // regular file.
    for (const Case& c : std::vector<Case>{{file.directory() + "/missing.tavi", ENOENT},
                                           {file.directory(), EISDIR},
                                           {file.path() + "/below", ENOTDIR}}) {
        SCOPED_TRACE(c.path);
        const ProcessResult run = runTaviSolve({c.path});
        EXPECT_EQ(run.exitCode, 66);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(c.path), std::string::npos) << run.err;
        // The expected reason comes from strerror, so the test does not depend on the C library's
        // wording.
        EXPECT_NE(run.err.find(std::strerror(c.error)), std::string::npos) << run.err;
    }
}

TEST(Input, ReadingErrorsExitWith1AndTheReadingMessageThenItsPlace) {
    struct Case {
        std::string text;
        std::string message;
        std::string place;  // LINE:COLUMN
    };
    // Columns count from 1. In the CRLF text x::[1..3 takes eight characters, so the bracket is
    // missed at the carriage return, 2:9; in x!<5 the lone ! is the second character.
    for (const Case& c : std::vector<Case>{
             {"", "Expected keyword \"Variables\".", "1:1"},
             {"Variables:\nx::[1..3]\nConstraints:\nx<", "Eof reached.", "4:3"},
             {"Variables:\nx::[1..3]\nConstraints:\nx<y\n", "Variable y not declared in constraint x<y.", "4:3"},
             {"Variables:\r\nx::[1..3\r\nConstraints:\r\nx<1\r\n", "Missing closing ].", "2:9"},
             {"Variables:\nx::[1..3]\nConstraints:\nx!<5\n", "Not a Token : '!'", "4:2"}}) {
        SCOPED_TRACE(c.text);
        // Reading comes before solving and reducing alike, so both must fail the same way.
        for (const std::vector<std::string>& options : {std::vector<std::string>{}, {"--reduce"}}) {
            std::vector<std::string> arguments = options;
            arguments.push_back("-");
            const ProcessResult run = runTaviSolve(arguments, c.text);
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_EQ(run.out, "");
            // The message appears twice: below the heading, and again behind the place, where
            // standard input goes by the name <stdin>.
            EXPECT_EQ(run.err, kReading + c.message + "\n<stdin>:" + c.place + ": " + c.message + "\n");
        }
    }
    // A file is named as it was given.
    const TemporaryFile file("Variables:\nx::[1 2]\n");
    const ProcessResult run = runTaviSolve({file.path()});
    EXPECT_EQ(run.exitCode, 1);
    // The 2 at column 7 stands where the bracket should close; the blank before it is not the
    // place reported.
    EXPECT_EQ(run.err, kReading + "Missing closing ].\n" + file.path() + ":2:7: Missing closing ].\n");
}

TEST(Input, SolvingErrorsExitWith2AndShowNoSolution) {
    // Default order, backtracking: x=1, y=-1 is a solution, then y=0 divides by zero.
    const std::string text = "Variables:\nx::[1..3] y::[-1..1]\nConstraints:\nx/y<0\n";
    // One solution is asked for, so the search stops before it reaches y=0.
    const ProcessResult firstOnly =
        runTaviSolve({"--method", "backtracking", "--variables", "default-order", "-"}, text);
    EXPECT_EQ(firstOnly.exitCode, 0) << firstOnly.err;
    EXPECT_EQ(firstOnly.out, "x=1, y=-1\n");

    const ProcessResult all =
        runTaviSolve({"--method", "backtracking", "--variables", "default-order", "--solutions", "all", "-"}, text);
    EXPECT_EQ(all.exitCode, 2);
    // x=1, y=-1 was found before the division failed, yet it is not printed: the error leaves
    // standard output empty here.
    EXPECT_EQ(all.out, "");
    EXPECT_EQ(all.err, kSolving + "Division by zero error.\n");
}

TEST(Reduce, PrintsTheArcConsistentProblemText) {
    const ProcessResult run = runTaviSolve({"--reduce", "-"}, kTwoVariables);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // 3 leaves x because no y is greater, and 1 leaves y because no x is smaller. The text ends
    // with a blank line.
    EXPECT_EQ(run.out, "Variables:\nx::[1..2]\ny::[2..3]\nConstraints:\nx<y\n\n");
    EXPECT_EQ(run.err, "");

    // The search options are accepted and change nothing.
    const ProcessResult withOptions =
        runTaviSolve({"--method", "backtracking", "--solutions", "all", "--reduce", "-"}, kTwoVariables);
    EXPECT_EQ(withOptions.out, run.out);

    // The least x, 5, is above the greatest y, 3, so both domains empty. That is a result and not
    // an error: exit status 0 and [] for each.
    const ProcessResult emptied = runTaviSolve({"--reduce", "-"}, "Variables:\nx::[5..6] y::[1..3]\nConstraints:\nx<y\n");
    EXPECT_EQ(emptied.exitCode, 0);
    EXPECT_EQ(emptied.out, "Variables:\nx::[]\ny::[]\nConstraints:\nx<y\n\n");
}

TEST(Reduce, ErrorsWhileReducingExitWith2) {
    // y=0 is in the domain, so testing x/y divides by zero during the reduction itself.
    const ProcessResult run = runTaviSolve({"--reduce", "-"}, "Variables:\nx::[5..6] y::[0..1]\nConstraints:\nx/y>0\n");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, kSolving + "Division by zero error.\n");
}

TEST(Output, NoSolutionIsSuccessWithAnEmptyStdout) {
    const ProcessResult run = runTaviSolve({"--solutions", "all", "-"}, "Variables:\nx::[1..3]\nConstraints:\nx>3\n");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(summaryCount(run.err), 0) << run.err;
}

TEST(Output, ManySolutionsArriveWholeAndInOrder) {
    // 19,900 lines: many times the output block, so every block boundary is crossed.
    const std::string text = "Variables:\nx::[1..200] y::[1..100]\nConstraints:\nx!=y\n";
    const ProcessResult run = runTaviSolve({"--solutions", "all", "--variables", "default-order", "-"}, text);
    // These settings must repeat the options of the run above; -1 goes with --solutions all.
    SolveSettings settings;
    settings.variableHeuristicIndex = VariableOrdering::DefaultOrder;
    settings.solutionCount = -1;
    expectSameAsCommand(run, text, settings);
    // 200 * 100 pairs less the 100 in which x equals y.
    EXPECT_EQ(summaryCount(run.err), 19900);
}

TEST(Output, AWriteErrorExitsWith74) {
    struct stat status {};
    if (::stat("/dev/full", &status) != 0) GTEST_SKIP() << "no /dev/full here";
    // The shell points standard output at a device that refuses every write.
    const TemporaryFile file(kTwoVariables);
    const std::string command =
        std::string("'") + TAVI_SOLVE_PATH + "' '" + file.path() + "' >/dev/full 2>/dev/null";
    const int exitStatus = std::system(command.c_str());
    // system returns a wait status, which must be decoded; a shell that exited passes on the
    // program's own status.
    ASSERT_TRUE(WIFEXITED(exitStatus));
    EXPECT_EQ(WEXITSTATUS(exitStatus), 74);
}

}  // namespace
}  // namespace tavi::clitest

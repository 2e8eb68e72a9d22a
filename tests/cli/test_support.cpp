/*
 * Compares a finished tavi-solve run with what runSolveCommand returns for the same text and
 * settings, so the expected output is computed rather than stored. The outcome's status picks
 * which exit code, standard output and standard error the run must show. The remaining functions
 * build problem texts whose size grows with n.
 */
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <regex>

#include "commands/problem_commands.h"

namespace tavi::clitest {

std::string solutionLines(const SolutionTable& solutions) { return solutions.joinedText("\n"); }

// The whole text must be the summary line, and its seconds must reprint unchanged at 15
// significant digits: "0.5" passes, while "0.50" reprints as "0.5" and gives nullopt.
std::optional<long long> summaryCount(const std::string& err) {
    static const std::regex summary(R"(^([0-9]+) solutions in ([0-9][0-9.e+-]*) s\n$)");
    std::smatch match;
    if (!std::regex_match(err, match, summary)) return std::nullopt;
    const std::string seconds = match[2];
    char reprinted[64];
    std::snprintf(reprinted, sizeof reprinted, "%.15g", std::strtod(seconds.c_str(), nullptr));
    if (seconds != reprinted) return std::nullopt;
    return std::stoll(match[1]);
}

// A failed ASSERT leaves only this function; the calling test runs on.
void expectSameAsCommand(const ProcessResult& run, const std::string& text, const SolveSettings& settings) {
    const SolveOutcome outcome = runSolveCommand(text, settings);
    ASSERT_TRUE(run.exited) << "killed by signal " << run.termSignal << "\n" << run.err;
    switch (outcome.status) {
        case CommandStatus::Done:
            EXPECT_EQ(run.exitCode, 0) << run.err;
            EXPECT_EQ(run.out, solutionLines(outcome.solutions));
            EXPECT_EQ(summaryCount(run.err), std::optional<long long>(outcome.count)) << run.err;
            break;
        case CommandStatus::ReadingError: {
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_EQ(run.out, "");
            // The command's text, then the place line, which ends with the place and the message.
            EXPECT_EQ(run.err.rfind(outcome.errorText + "\n", 0), 0u) << run.err;
            // Stops here when there is no place, since the lines below dereference it.
            ASSERT_TRUE(outcome.place.has_value());
            const std::string tail = ":" + std::to_string(outcome.place->line) + ":" +
                                     std::to_string(outcome.place->column) + ": " + outcome.message + "\n";
            // The size test keeps the subtraction from wrapping below zero, and being strict it
            // also demands some text before the tail.
            EXPECT_TRUE(run.err.size() > tail.size() && run.err.compare(run.err.size() - tail.size(), tail.size(), tail) == 0)
                << run.err;
            break;
        }
        case CommandStatus::SolvingError:
            EXPECT_EQ(run.exitCode, 2);
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(run.err, outcome.errorText + "\n");
            break;
        case CommandStatus::Stopped:
            FAIL() << "the reference run was stopped without a stop request";
    }
}

// The text ends with a newline inside the constraints, so a caller can append further ones.
std::string queensProblem(int n) {
    std::string text = "Variables:\n";
    for (int i = 1; i <= n; ++i) text += "q" + std::to_string(i) + "::[1.." + std::to_string(n) + "]\n";
    text += "Constraints:\n";
    for (int i = 1; i <= n; ++i) {
        for (int j = i + 1; j <= n; ++j) {
            const std::string qi = "q" + std::to_string(i), qj = "q" + std::to_string(j), d = std::to_string(j - i);
            // Both signed differences are needed, one for each diagonal: i=1, j=3 gives q1!=q3
            // q1-q3!=2 q3-q1!=2.
            text += qi + "!=" + qj + " " + qi + "-" + qj + "!=" + d + " " + qj + "-" + qi + "!=" + d + "\n";
        }
    }
    return text;
}

// Has no solution for n of 2 or more: n variables must all differ over n-1 values, as p0, p1 and
// p2 over 1..2 for n=3.
std::string pigeonholeProblem(int n) {
    std::string text = "Variables:\n";
    for (int p = 0; p < n; ++p) text += "p" + std::to_string(p) + "::[1.." + std::to_string(n - 1) + "]\n";
    text += "Constraints:\n";
    for (int p = 0; p < n; ++p) {
        for (int q = p + 1; q < n; ++q) text += "p" + std::to_string(p) + "!=p" + std::to_string(q) + "\n";
    }
    return text;
}

}  // namespace tavi::clitest

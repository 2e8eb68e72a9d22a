// SIGINT and SIGTERM stop tavi-solve promptly wherever it is: searching, waiting for
// input, or writing solutions to a reader that has stopped reading.

#include <fcntl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "commands/problem_commands.h"
#include "child_process.h"
#include "test_support.h"

namespace tavi::clitest {
namespace {

using namespace std::chrono_literals;

struct StopSignal {
    int number;
    int exitCode;
    const char* note;
};

void PrintTo(const StopSignal& stop, std::ostream* out) { *out << stop.note; }

class StopSignals : public testing::TestWithParam<StopSignal> {};

// The lines on standard output are exactly the first solutions of the whole run, each whole.
void expectFirstSolutions(const std::string& out, const std::string& text, SolveSettings settings) {
    const auto lines = static_cast<std::int32_t>(std::count(out.begin(), out.end(), '\n'));
    ASSERT_TRUE(out.empty() || out.back() == '\n') << "half a line was written";
    if (lines == 0) return;
    settings.solutionCount = lines;
    EXPECT_EQ(out, solutionLines(runSolveCommand(text, settings).solutions));
}

TEST_P(StopSignals, EndALongSearchKeepingOnlyWholeFirstSolutions) {
    const StopSignal& stop = GetParam();
    // Every solution of 13 queens by plain backtracking takes far longer than the timeout.
    const std::string text = queensProblem(13);
    const TemporaryFile file(text);
    ChildProcess child({"--method", "backtracking", "--solutions", "all", file.path()});
    ASSERT_TRUE(child.waitUntilCatching(stop.number, 10s));
    std::this_thread::sleep_for(200ms);  // let the search get going
    child.signal(stop.number);
    const ProcessResult run = child.finish(30s);
    ASSERT_FALSE(run.timedOut) << "the search did not stop";
    ASSERT_TRUE(run.exited) << "killed by signal " << run.termSignal;
    EXPECT_EQ(run.exitCode, stop.exitCode);
    EXPECT_EQ(run.err, std::string("tavi-solve: stopped by ") + stop.note + "\n");
    SolveSettings settings;
    settings.methodIndex = SearchMethod::Backtracking;
    expectFirstSolutions(run.out, text, settings);
}

TEST_P(StopSignals, EndAWaitForStandardInput) {
    const StopSignal& stop = GetParam();
    ChildProcess child({"-"}, StdinMode::HeldOpen);
    ASSERT_TRUE(child.waitUntilCatching(stop.number, 10s));
    child.signal(stop.number);
    const ProcessResult run = child.finish(30s);
    ASSERT_FALSE(run.timedOut) << "the read did not give way";
    ASSERT_TRUE(run.exited) << "killed by signal " << run.termSignal;
    EXPECT_EQ(run.exitCode, stop.exitCode);
    EXPECT_EQ(run.out, "");
}

TEST(LongEnumeration, PrintsSolutionsBeforeTheSearchEnds) {
    // Where no constraint can raise an error, a solution is printed once found, not at the end.
    const std::string text = queensProblem(13);
    const TemporaryFile file(text);
    ChildProcess child({"--method", "backtracking", "--solutions", "all", file.path()});
    ASSERT_TRUE(child.waitUntilCatching(SIGTERM, 10s));
    EXPECT_TRUE(child.waitForUnreadOutput(1, 20s)) << "nothing was printed while the search ran";
    child.signal(SIGTERM);
    const ProcessResult run = child.finish(30s);
    ASSERT_TRUE(run.exited) << "killed by signal " << run.termSignal;
    EXPECT_EQ(run.exitCode, 143) << "the search ended before it was stopped";
    SolveSettings settings;
    settings.methodIndex = SearchMethod::Backtracking;
    expectFirstSolutions(run.out, text, settings);
}

INSTANTIATE_TEST_SUITE_P(Cli, StopSignals,
                         testing::Values(StopSignal{SIGINT, 130, "SIGINT"}, StopSignal{SIGTERM, 143, "SIGTERM"}),
                         [](const testing::TestParamInfo<StopSignal>& info) { return std::string(info.param.note); });

TEST(StopWhileWriting, LeavesOnlyWholeLinesOnStdout) {
    const std::string text = "Variables:\nx::[1..200] y::[1..100]\nConstraints:\nx!=y\n";
    SolveSettings settings;
    settings.solutionCount = -1;
    const std::string everything = solutionLines(runSolveCommand(text, settings).solutions);

    const TemporaryFile file(text);
    ChildProcess child({"--solutions", "all", file.path()});
    // Nobody reads, so the child blocks in the middle of a write once the pipe is full.
    ASSERT_TRUE(child.waitForUnreadOutput(child.stdoutCapacity(), 30s));
    ASSERT_LT(static_cast<std::size_t>(child.stdoutCapacity()), everything.size());
    child.signal(SIGTERM);
    const ProcessResult run = child.finish(30s);
    ASSERT_FALSE(run.timedOut);
    ASSERT_TRUE(run.exited) << "killed by signal " << run.termSignal;
    EXPECT_EQ(run.exitCode, 143);
    EXPECT_EQ(run.err, "tavi-solve: stopped by SIGTERM\n");
    ASSERT_FALSE(run.out.empty());
    EXPECT_LT(run.out.size(), everything.size()) << "it did not stop";
    EXPECT_EQ(run.out.back(), '\n') << "half a line was written";
    EXPECT_EQ(everything.compare(0, run.out.size(), run.out), 0) << "the lines written are not the first ones";
}

}  // namespace
}  // namespace tavi::clitest

// SIGINT and SIGTERM stop tavi-solve promptly wherever it is: searching, waiting for
// input, or writing solutions to a reader that has stopped reading.

#include <fcntl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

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

TEST(LongEnumeration, AStopPrintsTheSolutionsHeldBack) {
    // A division that could fail keeps the solutions until the end; Ctrl+C still gives them.
    const std::string text = queensProblem(13) + "q1/q1=1\n";
    const TemporaryFile file(text);
    ChildProcess child({"--method", "backtracking", "--solutions", "all", file.path()});
    ASSERT_TRUE(child.waitUntilCatching(SIGINT, 10s));
    std::this_thread::sleep_for(500ms);
    child.signal(SIGINT);
    const ProcessResult run = child.finish(30s);
    ASSERT_TRUE(run.exited) << "killed by signal " << run.termSignal;
    EXPECT_EQ(run.exitCode, 130);
    EXPECT_EQ(run.err, "tavi-solve: stopped by SIGINT\n");
    EXPECT_FALSE(run.out.empty()) << "the solutions found were lost";
    SolveSettings settings;
    settings.methodIndex = SearchMethod::Backtracking;
    expectFirstSolutions(run.out, text, settings);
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
    // More than a pipe grown to the usual largest size (1 MiB) holds.
    const std::string text = "Variables:\nx::[1..1000] y::[1..200]\nConstraints:\nx!=y\n";
    SolveSettings settings;
    settings.solutionCount = -1;
    const std::string everything = solutionLines(runSolveCommand(text, settings).solutions);

    const TemporaryFile file(text);
    ChildProcess child({"--solutions", "all", file.path()});
    // Nobody reads, so the child blocks in the middle of a write once the pipe is full.
    ASSERT_TRUE(child.waitUntilStdoutFull(30s));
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

// Runs that write far more than a pipe holds: 65,536 solutions of 16 binary variables, as
// found, held back to the end (a division could fail) and as JSON records, and the reduction of
// 100,000 declarations.
struct FloodingRun {
    const char* note;
    std::vector<std::string> options;
    std::string text;
};

std::string binaryVariables(int count) {
    std::string text = "Variables:\n";
    for (int i = 0; i < count; ++i) text += "b" + std::to_string(i) + "::[0..1] ";
    return text + "\nConstraints:\nb0>=0\n";
}

std::string heldBackBinaryVariables(int count) {
    std::string text = "Variables:\nd::[1] ";
    for (int i = 0; i < count; ++i) text += "b" + std::to_string(i) + "::[0..1] ";
    return text + "\nConstraints:\nb0/d>=0\n";
}

std::string manyDeclarations(int count) {
    std::string text = "Variables:\n";
    for (int i = 0; i < count; ++i) text += "v" + std::to_string(i) + "::[1..3]\n";
    return text + "Constraints:\nv0>=0\n";
}

const std::vector<FloodingRun>& floodingRuns() {
    static const std::vector<FloodingRun> runs{
        {"solutions", {"--solutions", "all"}, binaryVariables(16)},
        {"solutions held back", {"--solutions", "all"}, heldBackBinaryVariables(16)},
        {"JSON records", {"--json", "--solutions", "all"}, binaryVariables(16)},
        {"reduction", {"--reduce"}, manyDeclarations(100000)},
    };
    return runs;
}

std::string everythingOf(const FloodingRun& flooding) {
    if (flooding.options.front() == "--reduce") return runApplyConsistencyCommand(flooding.text).problemText;
    if (flooding.options.front() == "--json") {
        // The records of a run that nothing stops, less the final one.
        const TemporaryFile file(flooding.text);
        std::vector<std::string> arguments = flooding.options;
        arguments.push_back(file.path());
        std::string out = runTaviSolve(arguments).out;
        out.pop_back();
        return out.substr(0, out.rfind('\n') + 1);
    }
    SolveSettings settings;
    settings.solutionCount = -1;
    return solutionLines(runSolveCommand(flooding.text, settings).solutions);
}

// Starts the run and waits until it is blocked in a write to a full standard output pipe.
std::unique_ptr<ChildProcess> startBlocked(const FloodingRun& flooding, const TemporaryFile& file,
                                           StderrMode errors = StderrMode::Own) {
    std::vector<std::string> arguments = flooding.options;
    arguments.push_back(file.path());
    auto child = std::make_unique<ChildProcess>(arguments, StdinMode::Data, std::string{}, errors);
    EXPECT_TRUE(child->waitUntilStdoutFull(60s)) << "the pipe never filled";
    return child;
}

// A reader that has stopped reading must not keep the program from stopping: what it cannot
// take is dropped, and what it finds when it reads again ends on a whole line, however long it
// slept. Nothing reads standard output until the program has ended.
TEST(StopWhileTheReaderSleeps, EndsPromptlyWithTheReportAndStatus) {
    for (const FloodingRun& flooding : floodingRuns()) {
        const std::string everything = everythingOf(flooding);
        const TemporaryFile file(flooding.text);
        for (const StopSignal stop : {StopSignal{SIGINT, 130, "SIGINT"}, StopSignal{SIGTERM, 143, "SIGTERM"}}) {
            SCOPED_TRACE(std::string(flooding.note) + ", " + stop.note);
            auto child = startBlocked(flooding, file);
            child->signal(stop.number);
            ASSERT_TRUE(child->waitForExitWithoutReading(10s)) << "still waiting for the reader";
            const ProcessResult run = child->finish(30s);
            ASSERT_TRUE(run.exited) << "killed by signal " << run.termSignal;
            EXPECT_EQ(run.exitCode, stop.exitCode);
            EXPECT_EQ(run.err, std::string("tavi-solve: stopped by ") + stop.note + "\n");
            EXPECT_LT(run.out.size(), everything.size()) << "it did not stop";
            EXPECT_EQ(everything.compare(0, run.out.size(), run.out), 0) << "what was written is not the start";
            EXPECT_TRUE(run.out.empty() || run.out.back() == '\n') << "the last line was cut";
        }
    }
}

// With 2>&1 the report itself meets the full pipe: it is dropped, the status still tells.
TEST(StopWhileTheReaderSleeps, EndsPromptlyWhenStandardErrorIsBlockedToo) {
    const FloodingRun& flooding = floodingRuns().front();
    const TemporaryFile file(flooding.text);
    auto child = startBlocked(flooding, file, StderrMode::SharedWithStdout);
    child->signal(SIGTERM);
    ASSERT_TRUE(child->waitForExitWithoutReading(10s)) << "still waiting for the reader";
    const ProcessResult run = child->finish(30s);
    ASSERT_TRUE(run.exited) << "killed by signal " << run.termSignal;
    EXPECT_EQ(run.exitCode, 143);
}

// timeout(1) signals the program and then its process group, and an impatient user presses
// Ctrl+C twice: the second signal may end the program at once, but with the report of the
// first and its status, written once.
TEST(SecondStopSignal, EndsWithTheReportAndStatusOfTheFirst) {
    struct Pair {
        int first;
        int second;
        int exitCode;
        const char* report;
    };
    const Pair pairs[] = {
        {SIGTERM, SIGTERM, 143, "tavi-solve: stopped by SIGTERM\n"},
        {SIGINT, SIGINT, 130, "tavi-solve: stopped by SIGINT\n"},
        {SIGINT, SIGTERM, 130, "tavi-solve: stopped by SIGINT\n"},
        {SIGTERM, SIGINT, 143, "tavi-solve: stopped by SIGTERM\n"},
    };
    const FloodingRun& flooding = floodingRuns().front();
    const TemporaryFile file(flooding.text);
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(pair.report);
        // Blocked in a write, the program takes a moment to stop: the second signal comes first.
        auto child = startBlocked(flooding, file);
        child->signal(pair.first);
        std::this_thread::sleep_for(20ms);
        child->signal(pair.second);
        const ProcessResult run = child->finish(30s);
        ASSERT_FALSE(run.timedOut);
        ASSERT_TRUE(run.exited) << "killed by signal " << run.termSignal;
        EXPECT_EQ(run.exitCode, pair.exitCode);
        EXPECT_EQ(run.err, pair.report);
    }
}

}  // namespace
}  // namespace tavi::clitest

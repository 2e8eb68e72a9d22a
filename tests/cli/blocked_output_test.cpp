// A stop while the output is held up: by a search thread other than the main one blocked in
// the write, by a terminal whose output is suspended, by solutions held back to the end of the
// search, by records of many thousand variables. One signal ends each run promptly, with the
// status of a stop and an account of what went out.

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "commands/problem_commands.h"
#include "child_process.h"
#include "test_support.h"

namespace tavi::clitest {
namespace {

using namespace std::chrono_literals;

// A signal reaches one thread of the process, and with several search threads the one blocked
// in the write may be any of them. Runs are started until one blocks outside the main thread.
TEST(StopWhileBlocked, OneSignalEndsARunWhoseSearchThreadIsBlockedWriting) {
    const TemporaryFile file(queensProblem(13));
    bool blockedOutsideMain = false;
    for (int attempt = 0; attempt < 40 && !blockedOutsideMain; ++attempt) {
        ChildProcess child({"--threads", "4", "--solutions", "all", file.path()});
        ASSERT_TRUE(child.waitUntilStdoutFull(30s)) << "the pipe never filled";
        const pid_t writer = child.waitUntilBlockedWriting(STDOUT_FILENO, 30s);
        ASSERT_NE(writer, 0) << "no thread blocked in the write";
        blockedOutsideMain = writer != child.pid();
        child.signal(SIGINT);
        ASSERT_TRUE(child.waitForExitWithoutReading(10s))
            << "still running, the write blocked in " << (blockedOutsideMain ? "a search thread" : "the main thread");
        const ProcessResult run = child.finish(30s);
        ASSERT_TRUE(run.exited) << "killed by signal " << run.termSignal;
        EXPECT_EQ(run.exitCode, 130);
        EXPECT_EQ(run.err, "tavi-solve: stopped by SIGINT\n");
    }
    EXPECT_TRUE(blockedOutsideMain) << "no run had its write blocked outside the main thread";
}

// Ctrl+S suspends the terminal's output: the progress line's next write blocks, and Ctrl+C must
// still end the run at once (its report, which the terminal cannot take, is dropped).
TEST(StopWhileBlocked, OneSignalEndsARunWhoseTerminalIsSuspended) {
    const TemporaryFile file(pigeonholeProblem(24));
    for (const char* threads : {"1", "4"}) {
        SCOPED_TRACE(std::string(threads) + " threads");
        ChildProcess child({"--progress", "--method", "backtracking", "--threads", threads, file.path()},
                           StdinMode::Data, {}, StderrMode::Terminal);
        child.suspendTerminalOutput();
        ASSERT_NE(child.waitUntilBlockedWriting(STDERR_FILENO, 30s), 0) << "the progress line never blocked";
        child.signal(SIGINT);
        ASSERT_TRUE(child.waitForExitWithoutReading(10s)) << "still waiting for the terminal";
        const ProcessResult run = child.finish(30s);
        ASSERT_TRUE(run.exited) << "killed by signal " << run.termSignal;
        EXPECT_EQ(run.exitCode, 130);
        EXPECT_EQ(run.out, "");
    }
}

// 16 binary variables and a division that could fail: 65,536 solutions held to the end of the
// search, written only once it is over.
std::string heldBackProblem() {
    std::string text = "Variables:\nd::[1] ";
    for (int i = 0; i < 16; ++i) text += "b" + std::to_string(i) + "::[0..1] ";
    return text + "\nConstraints:\nb0/d>=0\n";
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t from = 0; from < text.size();) {
        const std::size_t end = text.find('\n', from);
        lines.push_back(text.substr(from, end - from));
        from = end + 1;
    }
    return lines;
}

// A stop while the solutions held back go out to a reader who keeps reading: what it takes
// still goes out, but the run ends as a stop during the search does, and the final record
// counts the records written, not the solutions found.
TEST(StopWhileBlocked, AStopWhileHeldBackSolutionsGoOutEndsAsAStop) {
    const std::string text = heldBackProblem();
    SolveSettings settings;
    settings.solutionCount = -1;
    const SolveOutcome all = runSolveCommand(text, settings);
    const TemporaryFile file(text);
    for (const bool json : {false, true}) {
        SCOPED_TRACE(json ? "--json" : "text");
        std::vector<std::string> arguments{"--solutions", "all", file.path()};
        if (json) arguments.insert(arguments.begin(), "--json");
        const std::string everything = json ? runTaviSolve(arguments).out : solutionLines(all.solutions);
        ChildProcess child(arguments);
        ASSERT_TRUE(child.waitUntilStdoutFull(60s)) << "the pipe never filled";
        child.signal(SIGTERM);
        const ProcessResult run = child.finish(30s);
        ASSERT_TRUE(run.exited) << "killed by signal " << run.termSignal;
        EXPECT_EQ(run.exitCode, 143);
        EXPECT_EQ(run.err, "tavi-solve: stopped by SIGTERM\n");
        ASSERT_FALSE(run.out.empty());
        ASSERT_EQ(run.out.back(), '\n') << "the last line was cut";
        std::vector<std::string> lines = linesOf(run.out);
        if (json && lines.back().starts_with("{\"status\"")) {
            const nlohmann::json summary = nlohmann::json::parse(lines.back());
            lines.pop_back();
            EXPECT_EQ(summary.at("status"), "stopped");
            EXPECT_EQ(summary.at("count"), lines.size()) << "the count is not that of the records written";
        }
        std::string solutions;
        for (const std::string& line : lines) solutions += line + "\n";
        EXPECT_EQ(everything.compare(0, solutions.size(), solutions), 0) << "the lines written are not the first ones";
    }
}

// 64 solutions of 20,000 variables each, held back: records of some 200 kB that a reader who
// has stopped reading does not take. The stop ends the run at once, in --json as in text.
TEST(StopWhileBlocked, AStopEndsTheWritingOfWideSolutions) {
    std::string text = "Variables:\nd::[1]\n";
    for (int i = 0; i < 19994; ++i) text += "v" + std::to_string(i) + "::[0]\n";
    for (int i = 0; i < 6; ++i) text += "b" + std::to_string(i) + "::[0..1]\n";
    text += "Constraints:\nb0/d>=0\n";
    const TemporaryFile file(text);
    for (const bool json : {false, true}) {
        SCOPED_TRACE(json ? "--json" : "text");
        std::vector<std::string> arguments{"--solutions", "all", file.path()};
        if (json) arguments.insert(arguments.begin(), "--json");
        ChildProcess child(arguments);
        ASSERT_TRUE(child.waitUntilStdoutFull(60s)) << "the pipe never filled";
        child.signal(SIGTERM);
        ASSERT_TRUE(child.waitForExitWithoutReading(10s)) << "still writing";
        const ProcessResult run = child.finish(30s);
        ASSERT_TRUE(run.exited) << "killed by signal " << run.termSignal;
        EXPECT_EQ(run.exitCode, 143);
        EXPECT_EQ(run.err, "tavi-solve: stopped by SIGTERM\n");
    }
}

}  // namespace
}  // namespace tavi::clitest

// --stats: the search's counts after the summary, the same on every run.
#include <gtest/gtest.h>

#include <regex>

#include "child_process.h"
#include "test_support.h"

namespace {

using namespace tavi::clitest;

TEST(Statistics, FollowTheSummaryAndCountTheSearch) {
    // x=1 prunes y to [2] and y=2 solves; x=2 wipes y out: three nodes, one failure, three
    // values removed by forward checking, two levels deep.
    const TemporaryFile file("Variables:\nx::[1..2] y::[1..2]\nConstraints:\nx<y\n");
    const ProcessResult run =
        runTaviSolve({"--stats", "--variables", "default-order", "--solutions", "all", file.path()});
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "x=1, y=2\n");
    const std::regex expected(
        "1 solutions in [0-9.e-]+ s\nnodes: 3\nfailures: 1\nchecks: [0-9]+\nremovals: 3\ndepth: 2\n"
        "search-seconds: [0-9]+\\.[0-9]{6}\n");
    EXPECT_TRUE(std::regex_match(run.err, expected)) << run.err;
}

TEST(Statistics, AreTheSameOnEveryRunAndNeedNoValue) {
    const TemporaryFile file(queensProblem(8));
    auto counts = [&] {
        const ProcessResult run = runTaviSolve({"--stats", "--solutions", "all", file.path()});
        return run.err.substr(run.err.find("nodes:"), run.err.find("search-seconds") - run.err.find("nodes:"));
    };
    const std::string first = counts();
    EXPECT_EQ(counts(), first);
    EXPECT_EQ(runTaviSolve({"--stats=yes", file.path()}).exitCode, 64);
}

}  // namespace

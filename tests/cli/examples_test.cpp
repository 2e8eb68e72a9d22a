// Every shipped example reads and solves, and has the number of solutions its puzzle is
// known to have (worked out independently of Tavi).

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "child_process.h"
#include "test_support.h"

namespace tavi::clitest {
namespace {

struct Example {
    const char* file;
    long long solutionCount;
    std::string onlyFirst;  // the first solution where the puzzle fixes it, else empty
};

void PrintTo(const Example& example, std::ostream* out) { *out << example.file; }

class Examples : public testing::TestWithParam<Example> {};

TEST_P(Examples, SolveWithDefaultSettingsAndHaveTheKnownSolutions) {
    const Example& example = GetParam();
    const std::string path = std::string(TAVI_EXAMPLES_DIR) + "/" + example.file;

    const ProcessResult first = runTaviSolve({path});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(std::count(first.out.begin(), first.out.end(), '\n'), 1) << first.out;
    EXPECT_EQ(summaryCount(first.err), 1) << first.err;
    if (!example.onlyFirst.empty()) {
        EXPECT_EQ(first.out, example.onlyFirst + "\n");
    }

    const ProcessResult all = runTaviSolve({"--solutions", "all", path});
    ASSERT_EQ(all.exitCode, 0) << all.err;
    EXPECT_EQ(std::count(all.out.begin(), all.out.end(), '\n'), example.solutionCount);
    EXPECT_EQ(summaryCount(all.err), example.solutionCount) << all.err;
    EXPECT_EQ(all.out.rfind(first.out, 0), 0u) << "the first solution is the first of all";
}

INSTANTIATE_TEST_SUITE_P(
    Cli, Examples,
    testing::Values(Example{"queens8.tavi", 92, ""},
                    // Mainland colourings 3! = 6, times 3 colours for the island.
                    Example{"australia.tavi", 18, ""},
                    Example{"sendmore.tavi", 1, "D=7, E=5, M=1, N=6, O=0, R=8, S=9, Y=2, c1=1, c2=1, c3=0"},
                    // The one square of order 3, turned and mirrored.
                    Example{"magic3.tavi", 8, ""},
                    // Only plumbing has slack: it may start on days 4 to 10.
                    Example{"schedule.tavi", 7, "sE=9, sF=0, sI=12, sP=4, sR=9, sW=4"}),
    [](const testing::TestParamInfo<Example>& info) {
        std::string name = info.param.file;
        return name.substr(0, name.find('.'));
    });

}  // namespace
}  // namespace tavi::clitest

// --threads: a search on several threads prints exactly what the search on one prints, an
// error included, and counts the same.
#include <gtest/gtest.h>

#include <regex>

#include "child_process.h"
#include "test_support.h"

namespace {

using namespace tavi::clitest;

// Standard error without the times, which differ from run to run.
std::string withoutTimes(const std::string& err) {
    static const std::regex seconds(R"(( in |search-seconds: )[0-9.e-]+)");
    return std::regex_replace(err, seconds, "$1<S>");
}

TEST(Threads, PrintTheOneThreadOutputByteForByte) {
    const TemporaryFile queens(queensProblem(8));
    // A division by zero once a reaches 8, after the solutions of every smaller a.
    const TemporaryFile lateError("Variables:\na::[1..8] y::[0..7] b::[1..9]\nConstraints:\ny>=8-a b/y>0\n");
    struct Case {
        const TemporaryFile& file;
        std::vector<std::string> arguments;
        int exitCode;
    };
    for (const Case& c : {Case{queens, {"--solutions", "all"}, 0}, Case{queens, {"--solutions", "20"}, 0},
                          Case{queens, {"--solutions", "all", "--propagation", "ac", "--variables", "default-order"}, 0},
                          Case{queens, {"--solutions", "all", "--method", "backtracking"}, 0},
                          Case{lateError, {"--solutions", "all", "--variables", "default-order"}, 2},
                          Case{lateError, {"--solutions", "140", "--variables", "default-order"}, 0}}) {
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.end(), {"--stats", c.file.path()});
        arguments.insert(arguments.begin(), {"--threads", "1"});
        const ProcessResult one = runTaviSolve(arguments);
        SCOPED_TRACE(c.arguments.front() + " " + c.arguments[1] + (c.arguments.size() > 2 ? " " + c.arguments[3] : ""));
        ASSERT_EQ(one.exitCode, c.exitCode) << one.err;
        for (const char* threads : {"2", "4", "16"}) {
            arguments[1] = threads;
            const ProcessResult many = runTaviSolve(arguments);
            EXPECT_EQ(many.exitCode, one.exitCode) << threads;
            EXPECT_EQ(many.out, one.out) << threads;
            EXPECT_EQ(withoutTimes(many.err), withoutTimes(one.err)) << threads;
        }
    }
}

}  // namespace

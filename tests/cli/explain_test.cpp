// --explain: the lines that say why values went, for small problems whose reasons can be worked
// out by hand, and the same solutions and counts as a run without it.
#include <gtest/gtest.h>

#include <algorithm>

#include "child_process.h"
#include "test_support.h"

namespace {

using namespace tavi::clitest;

// Standard error less the summary and what follows it.
std::string explanationOf(const std::string& err) {
    const std::size_t summary = err.find(" solutions in ");
    if (summary == std::string::npos) return err;
    // Cuts at the start of the summary's line. If that is the first line there is no newline
    // before it and the result is empty; text without a summary, as --reduce leaves it, was
    // returned whole above.
    return err.substr(0, err.rfind('\n', summary) == std::string::npos ? 0 : err.rfind('\n', summary) + 1);
}

struct Case {
    const char* name;
    std::vector<std::string> arguments;
    const char* problem;
    const char* expected;
};

// The first pass leaves x [1..2], y [2] and z [3]. y lost its 3 after x<y had been revised, so
// that constraint comes up again and takes 2 from x.
const char* const kChain = "Variables:\nx::[1..3]\ny::[1..3]\nz::[1..3]\nConstraints:\nx<y\ny<z\n";
// With x=0 the constraints become y+w=1 and y=w. Each has solutions of its own for y=0 and y=1,
// but none in common, so only both together empty y.
const char* const kJoint = "Variables:\nx::[0]\ny::[0..1]\nw::[0..1]\nConstraints:\nx+y+w=1\nx+y=w\n";
// Three variables that must differ pairwise share the values 2 and 3 once z>1 has taken 1 from z,
// so both branches of x end with z empty.
const char* const kLongChain =
    "Variables:\nx::[2..3]\ny::[2..3]\nz::[1..3]\nConstraints:\nz>1\nx!=z\ny!=z\nx!=y\n";

TEST(ExplainOption, SaysWhyEachValueWent) {
    const std::vector<Case> cases{
        {"the reduction's revisions in the order of the pass", {"--reduce"}, kChain,
         "x<y removes [3] from x\n"
         "x<y removes [1] from y\n"
         "y<z removes [3] from y\n"
         "y<z removes [1..2] from z\n"
         "x<y removes [2] from x\n"},
        {"a reduction that empties domains", {"--reduce"}, "Variables:\nx::[5..6]\ny::[1..3]\nConstraints:\nx<y\n",
         "x<y removes [5..6] from x\n"
         "x<y removes [1..3] from y\n"},
        {"checks of backtracking", {"--method", "backtracking", "-a"}, "Variables:\nx::[1..2]\ny::[1..2]\nConstraints:\nx+y>3\n",
         "failure at x=1, y=1: x+y>3 does not hold\n"
         "failure at x=1, y=2: x+y>3 does not hold\n"
         "failure at x=2, y=1: x+y>3 does not hold\n"},
        {"constraints that only together remove values", {"-a"}, kJoint,
         "failure at x=0: x+y+w=1 and x+y=w together empty y\n"
         "  after x=0: x+y+w=1 and x+y=w together remove [0..1] from y\n"},
        {"the removals that led to a wipe-out", {"-a", "--variables", "default-order"}, kLongChain,
         "failure at x=2, y=3: y!=z empties z\n"
         "  before the search: z>1 removes [1] from z\n"
         "  after x=2: x!=z removes [2] from z\n"
         "  after y=3: y!=z removes [3] from z\n"
         "failure at x=3, y=2: y!=z empties z\n"
         "  before the search: z>1 removes [1] from z\n"
         "  after x=3: x!=z removes [3] from z\n"
         "  after y=2: y!=z removes [2] from z\n"},
        {"a domain emptied before the search", {"--propagation", "ac"},
         "Variables:\nx::[5..6]\ny::[1..3]\nConstraints:\nx<y\n",
         "failure before the search: x<y empties x\n"
         "  before the search: x<y removes [5..6] from x\n"},
        {"records for the reduction", {"--reduce", "--json"}, "Variables:\nx::[1..3]\nConstraints:\nx>2\n",
         "{\"revision\":{\"variable\":\"x\",\"constraints\":[\"x>2\"],\"removed\":\"[1..2]\"}}\n"
         "{\"reduced\":\"Variables:\\nx::[3]\\nConstraints:\\nx>2\\n\\n\"}\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> arguments = c.arguments;
        // The lone dash makes the program read the problem from the standard input given here.
        arguments.insert(arguments.end(), {"--explain", "-"});
        const ProcessResult run = runTaviSolve(arguments, c.problem);
        ASSERT_TRUE(run.exited);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        // With --json the records go to standard output, which is compared whole, so the expected
        // text also holds the reduced problem's record.
        const bool json = std::find(arguments.begin(), arguments.end(), "--json") != arguments.end();
        EXPECT_EQ(json ? run.out : explanationOf(run.err), c.expected);
    }
}

TEST(ExplainOption, TheRevisionsBeforeAnErrorStand) {
    // z>1 comes first and is revised without trouble; x/y>0 then meets y=0.
    const ProcessResult run = runTaviSolve({"--reduce", "--explain", "-"},
                                           "Variables:\nx::[1..2]\ny::[0..1]\nz::[0..3]\nConstraints:\nz>1\nx/y>0\n");
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    // Just the first line. Were there no newline, npos + 1 would wrap to 0 and the empty string
    // would fail the comparison.
    EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1), "z>1 removes [0..1] from z\n");
    EXPECT_NE(run.err.find("Division by zero error."), std::string::npos) << run.err;
}

TEST(ExplainOption, FailureRecordsCarryTheChainAndComeBeforeTheSummary) {
    const ProcessResult run =
        runTaviSolve({"--json", "--explain", "--variables", "default-order", "-a", "-"}, kLongChain);
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The key after is null for a removal made before the search. The chain lists the removals
    // from z alone, the variable that was emptied.
    const std::string first =
        "{\"failure\":{\"path\":\"x=2, y=3\",\"emptied\":\"z\",\"constraints\":[\"y!=z\"],\"removals\":["
        "{\"after\":null,\"constraints\":[\"z>1\"],\"removed\":\"[1]\"},"
        "{\"after\":\"x=2\",\"constraints\":[\"x!=z\"],\"removed\":\"[2]\"},"
        "{\"after\":\"y=3\",\"constraints\":[\"y!=z\"],\"removed\":\"[3]\"}]}}\n";
    EXPECT_NE(run.out.find(first), std::string::npos) << run.out;
    // Holds only while the summary has no brace within it: the last { of the output must be the
    // one that opens it.
    EXPECT_EQ(run.out.rfind("{\"status\":\"done\""), run.out.rfind('{')) << run.out;  // the summary stays last
}

TEST(ExplainOption, KeepsTheSolutionsAndTheCounts) {
    const TemporaryFile problem(queensProblem(6));
    for (const char* propagation : {"fc", "pla", "fla", "ac"}) {
        SCOPED_TRACE(propagation);
        const ProcessResult plain = runTaviSolve({"-a", "--stats", "--propagation", propagation, problem.path()});
        const ProcessResult explained =
            runTaviSolve({"-a", "--stats", "--explain", "--propagation", propagation, problem.path()});
        ASSERT_TRUE(plain.exited && explained.exited);
        EXPECT_EQ(explained.out, plain.out);
        // The counts, without the seconds.
        const auto counts = [](const std::string& err) {
            // The explanation stands before the statistics and differs between the runs, so the
            // comparison starts at the nodes line and stops before search-seconds.
            const std::size_t from = err.find("nodes: ");
            return err.substr(from, err.find("search-seconds") - from);
        };
        EXPECT_EQ(counts(explained.err), counts(plain.err));
        // Shows that the second run did explain; equal output and counts alone would also pass if
        // the option had no effect.
        EXPECT_NE(explained.err.find("failure at q1="), std::string::npos);
    }
}

TEST(ExplainOption, FailuresPastTheBoundAreCounted) {
    // 10 queens by backtracking fails far more than 10000 times.
    const TemporaryFile problem(queensProblem(10));
    const ProcessResult run = runTaviSolve({"-a", "--method", "backtracking", "--explain", problem.path()});
    ASSERT_TRUE(run.exited);
    EXPECT_NE(run.err.find(" more failures not explained\n"), std::string::npos);
    const std::string lines = explanationOf(run.err);
    // A backtracking failure takes one line: 10000 explained ones and the line that counts the
    // rest. explanationOf has cut the summary off.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 10001);
}

TEST(ExplainOption, ExcludesTheOptionsOfOtherRuns) {
    const TemporaryFile problem(queensProblem(4));
    // The option under test stands first in its list, before its value if it takes one, because
    // front() is the name looked for in the message.
    for (const std::vector<std::string>& other :
         {std::vector<std::string>{"--compare"}, {"--tree", "out.dot"}, {"--part", "0/2"}, {"--to-minizinc"}}) {
        std::vector<std::string> arguments = other;
        arguments.insert(arguments.end(), {"--explain", problem.path()});
        const ProcessResult run = runTaviSolve(arguments);
        ASSERT_TRUE(run.exited);
        EXPECT_EQ(run.exitCode, 64) << other.front();
        EXPECT_NE(run.err.find("options '--explain' and '" + other.front() + "' exclude each other"), std::string::npos)
            << run.err;
    }
}

}  // namespace

// The command line: every option value and alias selects the setting it names, defaults
// apply when an option is absent, and malformed command lines are refused.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "commands/problem_commands.h"
#include "child_process.h"
#include "test_support.h"

namespace tavi::clitest {
namespace {

// The settings by their indices: the table below states the names' meaning independently of
// the catalog the parser reads.
SolveSettings with(int method, int propagation, int variables, int values, int count) {
    return SolveSettings{static_cast<SearchMethod>(method), static_cast<PropagationChoice>(propagation),
                         static_cast<VariableOrdering>(variables), static_cast<ValueOrdering>(values), count};
}

std::string indexOf(auto choice) { return std::to_string(static_cast<int>(choice)); }

struct OptionCase {
    std::vector<std::string> arguments;  // before the file name
    SolveSettings settings;              // what they must select
};

struct OptionGroup {
    const char* option;
    std::string problem;  // chosen so that each value of the option gives a different outcome
    std::vector<OptionCase> cases;
};

// Keeps the test names short.
void PrintTo(const OptionGroup& group, std::ostream* out) { *out << group.option; }

// A comparable digest of an outcome, to show that a group's problem tells its values apart.
std::string digest(const SolveOutcome& outcome) {
    return std::to_string(static_cast<int>(outcome.status)) + "|" + outcome.solutionsText() + "|" + outcome.message;
}

class OptionValues : public testing::TestWithParam<OptionGroup> {};

TEST_P(OptionValues, SelectTheSettingTheyName) {
    const OptionGroup& group = GetParam();

    // Without this, a test of a swapped or ignored value could pass by chance.
    std::map<std::string, std::vector<std::string>> settingsByOutcome;
    for (const OptionCase& optionCase : group.cases) {
        const SolveSettings& s = optionCase.settings;
        const std::string key = indexOf(s.methodIndex) + indexOf(s.propagationIndex) +
                                indexOf(s.variableHeuristicIndex) + indexOf(s.valueHeuristicIndex);
        settingsByOutcome[digest(runSolveCommand(group.problem, s))].push_back(key);
    }
    std::size_t distinctSettings = 0;
    for (const auto& [outcome, keys] : settingsByOutcome) {
        for (std::size_t i = 1; i < keys.size(); ++i) {
            ASSERT_EQ(keys[i], keys[0]) << "the problem of " << group.option << " does not tell its values apart";
        }
        ++distinctSettings;
    }
    ASSERT_GE(distinctSettings, 2u);

    const TemporaryFile file(group.problem);
    for (const OptionCase& optionCase : group.cases) {
        std::vector<std::string> arguments = optionCase.arguments;
        arguments.push_back(file.path());
        std::string shown;
        for (const std::string& argument : optionCase.arguments) shown += argument + " ";
        SCOPED_TRACE("tavi-solve " + shown);
        expectSameAsCommand(runTaviSolve(arguments), group.problem, optionCase.settings);
    }
}

// Both the propagation method and the backtracking one meet y=0, but only the propagation
// method revises every value of y and so divides by zero before finding x=1, y=-1.
const std::string kMethodProblem = "Variables:\nx::[1] y::[-1..1]\nConstraints:\nx/y<0\n";

const std::string kValueProblem = "Variables:\nx::[1..3] y::[1..3]\nConstraints:\nx<y\n";

// Domain sizes (a 4, b 2, c 3) and constraint counts (a 2, b 3, c 1) give each ordering a
// different variable sequence, and so a different order of the solutions.
const std::string kVariableProblem =
    "Variables:\na::[1..4] b::[1..2] c::[1..3]\nConstraints:\na!=b a+b>2 b!=c\n";

// The four algorithms find the same 46 solutions but leave different domain sizes behind,
// so first fail picks the variables in a different order and the solutions come out in a
// different order.
const std::string kPropagationProblem =
    "Variables:\na::[0..3] b::[1..4] c::[0..3] d::[1..4]\nConstraints:\nc+d>=b d+a>=c d<=b b>d\n";

INSTANTIATE_TEST_SUITE_P(
    Cli, OptionValues,
    testing::Values(
        OptionGroup{"method",
                    kMethodProblem,
                    {{{}, with(0, 0, 0, 0, 1)},
                     {{"--method", "propagation"}, with(0, 0, 0, 0, 1)},
                     {{"--method=backtracking"}, with(1, 0, 0, 0, 1)},
                     {{"--method", "backtracking"}, with(1, 0, 0, 0, 1)}}},
        OptionGroup{"values",
                    kValueProblem,
                    {{{}, with(0, 0, 0, 0, 1)},
                     {{"--values", "growing"}, with(0, 0, 0, 0, 1)},
                     {{"--values=decreasing"}, with(0, 0, 0, 1, 1)}}},
        OptionGroup{"variables",
                    kVariableProblem,
                    {{{"--solutions", "all"}, with(0, 0, 0, 0, -1)},
                     {{"--solutions", "all", "--variables", "first-fail"}, with(0, 0, 0, 0, -1)},
                     {{"--solutions", "all", "--variables", "default-order"}, with(0, 0, 1, 0, -1)},
                     {{"--solutions", "all", "--variables=least-constraining"}, with(0, 0, 2, 0, -1)},
                     {{"--solutions", "all", "--variables", "most-constraining"}, with(0, 0, 3, 0, -1)}}},
        OptionGroup{"propagation",
                    kPropagationProblem,
                    {{{"--solutions=all"}, with(0, 0, 0, 0, -1)},
                     {{"--solutions=all", "--propagation", "forward-checking"}, with(0, 0, 0, 0, -1)},
                     {{"--solutions=all", "--propagation=fc"}, with(0, 0, 0, 0, -1)},
                     {{"--solutions=all", "--propagation", "partial-look-ahead"}, with(0, 1, 0, 0, -1)},
                     {{"--solutions=all", "--propagation", "pla"}, with(0, 1, 0, 0, -1)},
                     {{"--solutions=all", "--propagation=full-look-ahead"}, with(0, 2, 0, 0, -1)},
                     {{"--solutions=all", "--propagation", "fla"}, with(0, 2, 0, 0, -1)},
                     {{"--solutions=all", "--propagation", "arc-consistency"}, with(0, 3, 0, 0, -1)},
                     {{"--solutions=all", "--propagation=ac"}, with(0, 3, 0, 0, -1)}}}),
    [](const testing::TestParamInfo<OptionGroup>& info) { return std::string(info.param.option); });

// x over 1..5 and no real restriction: five solutions in ascending order.
const std::string kFiveSolutions = "Variables:\nx::[1..5]\nConstraints:\nx>0\n";

TEST(SolutionCount, AllListsEverySolutionAndNListsTheFirstN) {
    const TemporaryFile file(kFiveSolutions);
    const std::string all = "x=1\nx=2\nx=3\nx=4\nx=5\n";
    struct Case {
        std::vector<std::string> arguments;
        std::string out;
        long long count;
    };
    for (const Case& c : std::vector<Case>{{{}, "x=1\n", 1},
                                           {{"--solutions", "1"}, "x=1\n", 1},
                                           {{"--solutions=3"}, "x=1\nx=2\nx=3\n", 3},
                                           {{"--solutions", "007"}, all, 5},
                                           {{"--solutions", "all"}, all, 5},
                                           {{"--solutions", "2147483647"}, all, 5},
                                           {{"-a"}, all, 5},
                                           {{"-n", "3"}, "x=1\nx=2\nx=3\n", 3},
                                           {{"-n2"}, "x=1\nx=2\n", 2},
                                           {{"-a", "-n", "1"}, "x=1\n", 1}}) {
        std::vector<std::string> arguments = c.arguments;
        arguments.push_back(file.path());
        SCOPED_TRACE(arguments.size() > 1 ? arguments[arguments.size() - 2] : "no option");
        const ProcessResult run = runTaviSolve(arguments);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(summaryCount(run.err), c.count) << run.err;
    }
}

TEST(CommandLine, OptionsMayFollowTheFileAndRepeatedOptionsKeepTheLastValue) {
    const TemporaryFile file(kValueProblem);
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{file.path(), "--values", "decreasing"},
                                               {"--values=growing", file.path(), "--values=decreasing"},
                                               {"--values", "decreasing", "--", file.path()}}) {
        SCOPED_TRACE(arguments.front());
        const ProcessResult run = runTaviSolve(arguments);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, "x=2, y=3\n");
    }
}

TEST(CommandLine, BadCommandLinesExitWith64AndTheUsageOnStderr) {
    const TemporaryFile file(kValueProblem);
    const std::string path = file.path();
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {},                                          // no file
             {path, path},                                // two files
             {"--bogus", path},                           // unknown option
             {"-v", path},                                // no short options
             {path, "--method"},                          // value missing at the end
             {"--method", "Propagation", path},           // values are case-sensitive
             {"--method=", path},                         // empty value
             {"--propagation", "arc", path},              // no abbreviation but the four
             {"--variables", "first_fail", path},
             {"--values", "ascending", path},
             {"--reduce=yes", path},                      // a flag takes no value
             {"--help=all"},
             {"--solutions", "0", path},
             {"--solutions", "-1", path},
             {"--solutions", "+3", path},
             {"--solutions", " 3", path},
             {"--solutions", "3x", path},
             {"--solutions", "1e3", path},
             {"--solutions", "2147483648", path},         // past the 32-bit count
             {"--solutions", "99999999999999999999", path},
             {"--solutions", "ALL", path},
             {"--solutions=", path},
             {"--threads", "0", path},
             {"--threads", "1025", path},                 // past the most threads accepted
             {"--threads", "two", path},
             {"--threads", "-2", path},
             {"--threads=", path},

             {"-n", "0", path},
             {path, "-n"},
             {"-as", path},                               // short options stand alone
             {"--time-limit", "0", path},
             {"--time-limit", "-1", path},
             {"--time-limit", "1e3", path},
             {"--time-limit", "1.", path},
             {"--time-limit", "1,5", path},
             {"--time-limit", "99999999999", path},      // past any useful wait
             {"--tree", "tree.dot", "--reduce", path},  // no search, so no tree
             {"--compare", "--tree=tree.dot", path},
             {"--from-flatzinc", "--to-minizinc", path},  // one conversion at a time
             {"--to-minizinc", "--reduce", path},
             {"--from-flatzinc", "--compare", path},
             {"--from-flatzinc=yes", path},
             {"--json=yes", path},
             {"--progress=1", path}}) {
        std::string shown;
        for (const std::string& argument : arguments) shown += argument + " ";
        SCOPED_TRACE("tavi-solve " + shown);
        const ProcessResult run = runTaviSolve(arguments);
        EXPECT_EQ(run.exitCode, 64);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind("tavi-solve: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find("Usage: tavi-solve [OPTIONS] FILE\n"), std::string::npos) << run.err;
    }
}

TEST(CommandLine, HelpAndVersionGoToStdoutAndNeedNoFile) {
    const ProcessResult help = runTaviSolve({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.rfind("Usage: tavi-solve [OPTIONS] FILE\n", 0), 0u);
    for (const char* word : {"--method", "--propagation", "--variables", "--values", "--solutions", "--reduce", "--threads",
                             "--version", "--time-limit", "--json", "--progress", "-a", "-n N", "-s"}) {
        EXPECT_NE(help.out.find(word), std::string::npos) << word;
    }
    EXPECT_EQ(help.err, "");

    const ProcessResult version = runTaviSolve({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "tavi-solve 1.0\n");
    EXPECT_EQ(version.err, "");
}

}  // namespace
}  // namespace tavi::clitest

// A search people can stop and script: the time limit keeps the first solutions, the JSON
// records carry what the text output does, and the progress line stays off a pipe.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "commands/problem_commands.h"
#include "child_process.h"
#include "test_support.h"

namespace tavi::clitest {
namespace {

using namespace std::chrono_literals;

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The first count solutions of the unlimited run, as tavi-solve prints them.
std::string firstSolutions(const std::string& text, SolveSettings settings, std::size_t count) {
    if (count == 0) return "";
    settings.solutionCount = static_cast<std::int32_t>(count);
    return solutionLines(runSolveCommand(text, settings).solutions);
}

struct LimitCase {
    const char* name;
    std::string problem;  // an enumeration far longer than the limit
};

void PrintTo(const LimitCase& c, std::ostream* out) { *out << c.name; }

class TimeLimit : public testing::TestWithParam<LimitCase> {};

TEST_P(TimeLimit, StopsWithTheFirstSolutionsAndStatus3) {
    const LimitCase& c = GetParam();
    const TemporaryFile file(c.problem);
    const ProcessResult run = runTaviSolve({"-a", "--time-limit", "0.3", "--method", "backtracking", file.path()});
    ASSERT_TRUE(run.exited) << "killed by signal " << run.termSignal;
    EXPECT_EQ(run.exitCode, 3) << run.err;
    const std::vector<std::string> err = linesOf(run.err);
    ASSERT_EQ(err.size(), 2u) << run.err;
    const auto count = summaryCount(err[0] + "\n");
    ASSERT_TRUE(count.has_value()) << run.err;
    EXPECT_EQ(err[1], "tavi-solve: time limit reached");
    EXPECT_EQ(static_cast<std::size_t>(*count), linesOf(run.out).size());
    SolveSettings settings;
    settings.methodIndex = SearchMethod::Backtracking;
    EXPECT_EQ(run.out, firstSolutions(c.problem, settings, linesOf(run.out).size()));
}

// Queens printed as found, and the same queens behind a division that can fail and so keeps
// its solutions until the end.
INSTANTIATE_TEST_SUITE_P(Cli, TimeLimit,
                         testing::Values(LimitCase{"PrintedAsFound", queensProblem(13)},
                                         LimitCase{"HeldToTheEnd", queensProblem(13) + "q1/q1=1\n"}),
                         [](const testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

TEST(TimeLimit, AFractionTooSmallForADoubleIsStillAboveZero) {
    // 400 zeros after the point: far below the smallest double, so the limit has passed at once.
    const TemporaryFile file(queensProblem(13));
    const std::string tiny = "0." + std::string(400, '0') + "1";
    const ProcessResult run = runTaviSolve({"-a", "--time-limit", tiny, file.path()});
    ASSERT_TRUE(run.exited) << "killed by signal " << run.termSignal;
    EXPECT_EQ(run.exitCode, 3) << run.err;
    EXPECT_NE(run.err.find("tavi-solve: time limit reached\n"), std::string::npos) << run.err;
    // Only zeros stay a bad value.
    EXPECT_EQ(runTaviSolve({"--time-limit", "0." + std::string(400, '0'), file.path()}).exitCode, 64);
}

TEST(TimeLimit, AppliesToTheReductionToo) {
    // A chain of squares, which arc consistency narrows by one value a pass: far longer than the limit.
    std::string text = "Variables:\n";
    for (int i = 0; i < 60; ++i) text += "v" + std::to_string(i) + "::[1..3000]\n";
    text += "Constraints:\n";
    for (int i = 0; i + 1 < 60; ++i) {
        const std::string a = "v" + std::to_string(i), b = "v" + std::to_string(i + 1);
        text += a + "*" + a + "<" + b + "*" + b + "\n";
    }
    const TemporaryFile file(text);
    const ProcessResult run = runTaviSolve({"--reduce", "--time-limit", "0.2", file.path()});
    EXPECT_EQ(run.exitCode, 3) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "tavi-solve: time limit reached\n");
}

using nlohmann::json;

std::vector<json> recordsOf(const std::string& out) {
    std::vector<json> records;
    for (const std::string& line : linesOf(out)) records.push_back(json::parse(line));
    return records;
}

TEST(Json, EachSolutionThenASummaryWithEveryCount) {
    const std::string text = queensProblem(6);
    const TemporaryFile file(text);
    const ProcessResult plain = runTaviSolve({"-a", "-s", file.path()});
    const ProcessResult run = runTaviSolve({"-a", "--json", file.path()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::vector<json> records = recordsOf(run.out);
    const std::vector<std::string> solutions = linesOf(plain.out);
    ASSERT_EQ(records.size(), solutions.size() + 1);
    for (std::size_t i = 0; i < solutions.size(); ++i) {
        // The names in the solution's order, with the values the text line shows.
        std::string line;
        for (const auto& [name, value] : records[i].at("solution").items()) {
            line += (line.empty() ? "" : ", ") + name + "=" + std::to_string(value.get<int>());
        }
        EXPECT_EQ(line, solutions[i]);
    }
    const json& summary = records.back();
    EXPECT_EQ(summary.at("status"), "done");
    EXPECT_EQ(summary.at("count"), solutions.size());
    // Every count of --stats, with the same value.
    for (const std::string& line : linesOf(plain.err)) {
        const std::size_t colon = line.find(": ");
        if (colon == std::string::npos || line.starts_with("search-seconds")) continue;
        EXPECT_EQ(summary.at(line.substr(0, colon)).get<std::uint64_t>(), std::stoull(line.substr(colon + 2))) << line;
    }
}

TEST(Json, ErrorsAreRecordsWithTheirPhaseAndUsualStatus) {
    struct Case {
        std::string text;
        int exitCode;
        json record;
    };
    for (const Case& c :
         {Case{"Variables:\nx::[1\n", 1,
               json{{"error", "Missing closing ]."}, {"phase", "reading"}, {"line", 2}, {"column", 6}}},
          Case{"Variables:\nx::[1] y::[0..1]\nConstraints:\nx/y>0\n", 2,
               json{{"error", "Division by zero error."}, {"phase", "solving"}}}}) {
        SCOPED_TRACE(c.record.dump());
        const ProcessResult run = runTaviSolve({"--json", "-"}, c.text);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.err, "");
        const std::vector<json> records = recordsOf(run.out);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0], c.record);
    }
}

TEST(Json, ATimeLimitEndsWithItsStatus) {
    const TemporaryFile file(queensProblem(13));
    const ProcessResult run = runTaviSolve({"-a", "--json", "--time-limit", "0.2", "--method", "backtracking", file.path()});
    EXPECT_EQ(run.exitCode, 3);
    const std::vector<json> records = recordsOf(run.out);
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().at("status"), "time-limit");
    EXPECT_EQ(records.back().at("count"), records.size() - 1);
}

TEST(Progress, WritesNothingWhenStandardErrorIsNoTerminal) {
    const TemporaryFile file(queensProblem(8));
    const ProcessResult plain = runTaviSolve({"-a", file.path()});
    const ProcessResult run = runTaviSolve({"-a", "--progress", file.path()});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, plain.out);
    EXPECT_EQ(summaryCount(run.err), summaryCount(plain.err)) << run.err;
}

}  // namespace
}  // namespace tavi::clitest

// The output forms of tavi-solve called in-process, where a fault shows without a child
// process: the rows of the comparison's table and the bytes of the JSON records.

#include <gtest/gtest.h>

#include "cli/compare_output.h"
#include "cli/json_lines.h"
#include "commands/comparison_table.h"

namespace tavi::cli {
namespace {

TEST(CompareTable, HoldsEveryRunThatEndedAndNotTheOneAStopCutShort) {
    const std::vector<ComparedStrategy> strategies = comparedStrategies();
    ASSERT_EQ(strategies.size(), 5u);
    auto row = [&](std::size_t index, RunStatus status) {
        ComparisonRow r;
        r.strategy = strategies[index];
        r.status = status;
        return r;
    };
    std::vector<ComparisonRow> rows{row(0, RunStatus::Done), row(1, RunStatus::SolvingError),
                                    row(2, RunStatus::TimeLimit), row(3, RunStatus::Stopped)};
    rows[0].solutions = 1;
    rows[0].statistics = SearchStatistics{2, 0, 1, 0, 2};
    rows[0].searchSeconds = 0.0005;
    rows[1].message = "Division by zero error.";
    rows[2].statistics = SearchStatistics{5, 0, 9, 0, 1};
    rows[2].searchSeconds = 0.05;
    rows[3].statistics = SearchStatistics{7, 1, 8, 3, 2};  // counts a stopped run has, never shown

    // The aligned form prints this table once every run has ended, the stopped one included.
    EXPECT_EQ(commaSeparated(comparisonTable(rows)),
              "method,propagation,solutions,nodes,failures,checks,removals,depth,seconds,status\n"
              "backtracking,,1,2,0,1,0,2,0.000500,done\n"
              "propagation,forward-checking,,,,,,,,error: Division by zero error.\n"
              "propagation,partial-look-ahead,0,5,0,9,0,1,0.050000,time-limit\n");
    EXPECT_EQ(alignedColumns(comparisonTable({rows[3]})),
              "method  propagation  solutions  nodes  failures  checks  removals  depth  seconds  status\n");
}

TEST(JsonLines, EveryByteAboveAsciiIsTwoBytesOfUtf8) {
    // Latin-1 to UTF-8 by hand: 110000xx 10xxxxxx.
    const struct {
        const char* byte;
        const char* utf8;
    } cases[] = {
        {"\x80", "\xC2\x80"}, {"\xA9", "\xC2\xA9"}, {"\xBF", "\xC2\xBF"},
        {"\xC0", "\xC3\x80"}, {"\xE9", "\xC3\xA9"}, {"\xFF", "\xC3\xBF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(c.byte[0])));
        EXPECT_EQ(jsonError(std::string("x") + c.byte + "y", true),
                  std::string("{\"error\":\"x") + c.utf8 + "y\",\"phase\":\"reading\"}");
        EXPECT_EQ(jsonReduction(std::string("Variables:\n") + c.byte),
                  std::string("{\"reduced\":\"Variables:\\n") + c.utf8 + "\"}");
    }
}

}  // namespace
}  // namespace tavi::cli

#pragma once
// What the end-to-end tests expect of a run, worked out through the same command logic
// that tavi-solve calls.

#include <optional>
#include <string>
#include <vector>

#include "commands/solve_settings.h"
#include "search/solution_table.h"
#include "child_process.h"

namespace tavi::clitest {

// Each line followed by a line feed: what tavi-solve prints for these solutions.
std::string solutionLines(const SolutionTable& solutions);

// The count of a summary "N solutions in S s\n" whose S is written as "%.15g" writes it;
// nothing when err is anything else.
std::optional<long long> summaryCount(const std::string& err);

// Checks a run against what runSolveCommand gives for text and settings: exit status,
// stdout bytes, and stderr (the summary with its count, or the exact error text).
void expectSameAsCommand(const ProcessResult& run, const std::string& text, const SolveSettings& settings);

// A problem text of n queens, one variable per column.
std::string queensProblem(int n);

// n pigeons in n - 1 holes, all different: no solution, and a search far longer than any test
// waits for.
std::string pigeonholeProblem(int n);

}  // namespace tavi::clitest

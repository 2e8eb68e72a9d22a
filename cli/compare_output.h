#pragma once
// tavi-solve --compare: the problem solved by every method of the comparison, printed as a
// table of what each run did. The solutions themselves are not printed.

#include <string>

#include "commands/comparison_table.h"
#include "commands/solve_settings.h"

namespace tavi::cli {

enum class CompareFormat {
    Aligned,  // columns for a terminal, printed once every run has ended
    Csv,      // the title line at once, then each run's line as the run ends
};

// The table tavi-solve prints for these rows, with its titles.
TextTable comparisonTable(const std::vector<ComparisonRow>& rows);

// Runs the comparison and prints it on standard output. Returns the exit status: that of a
// reading error before any run; else that of a solving error when a run failed; 70 with a
// warning when the methods disagree on the solutions (a fault of the program); the signal's
// after a stop signal, with the runs that ended printed.
int compareProblem(const std::string& text, const SolveSettings& settings, CompareFormat format);

}  // namespace tavi::cli

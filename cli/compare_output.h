#pragma once
// tavi-solve --compare: the problem solved by every method of the comparison, printed as a
// table of what each run did. The solutions themselves are not printed.

#include <string>
#include <vector>

#include "cli/options.h"
#include "cli/streams.h"
#include "commands/comparison_table.h"

namespace tavi::cli {

// The table tavi-solve prints for these rows, with its titles.
TextTable comparisonTable(const std::vector<ComparisonRow>& rows);

// Runs the comparison, the time limit applying to each run, and prints it on streams.out:
// aligned columns once every run has ended, or as each run ends a CSV line (--csv) or a JSON
// record (--json). A reading error is reported, with its place, as a solve reports it; source
// names the input there. Returns the exit status: that of a reading error, before any run; else
// after a stop signal the signal's, with the runs that ended printed; else 70 with a warning
// when the methods disagree on the solutions (a fault of the program); else that of a solving
// error when a run failed; else that of the time limit when it stopped a run.
int compareProblem(const std::string& text, const std::string& source, const Options& options,
                   const Streams& streams);

}  // namespace tavi::cli

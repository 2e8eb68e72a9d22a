#pragma once
// The workbench's texts about a search: what is being run, what it did, and how it ended.

#include <QString>
#include <string>
#include <vector>

#include "commands/problem_commands.h"

namespace search_texts {

// "Propagation, Forward Checking" or "Standard Backtracking": as the settings dialog names them.
QString methodOf(const SolveSettings& settings);
// What an apply-consistency runs.
QString reduction();

// "nodi 1360, fallimenti 292, verifiche 11296, rimozioni 4628"
QString counts(const SearchStatistics& statistics);
// The seconds a search took, as the solutions dialog and the status bar write them: "%.15g".
QString seconds(double seconds);
// "92 soluzioni in 0,004 s — nodi 1.360, fallimenti …, verifiche …, rimozioni …", for the status bar.
QString solveSummary(const SolveOutcome& outcome);
// The solutions dialog's line about an interrupted search.
QString interrupted();
// The status bar's line when an apply-consistency was interrupted.
QString reductionInterrupted();
// The status bar's line when an apply-consistency emptied domains (given in declaration order,
// at least one): the problem has no solution.
QString reductionFoundNoSolution(const std::vector<std::string>& emptied);

}  // namespace search_texts

#pragma once
// One run of fzn-tavi over a translated model: the search the options and the model's
// annotations choose, branch and bound for an objective, and the output FlatZinc prescribes.

#include <atomic>
#include <cstdint>
#include <ostream>
#include <span>
#include <string>

#include "commands/solve_settings.h"
#include "flatzinc/tavi_model.h"
#include "fzn/fzn_options.h"

namespace tavi::fzn {

// The settings of the search: the options' choices, else the model's annotations (unless -f),
// else Tavi's defaults.
SolveSettings searchSettings(const flatzinc::TranslatedModel& model, const FznOptions& options);

// "x = 3;" and "q = array1d(1..3, [1, 2, 3]);" lines of one solution, values given per
// variable of the model.
std::string solutionText(const flatzinc::TranslatedModel& model, std::span<const std::int32_t> values);

enum class RunEnd { Complete, Limit, Stopped, Error };

struct RunReport {
    RunEnd end = RunEnd::Complete;
    std::uint64_t solutions = 0;
    std::string error;  // on RunEnd::Error
};

// Searches and writes solutions, separators and the final status line to out, and the
// statistics when asked; stopRequest may end it early, as the time limit does. Each solution
// is printed once: two assignments that differ only in variables the output leaves out (the
// compiler's) are one solution. The run sets stopRequest itself once it has printed the
// solutions asked for.
RunReport runFlatZinc(const flatzinc::TranslatedModel& model, const FznOptions& options, std::ostream& out,
                      std::atomic<bool>* stopRequest = nullptr);

}  // namespace tavi::fzn

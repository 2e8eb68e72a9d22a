#pragma once
// tavi-solve's conversions: a FlatZinc model printed as Tavi problem text, and a Tavi problem
// printed as a MiniZinc model. Each returns the exit status and has written what the user sees.

#include <string>

#include "cli/streams.h"

namespace tavi::cli {

// --from-flatzinc: text is a FlatZinc model; source names it in messages.
int printFlatZincAsTavi(const std::string& text, const std::string& source, const Streams& streams);

// --to-minizinc: text is a Tavi problem.
int printTaviAsMiniZinc(const std::string& text, const std::string& source, const Streams& streams);

}  // namespace tavi::cli

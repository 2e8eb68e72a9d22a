#pragma once
// A Tavi problem as a MiniZinc model with exactly its solutions: the same variables and
// domains, each relation as a constraint, and an output that prints each solution as Tavi
// does ("x=1, y=2"). MiniZinc's integers do not wrap and its division by zero makes a
// constraint false, where Tavi's wrap and stop the search; a problem where either could
// happen is refused rather than exported with another meaning.

#include <optional>
#include <string>

class CSP;

namespace flatzinc {

struct MiniZincExport {
    std::optional<std::string> model;  // the .mzn text
    std::string refusal;               // why not, when there is no model
};

MiniZincExport exportToMiniZinc(const CSP& problem);

}  // namespace flatzinc

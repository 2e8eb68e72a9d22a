#pragma once
// Reads FlatZinc text into its syntax tree; throws FlatZincError at the first fault.

#include <string_view>

#include "flatzinc/fzn_syntax.h"

namespace flatzinc {

Model parseFlatZinc(std::string_view text);

}  // namespace flatzinc

#pragma once
// A linear relation over the problem's variables, and its problem text: written only when
// no sum or product on either side can leave the 32-bit range, so that the problem's wrapping
// arithmetic gives the exact integer result everywhere.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "flatzinc/tavi_model.h"

namespace flatzinc {

enum class Comparison { Equal, NotEqual, LessEqual, Less };

struct LinearTerm {
    __int128 coefficient;
    int variable;
};

// sum of terms + constant, compared with 0.
struct LinearRelation {
    std::vector<LinearTerm> terms;
    __int128 constant = 0;
    Comparison comparison = Comparison::Equal;

    void add(__int128 coefficient, const Term& term);
};

// The smallest and largest value of a variable's domain ({0, 0} when it is empty).
std::pair<__int128, __int128> boundsOf(const TaviVariable& variable);

// Why a relation cannot be written exactly, or its text. A relation without variables is
// decided at once: holds tells which way.
struct WrittenRelation {
    std::optional<std::string> text;
    bool holds = true;              // when there is no text and no problem
    std::optional<std::string> problem;  // the reason it cannot be written
};

WrittenRelation writeLinear(LinearRelation relation, const std::vector<TaviVariable>& variables);

// The decimal text of a 128-bit integer.
std::string decimal(__int128 value);

}  // namespace flatzinc

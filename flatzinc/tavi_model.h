#pragma once
// A FlatZinc model as a Tavi problem: the variables and relations of the problem text, what
// the model prints of each solution, its goal, and the search it asks for.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "flatzinc/fzn_syntax.h"

namespace flatzinc {

struct Interval {
    std::int32_t low;
    std::int32_t high;
};

struct TaviVariable {
    std::string name;
    std::vector<Interval> domain;  // sorted, disjoint, not touching
};

// What a FlatZinc name or array element stands for: one of the problem's variables, or a constant.
struct Term {
    int variable = -1;  // an index into TranslatedModel::variables; -1 for a constant
    std::int64_t constant = 0;
    bool isVariable() const { return variable >= 0; }
};

// One output_var or output_array of the model.
struct OutputItem {
    std::string name;                                            // as the model writes it
    bool isArray = false;
    std::vector<std::pair<std::int64_t, std::int64_t>> dimensions;  // the index sets of an array
    std::vector<Term> elements;                                  // one for a scalar
    bool isBool = false;                                         // printed true/false
};

// The orderings a search annotation asks for, where Tavi has the same.
enum class VariableChoice { InputOrder, FirstFail };
enum class ValueChoice { Min, Max };

struct SearchHints {
    std::optional<VariableChoice> variables;
    std::optional<ValueChoice> values;
};

struct TranslatedModel {
    std::vector<TaviVariable> variables;  // searched variables first, then the rest as declared
    std::vector<std::string> relations;   // problem text, one relation each
    std::vector<std::string> notes;       // comment lines: why the problem cannot be satisfied
    bool unsatisfiable = false;           // a constraint that never holds was met
    Goal goal = Goal::Satisfy;
    Term objective;                       // when the goal is not Satisfy
    std::vector<OutputItem> outputs;
    SearchHints hints;

    // The problem as Tavi text, lines ended by "\n"; extra relations (a bound on the
    // objective) follow the model's own.
    std::string problemText(const std::vector<std::string>& extraRelations = {}) const;
};

// Reads and translates; throws FlatZincError naming the line of the first thing that cannot
// be taken with the same meaning.
TranslatedModel readFlatZinc(std::string_view text);
TranslatedModel translateFlatZinc(const Model& model);

}  // namespace flatzinc

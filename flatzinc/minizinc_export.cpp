/*
 * Builds the text of a MiniZinc model from a Tavi problem, or gives the reason for refusing it.
 * The variables are declared first, which also fills the map from name to variable that
 * RelationWriter reads for domains, so that map must be complete before constraints are written.
 * Each constraint arrives as flat postfix steps, and the writer runs them on stacks that hold
 * texts and value ranges in place of values. The first refusal, whether for a duplicate name or a
 * relation, ends the export with no model.
 */
#include "flatzinc/minizinc_export.h"

#include <algorithm>
#include <limits>
#include <set>
#include <unordered_map>
#include <vector>

#include "flatzinc/linear_relation.h"
#include "model/csp.h"

namespace flatzinc {
namespace {

constexpr __int128 kMin = std::numeric_limits<std::int32_t>::min();
constexpr __int128 kMax = std::numeric_limits<std::int32_t>::max();

// Words MiniZinc reserves; a Tavi name never holds '_', so name_ is always free.
const std::set<std::string, std::less<>>& reservedWords() {
    static const std::set<std::string, std::less<>> kWords = {
        "ann", "annotation", "any", "array", "bool", "case", "constraint", "default", "diff", "div", "else",
        "elseif", "endif", "enum", "false", "float", "function", "if", "in", "include", "int", "intersect",
        "let", "list", "maximize", "minimize", "mod", "not", "of", "op", "opt", "output", "par", "predicate",
        "record", "satisfy", "set", "solve", "string", "subset", "superset", "symdiff", "test", "then",
        "true", "tuple", "type", "union", "var", "where", "xor"};
    return kWords;
}

// The test is case-sensitive: int becomes int_, while Int stays as it is.
std::string modelName(std::string_view name) {
    std::string text(name);
    if (reservedWords().contains(text)) text += '_';
    return text;
}

// Bounds are inclusive and 128 bits wide, so a result outside 32 bits can be computed and then
// noticed. mayBeZero is kept apart because a domain can have a gap at 0: the values -1 and 1 give
// the bounds -1..1 without 0.
struct Range {
    __int128 low;
    __int128 high;
    bool mayBeZero;  // the value can be 0 (a divisor must not)
};

// 1..0 is an empty range in MiniZinc, so a variable without values still leaves the model without
// solutions. Several intervals give text such as 1..3 union 5..5.
std::string domainText(const CompoundDomain& domain) {
    const auto& intervals = domain.intervals();
    if (intervals.empty()) return "1..0";
    std::string text;
    for (const ::Interval& interval : intervals) {
        if (!text.empty()) text += " union ";
        text += std::to_string(interval.low) + ".." + std::to_string(interval.high);
    }
    return text;
}

// Evaluates a relation symbolically. The three stacks are pushed and popped together, so entries
// at the same depth describe the same operand. For the steps x, 3, + they hold x and 3, which
// combine replaces with the single entry x + 3. The map is held by reference and must outlive the
// writer.
class RelationWriter {
public:
    explicit RelationWriter(const std::unordered_map<std::string, const Variable*>& variables) : variables_(variables) {}

    // The constraint's MiniZinc text, or the reason it cannot be given the same meaning.
    std::optional<std::string> write(const FlatRelation& relation, std::string& text) {
        std::vector<std::string> names;
        for (auto name : relation.names) names.emplace_back(name);
        texts_.clear();
        taviTexts_.clear();
        ranges_.clear();
        for (const RelationStep& step : relation.steps) {
            switch (step.kind) {
            case RelationStep::Kind::Number:
                // A negative number is put in parentheses so that its sign cannot run into the
                // operator before it, as in x - (-3).
                texts_.push_back(step.operand < 0 ? "(" + std::to_string(step.operand) + ")" : std::to_string(step.operand));
                taviTexts_.push_back(std::to_string(step.operand));
                ranges_.push_back({step.operand, step.operand, step.operand == 0});
                break;
            case RelationStep::Kind::Truth:
                texts_.push_back(step.operand != 0 ? "true" : "false");
                taviTexts_.push_back(texts_.back());
                ranges_.push_back({0, 0, false});
                break;
            case RelationStep::Kind::Name: {
                const std::string& name = names[static_cast<std::size_t>(step.operand)];
                const CompoundDomain& domain = variables_.at(name)->domain();
                texts_.push_back(modelName(name));
                taviTexts_.push_back(name);
                // An empty domain has no minimum to ask for, so fixed bounds stand in. Marking it
                // as never zero avoids refusing a division that no assignment can reach.
                if (domain.isEmpty()) ranges_.push_back({0, 0, false});
                else ranges_.push_back({domain.minValue(), domain.maxValue(), domain.contains(0)});
                break;
            }
            case RelationStep::Kind::Operator:
                if (auto problem = combine(step.code)) return problem;
                break;
            }
        }
        text = texts_.back();
        return std::nullopt;
    }

private:
    std::optional<std::string> combine(OpExp::Operator code) {
        const Range b = ranges_.back();
        ranges_.pop_back();
        const Range a = ranges_.back();
        ranges_.pop_back();
        std::string right = std::move(texts_.back());
        texts_.pop_back();
        std::string left = std::move(texts_.back());
        texts_.pop_back();
        // The problem's own text of the operation, for the messages.
        std::string taviRight = std::move(taviTexts_.back());
        taviTexts_.pop_back();
        std::string taviText = std::move(taviTexts_.back());
        taviTexts_.pop_back();
        // Indexed by the enumerator's numeric value, so the order here has to follow
        // OpExp::Operator. The switch below gives MiniZinc's spelling, where = is == and / is div.
        static constexpr const char* kTaviOperators[] = {"+", "-", "*", "=", "<", ">", "<=", ">=", "!=", "/", "?"};
        taviText += kTaviOperators[static_cast<int>(code)] + taviRight;
        using Op = OpExp::Operator;
        const char* op = nullptr;
        // Comparisons keep this range: their result counts as 0 or 1, so a comparison used as a
        // divisor is refused.
        Range result{0, 1, true};
        bool arithmetic = true;
        switch (code) {
        case Op::Add: op = " + "; result = {a.low + b.low, a.high + b.high, true}; break;
        case Op::Subtract: op = " - "; result = {a.low - b.high, a.high - b.low, true}; break;
        case Op::Multiply: {
            op = " * ";
            // With negative bounds either extreme can come from any corner: -3..2 times 4..5 has
            // the corners -12, -15, 8 and 10, so the range is -15..10.
            const __int128 corners[] = {a.low * b.low, a.low * b.high, a.high * b.low, a.high * b.high};
            result = {*std::min_element(std::begin(corners), std::end(corners)),
                      *std::max_element(std::begin(corners), std::end(corners)), true};
            break;
        }
        case Op::Divide: {
            op = " div ";
            if (b.mayBeZero) return taviText + " may divide by zero";
            // |a / b| <= |a|; with b of one sign the corners bound it.
            const __int128 most = std::max(a.high < 0 ? -a.high : a.high, a.low < 0 ? -a.low : a.low);
            result = {-most, most, true};
            // A divisor range across zero, such as -2..3 without 0, keeps the wider bound, as its
            // corners miss the quotients for -1 and 1. An empty divisor domain has the bounds 0..0
            // and must also stay out, since the corners would divide by 0. With one sign, 10..20
            // div 2..5 gives 2..10, and -2147483648 div -1 gives 2147483648, which the range test
            // below refuses.
            if (b.low > 0 || b.high < 0) {
                const __int128 corners[] = {a.low / b.low, a.low / b.high, a.high / b.low, a.high / b.high};
                result = {*std::min_element(std::begin(corners), std::end(corners)),
                          *std::max_element(std::begin(corners), std::end(corners)), true};
            }
            break;
        }
        case Op::Equal: op = " == "; arithmetic = false; break;
        case Op::NotEqual: op = " != "; arithmetic = false; break;
        case Op::Less: op = " < "; arithmetic = false; break;
        case Op::Greater: op = " > "; arithmetic = false; break;
        case Op::LessEqual: op = " <= "; arithmetic = false; break;
        case Op::GreaterEqual: op = " >= "; arithmetic = false; break;
        case Op::Unknown: return std::string("an unknown operator");
        }
        std::string text = left + op + right;
        // Each intermediate result is tested, not just the last: x*y with both in 0..70000 can
        // reach 4900000000 and is refused even if a later step would bring the value back into
        // range.
        if (arithmetic && (result.low < kMin || result.high > kMax)) {
            return taviText + " can reach " + decimal(result.low < kMin ? result.low : result.high) +
                   ", beyond the 32-bit range where Tavi's arithmetic wraps";
        }
        // The zero test of a divisor that is itself a sum or product: its range says whether
        // it can be zero.
        if (arithmetic) result.mayBeZero = result.low <= 0 && result.high >= 0;
        texts_.push_back(std::move(text));
        taviTexts_.push_back(std::move(taviText));
        ranges_.push_back(result);
        return std::nullopt;
    }

    const std::unordered_map<std::string, const Variable*>& variables_;
    std::vector<std::string> texts_;      // MiniZinc's text of each operand on the stack
    std::vector<std::string> taviTexts_;  // and the problem's
    std::vector<Range> ranges_;
};

}  // namespace

MiniZincExport exportToMiniZinc(const CSP& problem) {
    MiniZincExport result;
    std::unordered_map<std::string, const Variable*> variables;
    std::set<std::string> names;
    std::string model = "% Exported from Tavi: the same variables, domains and relations.\n";
    for (const auto& variable : *problem.variables) {
        const std::string& name = variable->getName();
        // emplace leaves the map unchanged when the name is already there, which is how a
        // duplicate shows. The stored pointers are borrowed from the problem.
        if (!variables.emplace(name, variable.get()).second) {
            result.refusal = "the name " + name + " is declared twice, and a solution gives one value to each name";
            return result;
        }
        names.insert(name);
        model += "var " + domainText(variable->domain()) + ": " + modelName(name) + ";\n";
    }
    RelationWriter writer(variables);
    for (const auto& constraint : *problem.constraints) {
        const std::optional<FlatRelation> flat = constraint->flat();
        std::string text;
        std::optional<std::string> problemWith;
        if (!flat) {
            problemWith = "it is not a relation of the problem language";
        } else {
            problemWith = writer.write(*flat, text);
        }
        if (problemWith) {
            result.refusal = "the relation " + constraint->toString() + " cannot be exported with the same meaning: " + *problemWith;
            return result;
        }
        model += "constraint " + text + ";\n";
    }
    model += "solve satisfy;\n";
    // Tavi's solution line: name=value pairs in byte order of the names.
    model += "output [";
    bool first = true;
    for (const std::string& name : names) {
        // The label uses the declared name and show the model's name, so a variable int gives
        // "int=", show(int_). The separator sits inside the label of each later item: x and y give
        // "x=", show(x), ", y=", show(y).
        model += std::string(first ? "" : ", ") + "\"" + (first ? "" : ", ") + name + "=\", show(" + modelName(name) + ")";
        first = false;
    }
    model += ", \"\\n\"];\n";
    result.model = std::move(model);
    return result;
}

}  // namespace flatzinc

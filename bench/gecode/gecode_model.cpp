/*
 * Builds a Gecode space from a parsed problem and renders a solved space as text. The GecodeModel
 * constructor checks names and domains, creates the variables, then has Translator reduce both
 * sides of a relation to Linear sums, which it subtracts and hands to postRelation. A variable's
 * declaration position ties everything together: it indexes the names, the variables, the name
 * order and the terms of a Linear. Whatever cannot be carried over exactly throws
 * UntranslatableProblem, whereas a contradiction found while posting marks the space as failed.
 * Search engines then clone the space, and solutionText reads the assignment from a solved clone.
 */
#include "bench/gecode/gecode_model.h"

#include <gecode/minimodel.hh>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <map>
#include <numeric>
#include <unordered_map>
#include <utility>

#include "model/csp.h"
#include "model/expression.h"

namespace tavi::bench {
namespace {

using Gecode::IntRelType;

// Interval lists as a Gecode range iterator, to build an IntSet without a value-by-value copy.
class IntervalRanges {
public:
    // The list is held by reference, so it must outlive the iterator. Gecode expects the ranges in
    // ascending order without overlap; nothing here sorts or merges them.
    explicit IntervalRanges(const IntervalList& intervals) : intervals_(intervals) {}
    bool operator()() const { return index_ < intervals_.size(); }
    void operator++() { ++index_; }
    int min() const { return intervals_[index_].low; }
    int max() const { return intervals_[index_].high; }
    unsigned int width() const {
        // Widened to 64 bits before subtracting: -2000000000..2000000000 has 4000000001 values,
        // which fits an unsigned int although the difference overflows an int.
        return static_cast<unsigned int>(static_cast<std::int64_t>(max()) - min() + 1);
    }

private:
    const IntervalList& intervals_;
    std::size_t index_ = 0;
};

// A subexpression as sum(coefficient * variable) + constant, with bounds on every value it
// can take under the declared domains. Gecode computes exactly, Tavi wraps around at 32 bits;
// the two agree wherever every intermediate value of the tree fits in 32 bits, and only such
// trees are translated.
struct Linear {
    std::map<int, std::int64_t> terms;  // variable position -> coefficient, no zeros
    std::int64_t constant = 0;
    // The bounds cover the whole expression, constant included. Operands are treated as
    // independent, so the range may be wider than the real one but not narrower: x - x with x in
    // 1..3 gets -2..2.
    std::int64_t low = 0;
    std::int64_t high = 0;

    // Both tests matter. x - x has no terms left but keeps a range, so it does not count as a
    // constant; a variable with a single value has low == high but still has a term, so it does
    // not count either.
    bool isConstant() const { return terms.empty() && low == high; }
};

constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

// Turns one side of a relation at a time into a Linear. It keeps references to the variables and
// positions, and a pointer to the relation's text for error messages, so all three must stay alive
// while it is used.
class Translator {
public:
    Translator(const std::vector<Gecode::IntVar>& variables, const std::unordered_map<std::string, int>& positions)
        : variables_(variables), positions_(positions) {}

    // Walks the tree in postorder with two stacks, nodes still to visit and finished values. For a
    // + b * 2 the values grow as a, b, 2; the product then folds the last two, and the sum folds
    // what remains into one.
    Linear translate(const Exp& root, const std::string& relation) {
        relation_ = &relation;
        // Explicit stack: a generated sum can be a left-leaning chain of any length.
        struct Frame {
            const Exp* node;
            bool expanded;
        };
        std::vector<Frame> pending{{&root, false}};
        std::vector<Linear> values;
        while (!pending.empty()) {
            const Frame frame = pending.back();
            pending.pop_back();
            const auto* op = dynamic_cast<const OpExp*>(frame.node);
            if (op == nullptr) {
                values.push_back(leaf(*frame.node));
            } else if (!frame.expanded) {
                // The node goes back beneath its operands, so it comes up again once both have
                // values. Left is pushed last and therefore evaluated first.
                pending.push_back({frame.node, true});
                pending.push_back({&op->right(), false});
                pending.push_back({&op->left(), false});
            } else {
                // Right was evaluated last, so it is on top; swapping the two would reverse
                // subtractions and divisions. The result overwrites left's slot.
                Linear right = std::move(values.back());
                values.pop_back();
                Linear& left = values.back();
                left = combine(op->code(), std::move(left), std::move(right));
            }
        }
        return std::move(values.back());
    }

    // Needs an earlier translate call whose text still exists, since relation_ is null until then.
    [[noreturn]] void refuse(const std::string& why) const {
        throw UntranslatableProblem(why + " in " + *relation_);
    }

private:
    const std::vector<Gecode::IntVar>& variables_;
    const std::unordered_map<std::string, int>& positions_;
    const std::string* relation_ = nullptr;

    Linear leaf(const Exp& node) const {
        Linear value;
        if (const auto* number = dynamic_cast<const IntExp*>(&node)) {
            value.constant = value.low = value.high = number->value();
        } else if (const auto* identifier = dynamic_cast<const IdentExp*>(&node)) {
            // The name must be a declared one: at() throws std::out_of_range for an unknown name
            // instead of adding an entry.
            const int position = positions_.at(identifier->name());
            value.terms[position] = 1;
            value.low = variables_[position].min();
            value.high = variables_[position].max();
        } else {
            refuse("an operand that is neither a number nor a variable");
        }
        return value;
    }

    static Linear scaled(Linear value, std::int64_t factor) {
        for (auto& [position, coefficient] : value.terms) coefficient *= factor;
        // A factor of 0 leaves zero coefficients; dropping them keeps the rule of Linear and lets
        // x * 0 count as the constant 0.
        std::erase_if(value.terms, [](const auto& term) { return term.second == 0; });
        value.constant *= factor;
        // A negative factor swaps the ends: 1..9 times -2 gives -2 and -18, hence the range
        // -18..-2.
        const std::int64_t a = value.low * factor;
        const std::int64_t b = value.high * factor;
        value.low = std::min(a, b);
        value.high = std::max(a, b);
        return value;
    }

    // Folds two operands into one Linear, or refuses. The range check at the end applies to every
    // operator that yields a result, so an overflow in the middle of a tree is caught even if
    // later steps would cancel it.
    Linear combine(OpExp::Operator code, Linear left, Linear right) const {
        Linear result;
        switch (code) {
            case OpExp::Operator::Add:
            case OpExp::Operator::Subtract: {
                const std::int64_t sign = code == OpExp::Operator::Add ? 1 : -1;
                result = std::move(left);
                for (const auto& [position, coefficient] : right.terms) result.terms[position] += sign * coefficient;
                // Terms can cancel, as in x + y - y. The bounds below still count the cancelled
                // operands, because those intermediate values are really computed.
                std::erase_if(result.terms, [](const auto& term) { return term.second == 0; });
                result.constant += sign * right.constant;
                // For a difference the right side's bounds cross over: 1..9 minus 2..5 gives 1 - 5
                // = -4 to 9 - 2 = 7.
                result.low = sign > 0 ? result.low + right.low : result.low - right.high;
                result.high = sign > 0 ? result.high + right.high : result.high - right.low;
                break;
            }
            case OpExp::Operator::Multiply:
                if (right.isConstant()) {
                    result = scaled(std::move(left), right.constant);
                } else if (left.isConstant()) {
                    result = scaled(std::move(right), left.constant);
                } else {
                    refuse("a product of two variables");
                }
                break;
            case OpExp::Operator::Divide:
                // Integer division of a variable is not a linear term, so even x / 1 is refused;
                // two constants are folded here.
                if (!left.isConstant() || !right.isConstant()) refuse("a division of a variable");
                if (right.constant == 0) refuse("a division by zero");
                // Truncation toward zero, as in Tavi and in C++.
                result.constant = result.low = result.high = left.constant / right.constant;
                break;
            default:
                refuse("a relational operator inside a sum");
        }
        // (2000000000 + 2000000000) - 2000000000 is refused at the inner sum, 4000000000, though
        // the final value fits. The 64-bit fields also catch -2147483648 / -1, which gives
        // 2147483648.
        if (result.low < kInt32Min || result.high > kInt32Max) refuse("arithmetic that may wrap around");
        return result;
    }
};

// Beware of Gecode's names: IRT_LE is strictly less, and IRT_LQ is less or equal.
IntRelType relationType(OpExp::Operator code) {
    switch (code) {
        case OpExp::Operator::Equal: return Gecode::IRT_EQ;
        case OpExp::Operator::NotEqual: return Gecode::IRT_NQ;
        case OpExp::Operator::Less: return Gecode::IRT_LE;
        case OpExp::Operator::Greater: return Gecode::IRT_GR;
        case OpExp::Operator::LessEqual: return Gecode::IRT_LQ;
        case OpExp::Operator::GreaterEqual: return Gecode::IRT_GQ;
        default: throw UntranslatableProblem("a relation without a relational operator");
    }
}

// Decides a relation whose variables have all cancelled out, where there is nothing to post.
bool holds(IntRelType type, std::int64_t left, std::int64_t right) {
    switch (type) {
        case Gecode::IRT_EQ: return left == right;
        case Gecode::IRT_NQ: return left != right;
        case Gecode::IRT_LE: return left < right;
        case Gecode::IRT_GR: return left > right;
        case Gecode::IRT_LQ: return left <= right;
        case Gecode::IRT_GQ: return left >= right;
    }
    return false;
}

// Gecode's limits are slightly narrower than a 32-bit int, so passing the wrap-around check is not
// enough. The narrowing casts to int further down rely on this test.
bool fitsGecode(std::int64_t value) {
    return value >= Gecode::Int::Limits::min && value <= Gecode::Int::Limits::max;
}

// Posts sum(terms) type bound as a Gecode user would write it: a disequality of two variables
// as rel, x != y with the variables alone and x - y != c as the model's expression (as Gecode's
// own pairwise queens write the diagonals); everything else as a linear constraint, whose
// disequality over two variables is forward checking too and whose other relations keep
// Gecode's bounds propagation.
void postRelation(Gecode::Space& home, const std::map<int, std::int64_t>& coefficientsOf,
                  const std::vector<Gecode::IntVar>& byPosition, IntRelType type, std::int64_t bound,
                  const Gecode::IntArgs& coefficients, const Gecode::IntVarArgs& terms) {
    // coefficientsOf and the arrays coefficients and terms must describe the same sum; the map
    // serves to recognise the pairwise case, the arrays to post the general one.
    if (type == Gecode::IRT_NQ && coefficientsOf.size() == 2) {
        const auto first = coefficientsOf.begin();
        const auto second = std::next(first);
        // a*x - a*y != c with a = +-1: x != y + c (or its mirror).
        if (first->second == -second->second && (first->second == 1 || first->second == -1)) {
            const Gecode::IntVar& x = byPosition[first->first];
            const Gecode::IntVar& y = byPosition[second->first];
            // With first coefficient -1 both sides are negated: -x + y != 3 becomes x - y != -3.
            // Gecode's limits are symmetric, so -bound fits too.
            const int c = static_cast<int>(first->second == 1 ? bound : -bound);
            if (c == 0) {
                Gecode::rel(home, x, Gecode::IRT_NQ, y);
            } else {
                Gecode::rel(home, x - y != c);
            }
            return;
        }
    }
    Gecode::linear(home, coefficients, terms, type, static_cast<int>(bound));
}

}  // namespace

GecodeModel::GecodeModel(const CSP& problem) {
    const VariableList& declared = *problem.variables;
    auto names = std::make_shared<std::vector<std::string>>();
    std::unordered_map<std::string, int> positions;
    bool empty = false;
    for (const auto& variable : declared) {
        // The position is the size of names before the push below, so names, variables_ and
        // byPosition share one index.
        if (!positions.emplace(variable->getName(), static_cast<int>(names->size())).second) {
            throw UntranslatableProblem("the name " + variable->getName() + " declared twice");
        }
        names->push_back(variable->getName());
        const CompoundDomain& domain = variable->domain();
        if (domain.isEmpty()) {
            // Only noted for now, so a duplicate name or an oversized domain in a later variable
            // still throws.
            empty = true;
        } else if (!fitsGecode(domain.minValue()) || !fitsGecode(domain.maxValue())) {
            throw UntranslatableProblem("the domain of " + variable->getName() +
                                        ", which holds a value beyond Gecode's integer limits");
        }
    }

    // A variable without values fails the problem, as Tavi's first value test does.
    variables_ = Gecode::IntVarArray(*this, static_cast<int>(declared.size()));
    std::vector<Gecode::IntVar> byPosition;
    for (std::size_t i = 0; i < declared.size(); ++i) {
        const CompoundDomain& domain = declared[i]->domain();
        if (domain.isEmpty()) {
            // Gecode does not accept an empty domain, so a placeholder fills the slot. Its value
            // never reaches a solution, because the space is failed below.
            variables_[static_cast<int>(i)] = Gecode::IntVar(*this, 0, 0);
        } else {
            IntervalRanges ranges(domain.intervals());
            variables_[static_cast<int>(i)] = Gecode::IntVar(*this, Gecode::IntSet(ranges));
        }
        // An IntVar is a handle: the copy refers to the same variable in this space, so relations
        // posted through byPosition act on variables_.
        byPosition.push_back(variables_[static_cast<int>(i)]);
    }

    auto order = std::make_shared<std::vector<int>>(names->size());
    std::iota(order->begin(), order->end(), 0);
    // Compares bytes, so x10 comes before x2. Variables declared as b, a give the order 1, 0. The
    // comparison reads names, so sorting must precede the move below.
    std::sort(order->begin(), order->end(), [&](int a, int b) { return (*names)[a] < (*names)[b]; });
    names_ = std::move(names);
    nameOrder_ = std::move(order);
    if (empty) {
        // Returning here leaves the relations untranslated, so an unsupported one goes unreported
        // when a domain is empty.
        fail();
        return;
    }

    Translator translator(byPosition, positions);
    for (const auto& constraint : *problem.constraints) {
        // The translator keeps a pointer to this string, so it must live until the end of the
        // iteration, where refuse may still use it.
        const std::string text = constraint->toString();
        // Tavi's propagation search never evaluates such a relation, its backtracking does:
        // no single model stands for both.
        if (constraint->variableNames().empty()) throw UntranslatableProblem("a relation without variables: " + text);
        const auto* relation = dynamic_cast<const OpExp*>(&constraint->relation());
        if (relation == nullptr) throw UntranslatableProblem("a relation without a relational operator: " + text);
        const IntRelType type = relationType(relation->code());
        Linear left = translator.translate(relation->left(), text);
        const Linear right = translator.translate(relation->right(), text);

        // left - right  type  0, as  sum(a*x)  type  -constant.
        for (const auto& [position, coefficient] : right.terms) left.terms[position] -= coefficient;
        std::erase_if(left.terms, [](const auto& term) { return term.second == 0; });
        // x + 3 < y + 5 becomes x - y < 2, from 5 - 3. This subtraction is not part of the
        // problem's own arithmetic, so it faces Gecode's limits instead of the wrap-around check.
        const std::int64_t bound = right.constant - left.constant;
        if (left.terms.empty()) {
            // x + 1 < x + 2 leaves 0 < 1 and is dropped; x < x leaves 0 < 0 and fails the space.
            // Later relations are still translated, so they can still throw.
            if (!holds(type, 0, bound)) fail();
            continue;
        }
        Gecode::IntArgs coefficients;
        Gecode::IntVarArgs terms;
        for (const auto& [position, coefficient] : left.terms) {
            if (!fitsGecode(coefficient)) translator.refuse("a coefficient beyond Gecode's integer limits");
            coefficients << static_cast<int>(coefficient);
            terms << byPosition[position];
        }
        if (!fitsGecode(bound)) translator.refuse("a constant beyond Gecode's integer limits");
        try {
            postRelation(*this, left.terms, byPosition, type, bound, coefficients, terms);
        } catch (const Gecode::Exception& error) {
            translator.refuse(std::string("Gecode refuses the relation (") + error.what() + ")");
        }
    }

    // Smallest domain first, ties by declaration order; smallest value first.
    Gecode::branch(*this, variables_, Gecode::INT_VAR_SIZE_MIN(), Gecode::INT_VAL_MIN());
}

// Takes a non-const reference because Gecode marks the original while cloning. The names and their
// order never change after construction, so clones share them.
GecodeModel::GecodeModel(GecodeModel& other)
    : Gecode::Space(other), names_(other.names_), nameOrder_(other.nameOrder_) {
    // Without this update the clone would not have its own copies of the variables; any variable
    // member added to the class needs the same treatment.
    variables_.update(*this, other.variables_);
}

Gecode::Space* GecodeModel::copy() {
    // Gecode's cloning protocol: the engine owns the returned space.
    return new GecodeModel(*this);
}

// Requires every variable to be assigned, as in a space returned by the search, since val() throws
// otherwise. With no variables the text is empty.
std::string GecodeModel::solutionText() const {
    std::string text;
    for (int position : *nameOrder_) {
        if (!text.empty()) text += ", ";
        text += (*names_)[position];
        text += '=';
        text += std::to_string(variables_[position].val());
    }
    return text;
}

}  // namespace tavi::bench

/*
 * Evaluates, copies, prints and takes apart expression trees, each walk keeping its pending nodes
 * in a vector. A walk pushes the right operand before the left, so the left is popped first.
 * Evaluation and copying need both operands finished, so they push an operator a second time
 * beneath its operands and combine the two results when it comes up again. Evaluation works on
 * plain ExpValue pairs, and OpExp::evaluate wraps just the final one in a node.
 */
#include "model/expression.h"

#include <iterator>
#include <variant>
#include <vector>

#include "model/arithmetic.h"
#include "model/csp_exception.h"
#include "model/environment.h"
#include "model/expression_value.h"

namespace {

using Operator = OpExp::Operator;

// The ten operator texts, in the order of the codes.
const std::string kOperatorTexts[] = {"+", "-", "*", "=", "<", ">", "<=", ">=", "!=", "/"};

// The position in the table is the enumerator's value, so table and enum must keep the same order:
// "<=" is found at 6, which is LessEqual. A text not in the table gives Unknown, which is no error
// until the node is evaluated.
Operator decode(const std::string& op) {
    for (std::size_t k = 0; k < std::size(kOperatorTexts); ++k) {
        if (op == kOperatorTexts[k]) return static_cast<Operator>(k);
    }
    return Operator::Unknown;
}

// The cast rests on the kind tag alone, so no class but OpExp may report Kind::Operator.
const OpExp* asOp(const Exp& node) {
    return node.kind() == Exp::Kind::Operator ? static_cast<const OpExp*>(&node) : nullptr;
}

ExpValue truth(bool value) { return ExpValue{value ? 1 : 0, true}; }

// Unknown is caught here because the node still has the operator's text for the message;
// applyOperator sees only the code.
ExpValue apply(const OpExp& node, ExpValue a, ExpValue b) {
    if (node.code() == Operator::Unknown) throw VarException("Unknown operator " + node.op() + ".");
    return applyOperator(node.code(), a, b);
}

// The three known leaf kinds are read directly, so no result node is allocated for them. An
// identifier always yields a number, never a truth value.
ExpValue leafValue(const Exp& leaf, const Environment& env) {
    switch (leaf.kind()) {
    case Exp::Kind::Identifier: return ExpValue{env.valueOf(static_cast<const IdentExp&>(leaf).name()), false};
    case Exp::Kind::Integer: return ExpValue{static_cast<const IntExp&>(leaf).value(), false};
    case Exp::Kind::Truth: return truth(static_cast<const BoolExp&>(leaf).value());
    default: break;
    }
    // A leaf class of some other kind: ask it, and read the node it gives back.
    auto result = leaf.evaluate(env);
    if (result->kind() == Exp::Kind::Truth) return truth(static_cast<const BoolExp&>(*result).value());
    if (result->kind() == Exp::Kind::Integer) return ExpValue{static_cast<const IntExp&>(*result).value(), false};
    throw VarException("Expression " + leaf.toString() + " has no value.");
}

// The isTruth flag decides the node class, so a comparison gives a BoolExp and arithmetic an
// IntExp.
std::unique_ptr<Exp> node(ExpValue value) {
    if (value.isTruth) return std::make_unique<BoolExp>(value.number != 0);
    return std::make_unique<IntExp>(value.number);
}

// Visits every leaf of the tree, left to right, without recursion.
template <class Visit>
void forEachLeaf(const Exp& root, Visit visit) {
    std::vector<const Exp*> pending{&root};
    while (!pending.empty()) {
        const Exp* current = pending.back();
        pending.pop_back();
        if (const OpExp* op = asOp(*current)) {
            // Right goes in first so that left is popped first and the leaves come out in reading
            // order.
            pending.push_back(&op->right());
            pending.push_back(&op->left());
        } else {
            visit(*current);
        }
    }
}

}  // namespace

// The operands' isTruth flags are ignored: a truth value takes part as 1 or 0, so true+2 gives the
// number 3 and true=1 holds. Only the operator decides whether the result is a truth value.
ExpValue applyOperator(Operator code, ExpValue a, ExpValue b) {
    const std::int32_t x = a.number;
    const std::int32_t y = b.number;
    switch (code) {
    case Operator::Add: return ExpValue{arithmetic::add(x, y), false};
    case Operator::Subtract: return ExpValue{arithmetic::subtract(x, y), false};
    case Operator::Multiply: return ExpValue{arithmetic::multiply(x, y), false};
    case Operator::Equal: return truth(x == y);
    case Operator::Less: return truth(x < y);
    case Operator::Greater: return truth(x > y);
    case Operator::LessEqual: return truth(x <= y);
    case Operator::GreaterEqual: return truth(x >= y);
    case Operator::NotEqual: return truth(x != y);
    case Operator::Divide:
        // A zero divisor must be caught before the division, which has no defined result for it.
        if (y == 0) throw VarException("Division by zero error.");
        return ExpValue{arithmetic::divide(x, y), false};
    case Operator::Unknown: break;
    }
    throw VarException("Unknown operator.");
}

// Unknown comes after the ten operators, so its code would index past the end of the table. Both
// strings have static storage, which lets callers keep the address of the result.
const std::string& operatorText(Operator code) {
    static const std::string kNone;
    return code == Operator::Unknown ? kNone : kOperatorTexts[static_cast<std::size_t>(code)];
}

// For x-2 with x=7 the value stack goes from 7 to 7, 2 and then to 5.
ExpValue evaluateValue(const Exp& root, const Environment& env) {
    // Post-order walk: a node is applied once both operand values are on the value stack.
    struct Step {
        const Exp* node;
        bool operandsDone;
    };
    std::vector<Step> steps{{&root, false}};
    std::vector<ExpValue> values;
    while (!steps.empty()) {
        Step step = steps.back();
        steps.pop_back();
        const OpExp* op = asOp(*step.node);
        if (op == nullptr) {
            values.push_back(leafValue(*step.node, env));
        } else if (!step.operandsDone) {
            // The operator lies beneath both operands and comes back once they are evaluated. With
            // left on top, an error in the left operand is thrown before the right one is looked
            // at.
            steps.push_back({op, true});
            steps.push_back({&op->right(), false});
            steps.push_back({&op->left(), false});
        } else {
            // The right operand was evaluated last, so it is on top; taking the two in the other
            // order would turn 7-2 into 2-7. The result overwrites the left value, leaving one
            // value for the whole subtree.
            ExpValue b = values.back();
            values.pop_back();
            ExpValue a = values.back();
            values.back() = apply(*op, a, b);
        }
    }
    return values.back();
}

// Members are initialized in the order of their declaration, so op_ is filled before decode reads
// it; the parameter has been moved from by then. Both operands must be non-null, since left() and
// right() dereference them unchecked.
OpExp::OpExp(std::string op, std::unique_ptr<Exp> left, std::unique_ptr<Exp> right)
    : Exp(Kind::Operator), op_(std::move(op)), code_(decode(op_)), left_(std::move(left)), right_(std::move(right)) {}

OpExp::~OpExp() {
    // Dismantle the tree with an explicit stack: each operator node hands its operands over
    // before it dies, so no destructor recurses.
    std::vector<std::unique_ptr<Exp>> pending;
    pending.push_back(std::move(left_));
    pending.push_back(std::move(right_));
    while (!pending.empty()) {
        std::unique_ptr<Exp> current = std::move(pending.back());
        pending.pop_back();
        // The null test skips operands that were already handed over. Once its operands are moved
        // out, an operator node dies at the end of this pass, and its own destructor finds just
        // two null pointers, so destructors nest one level deep however tall the tree is.
        if (current && current->kind() == Kind::Operator) {
            auto& op = static_cast<OpExp&>(*current);
            pending.push_back(std::move(op.left_));
            pending.push_back(std::move(op.right_));
        }
    }
}

std::unique_ptr<Exp> OpExp::clone() const {
    struct Step {
        const Exp* node;
        bool operandsDone;
    };
    std::vector<Step> steps{{this, false}};
    std::vector<std::unique_ptr<Exp>> copies;
    while (!steps.empty()) {
        Step step = steps.back();
        steps.pop_back();
        const OpExp* op = asOp(*step.node);
        if (op == nullptr) {
            copies.push_back(step.node->clone());
        } else if (!step.operandsDone) {
            steps.push_back({op, true});
            steps.push_back({&op->right(), false});
            steps.push_back({&op->left(), false});
        } else {
            // The right copy was made last and is on top. The new operator node then takes the
            // slot of the left copy.
            std::unique_ptr<Exp> right = std::move(copies.back());
            copies.pop_back();
            std::unique_ptr<Exp> left = std::move(copies.back());
            copies.back() = std::make_unique<OpExp>(op->op(), std::move(left), std::move(right));
        }
    }
    // back() returns a reference, and a unique_ptr cannot be copied, so the move has to be spelled
    // out.
    return std::move(copies.back());
}

std::unique_ptr<Exp> OpExp::evaluate(const Environment& env) const { return node(evaluateValue(*this, env)); }

void OpExp::collectVariables(std::set<std::string>& names) const {
    forEachLeaf(*this, [&](const Exp& leaf) { leaf.collectVariables(names); });
}

// Counts occurrences: x+x*2 gives 2, while collectVariables gives the single name x.
int OpExp::countVariables() const {
    int count = 0;
    forEachLeaf(*this, [&](const Exp& leaf) { count += leaf.countVariables(); });
    return count;
}

// Grouping is not written, so trees of different shape can share a text: a product whose left
// operand is x+y prints as x+y*2, just like a sum.
std::string OpExp::toString() const {
    // In-order walk: an operator's text is written between its two operands.
    std::vector<std::variant<const Exp*, const std::string*>> pending{this};
    std::string text;
    while (!pending.empty()) {
        auto item = pending.back();
        pending.pop_back();
        if (auto* op = std::get_if<const std::string*>(&item)) {
            text += **op;
            continue;
        }
        const Exp* current = std::get<const Exp*>(item);
        if (const OpExp* op = asOp(*current)) {
            // Pushed in reverse of the reading order. The operator's text is kept as a pointer
            // into its node, which stays valid because the walk changes nothing.
            pending.emplace_back(&op->right());
            pending.emplace_back(&op->op());
            pending.emplace_back(&op->left());
        } else {
            text += current->toString();
        }
    }
    return text;
}

std::unique_ptr<Exp> IntExp::clone() const { return std::make_unique<IntExp>(value_); }
std::unique_ptr<Exp> IntExp::evaluate(const Environment&) const { return std::make_unique<IntExp>(value_); }
std::string IntExp::toString() const { return std::to_string(value_); }

std::unique_ptr<Exp> BoolExp::clone() const { return std::make_unique<BoolExp>(value_); }
std::unique_ptr<Exp> BoolExp::evaluate(const Environment&) const { return std::make_unique<BoolExp>(value_); }

std::unique_ptr<Exp> IdentExp::clone() const { return std::make_unique<IdentExp>(name_); }
std::unique_ptr<Exp> IdentExp::evaluate(const Environment& env) const {
    return std::make_unique<IntExp>(env.valueOf(name_));
}

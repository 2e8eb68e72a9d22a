/*
 * Turns an expression tree into a post-order array of steps and evaluates, prints or rebuilds the
 * tree from it. Because operands come before their operator, evaluating and rebuilding are single
 * forward passes with one stack of results. Printing needs the operands' boundaries, which
 * subtreeStarts works out first. The three readers expect at least one step and operators that
 * each follow two complete operands, as flatten produces them.
 */
#include "model/flat_relation.h"

#include <algorithm>
#include <string_view>
#include <variant>

#include "model/environment.h"

namespace {

using Kind = RelationStep::Kind;

// For each step, the position of the first step of the subtree it closes: an operator's right
// operand ends just before it, its left operand just before the right one begins.
std::vector<std::uint32_t> subtreeStarts(std::span<const RelationStep> steps) {
    std::vector<std::uint32_t> starts(steps.size());
    for (std::uint32_t k = 0; k < steps.size(); ++k) {
        // For x+2*y the steps are x 2 y * + and the starts are 0 1 2 1 0: the right operand of +
        // ends at step 3 and starts at 1, so the left one ends at 0.
        starts[k] = steps[k].kind == Kind::Operator ? starts[starts[k - 1] - 1] : k;
    }
    return starts;
}

}  // namespace

std::optional<FlatForm> flatten(const Exp& root) {
    // Post-order, left operand first; names are numbered once all of them are known.
    struct Step {
        const Exp* node;
        bool operandsDone;
    };
    std::vector<Step> pending{{&root, false}};
    std::vector<RelationStep> steps;
    std::vector<const std::string*> namesOfSteps;  // by step, for the name leaves
    while (!pending.empty()) {
        const Step step = pending.back();
        pending.pop_back();
        const Exp& node = *step.node;
        if (node.kind() == Exp::Kind::Operator) {
            const auto& op = static_cast<const OpExp&>(node);
            // A step keeps the operator's code but not its text, so an unknown operator could not
            // be printed or rebuilt and the tree is refused.
            if (op.code() == OpExp::Operator::Unknown) return std::nullopt;
            if (!step.operandsDone) {
                pending.push_back({&node, true});
                pending.push_back({&op.right(), false});
                pending.push_back({&op.left(), false});
                continue;
            }
            steps.push_back({Kind::Operator, op.code(), 0});
        } else if (node.kind() == Exp::Kind::Identifier) {
            const std::string& name = static_cast<const IdentExp&>(node).name();
            // Growing to the current step fills the gap since the last name with nulls, so indexes
            // here match those in steps. The list stays shorter than steps when the tree does not
            // end in a name.
            namesOfSteps.resize(steps.size() + 1, nullptr);
            namesOfSteps.back() = &name;
            steps.push_back({Kind::Name, OpExp::Operator::Unknown, 0});
        } else if (node.kind() == Exp::Kind::Integer) {
            steps.push_back({Kind::Number, OpExp::Operator::Unknown, static_cast<const IntExp&>(node).value()});
        } else if (node.kind() == Exp::Kind::Truth) {
            // The code is unused for leaves; Unknown just fills the field.
            steps.push_back({Kind::Truth, OpExp::Operator::Unknown, static_cast<const BoolExp&>(node).value() ? 1 : 0});
        } else {
            return std::nullopt;  // a node of some other kind evaluates itself
        }
    }
    // A name's position is its rank among the distinct names: found by halving in their sorted
    // list, as a walk along the packed list would make a relation of N names cost N^2.
    std::vector<std::string_view> names;
    // The views point into the strings of the tree's nodes, so the names must be packed before the
    // tree goes away.
    for (const std::string* name : namesOfSteps) {
        if (name != nullptr) names.push_back(*name);
    }
    std::sort(names.begin(), names.end());
    // unique drops only adjacent repeats, so it depends on the sort before it.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    for (std::size_t k = 0; k < namesOfSteps.size(); ++k) {
        if (namesOfSteps[k] == nullptr) continue;
        // The name is certain to be found, as the list was built from these same strings. In y+x+y
        // the sorted names are x, y, so the name steps get the operands 1, 0, 1.
        const auto at = std::lower_bound(names.begin(), names.end(), std::string_view(*namesOfSteps[k]));
        steps[k].operand = static_cast<std::int32_t>(at - names.begin());
    }
    return FlatForm{std::move(steps), NameList::pack(names)};
}

ExpValue evaluateFlat(const FlatRelation& relation, const Environment& env) {
    // Unpacked once into a vector, so that each name step can index its name directly.
    std::vector<std::string_view> names(relation.names.begin(), relation.names.end());
    std::vector<ExpValue> values;
    for (const RelationStep& step : relation.steps) {
        switch (step.kind) {
        case Kind::Number: values.push_back(ExpValue{step.operand, false}); break;
        case Kind::Truth: values.push_back(ExpValue{step.operand, true}); break;
        case Kind::Name:
            values.push_back(ExpValue{env.valueOf(std::string(names[static_cast<std::size_t>(step.operand)])), false});
            break;
        case Kind::Operator: {
            // The right operand is on top, as in evaluateValue; the result replaces the left one.
            const ExpValue b = values.back();
            values.pop_back();
            values.back() = applyOperator(step.code, values.back(), b);
            break;
        }
        }
    }
    return values.back();
}

std::string flatToString(const FlatRelation& relation) {
    // In-order walk, as the tree's own text: an operator's text between its two operands.
    const std::vector<std::string_view> names(relation.names.begin(), relation.names.end());
    const std::vector<std::uint32_t> starts = subtreeStarts(relation.steps);
    std::vector<std::variant<std::uint32_t, const std::string*>> pending{
        static_cast<std::uint32_t>(relation.steps.size() - 1)};
    std::string text;
    while (!pending.empty()) {
        const auto item = pending.back();
        pending.pop_back();
        if (const auto* op = std::get_if<const std::string*>(&item)) {
            text += **op;
            continue;
        }
        const std::uint32_t k = std::get<std::uint32_t>(item);
        const RelationStep& step = relation.steps[k];
        switch (step.kind) {
        case Kind::Number: text += std::to_string(step.operand); break;
        case Kind::Truth: text += step.operand != 0 ? "true" : "false"; break;
        case Kind::Name: text += names[static_cast<std::size_t>(step.operand)]; break;
        case Kind::Operator:
            // Pushed right, text, left, to be popped in reading order. The right operand's root is
            // the step just before the operator, and the left operand's root is the step before
            // the right operand's first one. Both are found without searching.
            pending.emplace_back(k - 1);
            pending.emplace_back(&operatorText(step.code));
            pending.emplace_back(starts[k - 1] - 1);
            break;
        }
    }
    return text;
}

std::unique_ptr<Exp> flatToTree(const FlatRelation& relation) {
    const std::vector<std::string_view> names(relation.names.begin(), relation.names.end());
    std::vector<std::unique_ptr<Exp>> built;
    for (const RelationStep& step : relation.steps) {
        switch (step.kind) {
        case Kind::Number: built.push_back(std::make_unique<IntExp>(step.operand)); break;
        case Kind::Truth: built.push_back(std::make_unique<BoolExp>(step.operand != 0)); break;
        case Kind::Name:
            // The node gets its own copy of the name, so the tree does not depend on the storage
            // behind the relation.
            built.push_back(std::make_unique<IdentExp>(std::string(names[static_cast<std::size_t>(step.operand)])));
            break;
        case Kind::Operator: {
            std::unique_ptr<Exp> right = std::move(built.back());
            built.pop_back();
            // The left operand is moved out of its slot into the new node, which then takes that
            // slot, so one finished subtree remains.
            built.back() = std::make_unique<OpExp>(operatorText(step.code), std::move(built.back()), std::move(right));
            break;
        }
        }
    }
    return std::move(built.back());
}

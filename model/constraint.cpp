#include "model/constraint.h"

#include "model/expression_value.h"

Constraint::Constraint(std::unique_ptr<Exp> relation) : relation_(std::move(relation)) {
    relation_->collectVariables(variableNames_);
}

Constraint::Constraint(const Constraint& other)
    : relation_(other.relation_->clone()), variableNames_(other.variableNames_) {}

bool Constraint::isSatisfied(const Environment& env) const {
    return evaluateValue(*relation_, env).number != 0;
}

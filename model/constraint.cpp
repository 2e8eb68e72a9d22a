#include "model/constraint.h"

#include <set>

#include "model/expression_value.h"

Constraint::Constraint(std::unique_ptr<Exp> relation) {
    auto body = std::make_shared<Body>();
    if (std::optional<FlatRelation> flat = flatten(*relation)) {
        body->relation = std::move(*flat);
        body->isFlat = true;
    } else {
        std::set<std::string> names;
        relation->collectVariables(names);
        body->relation.names = NameList(names);
        std::call_once(body->treeBuilt, [] {});  // nothing left to build
        body->tree = std::move(relation);
    }
    body_ = std::move(body);
}

std::string Constraint::toString() const {
    return body_->isFlat ? flatToString(body_->relation) : body_->tree->toString();
}

bool Constraint::isSatisfied(const Environment& env) const {
    const ExpValue value = body_->isFlat ? evaluateFlat(body_->relation, env) : evaluateValue(*body_->tree, env);
    return value.number != 0;
}

const Exp& Constraint::relation() const {
    std::call_once(body_->treeBuilt, [this] { body_->tree = flatToTree(body_->relation); });
    return *body_->tree;
}

#pragma once
// One relation of a problem with the set of variable names it mentions.
//
// A relation of the language's own nodes is kept flat (eight bytes a node) and its names
// packed into one string; copies of a constraint share that immutable body, so a copy of a
// problem with millions of constraints costs little more than their pointers. The expression
// tree is rebuilt only for a caller that asks for it.

#include <memory>
#include <mutex>
#include <string>

#include "model/expression.h"
#include "model/flat_relation.h"
#include "model/name_list.h"

class Environment;

class Constraint {
public:
    // Takes the relation; collects its identifier names once.
    explicit Constraint(std::unique_ptr<Exp> relation);
    Constraint(const Constraint& other) = default;  // shares the body
    Constraint& operator=(const Constraint&) = delete;

    std::string toString() const;
    // Does the relation hold under env? Passes on evaluation errors (unbound name, division by zero).
    bool isSatisfied(const Environment& env) const;

    // The relation as a tree (built on the first call when the relation is kept flat).
    const Exp& relation() const;
    // The flat form; null for a relation with nodes of other kinds, kept as the tree it came as.
    const FlatRelation* flat() const { return body_->isFlat ? &body_->relation : nullptr; }
    // Ascending byte order.
    const NameList& variableNames() const { return body_->relation.names; }

private:
    struct Body {
        FlatRelation relation;  // without steps when the relation is kept as a tree
        bool isFlat = false;
        mutable std::once_flag treeBuilt;
        mutable std::unique_ptr<Exp> tree;  // the relation as given when it is not flat
    };
    std::shared_ptr<const Body> body_;
};

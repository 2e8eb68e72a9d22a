#pragma once
// One relation of a problem with the set of variable names it mentions.
//
// A relation of the language's own nodes is kept flat (eight bytes a node), its names packed
// after it in the same block; copies of a constraint share that immutable body, so a copy of a
// problem with millions of constraints costs little more than their pointers. The expression
// tree is rebuilt only for a caller that asks for it.

#include <memory>
#include <mutex>
#include <optional>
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
    // The flat form, valid as long as the constraint; nothing for a relation with nodes of
    // other kinds, kept as the tree it came as.
    std::optional<FlatRelation> flat() const;
    // Ascending byte order.
    const NameList& variableNames() const { return body_->names; }

private:
    // Millions of constraints each have one: kept to a heap block of 64 bytes besides its storage.
    struct Body {
        std::unique_ptr<std::byte[]> storage;  // the steps, then the packed names
        NameList names;
        std::uint32_t stepCount = 0;  // 0: the relation is kept as the tree
        mutable std::once_flag treeBuilt;
        mutable std::unique_ptr<Exp> tree;  // the relation as given when it is not flat
    };
    std::shared_ptr<const Body> body_;
};

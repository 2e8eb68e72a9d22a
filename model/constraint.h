#pragma once
// One relation of a problem with the set of variable names it mentions.
//
// The relation lives in a RelationStore that the constraint shares: kept flat (eight bytes a
// node) with its names packed after it, or as the tree it came as when it has nodes of other
// kinds. A constraint is a view of it, so copies of a constraint, and of a problem with millions
// of them, cost 32 bytes each. The expression tree of a flat relation is built only for a caller
// that asks for it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "model/expression.h"
#include "model/flat_relation.h"
#include "model/name_list.h"
#include "model/relation_store.h"

class Environment;

class Constraint {
public:
    // Takes the relation; collects its identifier names once. Kept in a store of its own.
    explicit Constraint(std::unique_ptr<Exp> relation);
    // The same, kept in store (a problem's, shared by its constraints).
    Constraint(std::unique_ptr<Exp> relation, std::shared_ptr<RelationStore> store);
    Constraint(const Constraint& other) = default;  // shares the relation
    Constraint(Constraint&& other) noexcept = default;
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
    NameList variableNames() const {
        const char* names = reinterpret_cast<const char*>(at_) + std::size_t{stepCount_} * sizeof(RelationStep);
        return NameList(std::string_view(names, nameBytes_));
    }

private:
    std::shared_ptr<const RelationStore> store_;
    const std::byte* at_ = nullptr;  // in store_: the steps, then the packed names
    std::uint32_t stepCount_ = 0;    // 0: the relation is kept as the tree
    std::uint32_t nameBytes_ = 0;
};

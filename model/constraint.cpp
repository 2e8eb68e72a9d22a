/*
 * Places one relation in a shared store, then prints and evaluates it from there. Flattening is
 * tried first, and a relation it cannot take is stored as a tree. A stepCount_ of 0 marks the tree
 * form, so flat() decides which path the other methods take. Holding store_ keeps the memory
 * behind at_ alive.
 */
#include "model/constraint.h"

#include <set>

#include "model/expression_value.h"

Constraint::Constraint(std::unique_ptr<Exp> relation) : Constraint(std::move(relation), std::make_shared<RelationStore>()) {}

Constraint::Constraint(std::unique_ptr<Exp> relation, std::shared_ptr<RelationStore> store) {
    if (std::optional<FlatForm> form = flatten(*relation)) {
        at_ = store->add(form->steps, form->packedNames);
        stepCount_ = static_cast<std::uint32_t>(form->steps.size());
        nameBytes_ = static_cast<std::uint32_t>(form->packedNames.size());
    } else {
        // The set drops repeated names and yields them in the ascending byte order that
        // variableNames() promises.
        std::set<std::string> names;
        relation->collectVariables(names);
        const std::string packed = NameList::pack(names);
        at_ = store->addTree(std::move(relation), packed);
        nameBytes_ = static_cast<std::uint32_t>(packed.size());
    }
    // The pointer is moved last because both branches above still add to the store through it.
    store_ = std::move(store);
}

std::optional<FlatRelation> Constraint::flat() const {
    if (stepCount_ == 0) return std::nullopt;
    return FlatRelation{std::span<const RelationStep>(reinterpret_cast<const RelationStep*>(at_), stepCount_), variableNames()};
}

std::string Constraint::toString() const {
    if (const std::optional<FlatRelation> relation = flat()) return flatToString(*relation);
    return RelationStore::keptTree(at_).toString();
}

bool Constraint::isSatisfied(const Environment& env) const {
    const std::optional<FlatRelation> relation = flat();
    const ExpValue value = relation ? evaluateFlat(*relation, env) : evaluateValue(RelationStore::keptTree(at_), env);
    return value.number != 0;
}

const Exp& Constraint::relation() const {
    if (const std::optional<FlatRelation> relation = flat()) return store_->treeOf(*relation);
    return RelationStore::keptTree(at_);
}

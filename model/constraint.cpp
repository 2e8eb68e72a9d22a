#include "model/constraint.h"

#include <cstring>
#include <set>

#include "model/expression_value.h"

namespace {

// One block: the steps, then the packed names.
std::unique_ptr<std::byte[]> storeTogether(const std::vector<RelationStep>& steps, const std::string& packedNames) {
    const std::size_t stepBytes = steps.size() * sizeof(RelationStep);
    auto storage = std::make_unique<std::byte[]>(stepBytes + packedNames.size());
    // An empty part has no data to copy from (and memcpy must not be given a null source).
    if (stepBytes != 0) std::memcpy(storage.get(), steps.data(), stepBytes);
    if (!packedNames.empty()) std::memcpy(storage.get() + stepBytes, packedNames.data(), packedNames.size());
    return storage;
}

}  // namespace

Constraint::Constraint(std::unique_ptr<Exp> relation) {
    auto body = std::make_shared<Body>();
    FlatForm form;
    if (std::optional<FlatForm> flat = flatten(*relation)) {
        form = std::move(*flat);
    } else {
        std::set<std::string> names;
        relation->collectVariables(names);
        form.packedNames = NameList::pack(names);
        std::call_once(body->treeBuilt, [] {});  // nothing left to build
        body->tree = std::move(relation);
    }
    body->storage = storeTogether(form.steps, form.packedNames);
    body->stepCount = static_cast<std::uint32_t>(form.steps.size());
    const std::size_t stepBytes = form.steps.size() * sizeof(RelationStep);
    body->names = NameList(std::string_view(reinterpret_cast<const char*>(body->storage.get()) + stepBytes, form.packedNames.size()));
    body_ = std::move(body);
}

std::optional<FlatRelation> Constraint::flat() const {
    if (body_->stepCount == 0) return std::nullopt;
    return FlatRelation{std::span<const RelationStep>(reinterpret_cast<const RelationStep*>(body_->storage.get()), body_->stepCount),
                        body_->names};
}

std::string Constraint::toString() const {
    if (const std::optional<FlatRelation> relation = flat()) return flatToString(*relation);
    return body_->tree->toString();
}

bool Constraint::isSatisfied(const Environment& env) const {
    const std::optional<FlatRelation> relation = flat();
    const ExpValue value = relation ? evaluateFlat(*relation, env) : evaluateValue(*body_->tree, env);
    return value.number != 0;
}

const Exp& Constraint::relation() const {
    std::call_once(body_->treeBuilt, [this] { body_->tree = flatToTree(*flat()); });
    return *body_->tree;
}

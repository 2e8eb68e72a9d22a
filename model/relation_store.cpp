#include "model/relation_store.h"

#include <algorithm>
#include <cstring>

namespace {

// Blocks double from a small one, so a small problem stays small, up to a size at which the
// allocator's bytes for a block are nothing beside its contents.
constexpr std::size_t kFirstBlock = 256;
constexpr std::size_t kLargestBlock = std::size_t{1} << 20;

}  // namespace

std::byte* RelationStore::room(std::size_t bytes, std::size_t alignment) {
    std::size_t at = (used_ + alignment - 1) / alignment * alignment;
    if (blocks_.empty() || at + bytes > capacity_) {
        const std::size_t next = blocks_.empty() ? kFirstBlock : std::min(capacity_ * 2, kLargestBlock);
        capacity_ = std::max(next, bytes);
        blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(capacity_));
        at = 0;
    }
    used_ = at + bytes;
    return blocks_.back().get() + at;
}

const std::byte* RelationStore::add(std::span<const RelationStep> steps, std::string_view packedNames) {
    const std::size_t stepBytes = steps.size_bytes();
    std::byte* at = room(stepBytes + packedNames.size(), alignof(RelationStep));
    // An empty part has no data to copy from (and memcpy must not be given a null source).
    if (stepBytes != 0) std::memcpy(at, steps.data(), stepBytes);
    if (!packedNames.empty()) std::memcpy(at + stepBytes, packedNames.data(), packedNames.size());
    return at;
}

const std::byte* RelationStore::addTree(std::unique_ptr<Exp> tree, std::string_view packedNames) {
    // The tree's address goes just before the names, where keptTree finds it.
    const Exp* kept = tree.get();
    kept_.push_back(std::move(tree));
    std::byte* at = room(sizeof kept + packedNames.size(), alignof(const Exp*)) + sizeof kept;
    std::memcpy(at - sizeof kept, &kept, sizeof kept);
    if (!packedNames.empty()) std::memcpy(at, packedNames.data(), packedNames.size());
    return at;
}

const Exp& RelationStore::keptTree(const std::byte* names) {
    const Exp* kept = nullptr;
    std::memcpy(&kept, names - sizeof kept, sizeof kept);
    return *kept;
}

const Exp& RelationStore::treeOf(const FlatRelation& relation) const {
    const std::lock_guard<std::mutex> lock(treesMade_);
    std::unique_ptr<Exp>& tree = made_[relation.steps.data()];
    if (!tree) tree = flatToTree(relation);
    return *tree;
}

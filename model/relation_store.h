#pragma once
// The relations of a problem's constraints, one after another in blocks that never move: each
// flat relation's steps followed by its packed names, and the trees of relations kept as trees.
// A constraint is a view of its relation here and shares the store, so a problem with millions
// of constraints holds no heap block for each, and a copy of a problem shares them all.

#include <cstddef>
#include <memory>
#include <mutex>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/expression.h"
#include "model/flat_relation.h"

class RelationStore {
public:
    RelationStore() = default;
    RelationStore(const RelationStore&) = delete;
    RelationStore& operator=(const RelationStore&) = delete;

    // Copies steps, then packedNames; returns where the steps start (aligned for them).
    const std::byte* add(std::span<const RelationStep> steps, std::string_view packedNames);
    // Keeps tree; returns where its packed names are copied.
    const std::byte* addTree(std::unique_ptr<Exp> tree, std::string_view packedNames);
    // The tree kept by addTree at names.
    static const Exp& keptTree(const std::byte* names);
    // The tree of a flat relation, made on the first call for it (by any thread).
    const Exp& treeOf(const FlatRelation& relation) const;

private:
    // Room for bytes at a multiple of alignment.
    std::byte* room(std::size_t bytes, std::size_t alignment);

    std::vector<std::unique_ptr<std::byte[]>> blocks_;
    std::size_t used_ = 0;      // in the last block
    std::size_t capacity_ = 0;  // of the last block
    std::vector<std::unique_ptr<Exp>> kept_;
    mutable std::mutex treesMade_;
    mutable std::unordered_map<const RelationStep*, std::unique_ptr<Exp>> made_;
};

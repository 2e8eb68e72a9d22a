#pragma once
// Why values went, read off a search tree recorded with reasons: along the path from the root
// to a node, each removal with the constraint that made it and the node whose propagation it
// was, holding only the values the domain still had then.

#include <cstdint>
#include <vector>

#include "search/search_tree.h"

struct ExplainedRemoval {
    std::uint32_t node;        // whose propagation: the root (0) for the passes before the first node
    std::uint32_t variable;    // position
    std::uint32_t remover;     // as SearchTree::removersOf: a constraint, a group, or kNoConstraint
    CompoundDomain values;     // never empty
};

// Every removal along the path to index (a pending node: to its parent), in the order the
// search made them, root first.
std::vector<ExplainedRemoval> removalsAlongPath(const SearchTree& tree, std::uint32_t index);

// Those of one variable: for a wipe-out, the chain that emptied it.
std::vector<ExplainedRemoval> removalsOfVariable(const std::vector<ExplainedRemoval>& removals,
                                                 std::uint32_t variable);

// The constraints the removals name, alone or in groups, each once, in the order they first
// removed a value.
std::vector<std::uint32_t> constraintsNamed(const SearchTree& tree, const std::vector<ExplainedRemoval>& removals);

// Whether the remover is the constraint or a group that holds it.
bool removerHolds(const SearchTree& tree, std::uint32_t remover, std::uint32_t constraint);

#pragma once
// The search tree command: solves as the solve command does, recording the tree of the search
// up to a bound on its nodes, where the search is stopped.

#include <cstdint>
#include <memory>
#include <string>

#include "commands/problem_commands.h"
#include "search/search_tree.h"

struct SearchTreeOutcome {
    // Stopped when the bound ended the search or the caller's stop did; the tree says which.
    SolveOutcome solve;
    SearchTree tree;
};

SearchTreeOutcome recordSearchTree(const std::string& editorText, const SolveSettings& settings,
                                   const CommandControl& control, std::uint64_t nodeBound);

// The settings in the catalog's words, e.g. "Forward Checking, First Fail, Growing Order";
// the propagation algorithm is left out of a backtracking search.
std::string settingsDescription(const SolveSettings& settings);

// The problem of editorText with the domains a recorded node's assignment was made on, the
// variables assigned above it assigned: where a replay of that node's propagation starts.
// Null when the text no longer reads as the tree's problem.
std::unique_ptr<CSP> problemBeforeNode(const std::string& editorText, const SearchTree& tree, std::uint32_t node);

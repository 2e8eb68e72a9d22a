#pragma once
// The search tree dealt out as subtrees that separate runs explore, on other machines perhaps,
// and whose results put together in search order are those of the search in one run.
//
// A pass over the top of the tree cuts it at a depth: each node there, and each leaf above it,
// roots one subtree, listed in search order. The pass deepens until there are enough subtrees
// or the tree ends above the cut; it depends only on the problem and its strategies, so every
// run that makes it gets the same list. Exploring a subtree replays the labels of its path (not
// counted) and counts what lies below; the one-run counts are then those of the pass up to the
// subtree's root, plus those of the subtrees before it, plus its own.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/compound_domain.h"
#include "search/search_statistics.h"

class CSP;
class SearchRun;
struct SearchControl;

struct SubtreeLabel {
    std::uint32_t position;
    std::int32_t value;
};

// One subtree: the path from the root to its node, and the pass's counts on reaching it.
struct SubtreeRoot {
    std::vector<SubtreeLabel> path;
    SearchStatistics reached;
};

// The top of the tree, cut into subtrees.
struct SearchFrontier {
    std::vector<SubtreeRoot> subtrees;  // in search order
    SearchStatistics counts;            // of the whole pass over the top
    // The pass met an error after the subtrees listed: the search in one run meets it there.
    std::optional<std::string> error;
};

class SubtreeSearch {
public:
    // A run over problem, whose strategies are set, brought to where every search starts (the
    // pre-pass of its propagation algorithm done). Throws VarException where that pass fails.
    SubtreeSearch(CSP& problem, SearchControl& control, bool withPropagation);
    SubtreeSearch(const SubtreeSearch&) = delete;
    SubtreeSearch& operator=(const SubtreeSearch&) = delete;
    ~SubtreeSearch();

    // Cuts the tree into at least `wanted` subtrees where it has that many. The control's
    // statistics hold the pass's counts afterwards.
    SearchFrontier frontier(std::size_t wanted);

    // Explores one subtree: its solutions go to the control's sink, and the control's
    // statistics count the subtree alone. Returns true when the problem's solution limit was
    // reached (counted over every subtree this object explored). Throws VarException and
    // SearchStopped as the search does.
    bool explore(const SubtreeRoot& subtree);

private:
    // Every domain as after the pre-pass, where each pass and each subtree starts.
    void restoreBase();

    CSP& problem_;
    SearchControl& control_;
    const bool withPropagation_;
    std::unique_ptr<SearchRun> run_;
    std::vector<CompoundDomain> base_;
};

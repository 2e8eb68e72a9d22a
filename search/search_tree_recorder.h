#pragma once
// Records the tree of a search as its observer. Memory is bounded: past the node bound (or
// a bound on the removals kept) the recording stops and says so; the search is then either
// stopped there or left to go on unrecorded, as the caller chooses.

#include <cstdint>
#include <vector>

#include "search/search_observer.h"
#include "search/search_tree.h"

class SearchTreeRecorder final : public SearchObserver {
public:
    static constexpr std::uint64_t kDefaultNodeBound = 200000;
    // Removal ranges kept at most (12 bytes each); reached only by huge domains pruned value
    // by value.
    static constexpr std::uint64_t kRemovalBound = 8u << 20;

    enum class AtBound { StopSearch, LetSearchGoOn };

    explicit SearchTreeRecorder(std::uint64_t nodeBound = kDefaultNodeBound, AtBound atBound = AtBound::StopSearch);

    // Ends the recording, however the search ended, and hands over the tree. Nodes still open
    // are marked so, and the values not yet tried at each level in force become pending nodes.
    SearchTree finish();
    // The search was stopped from outside before the recording reached a bound of its own:
    // the tree says so. Called before finish.
    void searchStopped();

    // ---- SearchObserver ----
    void onBegin(const CSP& problem) override;
    void onNode(std::uint32_t position, std::int32_t value, std::size_t depth) override;
    void onRemoval(const Variable& variable, std::int32_t low, std::int32_t high) override;
    void onCheckFailed(std::uint32_t constraint) override;
    void onWipeOut() override;
    void onSolution(bool limitReached) override;
    void onBacktrack() override;

private:
    void stopRecording(TreeTruncation why);
    // A node entered after the recording stopped, when the search goes on: its value is tried
    // at its parent, and the recorded levels below that parent are left.
    void followUnrecorded(std::int32_t value, std::size_t depth);
    void addPendingNodes();
    void countOutcomes();

    SearchTree tree_;
    std::uint64_t nodeBound_;
    AtBound atBound_;
    const CSP* problem_ = nullptr;   // during the search only
    bool recording_ = true;
    bool receiving_ = true;          // removals belong to the top of the path
    std::vector<std::uint32_t> path_;  // the nodes in force, root first
    std::uint32_t firstEmptied_ = kNoTreeNode;  // of the top node's propagation
    // The node the bound refused, whose value is still to try at its parent.
    std::uint32_t refusedVariable_ = kNoTreeNode;
    std::uint32_t refusedDepth_ = 0;
    // Once the recording has stopped and the search goes on: how many levels of path_ the
    // search is still in (the others it has finished), its depth now, and the values tried,
    // unrecorded, at each level still in.
    bool following_ = false;
    std::size_t levelsInForce_ = 0;
    std::size_t depthNow_ = 0;
    std::vector<CompoundDomain> triedUnrecorded_;
};

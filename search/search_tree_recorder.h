#pragma once
// Records the tree of a search as its observer. Memory is bounded: past the node bound (or
// a bound on the removals kept) the recording stops and says so; the search is then either
// stopped there or left to go on unrecorded, as the caller chooses.
//
// Kept with reasons, each removal also holds the constraint whose revision made it, and a
// wipe-out the constraint that emptied the domain: what the panel says of why a value went.

#include <cstdint>
#include <vector>

#include "search/search_observer.h"
#include "search/search_tree.h"

class SearchTreeRecorder final : public SearchObserver {
public:
    static constexpr std::uint64_t kDefaultNodeBound = 200000;
    // Bytes the removal ranges may take: 12 a range (the variable and the two ends), 16 with
    // reasons (the remover too), so 8 Mi ranges, or 6 Mi with reasons, less 4 bytes for each
    // constraint of a group that removed values together and 4 for the group. Reached only by
    // huge domains pruned value by value.
    static constexpr std::uint64_t kRemovalBytes = std::uint64_t{96} << 20;
    static constexpr std::uint64_t kBytesPerRemoval = sizeof(TreeRemoval);
    static constexpr std::uint64_t kBytesPerReasonedRemoval = sizeof(TreeRemoval) + sizeof(std::uint32_t);

    enum class AtBound { StopSearch, LetSearchGoOn };
    enum class Reasons { Keep, Skip };

    explicit SearchTreeRecorder(std::uint64_t nodeBound = kDefaultNodeBound, AtBound atBound = AtBound::StopSearch,
                                Reasons reasons = Reasons::Keep, std::uint64_t removalBytes = kRemovalBytes);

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
    bool wantsReasons() const override { return tree_.keepsReasons_; }
    void onRevision(std::uint32_t constraint, std::uint32_t position) override;
    void onJoinedRevision(std::uint32_t constraint, std::uint32_t position) override;

private:
    // Keeps the text of a constraint the tree names, once.
    void nameConstraint(std::uint32_t constraint);
    // Keeps the group of the revision under way, now that it removes a value.
    void keepJoinedGroup();
    // Past the bytes allowed once one more range is kept.
    bool removalsFull() const;
    void stopRecording(TreeTruncation why);
    // A node entered after the recording stopped, when the search goes on: its value is tried
    // at its parent, and the recorded levels below that parent are left.
    void followUnrecorded(std::int32_t value, std::size_t depth);
    void addPendingNodes();
    void countOutcomes();

    SearchTree tree_;
    std::uint64_t nodeBound_;
    AtBound atBound_;
    std::uint64_t removalBytes_;
    std::uint64_t bytesPerRemoval_;
    const CSP* problem_ = nullptr;   // during the search only
    bool recording_ = true;
    bool receiving_ = true;          // removals belong to the top of the path
    std::vector<std::uint32_t> path_;  // the nodes in force, root first
    std::uint32_t firstEmptied_ = kNoTreeNode;  // of the top node's propagation
    std::uint32_t emptiedBy_ = kNoConstraint;   // the constraint that emptied it
    std::uint32_t revising_ = kNoConstraint;    // the remover of the revision under way
    std::vector<std::uint32_t> joining_;        // a group told, not yet kept
    std::size_t groupsAtNode_ = 0;              // the groups kept before the top node
    std::vector<std::uint8_t> named_;           // by constraint: its text is kept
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

/*
 * Builds a preorder record of a search from the events it reports. path_ holds the node in force
 * at each level: onNode appends a node and pushes it, removals and outcomes go to the top,
 * onBacktrack pops it. Once a bound is met no more is recorded; the search is stopped by an
 * exception, or just its depths and tried values are followed. finish then settles sizes, open
 * nodes, pending nodes and counts, in that order, and moves the tree out, so it comes last and
 * once.
 */
#include "search/search_tree_recorder.h"

#include <algorithm>
#include <optional>

#include "model/csp.h"
#include "search/search_control.h"

SearchTreeRecorder::SearchTreeRecorder(std::uint64_t nodeBound, AtBound atBound, Reasons reasons,
                                       std::uint64_t removalBytes)
    : nodeBound_(nodeBound),
      atBound_(atBound),
      removalBytes_(removalBytes),
      bytesPerRemoval_(reasons == Reasons::Keep ? kBytesPerReasonedRemoval : kBytesPerRemoval) {
    tree_.nodeBound_ = nodeBound;
    tree_.keepsReasons_ = reasons == Reasons::Keep;
    tree_.nodes_.emplace_back();  // the root
    tree_.enteredEnd_ = 1;
    path_.push_back(0);
}

void SearchTreeRecorder::onBegin(const CSP& problem) {
    problem_ = &problem;
    tree_.names_.clear();
    tree_.declared_.clear();
    named_.assign(problem.constraints->size(), 0);
    for (const auto& variable : *problem.variables) {
        tree_.names_.push_back(variable->getName());
        tree_.declared_.push_back(variable->domain());
        // A domain empty as declared fails the root, if nothing else does first.
        if (variable->domain().isEmpty() && firstEmptied_ == kNoTreeNode) firstEmptied_ = variable->position();
    }
}

// path_ is frozen from here on, and levelsInForce_ tells how much of it still counts when the
// search goes on. A node to be dropped must therefore be popped before this is called.
void SearchTreeRecorder::stopRecording(TreeTruncation why) {
    recording_ = false;
    tree_.truncation_ = why;
    if (atBound_ == AtBound::LetSearchGoOn) {
        following_ = true;
        levelsInForce_ = path_.size();
        depthNow_ = path_.size() - 1;
        triedUnrecorded_.assign(path_.size(), CompoundDomain());
    }
}

// A node at depth d has its parent at level d - 1 and replaces the recorded levels from d down.
// With 4 levels in force, a node at depth 2 adds its value at level 1 and leaves 2 in force; one
// at depth 3 after it adds nothing, as its parent is unrecorded.
void SearchTreeRecorder::followUnrecorded(std::int32_t value, std::size_t depth) {
    if (depth == 0) return;
    if (depth - 1 < levelsInForce_) triedUnrecorded_[depth - 1].addValue(value);
    levelsInForce_ = std::min(levelsInForce_, depth);
    depthNow_ = depth;
}

void SearchTreeRecorder::searchStopped() {
    if (recording_) stopRecording(TreeTruncation::Stopped);
}

void SearchTreeRecorder::onNode(std::uint32_t position, std::int32_t value, std::size_t depth) {
    if (!recording_) {
        if (following_) followUnrecorded(value, depth);
        return;
    }
    if (depth < path_.size()) path_.resize(depth);  // the search's levels are the truth
    // A depth beyond the path means that the parent itself is not recorded, so the node has
    // nowhere to hang and is refused like one past the bound.
    if (tree_.nodeCount() >= nodeBound_ || depth > path_.size()) {
        refusedVariable_ = position;
        refusedDepth_ = static_cast<std::uint32_t>(depth);
        stopRecording(TreeTruncation::NodeBound);
        if (atBound_ == AtBound::StopSearch) throw SearchStopped(StopCause::Request);
        followUnrecorded(value, depth);  // the search tries it, unrecorded
        return;
    }
    SearchTreeNode node;
    node.parent = path_.back();
    node.depth = static_cast<std::uint32_t>(depth);
    node.variable = position;
    node.value = value;
    node.firstRemoval = static_cast<std::uint32_t>(tree_.removals_.size());
    const auto index = static_cast<std::uint32_t>(tree_.nodes_.size());
    tree_.nodes_.push_back(node);
    tree_.enteredEnd_ = index + 1;
    path_.push_back(index);
    receiving_ = true;
    firstEmptied_ = kNoTreeNode;
    emptiedBy_ = kNoConstraint;
    revising_ = kNoConstraint;
    joining_.clear();
    groupsAtNode_ = tree_.joinedStarts_.size();
}

void SearchTreeRecorder::onRevision(std::uint32_t constraint, std::uint32_t /*position*/) {
    revising_ = constraint;
    joining_.clear();
}

// The first constraint to join brings the one under way along: onRevision(4) then
// onJoinedRevision(7) gives 4, 7. Once the group has removed a value it is closed, and later joins
// to it are ignored.
void SearchTreeRecorder::onJoinedRevision(std::uint32_t constraint, std::uint32_t /*position*/) {
    if (joining_.empty()) {
        if (revising_ == kNoConstraint || (revising_ & kJoinedRemover) != 0) return;  // no first to join
        joining_.push_back(revising_);
    }
    joining_.push_back(constraint);
}

// A group is stored at its first removal, so one that removes nothing leaves no trace. With 2
// groups of 5 constraints in all, keeping 4, 7 adds the start 5 and makes revising_ group 2 with
// the kJoinedRemover bit; joining_ is then empty, so further removals of the revision reuse that
// group.
void SearchTreeRecorder::keepJoinedGroup() {
    if (joining_.empty()) return;
    tree_.joinedStarts_.push_back(static_cast<std::uint32_t>(tree_.joined_.size()));
    tree_.joined_.insert(tree_.joined_.end(), joining_.begin(), joining_.end());
    for (const std::uint32_t constraint : joining_) nameConstraint(constraint);
    joining_.clear();
    revising_ = kJoinedRemover | static_cast<std::uint32_t>(tree_.joinedStarts_.size() - 1);
}

// The + 1 is the range about to be kept, and a total equal to the limit still fits: at 12 bytes a
// range and no groups, 48 bytes take 4 ranges and the fifth, needing 60, does not fit.
bool SearchTreeRecorder::removalsFull() const {
    const std::uint64_t groups = (tree_.joined_.size() + tree_.joinedStarts_.size()) * sizeof(std::uint32_t);
    return (tree_.removals_.size() + 1) * bytesPerRemoval_ + groups > removalBytes_;
}

void SearchTreeRecorder::nameConstraint(std::uint32_t constraint) {
    if (problem_ == nullptr || constraint >= named_.size() || named_[constraint]) return;
    named_[constraint] = 1;
    tree_.constraintTexts_.emplace(constraint, (*problem_->constraints)[constraint]->toString());
}

void SearchTreeRecorder::onRemoval(const Variable& variable, std::int32_t low, std::int32_t high) {
    if (!recording_ || !receiving_) return;
    const std::uint32_t position = variable.position();
    const bool reasons = tree_.keepsReasons_;
    // Has to come before revising_ is read: it turns a waiting group into the remover that
    // emptiedBy_, the merge test and removers_ use.
    if (reasons) keepJoinedGroup();
    if (variable.domain().isEmpty() && firstEmptied_ == kNoTreeNode) {
        firstEmptied_ = position;
        emptiedBy_ = reasons ? revising_ : kNoConstraint;
    }
    std::vector<TreeRemoval>& removals = tree_.removals_;
    // Values removed one after another from one variable, by one constraint, are kept as one range.
    if (removals.size() > tree_.nodes_.back().firstRemoval) {
        TreeRemoval& last = removals.back();
        // Widened to 64 bits, as high + 1 would overflow at the largest value. A range grows
        // upwards only: 3 then 4 becomes 3 to 4, while 2 after that starts a new range.
        if (last.variable == position && static_cast<std::int64_t>(last.high) + 1 == low &&
            (!reasons || tree_.removers_.back() == revising_)) {
            last.high = high;
            return;
        }
    }
    if (removalsFull()) {
        // The node whose removals are cut short cannot show its domains: it is not kept.
        std::optional<std::int32_t> cutValue;
        if (path_.size() > 1) {
            const std::uint32_t cut = path_.back();
            cutValue = tree_.nodes_[cut].value;
            removals.resize(tree_.nodes_[cut].firstRemoval);
            if (reasons) tree_.removers_.resize(removals.size());
            if (groupsAtNode_ < tree_.joinedStarts_.size()) {
                // Reads the start before the next line drops it: with starts 0, 2, 5 and
                // groupsAtNode_ 1, joined_ shrinks to 2 entries and one group stays.
                tree_.joined_.resize(tree_.joinedStarts_[groupsAtNode_]);
                tree_.joinedStarts_.resize(groupsAtNode_);
            }
            tree_.nodes_.pop_back();
            tree_.enteredEnd_ = cut;
            path_.pop_back();
        }
        stopRecording(TreeTruncation::RemovalBound);
        if (atBound_ == AtBound::StopSearch) throw SearchStopped(StopCause::Request);
        // After the pop, path_.size() is the depth the cut node had: cut at depth 2, it leaves a
        // path of 2, and its value counts as tried at level 1.
        if (cutValue) followUnrecorded(*cutValue, path_.size());  // tried, now unrecorded
        return;
    }
    removals.push_back(TreeRemoval{position, low, high});
    if (reasons) {
        tree_.removers_.push_back(revising_);
        // A group's constraints were named as it was kept.
        if ((revising_ & kJoinedRemover) == 0) nameConstraint(revising_);
    }
}

void SearchTreeRecorder::onCheckFailed(std::uint32_t constraint) {
    if (!recording_) return;
    SearchTreeNode& node = tree_.nodes_[path_.back()];
    node.outcome = NodeOutcome::Failure;
    node.cause = FailureCause::Check;
    node.causeIndex = constraint;
    nameConstraint(constraint);
}

// causeIndex is read according to cause: a variable's position here, a constraint in
// onCheckFailed. The removal that emptied the domain must have been reported before, as onRemoval
// notes it.
void SearchTreeRecorder::onWipeOut() {
    if (!recording_) return;
    SearchTreeNode& node = tree_.nodes_[path_.back()];
    node.outcome = NodeOutcome::Failure;
    node.cause = FailureCause::WipeOut;
    node.causeIndex = firstEmptied_;
    node.emptiedBy = emptiedBy_;
}

void SearchTreeRecorder::onSolution(bool limitReached) {
    if (!recording_) return;
    SearchTreeNode& node = tree_.nodes_[path_.back()];
    node.outcome = NodeOutcome::Solution;
    node.endedSearch = limitReached;
}

void SearchTreeRecorder::onBacktrack() {
    // Stopped at depth 3 with 4 levels, one backtrack leaves 3 levels and depth 2; undoing an
    // unrecorded node at depth 4 leaves all 4 in force.
    if (following_ && !recording_) {
        // The node at depthNow_ is undone: a recorded level there is finished.
        levelsInForce_ = std::min(levelsInForce_, depthNow_);
        if (depthNow_ > 0) --depthNow_;
        return;
    }
    if (!recording_) return;
    if (path_.size() > 1) path_.pop_back();
    receiving_ = false;
    revising_ = kNoConstraint;
    joining_.clear();
}

SearchTree SearchTreeRecorder::finish() {
    problem_ = nullptr;
    std::vector<SearchTreeNode>& nodes = tree_.nodes_;
    // Subtree sizes, children before parents.
    for (std::size_t i = nodes.size(); i-- > 1;) nodes[nodes[i].parent].size += nodes[i].size;
    // A recorded level the search finished after the recording stopped is no open node: its
    // children were tried, unrecorded.
    const std::size_t finishedFrom = following_ ? levelsInForce_ : path_.size();
    std::vector<std::uint8_t> finished(nodes.size(), 0);
    for (std::size_t level = finishedFrom; level < path_.size(); ++level) finished[path_[level]] = 1;
    // Done before pending nodes are added, while size 1 still means that no child was recorded.
    for (std::size_t i = 1; i < nodes.size(); ++i) {
        if (nodes[i].size == 1 && nodes[i].outcome == NodeOutcome::Inner && !finished[i]) nodes[i].outcome = NodeOutcome::Open;
    }
    SearchTreeNode& root = nodes.front();
    if (root.size == 1 && root.outcome == NodeOutcome::Inner) {
        if (firstEmptied_ != kNoTreeNode) {
            root.outcome = NodeOutcome::Failure;
            root.cause = FailureCause::WipeOut;
            root.causeIndex = firstEmptied_;
            root.emptiedBy = emptiedBy_;
        } else {
            root.outcome = NodeOutcome::Open;
        }
    }
    // Pending nodes adjust the sizes of their ancestors and are themselves counted, so the sizes
    // come before this and the counts after.
    addPendingNodes();
    countOutcomes();
    return std::move(tree_);
}

void SearchTreeRecorder::addPendingNodes() {
    // Walking down the levels in force, the domains after each one's propagation: the values
    // of its branching variable that none of its children tried are still to come.
    NodeDomains state;
    state.domains = tree_.declared_;
    state.removed.resize(state.domains.size());
    state.assigned.assign(state.domains.size(), 0);
    struct Pending {
        std::uint32_t parent;
        std::uint32_t variable;
        CompoundDomain values;
    };
    std::vector<Pending> pending;
    // The levels the search left after the recording stopped have nothing still to try.
    const std::size_t levels = following_ ? levelsInForce_ : path_.size();
    for (std::size_t level = 0; level < levels; ++level) {
        const std::uint32_t at = path_[level];
        // state builds up from level to level, so a level is applied even if nothing turns out to
        // be left to try there.
        tree_.apply(at, state, false);
        std::uint32_t variable = kNoTreeNode;
        const std::uint32_t first = tree_.firstChild(at);
        if (first != kNoTreeNode) {
            variable = tree_.nodes_[first].variable;
        } else if (refusedVariable_ != kNoTreeNode && refusedDepth_ == level + 1) {
            variable = refusedVariable_;
        }
        if (variable == kNoTreeNode || variable >= state.domains.size()) continue;
        CompoundDomain values = state.domains[variable];
        for (std::uint32_t child = first; child != kNoTreeNode; child = tree_.nextSibling(child)) {
            values.removeValue(tree_.nodes_[child].value);
        }
        // If the search went on, a refused value is among those tried; if it was stopped there,
        // the value stays in and becomes pending.
        if (following_) {
            for (const Interval& tried : triedUnrecorded_[level].intervals()) values.removeRange(tried.low, tried.high);
        }
        if (!values.isEmpty()) pending.push_back(Pending{at, variable, std::move(values)});
    }
    // Deepest first, so that every subtree stays one range of the preorder.
    for (auto it = pending.rbegin(); it != pending.rend(); ++it) {
        // One node stands for all the values left at its parent, the smallest shown as its value.
        // With a path of nodes 0, 1, 2 and values left at each, node 2 gets child 3, node 1 gets 4
        // and node 0 gets 5, so the subtrees cover 2-3, 1-4 and 0-5.
        SearchTreeNode node;
        node.parent = it->parent;
        node.depth = tree_.nodes_[it->parent].depth + 1;
        node.variable = it->variable;
        // Read before the values are moved into pending_ below.
        node.value = it->values.minValue();
        node.outcome = NodeOutcome::Pending;
        node.firstRemoval = static_cast<std::uint32_t>(tree_.removals_.size());
        const auto index = static_cast<std::uint32_t>(tree_.nodes_.size());
        tree_.nodes_.push_back(node);
        tree_.pending_.emplace(index, std::move(it->values));
        for (std::uint32_t up = it->parent; up != kNoTreeNode; up = tree_.nodes_[up].parent) ++tree_.nodes_[up].size;
    }
    if (!pending.empty() && tree_.nodes_.front().outcome == NodeOutcome::Open) {
        tree_.nodes_.front().outcome = NodeOutcome::Inner;
    }
}

// Entry i counts the nodes before i, so a subtree's total is one subtraction: for Inner, Inner,
// Failure, Solution the failures run 0, 0, 0, 1, 1, and the subtree of size 3 at node 1 has entry
// 4 less entry 1, one failure.
void SearchTreeRecorder::countOutcomes() {
    const std::vector<SearchTreeNode>& nodes = tree_.nodes_;
    tree_.solutionsBefore_.assign(nodes.size() + 1, 0);
    tree_.failuresBefore_.assign(nodes.size() + 1, 0);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        // A root that fails is no failed assignment; one that solves (no variables) is a solution.
        const bool failure = i > 0 && nodes[i].outcome == NodeOutcome::Failure;
        tree_.solutionsBefore_[i + 1] = tree_.solutionsBefore_[i] + (nodes[i].outcome == NodeOutcome::Solution ? 1 : 0);
        tree_.failuresBefore_[i + 1] = tree_.failuresBefore_[i] + (failure ? 1 : 0);
    }
}

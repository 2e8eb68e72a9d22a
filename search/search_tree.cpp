/*
 * Reads a recorded search back out of flat arrays: steps to a child or sibling are index
 * arithmetic on subtree sizes, and counts over a range of nodes are differences of prefix sums.
 * Domains are not stored per node. domainsAt copies the declared ones and replays, through apply,
 * the root's removals and then each node that pathTo lists; domainsBefore starts from the parent's
 * result and takes away what earlier siblings tried. The arrays must agree with one another, since
 * several indexes are used unchecked.
 */
#include "search/search_tree.h"

#include <algorithm>

namespace {

// pendingValues returns this by reference, so it has to outlive the call; a local empty domain
// would dangle.
const CompoundDomain kNoValues;

// The members of domain within low..high.
void addWithin(const CompoundDomain& domain, std::int32_t low, std::int32_t high, CompoundDomain& into) {
    for (const Interval& i : domain.intervals()) {
        if (i.high < low) continue;
        // Stopping here relies on the intervals coming in ascending order. With 1..3 and 7..9
        // held, low 2 and high 7 add 2..3 and 7..7.
        if (i.low > high) break;
        into.addRange(std::max(i.low, low), std::min(i.high, high));
    }
}

}  // namespace

std::string SearchTree::constraintText(std::uint32_t constraint) const {
    const auto found = constraintTexts_.find(constraint);
    return found == constraintTexts_.end() ? std::string() : found->second;
}

std::uint32_t SearchTree::firstChild(std::uint32_t index) const {
    const SearchTreeNode& parent = nodes_[index];
    return parent.size > 1 ? index + 1 : kNoTreeNode;
}

std::uint32_t SearchTree::nextSibling(std::uint32_t child) const {
    const SearchTreeNode& node = nodes_[child];
    if (node.parent == kNoTreeNode) return kNoTreeNode;
    // Skipping the child's whole subtree lands on its sibling, if still inside the parent's range.
    // Under a root of size 6, child 1 of size 3 leads to 4; child 4 of size 2 leads to 6, which is
    // past the end.
    const std::uint32_t next = child + node.size;
    return next < node.parent + nodes_[node.parent].size ? next : kNoTreeNode;
}

std::uint64_t SearchTree::solutionsIn(std::uint32_t first, std::uint32_t last) const {
    // Entry i counts the solutions before node i, so last may equal the number of nodes. first
    // must not exceed last, or the unsigned difference wraps.
    return solutionsBefore_[last] - solutionsBefore_[first];
}

std::uint64_t SearchTree::failuresIn(std::uint32_t first, std::uint32_t last) const {
    return failuresBefore_[last] - failuresBefore_[first];
}

std::uint64_t SearchTree::nodesIn(std::uint32_t first, std::uint32_t last) const {
    // Entered nodes other than the root are exactly 1 up to enteredEnd_, so clipping the range is
    // enough: with enteredEnd_ 5, [0, 8) becomes [1, 5) and gives 4.
    const std::uint32_t end = std::min(last, enteredEnd_);
    const std::uint32_t begin = std::max<std::uint32_t>(first, 1);
    return end > begin ? end - begin : 0;
}

const CompoundDomain& SearchTree::pendingValues(std::uint32_t index) const {
    const auto found = pending_.find(index);
    return found == pending_.end() ? kNoValues : found->second;
}

std::span<const TreeRemoval> SearchTree::removalsOf(std::uint32_t index) const {
    if (index >= enteredEnd_) return {};
    const std::uint32_t first = nodes_[index].firstRemoval;
    // The last entered node has no successor to bound its removals, so they run to the end of the
    // array.
    const std::size_t last = index + 1 < enteredEnd_ ? nodes_[index + 1].firstRemoval : removals_.size();
    return std::span<const TreeRemoval>(removals_).subspan(first, last - first);
}

std::span<const std::uint32_t> SearchTree::removersOf(std::uint32_t index) const {
    if (!keepsReasons_ || index >= enteredEnd_) return {};
    const std::uint32_t first = nodes_[index].firstRemoval;
    const std::size_t last = index + 1 < enteredEnd_ ? nodes_[index + 1].firstRemoval : removers_.size();
    return std::span<const std::uint32_t>(removers_).subspan(first, last - first);
}

std::vector<std::uint32_t> SearchTree::constraintsOf(std::uint32_t remover) const {
    // Has to come first: kNoConstraint has all bits set, kJoinedRemover among them, and would
    // otherwise be taken for a group.
    if (remover == kNoConstraint) return {};
    if ((remover & kJoinedRemover) == 0) return {remover};
    const std::uint32_t group = remover & ~kJoinedRemover;
    if (group >= joinedStarts_.size()) return {};
    const std::size_t end = group + 1 < joinedStarts_.size() ? joinedStarts_[group + 1] : joined_.size();
    return std::vector<std::uint32_t>(joined_.begin() + joinedStarts_[group], joined_.begin() + end);
}

std::vector<std::uint32_t> SearchTree::pathTo(std::uint32_t index) const {
    std::vector<std::uint32_t> path;
    // Climbs until it meets the node without a parent, which leaves the root out; the path of the
    // root itself is empty.
    for (std::uint32_t at = index; at != kNoTreeNode && nodes_[at].parent != kNoTreeNode; at = nodes_[at].parent) {
        path.push_back(at);
    }
    std::reverse(path.begin(), path.end());
    return path;
}

void SearchTree::apply(std::uint32_t index, NodeDomains& state, bool noteRemoved) const {
    const SearchTreeNode& node = nodes_[index];
    if (node.variable != kNoTreeNode) {
        // The assignment goes before the removals because they were made by the propagation that
        // followed it, and may even take this single value away.
        CompoundDomain single;
        single.addValue(node.value);
        state.domains[node.variable] = std::move(single);
        state.assigned[node.variable] = 1;
    }
    for (const TreeRemoval& removal : removalsOf(index)) {
        CompoundDomain& domain = state.domains[removal.variable];
        // Noted before the range is removed, since only values the domain still holds count as
        // taken.
        if (noteRemoved) addWithin(domain, removal.low, removal.high, state.removed[removal.variable]);
        domain.removeRange(removal.low, removal.high);
    }
}

NodeDomains SearchTree::domainsAt(std::uint32_t index) const {
    NodeDomains state;
    state.domains = declared_;
    state.removed.resize(declared_.size());
    state.assigned.assign(declared_.size(), 0);
    if (index >= nodes_.size()) return state;
    // A pending node was never entered: it shows where its parent left things.
    const std::uint32_t target = nodes_[index].outcome == NodeOutcome::Pending ? nodes_[index].parent : index;
    // What a node removed is noted at that node only, never at a pending node's parent.
    apply(0, state, index == 0);
    for (const std::uint32_t step : pathTo(target)) apply(step, state, step == index);
    return state;
}

NodeDomains SearchTree::domainsBefore(std::uint32_t index) const {
    // Keeps the root, which has no parent to start from, and nodes that were never entered out of
    // the replay below.
    if (index == 0 || index >= enteredEnd_) {
        NodeDomains declared;
        declared.domains = declared_;
        declared.removed.resize(declared_.size());
        declared.assigned.assign(declared_.size(), 0);
        return declared;
    }
    const SearchTreeNode& node = nodes_[index];
    NodeDomains state = domainsAt(node.parent);
    // domainsAt noted the parent's own removals, which do not belong to this node.
    std::fill(state.removed.begin(), state.removed.end(), CompoundDomain());
    // The search drops each value it has tried before it tries the next.
    for (std::uint32_t sibling = firstChild(node.parent); sibling != index; sibling = nextSibling(sibling)) {
        state.domains[node.variable].removeValue(nodes_[sibling].value);
    }
    return state;
}

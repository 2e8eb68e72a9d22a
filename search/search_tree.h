#pragma once
// The tree of one search as recorded: every tentative assignment x=v as a node with its
// outcome, the values its propagation removed, and the problem's domains as declared, from
// which the domains at any node are worked out again. Nodes are kept in the order the search
// entered them, a depth-first preorder: the subtree of node i is the range [i, i + size).
// The values the search never came to try, because it ended first, hang as pending nodes
// after the others.

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "model/compound_domain.h"

inline constexpr std::uint32_t kNoTreeNode = 0xffffffffu;
// No constraint: a removal whose revision the search did not tell, or a domain declared empty.
inline constexpr std::uint32_t kNoConstraint = 0xffffffffu;
// A remover with this bit (and not kNoConstraint) is a group of constraints that removed
// values together, none of them alone; the rest of it numbers the group.
inline constexpr std::uint32_t kJoinedRemover = 0x80000000u;

enum class NodeOutcome : std::uint8_t {
    Inner,     // has children
    Solution,
    Failure,   // a check failed, or propagation emptied a domain
    Open,      // entered, but the search ended before its outcome was known
    Pending,   // never entered: values the search did not come to try
};

enum class FailureCause : std::uint8_t {
    None,
    Check,    // causeIndex: the constraint that does not hold
    WipeOut,  // causeIndex: the first variable whose domain the propagation emptied
};

// Why the recording ended before the search did. Stopped: the search itself was stopped from
// outside (the user, a time limit) before it ended; the tree holds what it had done until then.
enum class TreeTruncation : std::uint8_t { None, NodeBound, RemovalBound, Stopped };

struct SearchTreeNode {
    std::uint32_t parent = kNoTreeNode;    // kNoTreeNode at the root
    std::uint32_t size = 1;                // nodes of its subtree, itself included
    std::uint32_t depth = 0;               // 0 at the root
    std::uint32_t variable = kNoTreeNode;  // position of the variable assigned; none at the root
    std::int32_t value = 0;                // the value tried; a pending node's first value
    NodeOutcome outcome = NodeOutcome::Inner;
    FailureCause cause = FailureCause::None;
    bool endedSearch = false;              // a solution at which the solution limit was reached
    std::uint32_t causeIndex = 0;
    std::uint32_t firstRemoval = 0;        // its removals run up to the next node's first
    // A wipe-out, when reasons were kept: the remover (see removersOf) whose revision emptied
    // causeIndex.
    std::uint32_t emptiedBy = kNoConstraint;
};

// Values low..high removed from the variable at position (only those its domain held).
struct TreeRemoval {
    std::uint32_t variable;
    std::int32_t low;
    std::int32_t high;
};

// The domains at a node, by position.
struct NodeDomains {
    std::vector<CompoundDomain> domains;   // after the node's propagation
    std::vector<CompoundDomain> removed;   // what the node's own propagation took away
    std::vector<std::uint8_t> assigned;    // assigned at the node or above it
};

class SearchTree {
public:
    // ---- The problem ----
    std::size_t variableCount() const { return names_.size(); }
    const std::string& variableName(std::uint32_t position) const { return names_[position]; }
    const CompoundDomain& declaredDomain(std::uint32_t position) const { return declared_[position]; }
    // The text of a constraint that failed a check or, when reasons were kept, removed a
    // value; empty for any other.
    std::string constraintText(std::uint32_t constraint) const;

    // ---- Nodes (the root is node 0) ----
    std::size_t size() const { return nodes_.size(); }
    const SearchTreeNode& node(std::uint32_t index) const { return nodes_[index]; }
    // The nodes the search entered, the root included: the pending ones come after them.
    std::uint32_t enteredEnd() const { return enteredEnd_; }
    // Tentative assignments recorded: as the search counts nodes.
    std::uint64_t nodeCount() const { return enteredEnd_ == 0 ? 0 : enteredEnd_ - 1; }
    // Children: the first, then each next one; kNoTreeNode past the last.
    std::uint32_t firstChild(std::uint32_t index) const;
    std::uint32_t nextSibling(std::uint32_t child) const;
    // The solutions and the failures among the nodes [first, last), as the search counts
    // them: a root that fails is no failed assignment.
    std::uint64_t solutionsIn(std::uint32_t first, std::uint32_t last) const;
    std::uint64_t failuresIn(std::uint32_t first, std::uint32_t last) const;
    // Entered nodes among [first, last), the root excluded.
    std::uint64_t nodesIn(std::uint32_t first, std::uint32_t last) const;
    // The values a pending node stands for.
    const CompoundDomain& pendingValues(std::uint32_t index) const;

    // ---- Domains ----
    std::span<const TreeRemoval> removalsOf(std::uint32_t index) const;
    // Worked out along the path from the root; a pending node has its parent's domains, and
    // nothing removed of its own.
    NodeDomains domainsAt(std::uint32_t index) const;
    // The domains an entered node's assignment was made on: its parent's after their
    // propagation, less the values its earlier siblings tried and failed; nothing noted removed.
    // At the root, the declared domains.
    NodeDomains domainsBefore(std::uint32_t index) const;
    // The path of assignments from the root, root first (the root itself not included).
    std::vector<std::uint32_t> pathTo(std::uint32_t index) const;

    // ---- Reasons, when the recording kept them ----
    // Whether each removal knows the constraint that made it.
    bool hasReasons() const { return keepsReasons_; }
    // The remover of each of removalsOf(index), in the same order: the constraint whose
    // revision made it, a group of them (kJoinedRemover), or kNoConstraint where the search told
    // none. Empty without reasons. The trigger of a removal is the node it belongs to: its
    // assignment, or at the root the passes before the first node.
    std::span<const std::uint32_t> removersOf(std::uint32_t index) const;
    // The constraints of a remover, in the order the search revised them: one, or a group's.
    std::vector<std::uint32_t> constraintsOf(std::uint32_t remover) const;

    // ---- How the recording ended ----
    TreeTruncation truncation() const { return truncation_; }
    std::uint64_t nodeBound() const { return nodeBound_; }

private:
    friend class SearchTreeRecorder;

    // Applies the node's assignment and removals to domains, noting what they removed.
    void apply(std::uint32_t index, NodeDomains& state, bool noteRemoved) const;

    std::vector<std::string> names_;
    std::vector<CompoundDomain> declared_;
    std::map<std::uint32_t, std::string> constraintTexts_;
    std::vector<SearchTreeNode> nodes_;
    std::vector<TreeRemoval> removals_;
    std::vector<std::uint32_t> removers_;  // beside removals_, when reasons are kept
    std::vector<std::uint32_t> joined_;       // the groups' constraints, one group after another
    std::vector<std::uint32_t> joinedStarts_; // where each group begins in joined_
    bool keepsReasons_ = false;
    std::vector<std::uint32_t> solutionsBefore_;  // prefix counts over the nodes, one more than them
    std::vector<std::uint32_t> failuresBefore_;
    std::map<std::uint32_t, CompoundDomain> pending_;
    std::uint32_t enteredEnd_ = 0;
    TreeTruncation truncation_ = TreeTruncation::None;
    std::uint64_t nodeBound_ = 0;
};

#pragma once
// Watches a search node by node, for front ends that record or draw its tree. It is an
// optional part of the search's control: a search without one pays a null test per node and
// per domain change, nothing more.
//
// The calls of one search come in this grammar, all on the thread that searches:
//   onBegin, then removals of the passes before the first node (the root's), then for each
//   tentative assignment: onNode, the removals of its propagation, and at most one of
//   onCheckFailed, onWipeOut, onSolution; then its children; then onBacktrack when it is undone.
// Removals between an onBacktrack and the next onNode drop a value already tried: no
// propagation of any node.
//
// An observer that asks for reasons (wantsReasons) also learns which revision each removal
// belongs to: the removals told after an onRevision, until the next onRevision, onNode or
// onBacktrack, are that revision's. The passes may then pass over, untold, revisions that
// cannot remove anything; only an observer that asks for every revision (wantsEveryRevision,
// to show a propagation step by step) is told each one, and each constraint arc consistency
// puts on its queue. Forward checking and the look-aheads test the constraints on a pair of variables
// together: a value that no one of them removes alone is removed by them together, told as
// onRevision for the first and onJoinedRevision for each of the others, in order, before the
// removals. An observer that does not ask is never told, and the search may then remove the
// values of several constraints in one step.

#include <cstddef>
#include <cstdint>

class CSP;
class Variable;

class SearchObserver {
public:
    virtual ~SearchObserver() = default;

    // Once, as the run begins: the problem with its variables (by position) as declared.
    virtual void onBegin(const CSP& problem) = 0;
    // A tentative assignment about to be made: the variable at position takes value, depth
    // levels below the root (1 for the root's children). May throw SearchStopped to end the
    // search before it.
    virtual void onNode(std::uint32_t position, std::int32_t value, std::size_t depth) = 0;
    // The values low..high that variable's domain held have just been removed from it.
    virtual void onRemoval(const Variable& variable, std::int32_t low, std::int32_t high) = 0;
    // The constraint (its index in the problem's list), complete under the assignments in
    // force, does not hold: the node entered last fails (the root, before any node).
    virtual void onCheckFailed(std::uint32_t constraint) = 0;
    // The propagation of the node entered last emptied a domain: the node fails.
    virtual void onWipeOut() = 0;
    // The assignments in force are a solution; limitReached: the search ends with it.
    virtual void onSolution(bool limitReached) = 0;
    // The node entered last, the deepest in force, is undone.
    virtual void onBacktrack() = 0;

    // ---- Reasons, told only to an observer that asks for them ----
    virtual bool wantsReasons() const { return false; }
    // Asked only when wantsReasons: also every revision, removing or not, and every onQueued.
    // It costs the passes their watches, which make them linear in what changes.
    virtual bool wantsEveryRevision() const { return false; }
    // The propagation revises the domain of the variable at position against the constraint
    // (its index in the problem's list). A wipe-out follows the revision that emptied a domain:
    // the propagation may go on after it, so the revision to blame is the one whose removal
    // first left a domain empty in the node.
    virtual void onRevision(std::uint32_t /*constraint*/, std::uint32_t /*position*/) {}
    // Right after an onRevision of the same position (or another onJoinedRevision): the
    // revision's removals are those of its constraints together, this one among them.
    virtual void onJoinedRevision(std::uint32_t /*constraint*/, std::uint32_t /*position*/) {}
    // Told only when wantsEveryRevision. Arc consistency puts the constraint on its queue: every constraint in order as a pass
    // begins, then those a revision's removals bring back, right after that revision.
    virtual void onQueued(std::uint32_t /*constraint*/) {}
};

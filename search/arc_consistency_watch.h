#pragma once
// What lets an arc consistency pass in a search node cost what it revises rather than a revision
// of every constraint:
//  - a difference between two variables (a != of a linear pair naming both) changes nothing and
//    counts no check while both have two values or more, so a pass revises only those on a
//    variable left with one value or none (the watched names);
//  - a constraint whose variables were all assigned at an ancestor, and which held there, is
//    settled: its revision changes nothing and counts the checks it counted then, until one of
//    its variables is unassigned. Settled constraints are kept in the order of the assignment
//    that completed them, so undoing assignments drops them from the end.
// The lists a pass works with live here too, so that a pass allocates nothing.

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "model/variable.h"
#include "search/constraint_index.h"
#include "search/variable_slots.h"

class ArcConsistencyWatch {
public:
    ArcConsistencyWatch(const VariableSlots& slots, const ConstraintIndex& constraints)
        : slots_(slots), constraints_(constraints) {}

    bool active() const { return active_; }
    // Starts watching: for each constraint whether it is a difference between two names, the
    // differences on each name, and the other constraints ascending.
    void start(std::vector<std::uint8_t> differences, std::vector<std::uint32_t> differencesOnSlot,
               std::vector<std::uint32_t> others);

    // ---- Told by every change ----
    void update(const Variable& variable) {
        if (active_) updateMember(variable);
    }
    void assigned(const Variable& variable) {
        if (!active_) return;
        assignedAt_[variable.position()] = ++assignments_;
        updateMember(variable);
    }

    // ---- For a pass ----
    bool isDifference(std::uint32_t constraint) const { return differences_[constraint] != 0; }
    std::span<const std::uint32_t> others() const { return others_; }
    // Names left with one value or none on which some difference is not settled, in no order.
    std::span<const Slot> watched() const { return members_; }
    bool isSettled(std::uint32_t constraint) const { return checksOf_[constraint] != kUnsettled; }
    std::uint64_t checksOf(std::uint32_t constraint) const { return checksOf_[constraint]; }
    // The checks of the settled constraints before the one given, and of all of them.
    std::uint64_t settledChecksBefore(std::uint32_t constraint) const;
    std::uint64_t settledChecks() const { return settledTotal_; }
    // Drops the settled constraints an undone assignment has left incomplete.
    void dropUndone();
    // Settles a constraint that held with all its names assigned in a pass that left no domain
    // empty, counting checks on each revision. Left unsettled when the assignment that
    // completed it is older than that of the last one settled, or when its revision counts
    // 2^32 - 1 checks or more (revised at each pass instead, with the same counts).
    void settle(std::uint32_t constraint, std::uint64_t checks);

    struct PassLists {
        std::vector<std::uint32_t> passOfEntry;  // by constraint: the pass that last set entry
        std::vector<std::uint64_t> entry;        // by constraint: its place in D, 0 when in Q
        std::vector<std::uint32_t> candidateIn;  // by constraint: the pass it became a candidate in
        std::vector<std::uint32_t> changedIn;    // by slot: the pass its domain last changed in
        std::vector<std::uint32_t> candidates;   // a heap, smallest first
        std::vector<std::uint32_t> queue;        // Q after the first sweep
        std::vector<std::pair<std::uint64_t, std::uint32_t>> moved;
        std::vector<std::pair<std::uint32_t, std::uint64_t>> revised;  // constraint, checks counted
        std::uint32_t pass = 0;
    };
    PassLists& lists() { return lists_; }

private:
    static constexpr std::uint32_t kAbsent = UINT32_MAX;
    static constexpr std::uint32_t kUnsettled = UINT32_MAX;
    struct Settled {
        std::uint32_t constraint;
        std::uint32_t last;      // the position assigned last of its variables
        std::uint64_t assigned;  // when
    };
    void updateMember(const Variable& variable);
    void setMember(Slot slot);
    void addChecks(std::uint32_t constraint, std::int64_t checks);

    const VariableSlots& slots_;
    const ConstraintIndex& constraints_;
    bool active_ = false;
    std::vector<std::uint8_t> differences_;           // by constraint
    std::vector<std::uint32_t> unsettledDifferences_;  // by slot
    std::vector<std::uint32_t> others_;
    std::vector<Slot> members_;
    std::vector<std::uint32_t> indexOf_;     // by slot: the place in members_, or kAbsent
    std::vector<std::uint64_t> assignedAt_;  // by position; 0: before the watch began
    std::uint64_t assignments_ = 0;
    // By constraint: the checks of a settled one, kUnsettled for the others (32 bits: there are
    // millions of constraints, and a revision counting more is simply not settled).
    std::vector<std::uint32_t> checksOf_;
    std::vector<std::uint64_t> checkSums_;  // a Fenwick tree of checksOf_ over the constraints
    std::uint64_t settledTotal_ = 0;
    std::vector<Settled> settledStack_;
    PassLists lists_;
};

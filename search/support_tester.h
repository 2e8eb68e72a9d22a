#pragma once
// The support test: can a group's unbound slots take values from their current domains so
// that all its constraints hold at once? Slots are bound in a reused array; the test walks the
// tuples in slot order, values ascending, exactly as the plain definition does when an
// evaluation can fail, and otherwise may reason over bounds or linear forms, with the same
// answer. Every constraint evaluation is counted as a check.

#include <cstdint>
#include <vector>

#include "model/compound_domain.h"
#include "search/compiled_constraint.h"
#include "search/constraint_groups.h"
#include "search/constraint_index.h"
#include "search/long_linear_support.h"
#include "search/search_statistics.h"
#include "search/variable_slots.h"

class SearchRun;

class SupportTester {
public:
    using Group = ConstraintGroups::Group;

    // log: of the changes of the domains (search/domain_changes.h).
    SupportTester(const VariableSlots& slots, const ConstraintIndex& constraints, SearchStatistics& statistics,
                  SearchRun& run, const ChangeLog& log);

    // Binds slots for the next test (a later binding of the same slot wins).
    void bind(Slot slot, std::int32_t value) {
        values_[slot] = value;
        if (!bound_[slot]) {
            bound_[slot] = 1;
            boundList_.push_back(slot);
        }
    }
    void unbindAll() {
        for (Slot s : boundList_) bound_[s] = 0;
        boundList_.clear();
    }
    // No slot bound: what holds between tests.
    bool nothingBound() const;
    // Each slot's bounds as the reasoning over bounds has them: until a search begins, the
    // windows (VariableSlots::windows), which the rest of the engine may read here instead of
    // making another copy of millions of them.
    const std::vector<SlotWindow>& slotBounds() const { return bounds_; }
    bool hasSupport(const Group& group);
    // Forward checking of every unassigned partner of the slot assigned, which holds value, in
    // one long linear inequality: hasSupport of each value of each partner with both bound.
    // True when no value fails, with the checks of all those tests counted; false, with
    // nothing counted, when some value fails or the sums do not answer (the partners are then
    // revised one by one, in order).
    bool longLinearPartnersKeepAll(const Group& group, Slot assigned, std::int32_t value);
    // All slots of the constraint bound: does it hold? (Counted as a check.)
    bool holds(std::uint32_t constraint);

    // ---- For the linear pruning and the support tables ----
    // Sets the value the linear forms read for slot, without binding it: only between tests.
    void place(Slot slot, std::int32_t value) { values_[slot] = value; }
    const std::int32_t* values() const { return values_.data(); }
    // The checks a test of the group with only the free slot unbound counts by the linear
    // shortcut for the values placed now, when the free slot's domain is not empty: they do not
    // depend on that domain.
    std::uint64_t linearChecks(const Group& group, Slot free);
    // Counts a test answered elsewhere, polling the run's stop as every test does.
    void countTest() {
        if (++pollCounter_ % 1024 == 0) pollStop();
    }

private:
    static constexpr std::size_t kMaxPrunedSlots = 64;
    void pollStop();
    // The group's slots not bound; free: one of them when there is exactly one.
    std::size_t unboundIn(const Group& group, Slot& free) const;
    bool enumerate(const Group& group, bool prune);
    bool feasible(const Group& group);
    bool allHold(const Group& group);
    bool linearGroupSupport(const Group& group, Slot free);
    // What the group's linear constraints leave to the free slot, the others bound, as bounds
    // and excluded_ points; false as soon as nothing is left. examined: the constraints looked at.
    bool linearAllowed(const Group& group, Slot free, __int128& low, __int128& high, std::uint64_t& examined);

    const VariableSlots& slots_;
    const ConstraintIndex& constraints_;
    SearchStatistics& statistics_;
    SearchRun& run_;
    LongLinearSupport longLinear_;
    std::vector<std::int32_t> values_;  // by slot
    std::vector<std::uint8_t> bound_;   // by slot
    std::vector<Slot> boundList_;
    std::vector<SlotWindow> bounds_;   // by slot, of the bounds reasoning
    std::vector<Bounds> boundsStack_;  // of the bounds reasoning
    std::vector<std::int32_t> stack_;  // of the evaluations
    std::vector<std::int64_t> excluded_;
    struct Frame {
        Slot slot;
        std::uint32_t interval;
        std::int64_t value;
        std::span<const Interval> intervals;  // the slot's domain, unchanged during the walk
    };
    std::vector<Frame> frames_;
    std::uint32_t pollCounter_ = 0;
};

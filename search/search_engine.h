#pragma once
// The machinery behind a search or a consistency pass, as one object the algorithms call. It
// owns its parts, each in its own file, and forwards to them:
//
//   VariableSlots       positions and the slots of the names        search/variable_slots.h
//   ConstraintIndex     the compiled constraints, those on each slot search/constraint_index.h
//   ConstraintGroups    the groups a support test takes, the links   search/constraint_groups.h
//   KeptOrdering        the ordering heuristic's choice kept ready   search/kept_ordering.h
//   CompletionTracker   which constraints are fully assigned         search/completion_tracker.h
//   LookAheadWatch      which variables a look-ahead pass visits     search/look_ahead_watch.h
//   ArcConsistencyWatch what an arc consistency pass revises         search/arc_consistency_watch.h
//   DomainChanges       every change of a domain, saved and counted  search/domain_changes.h
//   SupportTester       the support test over bound slots            search/support_tester.h
//   LinearPruning       pruning by the linear form                   search/linear_pruning.h
//   TablePruning        pruning and support tests by tables          search/support_pruning.h
//
// What a check counts, and how the shortcuts count the same as evaluations: search/check_count.h.

#include <algorithm>
#include <cstdint>
#include <span>
#include <optional>
#include <utility>
#include <vector>

#include "model/csp.h"
#include "search/compiled_constraint.h"
#include "search/arc_consistency_watch.h"
#include "search/completion_tracker.h"
#include "search/constraint_groups.h"
#include "search/constraint_index.h"
#include "search/domain_changes.h"
#include "search/kept_ordering.h"
#include "search/linear_pruning.h"
#include "search/look_ahead_watch.h"
#include "search/search_observer.h"
#include "search/search_statistics.h"
#include "search/strategy_catalog.h"
#include "search/support_pruning.h"
#include "search/support_table.h"
#include "search/support_tester.h"
#include "search/variable_order.h"
#include "search/variable_slots.h"

class CSP;
class SearchRun;
class Variable;

class SearchEngine {
public:
    using Group = ConstraintGroups::Group;
    using Link = ConstraintGroups::Link;

    // ordering: what the ordering whose choice the engine keeps ready minimises; none for no
    // ordering. The run
    // counts the statistics and answers the stop polls.
    SearchEngine(CSP& problem, SearchRun& run, std::optional<VariableOrderKey> ordering);
    SearchEngine(const SearchEngine&) = delete;
    SearchEngine& operator=(const SearchEngine&) = delete;
    ~SearchEngine();

    // ---- Variables ----
    std::size_t variableCount() const { return slots_.variableCount(); }
    Variable& variableAt(std::uint32_t position) const { return slots_.variableAt(position); }
    std::vector<Variable*>& byPosition() { return slots_.byPosition(); }
    Slot slotOf(std::uint32_t position) const { return slots_.slotOf(position); }
    // The variable a name designates: the first declared with it.
    Variable& variableOfSlot(Slot slot) const { return slots_.variableOfSlot(slot); }

    // ---- Changes: saved by the problem's trail, counted, reflected in the ordering, and
    // told to the run's observer ----
    // Each returns the number of values removed.
    std::uint64_t removeValue(Variable& variable, std::int32_t value, bool countAsRemoval = true) {
        return changes_.removeTriedValue(variable, value, countAsRemoval);
    }
    std::uint64_t removeRange(Variable& variable, std::int64_t low, std::int64_t high) {
        return changes_.removeRange(variable, low, high);
    }
    std::uint64_t removeAll(Variable& variable) { return changes_.removeAll(variable); }
    // Removes the members in ranges (ascending, disjoint, each made of members) at once.
    std::uint64_t removeRanges(Variable& variable, const std::vector<Interval>& ranges) {
        return changes_.removeRanges(variable, ranges);
    }
    // The members of a domain, counted without saturating.
    static std::uint64_t valueCount(const CompoundDomain& domain) { return DomainChanges::valueCount(domain); }
    // Removes the values of variable for which fails(value) holds, together once every value has
    // been tested; should a test throw, those found to fail until then are removed first.
    template <class Fails>
    std::uint64_t removeFailing(Variable& variable, Fails fails) {
        return changes_.removeFailing(variable, std::move(fails));
    }
    void assign(Variable& variable, std::int32_t value) { changes_.assign(variable, value); }
    // Called for each variable the trail has put back.
    void restored(std::uint32_t position) { changes_.restored(slots_.variableAt(position)); }
    void restored(Variable& variable) { changes_.restored(variable); }
    bool anyDomainEmpty() const { return changes_.anyDomainEmpty(); }
    // The ordering heuristic's choice among the unassigned variables; null when none is left.
    Variable* orderedChoice() const { return ordering_.choice(); }
    bool keepsOrder() const { return ordering_.keeps(); }

    // The names, one per slot: each name of the problem once, in ascending byte order.
    std::vector<std::string> slotNames() const { return slots_.slotNames(); }
    // Every name bound to the value of its last variable (a later binding of a name replaces an
    // earlier one), as the value of each slot in slot order.
    void currentRow(std::vector<std::int32_t>& row) const { slots_.currentRow(row); }

    // ---- Completion, for the checks of the backtracking search ----
    // Keeps count of the constraints every name of which designates an assigned variable, for a
    // search that checks them as they complete; other runs do not pay for it.
    void trackCompletion() { completion_.track(); }
    // Every name of the constraint designates an assigned variable.
    bool isComplete(std::uint32_t constraint) const { return completion_.isComplete(constraint); }
    // The variable at position is the one its name designates.
    bool designates(std::uint32_t position) const { return slots_.designates(position); }
    // Binds every slot of the constraint to the value of the variable it designates.
    void bindAssigned(std::uint32_t constraint) {
        for (Slot s : constraints_.compiled(constraint).slots()) tester_.bind(s, slots_.variableOfSlot(s).getValue());
    }

    // ---- Constraints ----
    const CompiledConstraint& compiled(std::uint32_t index) const { return constraints_.compiled(index); }
    // Some constraint's evaluation may raise an error (a division by zero) on these domains.
    bool evaluationCanFail() const { return constraints_.anyCanFail(); }
    std::size_t constraintCount() const { return constraints_.count(); }
    // The constraints naming a slot, in constraint order.
    std::span<const std::uint32_t> constraintsOnSlot(Slot slot) const { return constraints_.onSlot(slot); }
    // Groups are small views, made when asked for; the lists they show stay with the engine.
    Group group(std::uint32_t id) const { return groups_.group(id); }
    Group singleton(std::uint32_t constraint) const { return groups_.singleton(constraint); }
    // The group of the given constraints (indexes in constraint order), made once.
    Group groupOf(std::vector<std::uint32_t> constraints) { return groups_.group(groups_.intern(std::move(constraints))); }
    // Calls visit(Link) for every other variable that shares a constraint with the variable at
    // position, in declaration order.
    template <class Visit>
    void forEachLink(std::uint32_t position, Visit&& visit) {
        groups_.forEachLink(position, std::forward<Visit>(visit));
    }
    // The positions that have links, ascending.
    const std::vector<std::uint32_t>& linkedPositions() { return groups_.linkedPositions(); }

    // ---- Support ----
    // Binds slots for the next support test (a later binding of the same slot wins).
    void bind(Slot slot, std::int32_t value) { tester_.bind(slot, value); }
    void unbindAll() { tester_.unbindAll(); }
    // Unbinds every slot when it goes, also when an evaluation throws: an engine that goes on
    // after an error (a parallel search's next branch on the same thread) must not test
    // against the bindings of the test the error cut short.
    class BindingScope {
    public:
        explicit BindingScope(SearchEngine& engine) : engine_(engine) {}
        BindingScope(const BindingScope&) = delete;
        BindingScope& operator=(const BindingScope&) = delete;
        ~BindingScope() { engine_.unbindAll(); }

    private:
        SearchEngine& engine_;
    };
    // No slot bound: what holds between support tests.
    bool nothingBound() const { return tester_.nothingBound(); }
    // Can the group's unbound slots take values from their current domains so that all its
    // constraints hold at once? Enumerates in slot order, values ascending, when an evaluation
    // can fail; otherwise may reason over bounds, with the same answer.
    bool hasSupport(const Group& group) { return tester_.hasSupport(group); }
    // Forward checking of the partners of the slot assigned, holding value, when its only
    // constraint is one long linear inequality and no partner loses a value: true, with the
    // checks of the tests one by one counted. False, with nothing done, otherwise.
    bool longLinearPartnersKeepAll(Slot assigned, std::int32_t value) {
        const std::span<const std::uint32_t> on = constraints_.onSlot(assigned);
        if (on.size() != 1) return false;
        const Group group = groups_.singleton(on.front());
        return tester_.longLinearPartnersKeepAll(group, assigned, value);
    }
    // All slots of the constraint bound: does it hold? (Counted as a check.)
    bool holds(std::uint32_t constraint) { return tester_.holds(constraint); }

    // ---- Pruning shortcuts for linear constraints ----
    // The values of target (whose slot is the only unbound one of the exact, linear
    // constraint) that violate it are removed. Returns the number removed.
    std::uint64_t pruneLinear(std::uint32_t constraint, Variable& target) { return linear_.prune(constraint, target); }
    // The same for a constraint over two slots, the other one taking otherValue.
    std::uint64_t pruneLinearGiven(std::uint32_t constraint, Variable& target, Slot other, std::int32_t otherValue) {
        return linear_.pruneGiven(constraint, target, other, otherValue);
    }
    // The same for a constraint over target's slot alone, counting the checks of the evaluation
    // of each value that it stands in for.
    std::uint64_t pruneLinearAsEvaluated(std::uint32_t constraint, Variable& target) {
        return linear_.pruneOnlyVariable(constraint, target);
    }
    // The coefficient of slot in the linear form of the constraint (0 when absent).
    std::int64_t coefficientOf(std::uint32_t constraint, Slot slot) const {
        return LinearPruning::coefficientOf(constraints_.compiled(constraint), slot);
    }

    // ---- Pruning by support tables (small domains, constraints over two names) ----
    // The same as forward checking target against the group's constraints with the slot given
    // taking value, when every constraint of the group has a table and target's domain is
    // small: the same values removed and the same checks counted. False, with nothing done,
    // otherwise.
    bool pruneByTables(std::uint32_t group, Slot given, std::int32_t value, Variable& target) {
        return tables_.pruneByTables(group, given, value, target);
    }
    // hasSupport of the group with the slot bound taking value and nothing else bound, by the
    // tables where it can, with the same answer and the same checks.
    bool supportsValue(std::uint32_t group, Slot bound, std::int32_t value) {
        return tables_.supportsValue(group, bound, value);
    }
    std::uint32_t singletonId(std::uint32_t constraint) const { return groups_.singletonId(constraint); }

    // Working lists of arc consistency, kept here so that a pass in every node allocates nothing.
    struct ArcConsistencyLists {
        std::vector<std::uint32_t> queue;
        std::vector<std::uint32_t> enteredD;  // renumbered when the count would wrap
        std::vector<std::pair<std::uint32_t, std::uint32_t>> moved;
    };
    ArcConsistencyLists& arcConsistencyLists() { return arcConsistencyLists_; }
    // Kept up to date by every change once started; the look-aheads start it.
    LookAheadWatch& lookAheadWatch() { return watch_; }
    // Called by whoever starts a watch, before it starts.
    void startWatching() { changes_.startWatching(); }
    // The same for arc consistency in the nodes of a search.
    ArcConsistencyWatch& arcConsistencyWatch() { return arcWatch_; }
    // The look-ahead's list of positions still to visit, reused from node to node.
    std::vector<std::uint32_t>& lookAheadQueue() { return lookAheadQueue_; }
    std::vector<std::uint64_t>& lookAheadMarks() { return lookAheadMarks_; }
    std::uint64_t nextLookAheadPass() { return ++lookAheadPass_; }

    // ---- Reasons, told only to an observer that asks for them (search/search_observer.h) ----
    // The passes then tell each constraint's revision, with the same removals and counts; they
    // keep their watches unless every revision is asked for.
    bool tellsReasons() const { return reasons_ != nullptr; }
    // Every revision and queue entry too: the passes may not pass over any revision.
    bool tellsEveryRevision() const { return everyRevision_; }
    void revising(std::uint32_t constraint, std::uint32_t position) const {
        if (reasons_ != nullptr) [[unlikely]] reasons_->onRevision(constraint, position);
    }
    void joinedRevision(std::uint32_t constraint, std::uint32_t position) const {
        if (reasons_ != nullptr) [[unlikely]] reasons_->onJoinedRevision(constraint, position);
    }
    void queued(std::uint32_t constraint) const {
        if (everyRevision_) [[unlikely]] reasons_->onQueued(constraint);
    }

    // Throws SearchStopped when the run's control says to stop.
    void pollStop();
    SearchStatistics& statistics() { return statistics_; }

private:
    // names: the slot of each name, filled by slots_ and handed to the constraints to compile
    // with; it goes with them, before the rest of the engine is built.
    SearchEngine(CSP& problem, SearchRun& run, std::optional<VariableOrderKey> ordering, SlotTable&& names);

    SearchRun& run_;
    SearchStatistics& statistics_;
    SearchObserver* reasons_;  // the run's observer when it asks for reasons, otherwise null
    bool everyRevision_;       // reasons_ asks for every revision
    VariableSlots slots_;
    ConstraintIndex constraints_;
    ConstraintGroups groups_;
    KeptOrdering ordering_;
    CompletionTracker completion_;
    LookAheadWatch watch_;
    ArcConsistencyWatch arcWatch_;
    DomainChanges changes_;
    SupportTester tester_;
    LinearPruning linear_;
    TablePruning tables_;
    ArcConsistencyLists arcConsistencyLists_;
    std::vector<std::uint32_t> lookAheadQueue_;
    std::vector<std::uint64_t> lookAheadMarks_;  // by position: the pass that queued it
    std::uint64_t lookAheadPass_ = 0;
};

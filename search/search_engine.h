#pragma once
// The machinery behind a search or a consistency pass: the constraints compiled once, the
// constraints on each variable and on each pair found through indexes built once, the
// support test over a reused binding array, and every change of a domain made through one
// place that saves it for undoing, counts it and keeps the variable ordering current.
//
// A name declared twice designates its first variable wherever the problem is read by name
// (constraint evaluation, support tests); the search itself labels variables by position.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include <optional>

#include "model/csp.h"
#include "search/compiled_constraint.h"
#include "search/search_statistics.h"
#include "search/strategy_catalog.h"
#include "search/support_table.h"
#include "search/variable_order.h"

class CSP;
class SearchObserver;
class SearchRun;
class Variable;

class SearchEngine {
public:
    // The constraints taken together by a support test, with the slots they name (ascending).
    // Its lists live in the engine (a problem can have millions of one-constraint groups).
    struct Group {
        std::span<const std::uint32_t> constraints;  // indexes into the problem's constraints, in order
        std::span<const Slot> slots;
        bool canFail = false;
        bool allLinear = false;  // every constraint linear and exact
    };
    // A partner of a variable: another variable that shares constraints with it.
    struct Link {
        std::uint32_t partner;  // position
        std::uint32_t group;    // the constraints naming both
    };

    // ordering: what the ordering whose choice the engine keeps ready minimises; none for no
    // ordering. The run counts the statistics and answers the stop polls.
    SearchEngine(CSP& problem, SearchRun& run, std::optional<VariableOrderKey> ordering);
    SearchEngine(const SearchEngine&) = delete;
    SearchEngine& operator=(const SearchEngine&) = delete;
    ~SearchEngine();

    // ---- Variables ----
    std::size_t variableCount() const { return byPosition_.size(); }
    Variable& variableAt(std::uint32_t position) const { return *byPosition_[position]; }
    std::vector<Variable*>& byPosition() { return byPosition_; }
    Slot slotOf(std::uint32_t position) const { return slotOfPosition_[position]; }
    // The variable a name designates: the first declared with it.
    Variable& variableOfSlot(Slot slot) const { return *byPosition_[firstOfSlot_[slot]]; }

    // ---- Changes: saved by the problem's trail, counted, reflected in the ordering, and
    // told to the run's observer ----
    // Each returns the number of values removed.
    std::uint64_t removeValue(Variable& variable, std::int32_t value, bool countAsRemoval = true);
    std::uint64_t removeRange(Variable& variable, std::int64_t low, std::int64_t high);
    std::uint64_t removeAll(Variable& variable);
    // Removes the members in ranges (ascending, disjoint, each made of members) at once.
    std::uint64_t removeRanges(Variable& variable, const std::vector<Interval>& ranges);
    // The members of a domain, counted without saturating.
    static std::uint64_t valueCount(const CompoundDomain& domain);
    // Removes the values of variable for which fails(value) holds, together once every value has
    // been tested (a revision's own domain plays no part in its tests, and one removal at a time
    // would shift a long interval list each time). Should a test throw, the values found to fail
    // until then are removed before the error goes on. Returns the number removed.
    template <class Fails>
    std::uint64_t removeFailing(Variable& variable, Fails fails);
    void assign(Variable& variable, std::int32_t value);
    // Called for each variable the trail has put back.
    void restored(std::uint32_t position);
    bool anyDomainEmpty() const { return emptyDomains_ != 0; }
    // The ordering heuristic's choice among the unassigned variables; null when none is left.
    Variable* orderedChoice() const;
    bool keepsOrder() const { return orderKey_.has_value(); }

    // The names, one per slot: each name of the problem once, in ascending byte order.
    std::vector<std::string> slotNames() const;
    // Every name bound to the value of its last variable (a later binding of a name replaces an
    // earlier one), as the value of each slot in slot order.
    void currentRow(std::vector<std::int32_t>& row) const;

    // ---- Completion, for the checks of the backtracking search ----
    // Keeps count of the constraints every name of which designates an assigned variable, for a
    // search that checks them as they complete; other runs do not pay for it.
    void trackCompletion();
    // Every name of the constraint designates an assigned variable.
    bool isComplete(std::uint32_t constraint) const;
    // The variable at position is the one its name designates.
    bool designates(std::uint32_t position) const { return firstOfSlot_[slotOfPosition_[position]] == position; }
    // Binds every slot of the constraint to the value of the variable it designates.
    void bindAssigned(std::uint32_t constraint);

    // ---- Constraints ----
    const CompiledConstraint& compiled(std::uint32_t index) const { return compiled_[index]; }
    // Some constraint's evaluation may raise an error (a division by zero) on these domains.
    bool evaluationCanFail() const { return anyCanFail_; }
    std::size_t constraintCount() const { return compiled_.size(); }
    // The constraints naming a slot, in constraint order.
    const std::vector<std::uint32_t>& constraintsOnSlot(Slot slot) const { return onSlot_[slot]; }
    const Group& group(std::uint32_t id) const { return groups_[id]; }
    const Group& singleton(std::uint32_t constraint) const { return groups_[singletons_[constraint]]; }
    // The group of the given constraints (indexes in constraint order), made once.
    const Group& groupOf(std::vector<std::uint32_t> constraints) { return groups_[internGroup(std::move(constraints))]; }
    // Calls visit(Link) for every other variable that shares a constraint with the variable at
    // position, in declaration order. Partners are kept per name, not per variable: the copies of
    // a name declared n times share one list instead of each holding the other n-1.
    template <class Visit>
    void forEachLink(std::uint32_t position, Visit&& visit);
    // The positions that have links, ascending.
    const std::vector<std::uint32_t>& linkedPositions();

    // ---- Support ----
    // Binds slots for the next support test (a later binding of the same slot wins).
    void bind(Slot slot, std::int32_t value);
    void unbindAll();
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
    bool nothingBound() const;
    // Can the group's unbound slots take values from their current domains so that all its
    // constraints hold at once? Enumerates in slot order, values ascending, when an evaluation
    // can fail; otherwise may reason over bounds, with the same answer.
    bool hasSupport(const Group& group);
    // All slots of the constraint bound: does it hold? (Counted as a check.)
    bool holds(std::uint32_t constraint);

    // ---- Pruning shortcuts for linear constraints ----
    // The values of target (whose slot is the only unbound one of the exact, linear
    // constraint) that violate it are removed. Returns the number removed.
    std::uint64_t pruneLinear(std::uint32_t constraint, Variable& target);
    // The same for a constraint over two slots, the other one taking otherValue.
    std::uint64_t pruneLinearGiven(std::uint32_t constraint, Variable& target, Slot other, std::int32_t otherValue);
    // The coefficient of slot in the linear form of the constraint (0 when absent).
    std::int64_t coefficientOf(std::uint32_t constraint, Slot slot) const;

    // ---- Pruning by support tables (small domains, constraints over two names) ----
    // The same as forward checking target against the group's constraints with the slot given
    // taking value, when every constraint of the group has a table and target's domain is
    // small: the same values removed and the same checks counted (what the evaluations or the
    // linear shortcuts would have counted). False, with nothing done, otherwise.
    bool pruneByTables(std::uint32_t group, Slot given, std::int32_t value, Variable& target);
    // hasSupport of the group with the slot bound taking value and nothing else bound, by the
    // tables where it can, with the same answer and the same checks.
    bool supportsValue(std::uint32_t group, Slot bound, std::int32_t value);
    std::uint32_t singletonId(std::uint32_t constraint) const { return singletons_[constraint]; }

    // Working lists of arc consistency, kept here so that a pass in every node allocates nothing.
    struct ArcConsistencyLists {
        std::vector<std::uint32_t> queue;
        std::vector<std::uint64_t> enteredD;
        std::vector<std::pair<std::uint64_t, std::uint32_t>> moved;
    };
    ArcConsistencyLists& arcConsistencyLists() { return arcConsistencyLists_; }

    // Throws SearchStopped when the run's control says to stop.
    void pollStop();
    SearchStatistics& statistics() { return statistics_; }

private:
    // The tables of a group's constraints in order, and what support tests over them need.
    struct GroupTables {
        std::vector<const SupportTable*> tables;
        bool linear = false;  // every constraint linear and exact: tests take the linear shortcut
        bool exact = false;   // every constraint computes exactly: an enumeration evaluates only a success
        Slot slots[2] = {0, 0};
        // By the bound slot (0: the first): its window, and for each of its values the values of
        // the other slot that satisfy every constraint, and the checks the linear shortcut counts.
        std::int64_t base[2] = {0, 0};
        std::int64_t width[2] = {0, 0};
        std::size_t words[2] = {0, 0};
        std::vector<Word> rows[2];
        std::vector<std::uint32_t> checks[2];
    };
    // The group's tables, when the group names two slots and every constraint has one; null
    // otherwise.
    const GroupTables* tablesOfGroup(std::uint32_t group);
    // Counts a revision of a group not yet settled, and makes its tables once it has had enough.
    const GroupTables* considerTables(std::uint32_t group);
    // Keeps only the values whose bits are set in kept (of a window starting at base); before
    // holds the domain's bits. Returns the number removed.
    std::uint64_t keepBits(Variable& variable, std::int32_t base, std::span<const Word> before,
                           std::span<const Word> kept);
    void noteChange(Variable& variable);
    void noteAssignment(std::uint32_t position);
    std::int64_t orderKey(const Variable& variable) const;
    std::uint32_t internGroup(std::vector<std::uint32_t> constraints);
    static constexpr std::size_t kMaxPrunedSlots = 64;
    bool enumerate(const Group& group, bool prune);
    bool feasible(const Group& group);
    bool allHold(const Group& group);
    bool linearGroupSupport(const Group& group, Slot free);
    // What the group's linear constraints leave to the free slot, the others bound, as bounds
    // and excluded_ points; false as soon as nothing is left. examined: the constraints looked at.
    bool linearAllowed(const Group& group, Slot free, __int128& low, __int128& high, std::uint64_t& examined);
    // The checks linearGroupSupport counts for the slots bound now, when the free slot's domain
    // is not empty: they do not depend on that domain.
    std::uint64_t linearChecks(const Group& group, Slot free);

    CSP& problem_;
    SearchRun& run_;
    SearchStatistics& statistics_;
    SearchObserver* observer_;  // told of each removal; null for none
    std::optional<VariableOrderKey> orderKey_;
    std::vector<Variable*> byPosition_;
    std::vector<Slot> slotOfPosition_;
    std::vector<std::uint32_t> firstOfSlot_;
    std::vector<std::vector<std::uint32_t>> positionsOfSlot_;
    std::vector<CompiledConstraint> compiled_;
    std::vector<std::vector<std::uint32_t>> onSlot_;
    std::deque<Group> groups_;  // references to a group stay valid as more are made
    std::map<std::vector<std::uint32_t>, std::uint32_t> groupIds_;  // groups of several: their lists are the keys
    std::vector<std::uint32_t> constraintNumbers_;  // 0, 1, 2, ...: the list of each one-constraint group
    std::deque<std::vector<Slot>> groupSlots_;      // the slots of the groups of several
    std::vector<std::uint32_t> singletons_;
    // A name that shares constraints with another (or with itself, when declared more than
    // once), and the group of those constraints.
    struct SlotLink {
        Slot partner;
        std::uint32_t group;
    };
    struct SlotLinks {
        std::vector<SlotLink> list;  // ascending by the first position of each partner name
        bool repeated = false;       // some partner name is declared more than once
        bool ready = false;
    };
    const SlotLinks& slotLinks(Slot slot);
    std::vector<SlotLinks> slotLinks_;  // by slot, made when first asked for
    std::vector<std::uint32_t> linkedPositions_;
    bool linkedPositionsReady_ = false;
    std::unique_ptr<VariableOrder> order_;
    std::vector<std::int64_t> staticKeys_;
    std::vector<std::uint8_t> empty_;  // by position
    std::vector<std::uint32_t> pendingSlots_;  // by constraint: slots whose variable is unassigned
    std::vector<std::uint8_t> slotAssigned_;   // by slot
    bool tracksCompletion_ = false;
    bool anyCanFail_ = false;
    std::size_t emptyDomains_ = 0;

    // Scratch of the support tests, reused so that they allocate nothing.
    std::vector<std::int32_t> values_;
    std::vector<std::uint8_t> bound_;
    std::vector<Slot> boundList_;
    std::vector<Bounds> bounds_;
    std::vector<Bounds> boundsStack_;  // of the bounds reasoning
    std::vector<std::int32_t> stack_;
    std::vector<std::int64_t> excluded_;
    ArcConsistencyLists arcConsistencyLists_;
    std::unique_ptr<SupportTables> tables_;
    std::vector<std::uint8_t> groupTabled_;  // by group: revisions so far, then whether it has tables
    std::vector<std::unique_ptr<GroupTables>> groupTables_;  // by group: null until tabled
    std::vector<Word> bitsBefore_;
    std::vector<Word> bitsAfter_;
    std::vector<Interval> keptIntervals_;
    std::vector<Interval> pendingRemovals_;  // removeFailing's scratch
    // Adds value, above every value added before, to ascending ranges.
    static void appendToRanges(std::vector<Interval>& ranges, std::int32_t value) {
        if (!ranges.empty() && std::int64_t{ranges.back().high} + 1 == value) {
            ranges.back().high = value;
        } else {
            ranges.push_back(Interval{value, value});
        }
    }
    struct Frame {
        Slot slot;
        std::uint32_t interval;
        std::int64_t value;
        const std::vector<Interval>* intervals;  // the slot's domain, unchanged during the walk
    };
    std::vector<Frame> frames_;
    std::uint32_t pollCounter_ = 0;
};

template <class Visit>
void SearchEngine::forEachLink(std::uint32_t position, Visit&& visit) {
    const SlotLinks& links = slotLinks(slotOfPosition_[position]);
    if (!links.repeated) {
        for (const SlotLink& link : links.list) {
            const std::uint32_t partner = firstOfSlot_[link.partner];
            if (partner != position) visit(Link{partner, link.group});
        }
        return;
    }
    // Some partner names stand for several variables: their ascending position lists, merged.
    using Cursor = std::pair<std::uint32_t, std::uint32_t>;  // the next position, the link's index
    std::vector<Cursor> heap;
    std::vector<std::uint32_t> next(links.list.size(), 0);
    const auto later = [](const Cursor& a, const Cursor& b) { return a.first > b.first; };
    for (std::uint32_t k = 0; k < links.list.size(); ++k) heap.emplace_back(positionsOfSlot_[links.list[k].partner].front(), k);
    std::make_heap(heap.begin(), heap.end(), later);
    while (!heap.empty()) {
        std::pop_heap(heap.begin(), heap.end(), later);
        const auto [partner, k] = heap.back();
        heap.pop_back();
        const std::vector<std::uint32_t>& positions = positionsOfSlot_[links.list[k].partner];
        if (++next[k] < positions.size()) {
            heap.emplace_back(positions[next[k]], k);
            std::push_heap(heap.begin(), heap.end(), later);
        }
        if (partner != position) visit(Link{partner, links.list[k].group});
    }
}

template <class Fails>
std::uint64_t SearchEngine::removeFailing(Variable& variable, Fails fails) {
    pendingRemovals_.clear();
    try {
        CompoundDomainIterator it(variable.domain());
        while (it.hasNext()) {
            const std::int32_t value = it.next();
            if (fails(value)) appendToRanges(pendingRemovals_, value);
        }
    } catch (...) {
        removeRanges(variable, pendingRemovals_);  // as far as the values went
        throw;
    }
    return removeRanges(variable, pendingRemovals_);
}

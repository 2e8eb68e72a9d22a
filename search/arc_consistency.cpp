// Generalised arc consistency with a queue Q of constraints to revise and a list D of those
// revised since they last left Q. Q and D order what gets evaluated first, which matters when
// an evaluation can fail, so both keep their order strictly.

#include <algorithm>
#include <functional>
#include <span>
#include <memory>
#include <optional>
#include <vector>

#include "model/compound_domain.h"
#include "search/propagation_algorithm.h"
#include "search/search.h"
#include "search/entry_marks.h"
#include "search/search_run.h"
#include "search/watch_thresholds.h"

namespace {

// Revises x against the other slot of a binary constraint that is linear and exact, without
// trying x's values one by one where the answer follows from the partner's domain: a
// difference forbids one partner value per value of x, and an inequality is best met at one
// end of the partner's domain. Returns false when it cannot decide that way.
// Inlined: it runs for every constraint in every node, and a call costs as much as its work.
[[gnu::always_inline]] inline bool reviseLinearPair(SearchEngine& engine, std::uint32_t constraint, Slot x, Slot other, bool& changed) {
    const CompiledConstraint& c = engine.compiled(constraint);
    using R = CompiledConstraint::Relation;
    if (c.relation() == R::Equal) return false;
    Variable& target = engine.variableOfSlot(x);
    const CompoundDomain& partner = engine.variableOfSlot(other).domain();
    if (partner.isEmpty()) {
        changed = engine.removeAll(target) != 0 || changed;
        return true;
    }
    const std::int64_t a = engine.coefficientOf(constraint, other);
    std::int32_t chosen = partner.minValue();
    if (c.relation() == R::NotEqual) {
        // With two partner values or more, one of them differs from the forbidden one.
        if (a != 0 && partner.minValue() != partner.maxValue()) return true;
    } else {
        const bool wantSmall = c.relation() == R::Less || c.relation() == R::LessEqual;
        chosen = (wantSmall == (a > 0)) ? partner.minValue() : partner.maxValue();
    }
    changed = engine.pruneLinearGiven(constraint, target, other, chosen) != 0 || changed;
    return true;
}

// Revises each variable of the constraint against it, calling requeue(slot) for each one changed.
// Explained: each revision is told to the observer that asks for reasons, before its removals.
template <bool Explained = false, class Requeue>
void revise(SearchEngine& engine, std::uint32_t constraint, Requeue&& requeue) {
    const SearchEngine::Group& one = engine.singleton(constraint);
    const bool linearPair = one.allLinear && one.slots.size() == 2;
    for (Slot slot : one.slots) {
        Variable& x = engine.variableOfSlot(slot);
        if constexpr (Explained) engine.revising(constraint, x.position());
        bool changed = false;
        // Only a pair has an other slot: a constraint over one variable has a single slot.
        if (linearPair && reviseLinearPair(engine, constraint, slot,
                                           one.slots[0] == slot ? one.slots[1] : one.slots[0], changed)) {
            if (changed) requeue(slot);
            continue;
        }
        if (one.slots.size() == 1 && one.allLinear) {
            // Each value would be evaluated once, and those the linear form forbids removed.
            changed = engine.pruneLinearAsEvaluated(constraint, x) != 0;
            if (changed) requeue(slot);
            continue;
        }
        changed = engine.removeFailing(x, [&](std::int32_t value) {
            return !engine.supportsValue(engine.singletonId(constraint), slot, value);
        }) != 0;
        if (changed) requeue(slot);
    }
}

}  // namespace

namespace {

template <bool Explained>
void enforceArcConsistencyOf(SearchEngine& engine, std::uint32_t lastEntry) {
    // Q is a ring over one slot per constraint: a constraint is never in it twice. D is kept as
    // a mark per constraint with the order in which each entered it, so re-queueing looks only
    // at the constraints on the changed variable and still takes them in D's order.
    SearchEngine::ArcConsistencyLists& lists = engine.arcConsistencyLists();
    const std::size_t count = engine.constraintCount();
    lists.queue.resize(count + 1);
    lists.enteredD.assign(count, 0);  // 0: not in D
    std::size_t head = 0;
    std::size_t tail = 0;
    auto push = [&](std::uint32_t c) {
        lists.queue[tail] = c;
        tail = tail == count ? 0 : tail + 1;
        if constexpr (Explained) engine.queued(c);
    };
    for (std::uint32_t c = 0; c < count; ++c) push(c);
    std::uint32_t entries = 0;  // 32 bits: 4 bytes a constraint less on the largest problems
    auto requeue = [&](Slot slot) {
        lists.moved.clear();
        for (std::uint32_t revised : engine.constraintsOnSlot(slot)) {
            if (lists.enteredD[revised] != 0) lists.moved.emplace_back(lists.enteredD[revised], revised);
        }
        std::sort(lists.moved.begin(), lists.moved.end());
        for (const auto& entry : lists.moved) {
            push(entry.second);
            lists.enteredD[entry.second] = 0;
        }
    };

    while (head != tail) {
        engine.pollStop();
        const std::uint32_t constraint = lists.queue[head];
        revise<Explained>(engine, constraint, requeue);
        head = head == count ? 0 : head + 1;
        if (entries >= lastEntry) entries = renumberEntryMarks(lists.enteredD);
        lists.enteredD[constraint] = ++entries;
    }
}

}  // namespace

void enforceArcConsistency(SearchEngine& engine, std::uint32_t lastEntry) {
    if (engine.tellsReasons()) {
        enforceArcConsistencyOf<true>(engine, lastEntry);
    } else {
        enforceArcConsistencyOf<false>(engine, lastEntry);
    }
}

void enforceArcConsistency(SearchEngine& engine) { enforceArcConsistency(engine, UINT32_MAX); }

namespace {

// A != of a linear pair naming both: revising it changes nothing and counts no check while both
// variables have two values or more.
bool isDifference(SearchEngine& engine, std::uint32_t constraint) {
    const SearchEngine::Group& one = engine.singleton(constraint);
    if (!one.allLinear || one.slots.size() != 2) return false;
    if (engine.compiled(constraint).relation() != CompiledConstraint::Relation::NotEqual) return false;
    return engine.coefficientOf(constraint, one.slots[0]) != 0 && engine.coefficientOf(constraint, one.slots[1]) != 0;
}

void startWatch(SearchEngine& engine) {
    const auto count = static_cast<std::uint32_t>(engine.constraintCount());
    std::vector<std::uint8_t> differences(count, 0);
    std::vector<std::uint32_t> onSlot(engine.slotNames().size(), 0);
    std::vector<std::uint32_t> others;
    for (std::uint32_t c = 0; c < count; ++c) {
        if (isDifference(engine, c)) {
            differences[c] = 1;
            for (Slot s : engine.singleton(c).slots) ++onSlot[s];
        } else {
            others.push_back(c);
        }
    }
    engine.startWatching();
    engine.arcConsistencyWatch().start(std::move(differences), std::move(onSlot), std::move(others));
    // From here on every node's pass is the watch's, with lists of its own: the plain pass's
    // (12 bytes a constraint) would only wait for a pass that never comes.
    engine.arcConsistencyLists() = SearchEngine::ArcConsistencyLists{};
}

// The pass of enforceArcConsistency in a search node, revising the same constraints in the same
// order with the same results and checks, but passing over those the watch shows to change
// nothing: the differences between variables of two values or more, which count no check, and
// the settled constraints, whose checks are counted together.
//
// Q starts as every constraint in order (the first sweep), then holds those requeued; D numbers
// the constraints in the order they entered it. In the first sweep each constraint enters D
// right after its turn, as the sweep's own count, so one passed over is in D with that number
// without being written down; only the requeued ones are.
class NodePass {
public:
    explicit NodePass(SearchEngine& engine)
        : engine_(engine), watch_(engine.arcConsistencyWatch()), lists_(watch_.lists()),
          pass_(nextPass(lists_)), count_(static_cast<std::uint32_t>(engine.constraintCount())) {
        lists_.candidates.clear();
        lists_.queue.clear();
        lists_.revised.clear();
    }

    void run() {
        firstSweep();
        // The rest of Q, in the order the constraints entered it.
        std::uint64_t entries = count_;
        for (std::size_t head = 0; head < lists_.queue.size(); ++head) {
            engine_.pollStop();
            const std::uint32_t constraint = lists_.queue[head];
            reviseCounted(constraint);
            setEntry(constraint, ++entries);
        }
        if (engine_.anyDomainEmpty()) return;
        for (const auto& [constraint, checks] : lists_.revised) watch_.settle(constraint, checks);
    }

private:
    // Marks of passes long gone could pass for this one's once the count wraps around.
    static std::uint32_t nextPass(ArcConsistencyWatch::PassLists& lists) {
        if (++lists.pass == 0) {
            std::fill(lists.passOfEntry.begin(), lists.passOfEntry.end(), 0);
            std::fill(lists.candidateIn.begin(), lists.candidateIn.end(), 0);
            std::fill(lists.changedIn.begin(), lists.changedIn.end(), 0);
            lists.pass = 1;
        }
        return lists.pass;
    }

    // A difference between variables of two values or more changes nothing and counts nothing.
    bool quietDifference(std::uint32_t constraint) const {
        if (!watch_.isDifference(constraint)) return false;
        for (Slot s : engine_.singleton(constraint).slots) {
            const CompoundDomain& domain = engine_.variableOfSlot(s).domain();
            if (domain.isEmpty() || domain.minValue() == domain.maxValue()) return false;
        }
        return true;
    }

    // Which constraints the first sweep takes: every one in order when the watch leaves many,
    // those it leaves through a heap otherwise.
    bool manyCandidates() const {
        std::size_t volume = watch_.others().size();
        for (const Slot s : watch_.watched()) volume += engine_.constraintsOnSlot(s).size();
        return WatchThresholds::arcConsistencyShare * volume > count_;
    }

    void firstSweep() {
        if (manyCandidates()) {
            firstSweepInOrder();
            return;
        }
        const std::span<const std::uint32_t> others = watch_.others();
        for (const Slot s : watch_.watched()) {
            for (std::uint32_t c : engine_.constraintsOnSlot(s)) {
                if (watch_.isDifference(c)) addCandidate(c);
            }
        }
        std::size_t next = 0;
        sweepCountingSettled([&]() -> std::optional<std::uint32_t> {
            const bool fromOthers =
                next < others.size() && (lists_.candidates.empty() || others[next] < lists_.candidates.front());
            if (fromOthers) return others[next++];
            if (lists_.candidates.empty()) return std::nullopt;
            std::pop_heap(lists_.candidates.begin(), lists_.candidates.end(), std::greater<>());
            const std::uint32_t constraint = lists_.candidates.back();
            lists_.candidates.pop_back();
            return constraint;
        });
    }

    void firstSweepInOrder() {
        std::uint32_t next = 0;
        sweepCountingSettled([&]() -> std::optional<std::uint32_t> {
            // A difference that cannot remove anything now is passed over, as the other sweep never
            // takes one.
            while (next < count_ && quietDifference(next)) ++next;
            if (next == count_) return std::nullopt;
            return next++;
        });
    }

    // Revises the constraints next() gives, in ascending order, until it gives none. A settled
    // constraint none of whose slots has changed is passed over, and the checks every settled
    // constraint would count are counted once, however the sweep ends.
    template <class Next>
    void sweepCountingSettled(Next next) {
        std::uint64_t settledRevised = 0;  // the settled checks of those revised all the same
        try {
            while (const std::optional<std::uint32_t> constraint = next()) {
                sweep_ = *constraint;
                if (watch_.isSettled(*constraint) && !anySlotChanged(*constraint)) continue;
                engine_.pollStop();
                reviseCounted(*constraint);
                if (watch_.isSettled(*constraint)) settledRevised += watch_.checksOf(*constraint);
            }
        } catch (...) {
            engine_.statistics().checks += watch_.settledChecksBefore(sweep_) - settledRevised;
            throw;
        }
        engine_.statistics().checks += watch_.settledChecks() - settledRevised;
        firstSweepDone_ = true;
    }

    void addCandidate(std::uint32_t constraint) {
        if (lists_.candidateIn[constraint] == pass_) return;
        lists_.candidateIn[constraint] = pass_;
        lists_.candidates.push_back(constraint);
        std::push_heap(lists_.candidates.begin(), lists_.candidates.end(), std::greater<>());
    }

    bool anySlotChanged(std::uint32_t constraint) const {
        for (Slot s : engine_.singleton(constraint).slots) {
            if (lists_.changedIn[s] == pass_) return true;
        }
        return false;
    }

    // The constraint's number in D, 0 when it is in Q.
    std::uint64_t entryOf(std::uint32_t constraint) const {
        if (lists_.passOfEntry[constraint] == pass_) return lists_.entry[constraint];
        return firstSweepDone_ || constraint < sweep_ ? std::uint64_t{constraint} + 1 : 0;
    }
    void setEntry(std::uint32_t constraint, std::uint64_t entry) {
        lists_.passOfEntry[constraint] = pass_;
        lists_.entry[constraint] = entry;
    }

    void reviseCounted(std::uint32_t constraint) {
        const std::uint64_t before = engine_.statistics().checks;
        // The revisions passed over remove nothing: an observer of reasons misses none of its own.
        if (explained_) {
            revise<true>(engine_, constraint, [&](Slot slot) { requeue(slot); });
        } else {
            revise(engine_, constraint, [&](Slot slot) { requeue(slot); });
        }
        lists_.revised.emplace_back(constraint, engine_.statistics().checks - before);
    }

    // The constraints on a changed variable that are in D go back to Q in D's order. In the first
    // sweep, a difference still to come may now have something to revise.
    void requeue(Slot slot) {
        lists_.changedIn[slot] = pass_;
        lists_.moved.clear();
        for (std::uint32_t revised : engine_.constraintsOnSlot(slot)) {
            const std::uint64_t entry = entryOf(revised);
            if (entry != 0) {
                lists_.moved.emplace_back(entry, revised);
            } else if (!firstSweepDone_ && revised > sweep_ && watch_.isDifference(revised)) {
                addCandidate(revised);
            }
        }
        std::sort(lists_.moved.begin(), lists_.moved.end());
        for (const auto& entry : lists_.moved) {
            lists_.queue.push_back(entry.second);
            setEntry(entry.second, 0);
        }
    }

    SearchEngine& engine_;
    ArcConsistencyWatch& watch_;
    ArcConsistencyWatch::PassLists& lists_;
    std::uint32_t pass_;
    std::uint32_t count_;
    std::uint32_t sweep_ = 0;  // the constraint whose turn it is in the first sweep
    const bool explained_ = engine_.tellsReasons();
    bool firstSweepDone_ = false;
};

void enforceArcConsistencyInNode(SearchEngine& engine) {
    ArcConsistencyWatch& watch = engine.arcConsistencyWatch();
    if (!watch.active()) {
        // The plain pass revises every constraint and keeps the queue, so each revision and
        // queue entry can be told; the watch's pass has the same removals and checks.
        if (engine.constraintCount() < WatchThresholds::constraints || engine.tellsEveryRevision()) {
            enforceArcConsistency(engine);
            return;
        }
        startWatch(engine);
    }
    watch.dropUndone();
    NodePass(engine).run();
}

}  // namespace

void ArcConsistency::prune(SearchEngine& engine, const Variable*) const { enforceArcConsistencyInNode(engine); }

std::unique_ptr<CSP> arcConsistentCopy(const CSP& problem, SearchControl& control) {
    auto reduced = std::make_unique<CSP>(problem);
    reduceToArcConsistency(*reduced, control);
    return reduced;
}

void reduceToArcConsistency(CSP& problem, SearchControl& control) {
    SearchRun run(problem, control);
    enforceArcConsistency(run.engine());
}

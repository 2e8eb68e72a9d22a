// Generalised arc consistency with a queue Q of constraints to revise and a list D of those
// revised since they last left Q. Q and D order what gets evaluated first, which matters when
// an evaluation can fail, so both keep their order strictly.

#include <algorithm>
#include <memory>
#include <vector>

#include "model/compound_domain.h"
#include "search/propagation_algorithm.h"
#include "search/search.h"
#include "search/search_run.h"

namespace {

// Revises x against the other slot of a binary constraint that is linear and exact, without
// trying x's values one by one where the answer follows from the partner's domain: a
// difference forbids one partner value per value of x, and an inequality is best met at one
// end of the partner's domain. Returns false when it cannot decide that way.
bool reviseLinearPair(SearchEngine& engine, std::uint32_t constraint, Slot x, Slot other, bool& changed) {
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

}  // namespace

void enforceArcConsistency(SearchEngine& engine) {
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
    };
    for (std::uint32_t c = 0; c < count; ++c) push(c);
    std::uint64_t entries = 0;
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
        const SearchEngine::Group& one = engine.singleton(constraint);
        const bool linearPair = one.allLinear && one.slots.size() == 2;
        for (Slot slot : one.slots) {
            Variable& x = engine.variableOfSlot(slot);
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
        head = head == count ? 0 : head + 1;
        lists.enteredD[constraint] = ++entries;
    }
}

void ArcConsistency::prune(SearchEngine& engine, const Variable*) const { enforceArcConsistency(engine); }

std::unique_ptr<CSP> arcConsistentCopy(const CSP& problem, SearchControl& control) {
    auto reduced = std::make_unique<CSP>(problem);
    {
        SearchRun run(*reduced, control);
        enforceArcConsistency(run.engine());
    }
    return reduced;
}

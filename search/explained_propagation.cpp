#include "search/explained_propagation.h"

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "model/compound_domain.h"
#include "model/csp_exception.h"
#include "search/search_engine.h"

namespace {

using Constraints = std::span<const std::uint32_t>;

// A test made for the reason of a removal only: its checks are not counted, and an error it
// raises counts as "no" (the constraint cannot tell the removal alone).
template <class Test>
bool uncounted(SearchEngine& engine, Test test) {
    const std::uint64_t checks = engine.statistics().checks;
    bool answer = false;
    try {
        answer = test();
    } catch (const CSPException&) {
        answer = false;
    }
    engine.statistics().checks = checks;
    return answer;
}

// The constraints that remove a value: the first of group that does alone, or all of them.
template <class FailsAlone>
Constraints reasonWithin(SearchEngine& engine, Constraints group, FailsAlone failsAlone) {
    if (group.size() == 1) return group;
    for (std::size_t k = 0; k < group.size(); ++k) {
        if (uncounted(engine, [&] { return failsAlone(group[k]); })) return group.subspan(k, 1);
    }
    return group;
}

// Removes the values of variable for which fails(value) holds, as removeFailing does (all tested
// first, those found until an error removed before it goes on), each told after the revisions
// of its reason(value).
template <class Fails, class Reason>
void removeFailingExplained(SearchEngine& engine, Variable& variable, Fails fails, Reason reason) {
    struct Removal {
        Interval values;
        Constraints reason;
    };
    std::vector<Removal> removals;  // consecutive values of one reason merged
    auto tellAndRemove = [&] {
        std::vector<Interval> ranges;
        for (std::size_t first = 0; first < removals.size();) {
            const Constraints why = removals[first].reason;
            ranges.clear();
            std::size_t next = first;
            for (; next < removals.size() && removals[next].reason.data() == why.data() &&
                   removals[next].reason.size() == why.size();
                 ++next) {
                ranges.push_back(removals[next].values);
            }
            engine.revising(why.front(), variable.position());
            for (const std::uint32_t c : why.subspan(1)) engine.joinedRevision(c, variable.position());
            engine.removeRanges(variable, ranges);
            first = next;
        }
    };
    try {
        CompoundDomainIterator it(variable.domain());
        while (it.hasNext()) {
            const std::int32_t value = it.next();
            if (!fails(value)) continue;
            const Constraints why = reason(value);
            Removal* last = removals.empty() ? nullptr : &removals.back();
            if (last != nullptr && last->reason.data() == why.data() && last->reason.size() == why.size() &&
                std::int64_t{last->values.high} + 1 == value) {
                last->values.high = value;
            } else {
                removals.push_back(Removal{Interval{value, value}, why});
            }
        }
    } catch (...) {
        tellAndRemove();
        throw;
    }
    tellAndRemove();
}

void reviseAgainstAssigned(SearchEngine& engine, const Variable& c, std::int32_t value, Variable& q,
                           const SearchEngine::Group& group) {
    const Slot slotOfC = engine.slotOf(c.position());
    const Slot slotOfQ = engine.slotOf(q.position());
    if (group.allLinear && group.slots.size() == 2 && slotOfC != slotOfQ) {
        for (std::uint32_t constraint : group.constraints) {
            if (q.domain().isEmpty()) break;
            engine.revising(constraint, q.position());
            engine.pruneLinearGiven(constraint, q, slotOfC, value);
        }
        return;
    }
    auto supported = [&](const SearchEngine::Group& tested, std::int32_t b) {
        const SearchEngine::BindingScope scope(engine);
        engine.bind(slotOfC, value);
        engine.bind(slotOfQ, b);  // a name shared by c and q takes q's value
        return engine.hasSupport(tested);
    };
    removeFailingExplained(
        engine, q, [&](std::int32_t b) { return !supported(group, b); },
        [&](std::int32_t b) {
            return reasonWithin(engine, group.constraints,
                                [&](std::uint32_t k) { return !supported(engine.singleton(k), b); });
        });
}

}  // namespace

void reviseAgainstPartnersExplained(SearchEngine& engine, Variable& x, const std::vector<SearchEngine::Link>& partners) {
    if (partners.empty()) return;
    const Slot slotOfX = engine.slotOf(x.position());
    auto failingPartner = [&](std::int32_t d) -> const SearchEngine::Link* {
        for (const SearchEngine::Link& link : partners) {
            if (!engine.supportsValue(link.group, slotOfX, d)) return &link;
        }
        return nullptr;
    };
    removeFailingExplained(
        engine, x, [&](std::int32_t d) { return failingPartner(d) != nullptr; },
        [&](std::int32_t d) {
            // The partner is found again, uncounted: the plain pass stops at the first that fails.
            const std::uint64_t checks = engine.statistics().checks;
            const SearchEngine::Link* link = failingPartner(d);
            engine.statistics().checks = checks;
            return reasonWithin(engine, engine.group(link->group).constraints, [&](std::uint32_t k) {
                return !engine.supportsValue(engine.singletonId(k), slotOfX, d);
            });
        });
}

void forwardCheckExplained(SearchEngine& engine, const Variable* assigned) {
    if (assigned == nullptr) return;
    const std::int32_t value = assigned->getValue();
    engine.forEachLink(assigned->position(), [&](const SearchEngine::Link& link) {
        Variable& q = engine.variableAt(link.partner);
        if (q.isAssigned()) return;
        reviseAgainstAssigned(engine, *assigned, value, q, engine.group(link.group));
    });
}

// Forward checking and the two look-ahead algorithms. Each revises one variable's domain
// against a partner, testing all the constraints that mention both together. Partners that
// share no constraint support every value, so only linked partners are visited.

#include <algorithm>
#include <vector>

#include "model/compound_domain.h"
#include "search/propagation_algorithm.h"
#include "search/search_engine.h"

namespace {

// Removes the values of q that cannot go with the value c holds under the shared constraints.
void reviseAgainstAssigned(SearchEngine& engine, const Variable& c, std::int32_t value, Variable& q,
                           const SearchEngine::Group& group) {
    const Slot slotOfC = engine.slotOf(c.position());
    const Slot slotOfQ = engine.slotOf(q.position());
    if (group.allLinear && group.slots.size() == 2 && slotOfC != slotOfQ) {
        // Linear and exact: the values each constraint forbids are computed, not searched for.
        for (std::uint32_t constraint : group.constraints) {
            if (q.domain().isEmpty()) break;
            engine.pruneLinearGiven(constraint, q, slotOfC, value);
        }
        return;
    }
    engine.removeFailing(q, [&](std::int32_t b) {
        const SearchEngine::BindingScope scope(engine);
        engine.bind(slotOfC, value);
        engine.bind(slotOfQ, b);  // a name shared by c and q takes q's value
        return !engine.hasSupport(group);
    });
}

// Removes from x each value for which some partner's constraints have no support, the partners
// taken in declaration order.
void reviseAgainstPartners(SearchEngine& engine, Variable& x, const std::vector<SearchEngine::Link>& partners) {
    if (partners.empty()) return;
    const Slot slotOfX = engine.slotOf(x.position());
    engine.removeFailing(x, [&](std::int32_t d) {
        return std::any_of(partners.begin(), partners.end(), [&](const SearchEngine::Link& link) {
            return !engine.supportsValue(link.group, slotOfX, d);
        });
    });
}

// Does the domain hold more than count values? Reads only as many intervals as it takes.
bool hasMoreValuesThan(const CompoundDomain& domain, std::size_t count) {
    if (domain.isCompact()) return static_cast<std::size_t>(domain.size()) > count;
    std::uint64_t seen = 0;
    for (const Interval& i : domain.intervals()) {
        seen += static_cast<std::uint64_t>(std::int64_t{i.high} - std::int64_t{i.low} + 1);
        if (seen > count) return true;
    }
    return false;
}

// A partner linked only by differences, each naming it, forbids at most one of its values per
// value tried; with more values than constraints it supports everything.
bool supportsEverything(const SearchEngine& engine, const SearchEngine::Group& group, const Variable& partner) {
    if (!group.allLinear || group.slots.size() != 2) return false;
    const Slot slot = engine.slotOf(partner.position());
    for (std::uint32_t constraint : group.constraints) {
        if (engine.compiled(constraint).relation() != CompiledConstraint::Relation::NotEqual) return false;
        if (engine.coefficientOf(constraint, slot) == 0) return false;
    }
    return hasMoreValuesThan(partner.domain(), group.constraints.size());
}

// One look-ahead pass after forward checking; `all` pairs each unassigned variable with every
// other one, otherwise only with those after it.
void lookAhead(SearchEngine& engine, const Variable* assigned, bool all) {
    forwardCheck(engine, assigned);

    // The unassigned variables in declaration order, less those that share no constraint: they
    // have no partner to revise against, and a problem of many of them must not pay a scan per
    // node. (The last one, which the partial look-ahead leaves out, has no later partner either.)
    std::vector<SearchEngine::Link> partners;
    for (const std::uint32_t x : engine.linkedPositions()) {
        if (engine.variableAt(x).isAssigned()) continue;
        partners.clear();
        engine.forEachLink(x, [&](const SearchEngine::Link& link) {
            if (engine.variableAt(link.partner).isAssigned()) return;
            if (!all && link.partner < x) return;
            if (supportsEverything(engine, engine.group(link.group), engine.variableAt(link.partner))) return;
            partners.push_back(link);
        });
        reviseAgainstPartners(engine, engine.variableAt(x), partners);
    }
}

}  // namespace

void forwardCheck(SearchEngine& engine, const Variable* assigned) {
    if (assigned == nullptr) return;  // nothing has been assigned to check against
    const std::int32_t value = assigned->getValue();
    engine.forEachLink(assigned->position(), [&](const SearchEngine::Link& link) {
        Variable& q = engine.variableAt(link.partner);
        if (q.isAssigned()) return;
        if (engine.pruneByTables(link.group, engine.slotOf(assigned->position()), value, q)) return;
        reviseAgainstAssigned(engine, *assigned, value, q, engine.group(link.group));
    });
}

void ForwardChecking::prune(SearchEngine& engine, const Variable* assigned) const { forwardCheck(engine, assigned); }

void PartialLookAhead::prune(SearchEngine& engine, const Variable* assigned) const {
    lookAhead(engine, assigned, false);
}

void FullLookAhead::prune(SearchEngine& engine, const Variable* assigned) const { lookAhead(engine, assigned, true); }

// Forward checking and the two look-ahead algorithms. Each revises one variable's domain
// against a partner, testing all the constraints that mention both together. Partners that
// share no constraint support every value, so only linked partners are visited.

#include <vector>

#include "model/compound_domain.h"
#include "search/propagation_algorithm.h"
#include "search/search_run.h"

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
    CompoundDomainIterator it(q.domain());
    while (it.hasNext()) {
        const std::int32_t b = it.next();
        engine.bind(slotOfC, value);
        engine.bind(slotOfQ, b);  // a name shared by c and q takes q's value
        const bool supported = engine.hasSupport(group);
        engine.unbindAll();
        if (!supported) {
            engine.removeValue(q, b);
            it.resync();
        }
    }
}

// Removes from x each value for which some partner's constraints have no support, the partners
// taken in declaration order.
void reviseAgainstPartners(SearchEngine& engine, Variable& x, const std::vector<SearchEngine::Link>& partners) {
    if (partners.empty()) return;
    const Slot slotOfX = engine.slotOf(x.position());
    CompoundDomainIterator it(x.domain());
    while (it.hasNext()) {
        const std::int32_t d = it.next();
        for (const SearchEngine::Link& link : partners) {
            const bool supported = engine.supportsValue(link.group, slotOfX, d);
            if (!supported) {
                engine.removeValue(x, d);
                it.resync();
                break;
            }
        }
    }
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
    return static_cast<std::size_t>(partner.domain().size()) > group.constraints.size();
}

// One look-ahead pass after forward checking; `all` pairs each unassigned variable with every
// other one, otherwise only with those after it.
void lookAhead(CSP& problem, bool all) {
    RunScope scope(problem);
    SearchEngine& engine = scope.engine();
    const ForwardChecking forwardChecking;
    forwardChecking.propagate(problem);

    std::vector<std::uint32_t> unassigned;
    for (std::uint32_t p = 0; p < engine.variableCount(); ++p) {
        if (!engine.variableAt(p).isAssigned()) unassigned.push_back(p);
    }
    const std::size_t revised = all ? unassigned.size() : (unassigned.empty() ? 0 : unassigned.size() - 1);
    std::vector<SearchEngine::Link> partners;
    for (std::size_t i = 0; i < revised; ++i) {
        const std::uint32_t x = unassigned[i];
        partners.clear();
        for (const SearchEngine::Link& link : engine.links(x)) {
            if (engine.variableAt(link.partner).isAssigned()) continue;
            if (!all && link.partner < x) continue;
            if (supportsEverything(engine, engine.group(link.group), engine.variableAt(link.partner))) continue;
            partners.push_back(link);
        }
        reviseAgainstPartners(engine, engine.variableAt(x), partners);
    }
}

}  // namespace

void ForwardChecking::propagate(CSP& problem) const {
    Variable* assigned = problem.getCurrentVariable();
    if (assigned == nullptr) return;  // nothing has been assigned to check against
    RunScope scope(problem);
    SearchEngine& engine = scope.engine();
    const std::int32_t value = assigned->getValue();
    for (const SearchEngine::Link& link : engine.links(assigned->position())) {
        Variable& q = engine.variableAt(link.partner);
        if (q.isAssigned()) continue;
        if (engine.pruneByTables(link.group, engine.slotOf(assigned->position()), value, q)) continue;
        reviseAgainstAssigned(engine, *assigned, value, q, engine.group(link.group));
    }
}

void PartialLookAhead::propagate(CSP& problem) const { lookAhead(problem, false); }

void FullLookAhead::propagate(CSP& problem) const { lookAhead(problem, true); }

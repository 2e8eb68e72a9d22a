// Forward checking and the two look-ahead algorithms. Each revises one variable's domain
// against a partner, testing all the constraints that mention both together. Partners that
// share no constraint support every value, so only linked partners are visited.

#include <vector>

#include "model/compound_domain.h"
#include "search/propagation_algorithm.h"
#include "search/search_run.h"

namespace {

// Takes values out of a domain while it is walked in ascending order. Consecutive members that
// go are removed as one range when the run ends, so a revision that drops a long run (the low
// end of a domain above its partner's, say) shifts the interval list once, not once per value.
// The variable's own domain is not read by its support tests, so the delay changes nothing
// else; the statistics count every value as before.
class RemovalRun {
public:
    RemovalRun(SearchEngine& engine, Variable& variable, DomainIterator& walk)
        : engine_(engine), variable_(variable), walk_(walk) {}

    void remove(std::int32_t value) {
        if (!open_) low_ = value;
        high_ = value;
        open_ = true;
    }
    // The value just walked stays: the run before it, if any, goes now.
    void keep() {
        if (!open_) return;
        close();
        walk_.resync();
    }
    void close() {
        if (!open_) return;
        open_ = false;
        engine_.removeRange(variable_, low_, high_);
    }

private:
    SearchEngine& engine_;
    Variable& variable_;
    DomainIterator& walk_;
    bool open_ = false;
    std::int32_t low_ = 0;
    std::int32_t high_ = 0;
};

// Walks the domain of variable, asking supported(value) of each member; those without support
// are removed. A failing test leaves the removals decided before it made, as if made at once.
template <class Supported>
void reviseDomain(SearchEngine& engine, Variable& variable, Supported supported) {
    CompoundDomainIterator it(variable.domain());
    RemovalRun run(engine, variable, it);
    try {
        while (it.hasNext()) {
            const std::int32_t value = it.next();
            if (supported(value)) {
                run.keep();
            } else {
                run.remove(value);
            }
        }
    } catch (...) {
        run.close();
        throw;
    }
    run.close();
}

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
    reviseDomain(engine, q, [&](std::int32_t b) {
        engine.bind(slotOfC, value);
        engine.bind(slotOfQ, b);  // a name shared by c and q takes q's value
        const bool supported = engine.hasSupport(group);
        engine.unbindAll();
        return supported;
    });
}

// Removes from x each value for which some partner's constraints have no support, the partners
// taken in declaration order.
void reviseAgainstPartners(SearchEngine& engine, Variable& x, const std::vector<SearchEngine::Link>& partners) {
    if (partners.empty()) return;
    const Slot slotOfX = engine.slotOf(x.position());
    reviseDomain(engine, x, [&](std::int32_t d) {
        for (const SearchEngine::Link& link : partners) {
            engine.bind(slotOfX, d);
            const bool supported = engine.hasSupport(engine.group(link.group));
            engine.unbindAll();
            if (!supported) return false;
        }
        return true;
    });
}

// Does the domain hold more than count values? Reads only as many intervals as it takes.
bool hasMoreValuesThan(const CompoundDomain& domain, std::size_t count) {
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
        reviseAgainstAssigned(engine, *assigned, value, q, engine.group(link.group));
    }
}

void PartialLookAhead::propagate(CSP& problem) const { lookAhead(problem, false); }

void FullLookAhead::propagate(CSP& problem) const { lookAhead(problem, true); }

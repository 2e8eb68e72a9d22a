// Forward checking and the two look-ahead algorithms. Each revises one variable's domain
// against a partner, testing all the constraints that mention both together. Partners that
// share no constraint support every value, so only linked partners are visited.

#include <algorithm>
#include <functional>
#include <vector>

#include "model/compound_domain.h"
#include "search/explained_propagation.h"
#include "search/look_ahead_partners.h"
#include "search/propagation_algorithm.h"
#include "search/search_engine.h"
#include "search/watch_thresholds.h"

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
// value tried.
bool onlyDifferencesNaming(const SearchEngine& engine, const SearchEngine::Group& group, const Variable& partner) {
    if (!group.allLinear || group.slots.size() != 2) return false;
    const Slot slot = engine.slotOf(partner.position());
    for (std::uint32_t constraint : group.constraints) {
        if (engine.compiled(constraint).relation() != CompiledConstraint::Relation::NotEqual) return false;
        if (engine.coefficientOf(constraint, slot) == 0) return false;
    }
    return true;
}


// Starts the watch of the variables a pass visits: those with a link of another kind than
// differences always, the partners of those linked by differences once their domains are small.
void startWatch(SearchEngine& engine) {
    std::vector<std::uint32_t> thresholds(engine.variableCount(), 0);
    std::vector<std::uint32_t> always;
    for (const std::uint32_t x : engine.linkedPositions()) {
        bool visitAlways = false;
        engine.forEachLink(x, [&](const SearchEngine::Link& link) {
            const SearchEngine::Group& group = engine.group(link.group);
            if (!onlyDifferencesNaming(engine, group, engine.variableAt(link.partner))) {
                visitAlways = true;
                return;
            }
            const auto size = static_cast<std::uint32_t>(group.constraints.size());
            thresholds[link.partner] = std::max(thresholds[link.partner], size);
        });
        if (visitAlways) always.push_back(x);
    }
    engine.startWatching();
    engine.lookAheadWatch().start(std::move(thresholds), std::move(always), engine.byPosition());
}

// The variables one pass visits, ascending: a heap, since a full look-ahead's revisions may add
// later ones as the pass goes.
class PassQueue {
public:
    explicit PassQueue(SearchEngine& engine)
        : engine_(engine), queue_(engine.lookAheadQueue()), marks_(engine.lookAheadMarks()),
          pass_(engine.nextLookAheadPass()) {
        queue_.clear();
        if (marks_.size() != engine.variableCount()) marks_.assign(engine.variableCount(), 0);
    }
    void push(std::uint32_t position) {
        if (marks_[position] == pass_ || engine_.variableAt(position).isAssigned()) return;
        marks_[position] = pass_;
        queue_.push_back(position);
        std::push_heap(queue_.begin(), queue_.end(), std::greater<>());
    }
    // The partners of a watched variable that count it as their partner: with `all` every one,
    // otherwise those before it; only those after `after`.
    void pushPartnersOf(std::uint32_t watched, bool all, std::int64_t after) {
        engine_.forEachLink(watched, [&](const SearchEngine::Link& link) {
            if (!all && link.partner > watched) return;
            if (std::int64_t{link.partner} <= after) return;
            push(link.partner);
        });
    }
    bool empty() const { return queue_.empty(); }
    std::uint32_t pop() {
        std::pop_heap(queue_.begin(), queue_.end(), std::greater<>());
        const std::uint32_t position = queue_.back();
        queue_.pop_back();
        return position;
    }

private:
    SearchEngine& engine_;
    std::vector<std::uint32_t>& queue_;
    std::vector<std::uint64_t>& marks_;
    std::uint64_t pass_;
};

// One look-ahead pass after forward checking; `all` pairs each unassigned variable with every
// other one, otherwise only with those after it. The variables are revised in declaration
// order; those the watch leaves out would find no partner to revise against.
// With reasons too: a variable without a partner tells nothing, so the watch loses no reason.
void lookAhead(SearchEngine& engine, const Variable* assigned, bool all) {
    forwardCheck(engine, assigned);
    LookAheadWatch& watch = engine.lookAheadWatch();
    const std::vector<std::uint32_t>& linked = engine.linkedPositions();
    if (!watch.active() && linked.size() >= WatchThresholds::linkedVariables) startWatch(engine);

    std::vector<SearchEngine::Link> partners;
    const bool explained = engine.tellsReasons();
    const auto revise = [&](std::uint32_t x) {
        partners.clear();
        engine.forEachLink(x, [&](const SearchEngine::Link& link) {
            if (engine.variableAt(link.partner).isAssigned()) return;
            if (!all && link.partner < x) return;
            if (supportsEverything(engine, engine.group(link.group), engine.variableAt(link.partner))) return;
            partners.push_back(link);
        });
        if (explained) {
            reviseAgainstPartnersExplained(engine, engine.variableAt(x), partners);
        } else {
            reviseAgainstPartners(engine, engine.variableAt(x), partners);
        }
    };
    // With many variables to visit, a walk over all of them in order costs less than the queue.
    if (!watch.active() ||
        WatchThresholds::lookAheadShare * (watch.alwaysVisited().size() + watch.watched().size()) > linked.size()) {
        for (const std::uint32_t x : linked) {
            if (!engine.variableAt(x).isAssigned()) revise(x);
        }
        return;
    }
    PassQueue queue(engine);
    for (const std::uint32_t x : watch.alwaysVisited()) queue.push(x);
    for (const std::uint32_t p : watch.watched()) queue.pushPartnersOf(p, all, -1);
    while (!queue.empty()) {
        const std::uint32_t x = queue.pop();
        revise(x);
        // Revised down to a few values, x may now fail values of the later variables.
        if (all && watch.isWatched(x)) queue.pushPartnersOf(x, all, x);
    }
}

}  // namespace

bool supportsEverything(const SearchEngine& engine, const SearchEngine::Group& group, const Variable& partner) {
    return onlyDifferencesNaming(engine, group, partner) &&
           hasMoreValuesThan(partner.domain(), group.constraints.size());
}

void forwardCheck(SearchEngine& engine, const Variable* assigned) {
    if (assigned == nullptr) return;  // nothing has been assigned to check against
    if (engine.tellsReasons()) {
        forwardCheckExplained(engine, assigned);
        return;
    }
    const std::int32_t value = assigned->getValue();
    const Slot given = engine.slotOf(assigned->position());  // read once: a pruning writes through references
    // Thousands of partners of one long sum, none losing a value: revised as one.
    if (engine.longLinearPartnersKeepAll(given, value)) return;
    engine.forEachLink(assigned->position(), [&](const SearchEngine::Link& link) {
        Variable& q = engine.variableAt(link.partner);
        if (q.isAssigned()) return;
        if (engine.pruneByTables(link.group, given, value, q)) return;
        reviseAgainstAssigned(engine, *assigned, value, q, engine.group(link.group));
    });
}

void ForwardChecking::prune(SearchEngine& engine, const Variable* assigned) const { forwardCheck(engine, assigned); }

void PartialLookAhead::prune(SearchEngine& engine, const Variable* assigned) const {
    lookAhead(engine, assigned, false);
}

void FullLookAhead::prune(SearchEngine& engine, const Variable* assigned) const { lookAhead(engine, assigned, true); }

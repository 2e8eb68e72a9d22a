// Node consistency: each constraint over exactly one variable filters that variable's
// domain directly.

#include "model/compound_domain.h"
#include "search/propagation_algorithm.h"
#include "search/search_run.h"

void NodeConsistency::propagate(CSP& problem) const {
    RunScope scope(problem);
    SearchEngine& engine = scope.engine();
    for (std::uint32_t c = 0; c < engine.constraintCount(); ++c) {
        const CompiledConstraint& constraint = engine.compiled(c);
        if (constraint.slots().size() != 1) continue;
        engine.pollStop();
        const Slot slot = constraint.slots().front();
        Variable& x = engine.variableOfSlot(slot);
        if (constraint.isLinear() && constraint.exact()) {
            engine.pruneLinear(c, x);
            continue;
        }
        // The values that fail go together at the end: one at a time, each removal would shift
        // a long interval list and recount it. x's own domain plays no part in the tests.
        std::vector<Interval>& removed = engine.pendingRemovals();
        try {
            CompoundDomainIterator it(x.domain());
            while (it.hasNext()) {
                const std::int32_t value = it.next();
                engine.bind(slot, value);
                const bool holds = engine.holds(c);
                engine.unbindAll();
                if (!holds) SearchEngine::appendToRanges(removed, value);
            }
        } catch (...) {
            engine.unbindAll();
            engine.removeRanges(x, removed);  // as far as the values went
            throw;
        }
        engine.removeRanges(x, removed);
    }
}

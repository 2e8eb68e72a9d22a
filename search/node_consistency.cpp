// Node consistency: each constraint over exactly one variable filters that variable's
// domain directly.

#include "search/propagation_algorithm.h"
#include "search/search_engine.h"

// One sweep is enough: whether a value passes a single-variable constraint depends on that value
// alone, so removals made for one constraint cannot make a value kept by another fail.
void enforceNodeConsistency(SearchEngine& engine) {
    for (std::uint32_t c = 0; c < engine.constraintCount(); ++c) {
        const CompiledConstraint& constraint = engine.compiled(c);
        if (constraint.slots().size() != 1) continue;
        engine.pollStop();
        const Slot slot = constraint.slots().front();
        Variable& x = engine.variableOfSlot(slot);
        engine.revising(c, x.position());
        if (constraint.isLinear() && constraint.exact()) {
            engine.pruneLinear(c, x);
            continue;
        }
        // Without an exact linear form, the remaining values are tried one by one; returning true
        // removes the value, hence the negation.
        engine.removeFailing(x, [&](std::int32_t value) {
            const SearchEngine::BindingScope scope(engine);
            engine.bind(slot, value);
            return !engine.holds(c);
        });
    }
}

void NodeConsistency::prune(SearchEngine& engine, const Variable*) const { enforceNodeConsistency(engine); }

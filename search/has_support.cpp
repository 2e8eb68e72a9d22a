// The support test shared by every propagation algorithm: a depth-first enumeration of
// the unbound variables' current domains, stopping at the first satisfying tuple.
//
// The enumeration keeps one iterator per unbound variable and one environment that it rebinds
// in place, instead of recursing with a copy of the environment per variable: a constraint may
// name tens of thousands of variables, which would otherwise need as many stack frames and a
// quadratic number of copied bindings.

#include <memory>
#include <vector>

#include "model/environment.h"
#include "search/propagation_algorithm.h"

bool PropagationAlgorithm::hasSupport(const ConstraintRefs& constraints,
                                      const VariableRefs& variables,
                                      const Environment& environment, std::size_t from) {
    // The variables to enumerate, in list order: those from `from` on whose name has no binding.
    // Each is bound at once (its value is set by the walk below), so that a later variable of
    // the same name counts as bound, as it does in a walk that binds as it goes.
    Environment env = environment;
    std::vector<const Variable*> unbound;
    for (std::size_t position = from; position < variables.size(); ++position) {
        const Variable* variable = variables[position];
        if (env.isBound(variable->getName())) continue;
        // No tuple exists, so nothing is evaluated.
        if (variable->domain().isEmpty()) return false;
        env.bind(variable->getName(), variable->domain().minValue());
        unbound.push_back(variable);
    }

    auto holdsAll = [&] {
        for (const Constraint* constraint : constraints) {
            if (!constraint->isSatisfied(env)) return false;
        }
        return true;
    };
    if (unbound.empty()) return holdsAll();

    // Odometer over the unbound variables, the first one slowest, each in ascending order.
    std::vector<std::unique_ptr<DomainIterator>> iterators(unbound.size());
    std::size_t level = 0;
    iterators[0] = unbound[0]->domain().createIterator();
    for (;;) {
        if (!iterators[level]->hasNext()) {
            if (level == 0) return false;
            --level;
            continue;
        }
        env.bind(unbound[level]->getName(), iterators[level]->next());
        if (level + 1 < unbound.size()) {
            ++level;
            iterators[level] = unbound[level]->domain().createIterator();
        } else if (holdsAll()) {
            return true;
        }
    }
}

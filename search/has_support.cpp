// The support test shared by every propagation algorithm: a depth-first enumeration of
// the unbound variables' current domains, stopping at the first satisfying tuple.

#include "model/environment.h"
#include "search/propagation_algorithm.h"

bool PropagationAlgorithm::hasSupport(const ConstraintRefs& constraints,
                                      const VariableRefs& variables,
                                      const Environment& environment, std::size_t from) {
    for (std::size_t position = from; position < variables.size(); ++position) {
        const Variable& variable = *variables[position];
        if (environment.isBound(variable.getName())) continue;

        // The first unbound variable: try each of its values in ascending order.
        auto it = variable.domain().createIterator();
        while (it->hasNext()) {
            Environment extended = environment;
            extended.bind(variable.getName(), it->next());
            if (hasSupport(constraints, variables, extended, position + 1)) return true;
        }
        return false;
    }

    // Every variable has a value: the constraints must hold together.
    for (const Constraint* constraint : constraints) {
        if (!constraint->isSatisfied(environment)) return false;
    }
    return true;
}

// Node consistency: each constraint over exactly one variable filters that variable's
// domain directly.

#include "model/environment.h"
#include "search/propagation_algorithm.h"
#include "search/stop_request.h"

void NodeConsistency::propagate(CSP& problem) const {
    ConstraintRefs unary;
    for (const auto& constraint : *problem.constraints) {
        if (constraint->variableNames().size() == 1) unary.push_back(constraint.get());
    }

    for (const Constraint* constraint : unary) {
        Variable& x = *problem.variablesOfConstraint(*constraint).front();
        auto it = x.domain().createIterator();
        while (it->hasNext()) {
            const std::int32_t value = it->next();
            throwIfStopRequested(problem);
            Environment env;
            env.bind(x.getName(), value);
            if (!constraint->isSatisfied(env)) {
                x.domain().removeValue(value);
                it->resync();
            }
        }
    }
}

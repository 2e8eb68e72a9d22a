// Generalised arc consistency with a queue Q of constraints to revise and a list D of
// those revised since they last left Q. Q and D order what gets evaluated first, which
// matters when an evaluation can fail, so both keep their order strictly.

#include <deque>
#include <memory>
#include <vector>

#include "model/environment.h"
#include "search/propagation_algorithm.h"
#include "search/stop_request.h"

void ArcConsistency::propagate(CSP& problem) const {
    std::deque<Constraint*> queue;
    for (const auto& constraint : *problem.constraints) queue.push_back(constraint.get());
    std::vector<Constraint*> done;

    while (!queue.empty()) {
        Constraint* constraint = queue.front();
        const VariableRefs variables = problem.variablesOfConstraint(*constraint);
        const ConstraintRefs one{constraint};

        for (Variable* x : variables) {
            bool changed = false;
            auto it = x->domain().createIterator();
            while (it->hasNext()) {
                const std::int32_t value = it->next();
                throwIfStopRequested(problem);
                Environment env;
                env.bind(x->getName(), value);
                if (!hasSupport(one, variables, env, 0)) {
                    x->domain().removeValue(value);
                    it->resync();
                    changed = true;
                }
            }
            if (changed) {
                // Revised constraints on x may have lost their support: back into Q, in D's order.
                std::vector<Constraint*> kept;
                for (Constraint* revised : done) {
                    if (revised->variableNames().count(x->getName()) != 0) {
                        queue.push_back(revised);
                    } else {
                        kept.push_back(revised);
                    }
                }
                done = std::move(kept);
            }
        }

        queue.pop_front();
        done.push_back(constraint);
    }
}

std::unique_ptr<CSP> CSP::applyArcConsistency() const {
    auto reduced = std::make_unique<CSP>(*this);
    reduced->stopRequest = stopRequest;  // the reduction answers the same stop request
    const ArcConsistency arcConsistency;
    arcConsistency.propagate(*reduced);
    return reduced;
}

// Forward checking and the two look-ahead algorithms. Each revises one variable's
// domain against a partner, testing all the constraints that mention both together.

#include <utility>
#include <vector>

#include "model/environment.h"
#include "search/propagation_algorithm.h"
#include "search/stop_request.h"

namespace {

// The constraints that mention both variables and every variable those constraints mention.
struct PartnerConstraints {
    ConstraintRefs constraints;
    VariableRefs variables;
};

PartnerConstraints linking(const CSP& problem, Variable* first, Variable* second) {
    PartnerConstraints link;
    link.constraints = problem.constraintsOnAll({first, second});
    link.variables = problem.variablesOfConstraints(link.constraints);
    return link;
}

// Removes from x each value for which some partner's constraints have no support, the
// partners taken in order. Partners without a linking constraint support every value
// and are left out beforehand.
void reviseAgainstPartners(const CSP& problem, Variable& x, const VariableRefs& partners) {
    std::vector<PartnerConstraints> links;
    for (Variable* partner : partners) {
        PartnerConstraints link = linking(problem, &x, partner);
        if (!link.constraints.empty()) links.push_back(std::move(link));
    }
    if (links.empty()) return;

    auto it = x.domain().createIterator();
    while (it->hasNext()) {
        const std::int32_t value = it->next();
        throwIfStopRequested(problem);
        Environment env;
        env.bind(x.getName(), value);
        for (const PartnerConstraints& link : links) {
            if (!PropagationAlgorithm::hasSupport(link.constraints, link.variables, env, 0)) {
                x.domain().removeValue(value);
                it->resync();
                break;
            }
        }
    }
}

// One look-ahead pass after forward checking; `all` pairs each unassigned variable with
// every other one, otherwise only with those after it.
void lookAhead(CSP& problem, bool all) {
    const ForwardChecking forwardChecking;
    forwardChecking.propagate(problem);

    const VariableRefs unassigned = problem.unassignedVariables();
    const std::size_t count = unassigned.size();
    const std::size_t revised = all ? count : (count == 0 ? 0 : count - 1);
    for (std::size_t i = 0; i < revised; ++i) {
        VariableRefs partners;
        for (std::size_t j = all ? 0 : i + 1; j < count; ++j) {
            if (j != i) partners.push_back(unassigned[j]);
        }
        reviseAgainstPartners(problem, *unassigned[i], partners);
    }
}

}  // namespace

void ForwardChecking::propagate(CSP& problem) const {
    Variable* assigned = problem.getCurrentVariable();
    if (assigned == nullptr) return;  // nothing has been assigned to check against
    const std::int32_t assignedValue = assigned->getValue();

    for (Variable* q : problem.unassignedVariables()) {
        const PartnerConstraints link = linking(problem, assigned, q);
        if (link.constraints.empty()) continue;  // no constraint: every value is supported

        auto it = q->domain().createIterator();
        while (it->hasNext()) {
            const std::int32_t value = it->next();
            throwIfStopRequested(problem);
            Environment env;
            env.bind(assigned->getName(), assignedValue);
            env.bind(q->getName(), value);
            if (!hasSupport(link.constraints, link.variables, env, 0)) {
                q->domain().removeValue(value);
                it->resync();
            }
        }
    }
}

void PartialLookAhead::propagate(CSP& problem) const { lookAhead(problem, false); }

void FullLookAhead::propagate(CSP& problem) const { lookAhead(problem, true); }

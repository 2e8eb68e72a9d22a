// The state handling both searches share: saving and restoring whole variable lists,
// recording solutions and checking the constraints that are fully assigned.

#include <memory>

#include "model/csp.h"
#include "model/environment.h"
#include "search/solution.h"

void CSP::saveVariables() {
    auto copy = std::make_unique<VariableList>();
    copy->reserve(variables->size());
    for (const auto& variable : *variables) copy->push_back(std::make_unique<Variable>(*variable));
    savedVariables.push_back(std::move(variables));
    variables = std::move(copy);
}

void CSP::restoreVariables() {
    if (savedVariables.empty()) return;  // nothing saved: the current list stays
    variables = std::move(savedVariables.back());
    savedVariables.pop_back();
}

void CSP::unwindSavedVariables() {
    while (!savedVariables.empty()) restoreVariables();
}

bool CSP::recordSolution(SolutionList& solutions) const {
    Environment bindings;
    for (const auto& variable : *variables) bindings.bind(variable->getName(), variable->getValue());
    solutions.push_back(std::make_unique<Solution>(std::move(bindings)));
    // A negative limit is never reached: every solution is collected.
    return solutionLimit >= 0 && solutions.size() == static_cast<std::size_t>(solutionLimit);
}

bool CSP::checkAssignedConstraints() const {
    for (const auto& constraint : *constraints) {
        Environment env;
        bool allAssigned = true;
        for (const std::string& name : constraint->variableNames()) {
            const Variable* variable = findVariable(name);
            if (!variable->isAssigned()) {
                allAssigned = false;
                break;
            }
            env.bind(name, variable->getValue());
        }
        if (allAssigned && !constraint->isSatisfied(env)) return false;
    }
    return true;
}

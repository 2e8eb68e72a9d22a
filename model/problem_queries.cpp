// Read-only views of the current variable list and the constraints, shared by the
// propagation algorithms and the variable heuristics.

#include <set>
#include <string>

#include "model/csp.h"

VariableRefs CSP::unassignedVariables() const {
    VariableRefs result;
    for (const auto& variable : *variables) {
        if (!variable->isAssigned()) result.push_back(variable.get());
    }
    return result;
}

VariableRefs CSP::variablesOfConstraint(const Constraint& constraint) const {
    VariableRefs result;
    for (const std::string& name : constraint.variableNames()) result.push_back(findVariable(name));
    return result;
}

VariableRefs CSP::variablesOfConstraints(const ConstraintRefs& constraintList) const {
    // The union of the names first, so that a variable shared by several constraints comes once.
    std::set<std::string> names;
    for (const Constraint* constraint : constraintList) {
        names.insert(constraint->variableNames().begin(), constraint->variableNames().end());
    }
    VariableRefs result;
    for (const std::string& name : names) result.push_back(findVariable(name));
    return result;
}

ConstraintRefs CSP::constraintsOn(const Variable& variable) const {
    ConstraintRefs result;
    for (const auto& constraint : *constraints) {
        if (constraint->variableNames().count(variable.getName()) != 0) {
            result.push_back(constraint.get());
        }
    }
    return result;
}

ConstraintRefs CSP::constraintsOnAll(const VariableRefs& variableList) const {
    ConstraintRefs result;
    for (const auto& constraint : *constraints) {
        const auto& names = constraint->variableNames();
        bool namesAll = true;
        for (const Variable* variable : variableList) {
            if (names.count(variable->getName()) == 0) {
                namesAll = false;
                break;
            }
        }
        if (namesAll) result.push_back(constraint.get());
    }
    return result;
}

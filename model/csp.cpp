/*
 * Holds the variables and constraints of a problem, refuses constraints that mention undeclared
 * names, and saves and restores variables for a search. Variables therefore have to be added
 * before the constraints that name them. Each variable is told its position in the list, both when
 * added and when copied.
 */
#include "model/csp.h"

#include "model/csp_exception.h"

CSP::CSP(const CSP& other)
    : solutionLimit(other.solutionLimit),
      propagation(other.propagation),
      variableHeuristic(other.variableHeuristic),
      valueHeuristic(other.valueHeuristic),
      declaredNames_(other.declaredNames_) {
    // A copied constraint shares its relation with the original, so no expression is duplicated.
    for (const auto& constraint : *other.constraints) constraints->emplace_back(*constraint);
    for (const auto& variable : *other.variables) {
        variables->emplace_back(*variable).placeAt(static_cast<std::uint32_t>(variables->size() - 1));
    }
    // The copy's current variable is the one at the same position, so repeated names cannot
    // point it at the wrong variable.
    for (std::size_t k = 0; k < other.variables->size(); ++k) {
        if ((*other.variables)[k].get() == other.currentVariable) currentVariable = (*variables)[k].get();
    }
    // A copy is never made in the middle of a search, so there are no saved lists to share.
}

CSP::CSP() = default;

CSP::~CSP() = default;

void CSP::addVariable(Variable variable) {
    const auto position = static_cast<std::uint32_t>(variables->size());
    variable.placeAt(position);
    Variable& added = variables->emplace_back(std::move(variable));
    declaredNames_.insert(position, nameAt());
    // The first variable added becomes the current one; later additions leave it alone.
    if (currentVariable == nullptr) currentVariable = &added;
}

void CSP::addConstraint(std::unique_ptr<Constraint>&& constraint) {
    // Works on a copy, which only shares the relation, and resets the caller's pointer after
    // acceptance: if the name check throws, the caller still owns the constraint. The pointer must
    // not be null.
    addConstraint(Constraint(*constraint));
    constraint.reset();
}

void CSP::addConstraint(Constraint&& constraint) {
    // All names are checked before the constraint is stored, so a refusal leaves the problem
    // unchanged. Names come in ascending order, so the message gives the first undeclared one in
    // byte order.
    for (std::string_view name : constraint.variableNames()) {
        if (!declaredNames_.contains(name, nameAt())) {
            throw VarException("Variable " + std::string(name) + " not declared in constraint " + constraint.toString() + ".");
        }
    }
    constraints->emplace_back(std::move(constraint));
}

const std::shared_ptr<RelationStore>& CSP::relations() {
    if (!relations_) relations_ = std::make_shared<RelationStore>();
    return relations_;
}

Variable* CSP::findVariable(const std::string& name) const {
    // The scan runs in order of position, so a repeated name finds its earliest variable.
    for (const auto& variable : *variables) {
        if (variable->getName() == name) return variable.get();
    }
    throw VarException("Variable " + name + " not declared.");
}

std::string CSP::toString() const {
    std::string text = "Variables:\n";
    for (const auto& variable : *variables) {
        text += variable->toString();
        text += '\n';
    }
    text += "Constraints:\n";
    for (const auto& constraint : *constraints) {
        text += constraint->toString();
        text += '\n';
    }
    text += '\n';
    return text;
}

void CSP::saveVariables() { savedVariables.push(); }

void CSP::restoreVariables() {
    if (savedVariables.empty()) return;  // nothing saved: the variables stay as they are
    std::vector<Variable*> byPosition;
    byPosition.reserve(variables->size());
    for (const auto variable : *variables) byPosition.push_back(variable.get());
    savedVariables.pop(byPosition, [](Variable&) {});
}

// Repeats the restore until no save is left, since one call pops only once.
void CSP::unwindSavedVariables() {
    while (!savedVariables.empty()) restoreVariables();
}

#pragma once
// The problem object: variables, constraints, and what a search needs besides them.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/constraint.h"
#include "model/name_set.h"
#include "model/relation_store.h"
#include "model/stable_list.h"
#include "model/variable.h"
#include "model/variable_trail.h"

// The strategies a search reads from the problem, and what its search methods return; the
// search layer defines them.
class PropagationAlgorithm;
class VariableHeuristic;
class ValueHeuristic;
class SolutionList;

// Kept by value in chunks that never move (a variable's address stays valid); an element reads
// as a pointer to it.
using VariableList = StableList<Variable>;
using ConstraintList = StableList<Constraint>;
// Query results: borrowed pointers into the problem.
using VariableRefs = std::vector<Variable*>;
using ConstraintRefs = std::vector<Constraint*>;

class CSP {
public:
    // ---- Problem state (public: the searches and the commands set these directly) ----
    std::int32_t solutionLimit = 1;  // the search stops when the count equals it; -1: all
    Variable* currentVariable = nullptr;  // not owned; into the variable list
    // The variables in declaration order. A search changes their domains in place and undoes
    // its changes through savedVariables. The declared names are read through this list: it is
    // only ever replaced by one with the same names at the same positions (a copy of it).
    std::unique_ptr<VariableList> variables = std::make_unique<VariableList>();
    std::unique_ptr<ConstraintList> constraints = std::make_unique<ConstraintList>();
    PropagationAlgorithm* propagation = nullptr;  // not owned; shared with copies
    VariableHeuristic* variableHeuristic = nullptr;  // not owned
    ValueHeuristic* valueHeuristic = nullptr;  // not owned
    VariableTrail savedVariables;  // the saved states of a search, one level per tentative assignment

    // ---- Construction ----
    CSP();
    CSP(const CSP& other);  // deep copy of variables and constraints; strategies shared
    CSP& operator=(const CSP&) = delete;
    ~CSP();

    // ---- Building (the parser calls these in text order) ----
    void addVariable(Variable variable);
    void addVariable(std::unique_ptr<Variable> variable) { addVariable(std::move(*variable)); }
    // Takes the constraint only when every name it mentions is declared; otherwise throws
    // VarException and leaves it with the caller.
    void addConstraint(std::unique_ptr<Constraint>&& constraint);
    void addConstraint(Constraint&& constraint);
    // Where this problem keeps the relations of the constraints made for it.
    const std::shared_ptr<RelationStore>& relations();
    // First variable of the current list with that name; throws VarException.
    Variable* findVariable(const std::string& name) const;
    // The whole problem as problem text, lines ended by "\n", then one empty line.
    std::string toString() const;
    // Reads a problem text into this CSP; throws ParserException.
    void parse(const std::string& text);

    // ---- Searching: each hands the problem to the search layer, which also runs the same
    // under a caller's control ----
    SolutionList searchWithBacktracking();
    SolutionList searchWithPropagation();
    // A new arc-consistent deep copy; this problem is unchanged.
    std::unique_ptr<CSP> applyArcConsistency() const;
    // Do the constraints whose variables are all assigned hold?
    bool checkAssignedConstraints();
    // Opens a level: the changes made from now on are undone by the matching restoreVariables.
    void saveVariables();
    // Undoes every change made since the last saveVariables.
    void restoreVariables();
    void unwindSavedVariables();

    // ---- Queries for the algorithms and heuristics (current variable list) ----
    Variable* getCurrentVariable() const { return currentVariable; }
    VariableRefs unassignedVariables() const;
    VariableRefs variablesOfConstraint(const Constraint& constraint) const;
    VariableRefs variablesOfConstraints(const ConstraintRefs& constraints) const;
    ConstraintRefs constraintsOn(const Variable& variable) const;
    ConstraintRefs constraintsOnAll(const VariableRefs& variables) const;

private:
    // The name of the variable at a position of the list, for declaredNames_.
    auto nameAt() const {
        return [this](std::uint32_t position) -> const std::string& { return (*variables)[position]->getName(); };
    }

    NameSet declaredNames_;  // every name addVariable has seen, by the first position it has
    std::shared_ptr<RelationStore> relations_;  // made when first asked for; a copy has its own
};

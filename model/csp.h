#pragma once
// The problem object: variables, constraints, and what a search needs besides them.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "model/constraint.h"
#include "model/variable.h"
#include "model/variable_trail.h"

class PropagationAlgorithm;
class VariableHeuristic;
class ValueHeuristic;
class Solution;
class SearchRun;
struct SearchBranch;
struct SearchControl;

using VariableList = std::vector<std::unique_ptr<Variable>>;
using ConstraintList = std::vector<std::unique_ptr<Constraint>>;
// Query results: borrowed pointers into the problem.
using VariableRefs = std::vector<Variable*>;
using ConstraintRefs = std::vector<Constraint*>;
using SolutionList = std::vector<std::unique_ptr<Solution>>;

class CSP {
public:
    // ---- Problem state (public: the searches and the commands set these directly) ----
    std::int32_t solutionLimit = 1;  // the search stops when the count equals it; -1: all
    Variable* currentVariable = nullptr;  // not owned; into the variable list
    // The variables in declaration order. A search changes their domains in place and undoes
    // its changes through savedVariables.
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
    void addVariable(std::unique_ptr<Variable> variable);
    // Takes the constraint only when every name it mentions is declared; otherwise throws
    // VarException and leaves it with the caller.
    void addConstraint(std::unique_ptr<Constraint>&& constraint);
    // First variable of the current list with that name; throws VarException.
    Variable* findVariable(const std::string& name) const;
    // The whole problem as problem text, lines ended by "\n", then one empty line.
    std::string toString() const;
    // Reads a problem text into this CSP; throws ParserException.
    void parse(const std::string& text);

    // ---- Searching ----
    SolutionList searchWithBacktracking();
    SolutionList searchWithPropagation();
    // A new arc-consistent deep copy; this problem is unchanged.
    std::unique_ptr<CSP> applyArcConsistency() const;
    // The same three under the caller's control: solutions go to its sink as they are found,
    // its stop request and time limit end the run with SearchStopped, and its statistics are
    // filled in however the run ends.
    void searchWithBacktracking(SearchControl& control);
    void searchWithPropagation(SearchControl& control);
    std::unique_ptr<CSP> applyArcConsistency(SearchControl& control) const;
    bool checkAssignedConstraints();
    // Opens a level: the changes made from now on are undone by the matching restoreVariables.
    void saveVariables();
    // Undoes every change made since the last saveVariables.
    void restoreVariables();
    void unwindSavedVariables();
    // Removes a value so that restoreVariables can put it back (outside a level: for good).
    void removeValue(Variable& variable, std::int32_t value);
    // Appends the current assignment; true when the limit is reached.
    bool recordSolution(SolutionList& solutions) const;

    // ---- Queries for the algorithms and heuristics (current variable list) ----
    Variable* getCurrentVariable() const { return currentVariable; }
    VariableRefs unassignedVariables() const;
    VariableRefs variablesOfConstraint(const Constraint& constraint) const;
    VariableRefs variablesOfConstraints(const ConstraintRefs& constraints) const;
    ConstraintRefs constraintsOn(const Variable& variable) const;
    ConstraintRefs constraintsOnAll(const VariableRefs& variables) const;

    // ---- The run under way (not owned; null outside a search or pass) ----
    SearchRun* activeRun() const { return run_; }
    // Called by a run as it begins and ends.
    void attachRun(SearchRun* run) { run_ = run; }

private:
    std::unordered_set<std::string> declaredNames_;  // every name addVariable has seen
    SearchRun* run_ = nullptr;

    friend class ParallelSearch;

    // The depth-first search both methods share, without recursion; over one branch of the
    // tree when given one (null: the whole tree).
    void explore(SearchRun& run, bool withPropagation, SearchBranch* branch = nullptr);
    // The variable to label next; null when every variable is assigned.
    Variable* chooseVariable();
    // Do the constraints that the assignment at position completed hold?
    bool checkCompletedBy(std::uint32_t position);
    bool anyDomainEmpty() const;
};

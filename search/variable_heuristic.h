#pragma once
// Which unassigned variable the search works on next.

#include <string>

#include "model/csp.h"

class VariableHeuristic {
public:
    // A variable of the current list that is not assigned; throws VarException
    // "No Variables to select from" when there is none.
    virtual Variable* selectVariable(const CSP& problem) const = 0;
    virtual ~VariableHeuristic() = default;

    const std::string& name() const { return name_; }

protected:
    explicit VariableHeuristic(std::string name) : name_(std::move(name)) {}

private:
    std::string name_;
};

// Smallest current domain; ties to the first declared.
class FirstFailHeuristic final : public VariableHeuristic {
public:
    FirstFailHeuristic() : VariableHeuristic("First Fail Heuristic") {}
    Variable* selectVariable(const CSP& problem) const override;
};

// First unassigned in declaration order.
class DefaultVariableOrder final : public VariableHeuristic {
public:
    DefaultVariableOrder() : VariableHeuristic("Default Variable Order") {}
    Variable* selectVariable(const CSP& problem) const override;
};

// Named by the fewest constraints; ties to the first declared.
class LeastConstrainingHeuristic final : public VariableHeuristic {
public:
    LeastConstrainingHeuristic() : VariableHeuristic("Least Constraining Heuristic") {}
    Variable* selectVariable(const CSP& problem) const override;
};

// Named by the most constraints; ties to the first declared.
class MostConstrainingHeuristic final : public VariableHeuristic {
public:
    MostConstrainingHeuristic() : VariableHeuristic("Most Constraining Heuristic") {}
    Variable* selectVariable(const CSP& problem) const override;
};

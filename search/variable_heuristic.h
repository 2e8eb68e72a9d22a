#pragma once
// Which unassigned variable the search works on next.

#include <optional>

#include "model/csp.h"
#include "search/strategy_catalog.h"

class VariableHeuristic {
public:
    // A variable of the current list that is not assigned; throws VarException
    // "No Variables to select from" when there is none.
    virtual Variable* selectVariable(const CSP& problem) const = 0;
    virtual ~VariableHeuristic() = default;

    // The catalog row the heuristic is; none for one the catalog does not list.
    std::optional<VariableOrdering> catalogChoice() const { return choice_; }

protected:
    VariableHeuristic() = default;
    explicit VariableHeuristic(VariableOrdering choice) : choice_(choice) {}

private:
    std::optional<VariableOrdering> choice_;
};

// Smallest current domain; ties to the first declared.
class FirstFailHeuristic final : public VariableHeuristic {
public:
    FirstFailHeuristic() : VariableHeuristic(VariableOrdering::FirstFail) {}
    Variable* selectVariable(const CSP& problem) const override;
};

// First unassigned in declaration order.
class DefaultVariableOrder final : public VariableHeuristic {
public:
    DefaultVariableOrder() : VariableHeuristic(VariableOrdering::DefaultOrder) {}
    Variable* selectVariable(const CSP& problem) const override;
};

// Named by the fewest constraints; ties to the first declared.
class LeastConstrainingHeuristic final : public VariableHeuristic {
public:
    LeastConstrainingHeuristic() : VariableHeuristic(VariableOrdering::LeastConstraining) {}
    Variable* selectVariable(const CSP& problem) const override;
};

// Named by the most constraints; ties to the first declared.
class MostConstrainingHeuristic final : public VariableHeuristic {
public:
    MostConstrainingHeuristic() : VariableHeuristic(VariableOrdering::MostConstraining) {}
    Variable* selectVariable(const CSP& problem) const override;
};

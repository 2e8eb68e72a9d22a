#pragma once
// Which unassigned variable the search works on next.

#include <optional>
#include <string>

#include "model/csp.h"

// What each heuristic minimises, so the search engine can keep its choice ready; ties always
// go to the variable declared first.
enum class VariableOrderKey { DomainSize, Declaration, FewestConstraints, MostConstraints };

class VariableHeuristic {
public:
    // A variable of the current list that is not assigned; throws VarException
    // "No Variables to select from" when there is none.
    virtual Variable* selectVariable(const CSP& problem) const = 0;
    virtual ~VariableHeuristic() = default;

    const std::string& name() const { return name_; }
    // What the heuristic minimises, when it is one the engine knows how to keep ready.
    std::optional<VariableOrderKey> orderKey() const { return key_; }

protected:
    explicit VariableHeuristic(std::string name) : name_(std::move(name)) {}
    VariableHeuristic(std::string name, VariableOrderKey key) : name_(std::move(name)), key_(key) {}

private:
    std::string name_;
    std::optional<VariableOrderKey> key_;
};

// Smallest current domain; ties to the first declared.
class FirstFailHeuristic final : public VariableHeuristic {
public:
    FirstFailHeuristic() : VariableHeuristic("First Fail Heuristic", VariableOrderKey::DomainSize) {}
    Variable* selectVariable(const CSP& problem) const override;
};

// First unassigned in declaration order.
class DefaultVariableOrder final : public VariableHeuristic {
public:
    DefaultVariableOrder() : VariableHeuristic("Default Variable Order", VariableOrderKey::Declaration) {}
    Variable* selectVariable(const CSP& problem) const override;
};

// Named by the fewest constraints; ties to the first declared.
class LeastConstrainingHeuristic final : public VariableHeuristic {
public:
    LeastConstrainingHeuristic() : VariableHeuristic("Least Constraining Heuristic", VariableOrderKey::FewestConstraints) {}
    Variable* selectVariable(const CSP& problem) const override;
};

// Named by the most constraints; ties to the first declared.
class MostConstrainingHeuristic final : public VariableHeuristic {
public:
    MostConstrainingHeuristic() : VariableHeuristic("Most Constraining Heuristic", VariableOrderKey::MostConstraints) {}
    Variable* selectVariable(const CSP& problem) const override;
};

#pragma once
// Pruning of the domains of a problem, after an assignment or once before a search.

#include <string>

#include "model/csp.h"

class PropagationAlgorithm {
public:
    // Removes from the current domains of problem the values that cannot take part in a solution.
    virtual void propagate(CSP& problem) const = 0;
    virtual ~PropagationAlgorithm() = default;

    const std::string& name() const { return name_; }

protected:
    explicit PropagationAlgorithm(std::string name) : name_(std::move(name)) {}

private:
    std::string name_;
};

// Every unassigned variable against the one just assigned.
class ForwardChecking final : public PropagationAlgorithm {
public:
    ForwardChecking() : PropagationAlgorithm("Forward Checking") {}
    void propagate(CSP& problem) const override;
};

// Forward checking, then each unassigned variable against every later one.
class PartialLookAhead final : public PropagationAlgorithm {
public:
    PartialLookAhead() : PropagationAlgorithm("Partial Look Ahead") {}
    void propagate(CSP& problem) const override;
};

// Forward checking, then each unassigned variable against every other one.
class FullLookAhead final : public PropagationAlgorithm {
public:
    FullLookAhead() : PropagationAlgorithm("Full Look Ahead") {}
    void propagate(CSP& problem) const override;
};

// Enforces the constraints that name exactly one variable.
class NodeConsistency final : public PropagationAlgorithm {
public:
    NodeConsistency() : PropagationAlgorithm("Node Consistency") {}
    void propagate(CSP& problem) const override;
};

// Generalised arc consistency of every constraint, AC-3 style with the Q and D lists.
class ArcConsistency final : public PropagationAlgorithm {
public:
    ArcConsistency() : PropagationAlgorithm("Arc Consistency") {}
    void propagate(CSP& problem) const override;
};

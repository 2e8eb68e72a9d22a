#pragma once
// Pruning of the domains of a problem, after an assignment or once before a search.

#include <cstdint>
#include <optional>

#include "model/csp.h"
#include "search/strategy_catalog.h"

class SearchEngine;

class PropagationAlgorithm {
public:
    virtual ~PropagationAlgorithm() = default;

    // Within a run: removes through engine the values that cannot take part in a solution;
    // assigned is the variable just assigned (null when none is).
    virtual void prune(SearchEngine& engine, const Variable* assigned) const = 0;
    // On its own, outside a search: prunes problem's current domains (against its current
    // variable), through an engine made for the call.
    void propagate(CSP& problem) const;

    // The catalog row the algorithm is; none for a pass the user does not choose.
    std::optional<PropagationChoice> catalogChoice() const { return choice_; }

protected:
    PropagationAlgorithm() = default;
    explicit PropagationAlgorithm(PropagationChoice choice) : choice_(choice) {}

private:
    std::optional<PropagationChoice> choice_;
};

// Every unassigned variable against the one just assigned.
class ForwardChecking final : public PropagationAlgorithm {
public:
    ForwardChecking() : PropagationAlgorithm(PropagationChoice::ForwardChecking) {}
    void prune(SearchEngine& engine, const Variable* assigned) const override;
};

// Forward checking, then each unassigned variable against every later one.
class PartialLookAhead final : public PropagationAlgorithm {
public:
    PartialLookAhead() : PropagationAlgorithm(PropagationChoice::PartialLookAhead) {}
    void prune(SearchEngine& engine, const Variable* assigned) const override;
};

// Forward checking, then each unassigned variable against every other one.
class FullLookAhead final : public PropagationAlgorithm {
public:
    FullLookAhead() : PropagationAlgorithm(PropagationChoice::FullLookAhead) {}
    void prune(SearchEngine& engine, const Variable* assigned) const override;
};

// Enforces the constraints that name exactly one variable.
class NodeConsistency final : public PropagationAlgorithm {
public:
    void prune(SearchEngine& engine, const Variable* assigned) const override;
};

// Generalised arc consistency of every constraint, AC-3 style with the Q and D lists.
class ArcConsistency final : public PropagationAlgorithm {
public:
    ArcConsistency() : PropagationAlgorithm(PropagationChoice::ArcConsistency) {}
    void prune(SearchEngine& engine, const Variable* assigned) const override;
};

// The passes themselves, for the searches' pre-passes and for look-ahead's own forward check.
void forwardCheck(SearchEngine& engine, const Variable* assigned);
void enforceNodeConsistency(SearchEngine& engine);
void enforceArcConsistency(SearchEngine& engine);
// lastEntry: where D's 32-bit count is renumbered; lower only to try that path on small problems.
void enforceArcConsistency(SearchEngine& engine, std::uint32_t lastEntry);

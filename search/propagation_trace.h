#pragma once
// The steps of one propagation, recorded for a front end to show one by one: which constraint
// arc consistency queued, which (variable, constraint) revision came next, what each removed,
// where a domain ran empty; and the domains it left.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/compound_domain.h"

class CSP;
struct SearchControl;

struct PropagationStep {
    enum class Kind : std::uint8_t { Queued, Revision, Removal, WipeOut, CheckFailed };
    Kind kind;
    // Revision: revised together with the Revision steps just before it, back to one not
    // joined (forward checking and the look-aheads test the constraints on a pair together).
    bool joined = false;
    std::uint32_t constraint = 0;    // Queued, Revision, CheckFailed; Removal, WipeOut: the revision's first
    std::uint32_t position = 0;      // Revision, Removal, WipeOut: the variable
    std::int32_t low = 0, high = 0;  // Removal: the values removed
};

struct PropagationTrace {
    std::vector<PropagationStep> steps;
    bool wipedOut = false;   // the propagation emptied some domain
    bool truncated = false;  // more steps than the bound: the later ones were not kept
    // One node's propagation (traceAssignment): a domain it empties fails that node only.
    bool ofOneNode = false;
    // The domains after the propagation, by variable position; complete even when truncated.
    std::vector<CompoundDomain> domains;
};

// A trace keeps at most this many steps (16 bytes each).
inline constexpr std::size_t kTraceStepBound = std::size_t{1} << 22;

// The steps of the pass that Applica Consistenza makes (the reduction), on the problem as it
// stands. A WipeOut step follows each removal that leaves a domain empty. Throws the errors and
// stops of the pass, as the reduction does.
PropagationTrace traceArcConsistency(const CSP& problem, SearchControl& control,
                                     std::size_t stepBound = kTraceStepBound);

// The steps of the propagation that the given propagation algorithm (its catalog row index)
// makes after assigning value to the variable at position, on the problem with the domains as
// they stand (those of a node). An index or a position outside the lists throws VarException.
PropagationTrace traceAssignment(const CSP& problem, std::uint32_t position, std::int32_t value,
                                 std::size_t propagationIndex, SearchControl& control,
                                 std::size_t stepBound = kTraceStepBound);

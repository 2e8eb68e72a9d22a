#pragma once
// The steps of one propagation, as an observer that asks for reasons is told them.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "search/search_control.h"

class CSP;

struct PropagationStep {
    enum class Kind : std::uint8_t { Queued, Revision, Removal, WipeOut, CheckFailed };
    Kind kind;
    std::uint32_t constraint = 0;    // Queued, Revision, CheckFailed
    std::uint32_t position = 0;      // Revision, Removal: the variable
    std::int32_t low = 0, high = 0;  // Removal: the values removed
};

struct PropagationTrace {
    std::vector<PropagationStep> steps;
    bool wipedOut = false;
};

PropagationTrace traceArcConsistency(const CSP& problem, SearchControl& control);
PropagationTrace traceAssignment(const CSP& problem, std::uint32_t position, std::int32_t value,
                                 std::size_t propagationIndex, SearchControl& control);

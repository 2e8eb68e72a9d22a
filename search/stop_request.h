#pragma once
// Cheap poll of a problem's stop request, made inside the loops of the searches and
// propagation algorithms so that a long run can be abandoned from another thread.

#include <atomic>

#include "model/csp.h"

// Throws SearchStopped when the problem carries a stop request that has been set.
inline void throwIfStopRequested(const CSP& problem) {
    if (problem.stopRequest != nullptr && problem.stopRequest->load(std::memory_order_relaxed)) {
        throw SearchStopped();
    }
}

#pragma once
// The search layer's entry points, which the commands call: each runs over a problem whose
// strategy fields are set, under the caller's control (solutions to its sink as they are
// found, its stop request and time limit end the run with SearchStopped, its statistics filled
// in however the run ends).

#include <memory>

#include "search/search_control.h"

class CSP;

void searchByBacktracking(CSP& problem, SearchControl& control);
void searchByPropagation(CSP& problem, SearchControl& control);
// A new arc-consistent deep copy; problem is unchanged.
std::unique_ptr<CSP> arcConsistentCopy(const CSP& problem, SearchControl& control);
// The same reduction made on problem itself, for a caller that has no further use for the
// problem as it was: a problem of millions of variables is then not held twice.
void reduceToArcConsistency(CSP& problem, SearchControl& control);

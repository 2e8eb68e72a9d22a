#pragma once
// Forward checking and the look-aheads for a run whose observer asks for reasons: the same
// revisions, removals and counts as the plain passes, but every removal told with the
// constraint that makes it (search/search_observer.h).
//
// Those passes test the constraints on a pair of variables together. A value they remove is
// told as removed by the first of those constraints that has no support for it alone; when
// none has, only the constraints together remove it, and it follows an onRevision for each of
// them in order. Finding which costs tests of its own, whose checks are not counted and whose
// errors only mean "not this constraint alone".

#include <vector>

#include "search/search_engine.h"

void forwardCheckExplained(SearchEngine& engine, const Variable* assigned);
// The look-ahead's revision of x against the partners given, whose constraints are tested
// together; a revision that removes nothing tells nothing.
void reviseAgainstPartnersExplained(SearchEngine& engine, Variable& x, const std::vector<SearchEngine::Link>& partners);

#pragma once
// The depth-first search both methods share, over the engine of a run: the problem's
// strategies choose the variables and values, its propagation algorithm (when the search
// propagates) prunes after each assignment.

class SearchRun;
struct SearchBranch;

// Explores the whole tree, or one branch of it when given one. Returns at the end of the tree
// or of the branch, or when the solution limit is reached; the levels opened are the caller's
// to close.
void exploreTree(SearchRun& run, bool withPropagation, SearchBranch* branch = nullptr);

// Do the constraints every name of which designates an assigned variable hold? The first that
// does not is told to the run's observer.
bool assignedConstraintsHold(SearchRun& run);

#pragma once
// The search on several threads, with the results of the search on one: the same solutions in
// the same order (the same first N under a limit), an error exactly where the one-thread
// search would meet it and none that it would never reach, and the same statistics.
//
// The search starts on the calling thread as usual. Once it has run for the control's
// parallelAfter, each node asks whether other threads are short of work; if so, the branch
// hands over the untried values of its shallowest labelled variable that has any, as a new
// branch placed right after the rest of its own in search order. Branches run on threads of
// the search's own, as many as the system starts (the calling one at least). The thread that
// ends the branch whose solutions are due passes them on in order, then those that later
// branches have kept, and so on; a stop or the time limit cuts that short as it cuts the
// search. What later branches keep is packed (each value in the bits its name's range needs)
// and stays within the control's budget, of which the branches handed over by the due one,
// right after it, and those explored on a second engine (below) may take all and the others
// half: a thread that finds no room explores the waiting branches that come before its own, on
// a second engine of its own, or builds the text lines of the kept solutions nearest their
// turn when the sink takes lines, and otherwise waits for its turn, which always comes, since
// the due branch never waits. Free threads take the earliest waiting branch, else build lines,
// and the due branch hands work over first. Counts
// are kept per branch and added in search order, up to the solution that reached the limit or
// the error, so they are the one-thread counts; a stop by request or time limit sums whatever
// every branch counted.

#include <chrono>
#include <cstddef>

#include "search/strategy_catalog.h"

class CSP;
class SolutionPacking;
struct SearchControl;

// Searches problem (with its propagation algorithm, or by backtracking) under control, on up to
// control.threads threads, after prePass over the whole problem (null for none). Throws as the
// search on one thread does; control's statistics and solution count are filled in however it
// ends.
void searchInParallel(CSP& problem, SearchControl& control, bool withPropagation, PrePass prePass);

// The threads the machine offers this process.
unsigned availableThreads();

// What keeping one solution packed so ahead of its turn takes of the control's keptBudget;
// limited: under a solution limit, where the counts at each are kept too.
std::size_t keptSolutionBytes(const SolutionPacking& packing, bool limited);

// How long a search runs on one thread before others join it, when the caller leaves it to the
// search. Starting a thread and giving it its copy of the problem takes a fraction of a
// millisecond on the benchmark problems (more on large ones), during which the pieces handed
// over wait: a search that ends soon after would lose more than the others gain, so only
// searches well past that are shared out. What runs before is one thread's alone: on a search
// of half a second, 50 ms of it held 8 threads under 4.6 times one.
inline constexpr std::chrono::milliseconds kDefaultParallelAfter{10};

/*
 * Sets up a run, keeps the trail and the engine in step, and ends the search by throwing
 * SearchStopped. Counts gather in the control's statistics on the searching thread and are copied
 * to the shared progress at checkpoints and on destruction. A time limit is noticed through a flag
 * raised by a timer thread, or through the clock read at a checkpoint.
 */
#include "search/search_run.h"

#include <condition_variable>
#include <mutex>

#include "model/csp.h"
#include "search/search_observer.h"

// Each count is loaded on its own, so a reader may get nodes from one publication and checks from
// the next.
SearchStatistics SearchProgress::statistics() const {
    SearchStatistics counts;
    counts.nodes = nodes.load(std::memory_order_relaxed);
    counts.failures = failures.load(std::memory_order_relaxed);
    counts.checks = checks.load(std::memory_order_relaxed);
    counts.removals = removals.load(std::memory_order_relaxed);
    counts.depth = depth.load(std::memory_order_relaxed);
    return counts;
}

void SearchProgress::publish(const SearchStatistics& counts, std::uint64_t solutionCount, std::int64_t elapsed) {
    constexpr auto relaxed = std::memory_order_relaxed;
    nodes.store(counts.nodes, relaxed);
    failures.store(counts.failures, relaxed);
    checks.store(counts.checks, relaxed);
    removals.store(counts.removals, relaxed);
    depth.store(counts.depth, relaxed);
    solutions.store(solutionCount, relaxed);
    elapsedMicroseconds.store(elapsed, relaxed);
}

SearchRun::SearchRun(CSP& problem, SearchControl& control, std::optional<VariableOrderKey> ordering)
    : problem_(problem),
      control_(control),
      stopRequest_(control.stopRequest),
      started_(std::chrono::steady_clock::now()) {
    // A clock handed in is read at the checkpoints alone: a timer runs on the steady clock.
    if (control_.deadline && control_.clock == nullptr) {
        // The predicate is always false, so a spurious wake-up keeps waiting: the wait ends only
        // at the deadline or when destroying timer_ requests a stop, which must not raise the
        // flag.
        timer_ = std::jthread([this, deadline = *control_.deadline](std::stop_token stop) {
            std::mutex mutex;
            std::condition_variable_any wake;
            std::unique_lock lock(mutex);
            wake.wait_until(lock, stop, deadline, [] { return false; });
            if (!stop.stop_requested()) timeIsUp_ = true;
        });
    }
    // The engine's constructor already asks this unfinished run for its statistics, observer and
    // bitset choice; these read control_ alone, which is set by now.
    engine_ = std::make_unique<SearchEngine>(problem, *this, ordering);
    if (control_.sink != nullptr) control_.sink->begin(engine_->slotNames(), engine_->evaluationCanFail());
    if (control_.observer != nullptr) control_.observer->onBegin(problem_);
}

SearchRun::~SearchRun() { publish(); }

void SearchRun::restoreLevel() {
    if (problem_.savedVariables.empty()) return;
    // Restored domains may change the ordering's choice and the watches, so the engine is told of
    // each variable put back.
    problem_.savedVariables.pop(engine_->byPosition(), [&](Variable& variable) { engine_->restored(variable); });
}

void SearchRun::unwindLevels() {
    while (!problem_.savedVariables.empty()) restoreLevel();
}

// Publishes before it can throw, so the progress shows the counts at the stop. cancelRequest is
// looked at only here, hence up to 256 polls late.
void SearchRun::checkpoint() {
    polls_ = 0;
    publish();
    if (control_.cancelRequest != nullptr && control_.cancelRequest->load(std::memory_order_relaxed)) {
        throw SearchStopped(StopCause::Request);
    }
    if (control_.deadline && now() >= *control_.deadline) {
        throw SearchStopped(StopCause::TimeLimit);
    }
}

void SearchRun::publish() {
    SearchProgress* progress = control_.progress;
    if (progress == nullptr) return;
    progress->publish(control_.statistics, control_.solutions,
                      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started_)
                          .count());
}

// The solution is counted after the sink accepts it, so a sink that throws leaves it uncounted.
// The limit is compared by equality: with a limit of 3 only the third solution returns true, and
// the caller must stop there.
bool SearchRun::recordSolution() {
    if (control_.sink != nullptr) {
        engine_->currentRow(row_);
        control_.sink->accept(row_);
    }
    ++control_.solutions;
    // A negative limit is never reached: every solution is collected.
    const bool limitReached =
        problem_.solutionLimit >= 0 && control_.solutions == static_cast<std::uint64_t>(problem_.solutionLimit);
    if (control_.observer != nullptr) control_.observer->onSolution(limitReached);
    return limitReached;
}

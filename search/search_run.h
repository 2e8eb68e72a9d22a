#pragma once
// One run of a search or of a consistency pass: the engine built for it, the statistics it
// counts, the caller's control (stop request, time limit, progress, solution sink), and the
// solutions recorded. The searches make one on their own stack; while it lives the problem
// points to it, so that the algorithms and heuristics called with the problem alone reach
// the same engine.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "model/csp.h"
#include "search/search_control.h"
#include "search/search_engine.h"

class CSP;
class VariableHeuristic;

class SearchRun {
public:
    // ordering: the heuristic whose choice the engine keeps ready; null for none.
    SearchRun(CSP& problem, SearchControl& control, const VariableHeuristic* ordering);
    SearchRun(const SearchRun&) = delete;
    SearchRun& operator=(const SearchRun&) = delete;
    ~SearchRun();  // publishes the final counts and detaches from the problem

    SearchEngine& engine() { return *engine_; }
    SearchStatistics& statistics() { return control_.statistics; }
    bool usesBitsets() const { return control_.bitsets; }
    SearchObserver* observer() const { return control_.observer; }

    // ---- Stopping and progress ----
    // Called in the loops of the searches and passes: throws SearchStopped once the stop
    // request is set or the time limit has passed, and publishes the counts now and then.
    void pollStop() {
        if (stopRequest_ != nullptr && stopRequest_->load(std::memory_order_relaxed)) throw SearchStopped(StopCause::Request);
        if (timeIsUp_.load(std::memory_order_relaxed)) throw SearchStopped(StopCause::TimeLimit);
        if (++polls_ >= kPollsPerCheckpoint) checkpoint();
    }

    // ---- Solutions ----
    // Hands the current assignment to the sink (which was given the names when the run began);
    // true when the problem's limit is reached.
    bool recordSolution();
    std::uint64_t solutionCount() const { return control_.solutions; }

private:
    static constexpr std::uint32_t kPollsPerCheckpoint = 256;

    void checkpoint();
    void publish();
    std::chrono::steady_clock::time_point now() const {
        return control_.clock != nullptr ? control_.clock->now() : std::chrono::steady_clock::now();
    }

    CSP& problem_;
    SearchControl& control_;
    const std::atomic<bool>* stopRequest_;
    std::chrono::steady_clock::time_point started_;
    std::uint32_t polls_ = 0;
    // Raised by a timer thread at the deadline, so that a poll costs one load whatever the
    // time limit; the thread lives only while the run does.
    std::atomic<bool> timeIsUp_{false};
    std::jthread timer_;
    std::unique_ptr<SearchEngine> engine_;
    std::vector<std::int32_t> row_;  // the solution being handed over
};

// The run a problem is under, or a run made for the length of a scope when there is none (an
// algorithm called on its own, outside a search).
class RunScope {
public:
    // Inline: the algorithms open one at every call, nearly always inside a run.
    explicit RunScope(CSP& problem) : run_(problem.activeRun()) {
        if (run_ == nullptr) makeOwnRun(problem);
    }
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;
    ~RunScope();

    SearchRun& run() { return *run_; }
    SearchEngine& engine() { return run_->engine(); }

private:
    struct Own {
        SearchControl control;
        std::unique_ptr<SearchRun> run;
    };
    void makeOwnRun(CSP& problem);

    SearchRun* run_;
    std::unique_ptr<Own> own_;  // only outside a run
};

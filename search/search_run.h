#pragma once
// One run of a search or of a consistency pass: the engine built for it, the statistics it
// counts, the caller's control (stop request, time limit, progress, solution sink), and the
// solutions recorded. The searches make one on their own stack and hand its engine to the
// algorithms they call.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "model/csp.h"
#include "search/search_control.h"
#include "search/search_engine.h"
#include "search/strategy_catalog.h"

class SearchRun {
public:
    // ordering: what the variable ordering minimises, for the engine to keep its choice
    // ready; none for a pass, or for an ordering the search asks instead.
    SearchRun(CSP& problem, SearchControl& control, std::optional<VariableOrderKey> ordering = std::nullopt);
    SearchRun(const SearchRun&) = delete;
    SearchRun& operator=(const SearchRun&) = delete;
    ~SearchRun();  // publishes the final counts

    CSP& problem() { return problem_; }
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

    // ---- The problem's trail, kept in step with the engine ----
    // Opens a level, as the problem's saveVariables does, inline: one per node.
    void saveLevel() { problem_.savedVariables.push(); }
    // Closes the top level; the engine follows each variable put back.
    void restoreLevel();
    // Closes every level, whatever way the search ends.
    void unwindLevels();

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

#pragma once
// What the caller of a search hands in: where the solutions go, when to stop, and a progress
// snapshot that another thread may read while the search runs. The search fills in the
// statistics and says how it ended; what the sink received stays valid however it ended.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "search/search_statistics.h"

class SearchObserver;

// Receives the solutions of a search as they are found.
class SolutionSink {
public:
    virtual ~SolutionSink() = default;
    // Once, as the search begins: the names of the problem in ascending byte order, each once.
    // evaluationCanFail: some constraint may raise an error while the search goes on, so an
    // error may still follow the solutions delivered.
    virtual void begin(const std::vector<std::string>& names, bool evaluationCanFail) = 0;
    // One solution: a value for each name given to begin, in that order. The span lives only
    // for the call.
    virtual void accept(std::span<const std::int32_t> values) = 0;
};

// Why a search or a pass ended before its end.
enum class StopCause { Request, TimeLimit };

// Thrown out of a search or a pass that its control stopped: not an error of the problem.
class SearchStopped : public std::exception {
public:
    explicit SearchStopped(StopCause cause = StopCause::Request) : cause_(cause) {}
    const char* what() const noexcept override { return "Search stopped."; }
    StopCause cause() const { return cause_; }

private:
    StopCause cause_;
};

// Counts published by a running search a few thousand times a second at most, with relaxed
// stores: a reader sees each count as it was at some recent moment, not all from one moment.
struct SearchProgress {
    std::atomic<std::uint64_t> nodes{0};
    std::atomic<std::uint64_t> failures{0};
    std::atomic<std::uint64_t> checks{0};
    std::atomic<std::uint64_t> removals{0};
    std::atomic<std::uint64_t> depth{0};
    std::atomic<std::uint64_t> solutions{0};
    std::atomic<std::int64_t> elapsedMicroseconds{0};

    // The counts as last published.
    SearchStatistics statistics() const;
};

struct SearchControl {
    // ---- Handed in ----
    SolutionSink* sink = nullptr;                     // null: solutions are only counted
    const std::atomic<bool>* stopRequest = nullptr;   // when set, the run ends with SearchStopped
    std::optional<std::chrono::steady_clock::time_point> deadline;  // likewise, once passed
    SearchProgress* progress = nullptr;               // published while the run goes on
    SearchObserver* observer = nullptr;               // told of every node; null for none

    // ---- Filled in by the run, also when it ends by an error or a stop ----
    SearchStatistics statistics;
    std::uint64_t solutions = 0;
};

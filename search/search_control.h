#pragma once
// What the caller of a search hands in: where the solutions go, when to stop, and a progress
// snapshot that another thread may read while the search runs. The search fills in the
// statistics and says how it ended; what the sink received stays valid however it ended.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <thread>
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
    // Publishes a run's counts.
    void publish(const SearchStatistics& counts, std::uint64_t solutionCount, std::int64_t elapsed);
};

// What a run reads the time against for its time limit; tests hand in one they move by hand.
class SearchClock {
public:
    virtual ~SearchClock() = default;
    virtual std::chrono::steady_clock::time_point now() const = 0;
};

// Starts the threads of a parallel search; tests hand in one that runs out of threads.
class ThreadStarter {
public:
    virtual ~ThreadStarter() = default;
    // Runs body on a new thread; throws (as std::thread does, std::system_error) when the
    // system cannot start one.
    virtual std::thread start(std::function<void()> body) = 0;
};

// The bytes a parallel search may hold of the solutions its threads found ahead of their turn.
inline constexpr std::size_t kDefaultKeptBudget = std::size_t{16} << 20;

// Where one thread of a parallel search spent its wall time, each moment in one place; for
// benchmarks, which read where the time goes whatever else the machine runs.
struct ThreadTimes {
    std::chrono::nanoseconds starting{};        // building its copy of the problem
    std::chrono::nanoseconds searching{};       // exploring its branches
    std::chrono::nanoseconds helping{};         // exploring earlier branches while its own waited for room
    std::chrono::nanoseconds passingOn{};       // handing solutions to the sink in order
    std::chrono::nanoseconds buildingLines{};   // building the lines of solutions held for their turn
    std::chrono::nanoseconds waitingForRoom{};  // a branch ahead of its turn, the budget spent
    std::chrono::nanoseconds waitingForWork{};  // no branch left to take
    std::chrono::nanoseconds cpu{};             // the processor time the thread got meanwhile
};

// What the caller of a search hands in.
struct SearchRequest {
    SolutionSink* sink = nullptr;                     // null: solutions are only counted
    const std::atomic<bool>* stopRequest = nullptr;   // when set, the run ends with SearchStopped
    std::optional<std::chrono::steady_clock::time_point> deadline;  // likewise, once passed
    SearchProgress* progress = nullptr;               // published while the run goes on
    // Threads the search may use. With more than one, the search runs on one thread for
    // parallelAfter, then shares its untried branches out; the solutions, their order, an error
    // and the statistics are those of the search on one thread.
    unsigned threads = 1;
    std::chrono::steady_clock::duration parallelAfter{};
    // How long a branch runs before it hands work over (and between two hand-overs): pieces
    // smaller than that would cost more in replays than they save. Zero: hand over at once and
    // whenever a thread could take more, ready or not (every search splits, small ones too).
    std::chrono::steady_clock::duration handOverAfter = std::chrono::microseconds(200);
    // The solutions of branches whose turn has not come are kept, within this many bytes (their
    // values packed, and under a limit the counts at each); a thread that would keep more
    // explores earlier branches meanwhile, or waits for its turn or for room.
    std::size_t keptBudget = kDefaultKeptBudget;
    ThreadStarter* threadStarter = nullptr;  // null: std::thread
    const SearchClock* clock = nullptr;      // what the deadline is read against; null: the steady clock
    // A second stop request, looked at only now and then: how a parallel search ends the work
    // of its other threads.
    const std::atomic<bool>* cancelRequest = nullptr;
    // Small domains held as bits and support tables for constraints over two names; false keeps
    // intervals and evaluations throughout (the same results and counts, more slowly), for
    // comparisons.
    bool bitsets = true;
    SearchObserver* observer = nullptr;               // told of every node; null for none
    // Filled by a parallel search, when given: one entry per thread, the calling one first.
    std::vector<ThreadTimes>* threadTimes = nullptr;
};

// The request, and what the run fills in, also when it ends by an error or a stop.
struct SearchControl : SearchRequest {
    SearchControl() = default;
    explicit SearchControl(const SearchRequest& request) : SearchRequest(request) {}

    SearchStatistics statistics;
    std::uint64_t solutions = 0;
    std::uint64_t branches = 1;  // the parts a parallel search split the tree into
    unsigned threadsStarted = 1;  // the threads that searched, the calling one included
    std::uint64_t mostKept = 0;   // the most room, in solutions, a parallel search held at once for their turn
};

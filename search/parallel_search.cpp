#include "search/parallel_search.h"

#include <oneapi/tbb/enumerable_thread_specific.h>
#include <oneapi/tbb/global_control.h>
#include <oneapi/tbb/info.h>
#include <oneapi/tbb/task_arena.h>
#include <oneapi/tbb/task_group.h>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <chrono>
#include <deque>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "model/csp.h"
#include "model/csp_exception.h"
#include "search/propagation_algorithm.h"
#include "search/search_branch.h"
#include "search/search_control.h"
#include "search/search_run.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::int64_t kMin32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kMax32 = std::numeric_limits<std::int32_t>::max();

// The counts of a later part of the search added to those of the earlier parts.
void addCounts(SearchStatistics& total, const SearchStatistics& part) {
    total.nodes += part.nodes;
    total.failures += part.failures;
    total.checks += part.checks;
    total.removals += part.removals;
    total.depth = std::max(total.depth, part.depth);
}

// The domain of every variable at one moment, in the form each had.
class DomainSnapshot {
public:
    void take(const VariableList& variables) {
        domains_.clear();
        domains_.reserve(variables.size());
        for (const auto& variable : variables) domains_.push_back(variable->domain());
    }
    const CompoundDomain& of(std::uint32_t position) const { return domains_[position]; }

private:
    std::vector<CompoundDomain> domains_;
};

struct Decision {
    std::uint32_t position;
    std::int32_t value;
};

enum class BranchEnd { Done, Error, Stopped, Failed };

// How one branch's exploration ended.
struct BranchResult {
    BranchEnd end = BranchEnd::Done;
    SearchStatistics counts;  // at the end, or where the error or the stop came
    std::string message;      // Error
    StopCause stopCause = StopCause::Request;
    std::exception_ptr failure;  // Failed: anything else thrown
};

// One branch of the tree: the path from the root to a node, the variable labelled there and its
// values still to try; or the whole tree.
struct Branch {
    bool whole = false;
    std::vector<Decision> path;
    std::uint32_t position = 0;
    CompoundDomain values;

    // The branch right after this one in search order. Written only by the thread running this
    // branch (each hand-over goes right after it); read by others once it has ended.
    Branch* next = nullptr;

    std::mutex mutex;  // guards the rest
    // Every earlier branch's solutions are passed on: this one's go straight to the sink.
    bool due = false;
    bool ended = false;
    std::vector<std::int32_t> rows;           // solutions kept until due, row after row
    std::size_t kept = 0;                     // how many
    std::vector<SearchStatistics> rowCounts;  // under a limit: the branch's counts at each of them
    BranchResult result;
};

}  // namespace

class ParallelSearch {
public:
    ParallelSearch(CSP& problem, SearchControl& control, bool withPropagation, SearchPrePass prePass)
        : problem_(problem),
          control_(control),
          withPropagation_(withPropagation),
          prePass_(prePass),
          threads_(control.threads),
          limit_(problem.solutionLimit),
          startedAt_(Clock::now()),
          splitFrom_(startedAt_ + control.parallelAfter),
          splitsAtOnce_(control.parallelAfter <= Clock::duration::zero()),
          eager_(control.handOverAfter <= Clock::duration::zero()) {}
    ParallelSearch(const ParallelSearch&) = delete;
    ParallelSearch& operator=(const ParallelSearch&) = delete;
    ~ParallelSearch();

    void run();

private:
    class Worker;

    // ---- For the workers ----
    static void explore(CSP& problem, SearchRun& run, bool withPropagation, SearchBranch& part) {
        problem.explore(run, withPropagation, &part);
    }
    std::unique_ptr<CSP> copyOfProblem() const;
    // Whether a branch that has run since ranFrom should hand work over now.
    bool shortOfWork(std::uint32_t& calls, Clock::time_point ranFrom);
    void handOver(Branch& from, std::vector<Decision> path, std::uint32_t position, CompoundDomain values);
    // Passes one solution on; only the thread whose branch is due calls it.
    void deliver(std::span<const std::int32_t> values, const SearchStatistics& branchCounts);
    // The branch has ended: it is marked so and, when it was due, the solutions now due are passed on.
    void ended(Branch& branch, BranchResult result);

    // ---- Threads ----
    void start();
    void runWaitingBranch();
    Worker& workerOfThisThread();

    // ---- Order ----
    enum class Outcome { Open, AllDone, Limit, Error, Stopped, Failed };
    void passOnFrom(Branch& branch);
    void conclude(Outcome outcome, const SearchStatistics& counts, const BranchResult* result = nullptr);
    void publishProgress();

    CSP& problem_;
    SearchControl& control_;
    const bool withPropagation_;
    const SearchPrePass prePass_;
    const unsigned threads_;
    const std::int64_t limit_;
    const Clock::time_point startedAt_;
    std::size_t slotCount_ = 0;  // values in a solution
    const Clock::time_point splitFrom_;
    const bool splitsAtOnce_;
    const bool eager_;  // branches hand work over as soon as they can, threads ready or not

    DomainSnapshot original_;  // as read: what the copies' engines are built from
    DomainSnapshot base_;      // after the pre-pass: where every branch starts
    std::unique_ptr<Worker> master_;  // the calling thread's, over the problem itself
    std::unique_ptr<Branch> root_;

    bool started_ = false;  // written by the calling thread before any other thread exists
    std::thread starter_;   // starts the threads while the search goes on
    std::atomic<bool> ready_{false};  // they are started: branches may be handed over
    std::atomic<bool> cancel_{false};
    std::atomic<unsigned> outstanding_{1};  // branches waiting or running
    std::atomic<unsigned> readyThreads_{1};  // threads ready to run branches, the calling one included

    std::mutex queueMutex_;
    std::deque<std::unique_ptr<Branch>> branches_;
    std::deque<Branch*> waiting_;

    // Delivery: touched only by the thread whose branch is due, handed on under the branches' mutexes.
    SearchStatistics totals_;  // of the branches passed on entirely
    std::atomic<std::uint64_t> delivered_{0};
    bool concluded_ = false;
    Outcome outcome_ = Outcome::Open;
    SearchStatistics finalCounts_;
    BranchResult finalResult_;

    std::mutex progressMutex_;
    SearchStatistics endedCounts_;  // of every branch ended, for the progress and a stop

    std::optional<tbb::global_control> parallelism_;
    std::optional<tbb::task_arena> arena_;
    tbb::task_group group_;
    tbb::enumerable_thread_specific<Worker*> workerOf_{nullptr};
    std::mutex workersMutex_;
    std::vector<std::unique_ptr<Worker>> workers_;
};

// What one thread needs to explore branches: a problem, its run, and the state of the branch
// under way. Splitting and solutions come back to it from the exploration.
class ParallelSearch::Worker final : public BranchSplitter, public SolutionSink {
public:
    // The calling thread's, over the problem as given.
    Worker(ParallelSearch& search, CSP& problem) : search_(search), problem_(problem) { makeRun(); }
    // Another thread's, over a copy built as the problem was read, then brought to the base state.
    explicit Worker(ParallelSearch& search) : search_(search), copy_(search.copyOfProblem()), problem_(*copy_) {
        makeRun();
        loadBase();
    }

    SearchRun& run() { return *run_; }
    SearchControl& control() { return control_; }

    // Every domain as after the pre-pass.
    void loadBase() {
        for (std::uint32_t p = 0; p < problem_.variables->size(); ++p) restoreFromBase(p);
    }

    // Explores the branch, hands its solutions on, and leaves the problem in the base state
    // (the whole tree's branch leaves it as the one-thread search does).
    void runBranch(Branch& branch) {
        branch_ = &branch;
        due_ = false;
        ranFrom_ = Clock::now();
        part_ = SearchBranch{};
        part_.splitter = this;
        control_.solutions = 0;
        BranchResult result;
        try {
            if (search_.cancel_.load(std::memory_order_relaxed)) throw SearchStopped(StopCause::Request);
            if (!branch.whole) {
                enter(branch);
                control_.statistics = SearchStatistics{};  // the path was counted by the branches that made it
            }
            ParallelSearch::explore(problem_, *run_, search_.withPropagation_, part_);
        } catch (const VarException& error) {
            result.end = BranchEnd::Error;
            result.message = error.message();
        } catch (const SearchStopped& stop) {
            result.end = BranchEnd::Stopped;
            result.stopCause = stop.cause();
        } catch (...) {
            result.end = BranchEnd::Failed;
            result.failure = std::current_exception();
        }
        result.counts = control_.statistics;
        // The worker goes on with other branches, however this one ended: nothing of a support
        // test an error cut short may stay behind.
        assert(run_->engine().nothingBound());
        problem_.unwindSavedVariables();
        // The only change left below the first level: the values of the root's variable, when
        // the branch started there.
        if (!branch.whole && branch.path.empty()) restoreFromBase(branch.position);
        search_.ended(branch, std::move(result));
    }

    // ---- BranchSplitter ----
    bool wanted() override { return search_.shortOfWork(calls_, ranFrom_); }

    void split(SearchBranch& part) override {
        const VariableTrail& trail = problem_.savedVariables;
        for (std::size_t level = part.floor; level < part.frames.size(); ++level) {
            // The domain the variable had before its value: that value and those still to try.
            CompoundDomain values = trail.firstSavedAt(level);
            if (values.size() < 2) continue;
            const SearchFrame& frame = part.frames[level];
            assert(values.contains(frame.value));
            values.removeValue(frame.value);
            std::vector<Decision> path;
            path.reserve(level);
            for (std::size_t k = 0; k < level; ++k) path.push_back(Decision{part.frames[k].position, part.frames[k].value});
            search_.handOver(*branch_, std::move(path), frame.position, std::move(values));
            ranFrom_ = Clock::now();
            part.floor = level + 1;
            return;
        }
        part.floor = part.frames.size();  // nothing left to give above the top
    }

    // ---- SolutionSink ----
    void begin(const std::vector<std::string>&, bool) override {}
    void accept(std::span<const std::int32_t> values) override {
        if (!due_) {
            std::lock_guard<std::mutex> lock(branch_->mutex);
            if (!branch_->due) {
                branch_->rows.insert(branch_->rows.end(), values.begin(), values.end());
                ++branch_->kept;
                if (search_.limit_ > 0) branch_->rowCounts.push_back(control_.statistics);
                return;
            }
            due_ = true;
        }
        search_.deliver(values, control_.statistics);
    }

private:
    void makeRun() {
        control_.sink = this;
        control_.stopRequest = search_.control_.stopRequest;
        control_.deadline = search_.control_.deadline;
        control_.cancelRequest = &search_.cancel_;
        control_.bitsets = search_.control_.bitsets;
        run_ = std::make_unique<SearchRun>(problem_, control_, problem_.variableHeuristic);
        if (!search_.withPropagation_) run_->engine().trackCompletion();
    }

    void restoreFromBase(std::uint32_t position) {
        problem_.variables->at(position)->domain() = search_.base_.of(position);
        run_->engine().restored(position);
    }

    // Brings the problem to the node where the branch starts, as the one-thread search has it
    // when it tries the next value there: the path's labels each with its propagation, and the
    // values tried before at the node removed.
    void enter(const Branch& branch) {
        SearchEngine& engine = run_->engine();
        for (const Decision& decision : branch.path) {
            problem_.saveVariables();
            Variable& variable = engine.variableAt(decision.position);
            problem_.currentVariable = &variable;
            engine.assign(variable, decision.value);
            if (search_.withPropagation_) problem_.propagation->propagate(problem_);
            part_.frames.push_back(SearchFrame{decision.position, decision.value, true});
        }
        Variable& variable = engine.variableAt(branch.position);
        std::int64_t from = kMin32;
        for (const Interval& interval : branch.values.intervals()) {
            engine.removeRange(variable, from, std::int64_t{interval.low} - 1);
            from = std::int64_t{interval.high} + 1;
        }
        engine.removeRange(variable, from, kMax32);
        part_.frames.push_back(SearchFrame{branch.position, 0, true});
        part_.floor = branch.path.size();
        part_.startAtValue = true;
    }

    ParallelSearch& search_;
    std::unique_ptr<CSP> copy_;
    CSP& problem_;
    SearchControl control_;
    std::unique_ptr<SearchRun> run_;
    Branch* branch_ = nullptr;
    bool due_ = false;  // a cache of branch_->due, which never goes back
    SearchBranch part_;
    std::uint32_t calls_ = 0;
    Clock::time_point ranFrom_;  // when the branch began, or last handed work over
};

ParallelSearch::~ParallelSearch() {
    if (starter_.joinable()) starter_.join();
    // Every task refers to this object: none may outlive it, however the search ended.
    if (arena_) {
        cancel_.store(true);
        arena_->execute([this] { group_.wait(); });
    }
}

std::unique_ptr<CSP> ParallelSearch::copyOfProblem() const {
    // Only what the search never changes is read from the problem: names and constraints.
    auto copy = std::make_unique<CSP>();
    const VariableList& variables = *problem_.variables;
    for (std::uint32_t p = 0; p < variables.size(); ++p) {
        copy->addVariable(std::make_unique<Variable>(variables[p]->getName(), original_.of(p)));
    }
    for (const auto& constraint : *problem_.constraints) copy->addConstraint(std::make_unique<Constraint>(*constraint));
    copy->solutionLimit = problem_.solutionLimit;
    copy->propagation = problem_.propagation;
    copy->variableHeuristic = problem_.variableHeuristic;
    copy->valueHeuristic = problem_.valueHeuristic;
    return copy;
}

bool ParallelSearch::shortOfWork(std::uint32_t& calls, Clock::time_point ranFrom) {
    if (cancel_.load(std::memory_order_relaxed)) return false;
    if (!started_) {
        // Only the calling thread's branch runs before; the clock is read now and then.
        if (!splitsAtOnce_ && (++calls % 64 != 0 || Clock::now() < splitFrom_)) return false;
        start();
    }
    if (!ready_.load(std::memory_order_acquire)) return false;
    // Every thread that is ready busy, and one branch waiting for the next that comes free or
    // joins: threads take a while to start, and branches handed over before there is a thread to
    // take them would only cost their replays. Eagerly: as many as there will be threads.
    const unsigned threads = eager_ ? threads_ : readyThreads_.load(std::memory_order_relaxed);
    if (outstanding_.load(std::memory_order_relaxed) > threads) return false;
    return eager_ || (++calls % 16 == 0 && Clock::now() - ranFrom >= control_.handOverAfter);
}

void ParallelSearch::start() {
    if (threads_ > static_cast<unsigned>(tbb::info::default_concurrency())) {
        parallelism_.emplace(tbb::global_control::max_allowed_parallelism, threads_);
    }
    arena_.emplace(static_cast<int>(threads_));
    workerOf_.local() = master_.get();
    // From now on the progress counts the branches that have ended.
    master_->control().progress = nullptr;
    started_ = true;
    if (eager_) {
        arena_->initialize();
        ready_.store(true, std::memory_order_release);
        return;
    }
    // Starting the threads takes most of a millisecond, which the search need not wait for.
    starter_ = std::thread([this] {
        arena_->initialize();
        ready_.store(true, std::memory_order_release);
    });
}

void ParallelSearch::handOver(Branch& from, std::vector<Decision> path, std::uint32_t position, CompoundDomain values) {
    auto branch = std::make_unique<Branch>();
    branch->path = std::move(path);
    branch->position = position;
    branch->values = std::move(values);
    Branch* handed = branch.get();
    handed->next = from.next;
    from.next = handed;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        branches_.push_back(std::move(branch));
        waiting_.push_back(handed);
    }
    outstanding_.fetch_add(1, std::memory_order_relaxed);
    arena_->execute([this] { group_.run([this] { runWaitingBranch(); }); });
}

ParallelSearch::Worker& ParallelSearch::workerOfThisThread() {
    Worker*& worker = workerOf_.local();
    if (worker == nullptr) {
        auto made = std::make_unique<Worker>(*this);
        worker = made.get();
        std::lock_guard<std::mutex> lock(workersMutex_);
        workers_.push_back(std::move(made));
        readyThreads_.fetch_add(1, std::memory_order_relaxed);
    }
    return *worker;
}

void ParallelSearch::runWaitingBranch() {
    // The worker is made before a branch is taken, so that a thread still copying the problem
    // leaves the waiting branches to threads that are ready. One task runs per hand-over, so a
    // branch is always waiting here.
    Worker* worker = nullptr;
    std::exception_ptr failure;
    try {
        worker = &workerOfThisThread();
    } catch (...) {
        failure = std::current_exception();
    }
    Branch* branch = nullptr;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        branch = waiting_.front();
        waiting_.pop_front();
    }
    if (worker != nullptr) {
        worker->runBranch(*branch);
        return;
    }
    BranchResult result;
    result.end = BranchEnd::Failed;
    result.failure = failure;
    ended(*branch, std::move(result));
}

void ParallelSearch::deliver(std::span<const std::int32_t> values, const SearchStatistics& branchCounts) {
    if (concluded_) return;
    // As on one thread, nothing is passed on once the caller has asked to stop.
    if (control_.stopRequest != nullptr && control_.stopRequest->load(std::memory_order_relaxed)) {
        BranchResult stop;
        stop.end = BranchEnd::Stopped;
        conclude(Outcome::Stopped, totals_, &stop);
        return;
    }
    const std::uint64_t count = delivered_.load(std::memory_order_relaxed) + 1;
    delivered_.store(count, std::memory_order_relaxed);
    if (control_.sink != nullptr) control_.sink->accept(values);
    if (limit_ >= 0 && count == static_cast<std::uint64_t>(limit_)) {
        SearchStatistics counts = totals_;
        addCounts(counts, branchCounts);
        conclude(Outcome::Limit, counts);
    }
}

void ParallelSearch::ended(Branch& branch, BranchResult result) {
    {
        std::lock_guard<std::mutex> lock(progressMutex_);
        addCounts(endedCounts_, result.counts);
    }
    bool due = false;
    {
        std::lock_guard<std::mutex> lock(branch.mutex);
        branch.result = std::move(result);
        branch.ended = true;
        due = branch.due;
    }
    if (due) passOnFrom(branch);
    if (started_) publishProgress();
    outstanding_.fetch_sub(1, std::memory_order_relaxed);
}

void ParallelSearch::passOnFrom(Branch& branch) {
    // branch has ended and its solutions are passed on: account for its end, then pass on what
    // the next branches kept, until one still running (it becomes due) or the outcome is known.
    Branch* current = &branch;
    while (!concluded_) {
        const BranchResult& result = current->result;
        if (result.end != BranchEnd::Done) {
            SearchStatistics counts = totals_;
            addCounts(counts, result.counts);
            const Outcome outcome = result.end == BranchEnd::Error     ? Outcome::Error
                                    : result.end == BranchEnd::Stopped ? Outcome::Stopped
                                                                       : Outcome::Failed;
            conclude(outcome, counts, &result);
            return;
        }
        addCounts(totals_, result.counts);
        Branch* next = current->next;
        if (next == nullptr) {
            conclude(Outcome::AllDone, totals_);
            return;
        }
        std::unique_lock<std::mutex> lock(next->mutex);
        const SearchStatistics none;
        for (std::size_t i = 0; i < next->kept && !concluded_; ++i) {
            deliver(std::span<const std::int32_t>(next->rows).subspan(i * slotCount_, slotCount_),
                    next->rowCounts.empty() ? none : next->rowCounts[i]);
        }
        std::vector<std::int32_t>().swap(next->rows);
        std::vector<SearchStatistics>().swap(next->rowCounts);
        next->kept = 0;
        if (concluded_) return;
        if (!next->ended) {
            next->due = true;
            return;
        }
        lock.unlock();
        current = next;
    }
}

void ParallelSearch::conclude(Outcome outcome, const SearchStatistics& counts, const BranchResult* result) {
    concluded_ = true;
    outcome_ = outcome;
    finalCounts_ = counts;
    if (result != nullptr) finalResult_ = *result;
    cancel_.store(true);
}

void ParallelSearch::publishProgress() {
    SearchProgress* progress = control_.progress;
    if (progress == nullptr) return;
    SearchStatistics counts;
    {
        std::lock_guard<std::mutex> lock(progressMutex_);
        counts = endedCounts_;
    }
    progress->publish(counts, delivered_.load(std::memory_order_relaxed),
                      std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - startedAt_).count());
}

void ParallelSearch::run() {
    original_.take(*problem_.variables);
    master_ = std::make_unique<Worker>(*this, problem_);
    master_->control().progress = control_.progress;  // live, as on one thread, until others join
    SearchEngine& engine = master_->run().engine();
    const std::vector<std::string> names = engine.slotNames();
    slotCount_ = names.size();
    if (control_.sink != nullptr) control_.sink->begin(names, engine.evaluationCanFail());
    try {
        if (prePass_ != nullptr) prePass_(problem_);
    } catch (...) {
        control_.statistics = master_->control().statistics;
        problem_.unwindSavedVariables();
        throw;
    }
    base_.take(*problem_.variables);

    root_ = std::make_unique<Branch>();
    root_->whole = true;
    root_->due = true;
    master_->runBranch(*root_);
    if (started_) {
        // The calling thread takes its share of the branches still waiting.
        if (starter_.joinable()) starter_.join();
        master_->loadBase();
        arena_->execute([this] { group_.wait(); });
        publishProgress();
    }

    control_.solutions = delivered_.load();
    control_.branches = 1 + branches_.size();
    // A stop leaves no order to cut the counts at: they are all that was done.
    control_.statistics = outcome_ == Outcome::Stopped ? endedCounts_ : finalCounts_;
    switch (outcome_) {
    case Outcome::Error: throw VarException(finalResult_.message);
    case Outcome::Stopped: throw SearchStopped(finalResult_.stopCause);
    case Outcome::Failed: std::rethrow_exception(finalResult_.failure);
    default: break;
    }
}

void searchInParallel(CSP& problem, SearchControl& control, bool withPropagation, SearchPrePass prePass) {
    ParallelSearch search(problem, control, withPropagation, prePass);
    search.run();
}

unsigned availableThreads() { return static_cast<unsigned>(std::max(1, tbb::info::default_concurrency())); }

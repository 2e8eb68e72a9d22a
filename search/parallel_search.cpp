#include "search/parallel_search.h"

#include <oneapi/tbb/info.h>
#include <sys/mman.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cassert>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "model/csp.h"
#include "model/csp_exception.h"
#include "search/depth_first_search.h"
#include "search/kept_solutions.h"
#include "search/propagation_algorithm.h"
#include "search/search_branch.h"
#include "search/search_control.h"
#include "search/search_run.h"
#include "search/solution_lines.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::int64_t kMin32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kMax32 = std::numeric_limits<std::int32_t>::max();

// The bytes the branches handed over and not yet passed on may take together: their paths
// grow with the depth, and a thread far ahead may end many of them before their turn.
constexpr std::size_t kBranchBudget = std::size_t{16} << 20;
// The room a branch draws from the kept solutions' budget at a time: drawing for every solution
// made every thread that ran ahead write the same counter, and a block of rows allocated once
// never outgrows what the budget counts.
constexpr std::size_t kBlockBytes = std::size_t{64} << 10;
// How often a thread that waits for room looks at the stop request and the time limit, which
// nothing signals.
constexpr std::chrono::milliseconds kWaitPoll{5};
// The bytes the lines built ahead of their turn may take together, counting room for the
// longest line of each solution (the lines themselves take about half of it). A line takes
// tens of times its packed row, so the lines are built only for the blocks nearest their turn,
// by threads with nothing else to do, which look for blocks to build this often.
constexpr std::size_t kLinesBudget = std::size_t{24} << 20;
constexpr std::chrono::milliseconds kLinesPoll{1};

// What a branch counted between two moments: the sums' growth, and the deeper depth.
SearchStatistics countsSince(const SearchStatistics& before, const SearchStatistics& now) {
    return SearchStatistics{now.nodes - before.nodes, now.failures - before.failures, now.checks - before.checks,
                            now.removals - before.removals, now.depth};
}

// How often a running branch adds its counts to the progress: the progress moves while long
// branches run, not only as they end.
constexpr Clock::duration kProgressInterval = std::chrono::milliseconds(50);

// Takes amount from what is left of a budget, unless that would overdraw it.
bool draw(std::atomic<std::size_t>& used, std::size_t amount, std::size_t budget) {
    std::size_t now = used.load(std::memory_order_relaxed);
    do {
        if (amount > budget || now > budget - amount) return false;
    } while (!used.compare_exchange_weak(now, now + amount, std::memory_order_relaxed));
    return true;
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

// A full block of a branch's solutions held for their turn. A thread with nothing else to do
// may build their lines meanwhile (the rows' room then goes back to the budget); the thread
// passing solutions on takes the block as it finds it, waiting only for lines being built.
struct HeldBlock {
    enum State : int { Packed, Building, Built, Taken };
    HeldBlock(KeptBlock kept, const std::vector<std::int64_t>& branchOrder)
        : rows(std::move(kept)), count(rows.rows()), order(branchOrder) {}

    KeptBlock rows;
    const std::size_t count;
    const std::vector<std::int64_t> order;  // its branch's
    std::unique_ptr<char[]> text;  // Built: the lines, in its first textSize bytes
    std::size_t textSize = 0;
    std::atomic<int> state{Packed};
};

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
    std::size_t bytes = 0;  // drawn from the branches' budget
    // Handed over by the due branch, so right after it: before every branch not due that was
    // there already. Its solutions may take the whole budget, the others' only half of it.
    bool inTurn = false;
    // Where the branch stands in search order, compared as words are: the key of the branch
    // that handed it over, then minus the number of that branch's hand-overs so far, as each
    // goes right after it, before those handed earlier. The whole tree's is empty.
    std::vector<std::int64_t> order;
    std::int64_t handedOver = 0;  // written by the thread running the branch

    // The branch right after this one in search order, which this one owns. Written only by the
    // thread running this branch (each hand-over goes right after it); read by others once it
    // has ended.
    std::unique_ptr<Branch> next;

    std::mutex mutex;  // guards the rest
    // Every earlier branch's solutions are passed on: this one's go straight to the sink. Read
    // without the mutex by a thread deciding what to run or whether to go on waiting.
    std::atomic<bool> due{false};
    bool ended = false;
    // Full blocks of solutions kept until due, in order; the block being filled is its thread's
    // own, so that keeping a solution takes no lock.
    std::vector<std::shared_ptr<HeldBlock>> blocks;
    BranchResult result;
};

// Starts threads as std::thread does, while the address space keeps room for the search beside
// them: under an address-space limit, threads (each with its stack) that took the last of it
// would leave the search itself without memory, and one thread fewer costs nothing else.
class PlainThreads final : public ThreadStarter {
public:
    std::thread start(std::function<void()> body) override {
        constexpr std::size_t kRoom = std::size_t{96} << 20;  // a thread's stack, and the search's share
        void* room = mmap(nullptr, kRoom, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (room == MAP_FAILED) throw std::system_error(errno, std::generic_category(), "no room for a thread");
        munmap(room, kRoom);
        return std::thread(std::move(body));
    }
};

// The packing of the search's solutions: each name's values lie within what its variables
// could take once the pre-pass is done, as domains only shrink.
SolutionPacking packingOf(const SearchEngine& engine) {
    const std::vector<std::string> names = engine.slotNames();
    std::vector<std::int32_t> lows(names.size(), std::numeric_limits<std::int32_t>::max());
    std::vector<std::int32_t> highs(names.size(), std::numeric_limits<std::int32_t>::min());
    for (std::uint32_t p = 0; p < engine.variableCount(); ++p) {
        const CompoundDomain& domain = engine.variableAt(p).domain();
        if (domain.isEmpty()) continue;
        const Slot slot = engine.slotOf(p);
        lows[slot] = std::min(lows[slot], domain.minValue());
        highs[slot] = std::max(highs[slot], domain.maxValue());
    }
    return SolutionPacking(lows, highs);
}

// Where one thread's time goes, when the caller asks: every moment is put down to the phase the
// thread was in, so that the phases add up to the thread's life.
enum class Phase { Starting, Searching, Helping, PassingOn, BuildingLines, WaitingForRoom, WaitingForWork };

class PhaseClock {
public:
    explicit PhaseClock(Phase first) : phase_(first), since_(Clock::now()), cpuFrom_(threadCpu()) {}
    // Enters phase; returns the one left.
    Phase enter(Phase phase) {
        const Clock::time_point now = Clock::now();
        spent_[static_cast<std::size_t>(phase_)] += now - since_;
        since_ = now;
        return std::exchange(phase_, phase);
    }
    ThreadTimes finish() {
        enter(phase_);
        ThreadTimes times;
        auto at = [this](Phase phase) {
            return std::chrono::duration_cast<std::chrono::nanoseconds>(spent_[static_cast<std::size_t>(phase)]);
        };
        times.starting = at(Phase::Starting);
        times.searching = at(Phase::Searching);
        times.helping = at(Phase::Helping);
        times.passingOn = at(Phase::PassingOn);
        times.buildingLines = at(Phase::BuildingLines);
        times.waitingForRoom = at(Phase::WaitingForRoom);
        times.waitingForWork = at(Phase::WaitingForWork);
        times.cpu = threadCpu() - cpuFrom_;
        return times;
    }

private:
    static std::chrono::nanoseconds threadCpu() {
        timespec cpu{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
        return std::chrono::seconds(cpu.tv_sec) + std::chrono::nanoseconds(cpu.tv_nsec);
    }

    Phase phase_;
    Clock::time_point since_;
    std::chrono::nanoseconds cpuFrom_;
    std::array<Clock::duration, 7> spent_{};
};

// The running thread's clock; null when nobody asked.
thread_local PhaseClock* threadPhases = nullptr;

// The thread is in phase for the guard's life, then back in the phase it left.
class InPhase {
public:
    explicit InPhase(Phase phase) : clock_(threadPhases) {
        if (clock_ != nullptr) left_ = clock_->enter(phase);
    }
    InPhase(const InPhase&) = delete;
    InPhase& operator=(const InPhase&) = delete;
    ~InPhase() {
        if (clock_ != nullptr) clock_->enter(left_);
    }

private:
    PhaseClock* clock_;
    Phase left_ = Phase::Searching;
};

}  // namespace

class ParallelSearch {
public:
    ParallelSearch(CSP& problem, SearchControl& control, bool withPropagation, PrePass prePass)
        : problem_(problem),
          control_(control),
          withPropagation_(withPropagation),
          prePass_(prePass),
          threads_(control.threads),
          limit_(problem.solutionLimit),
          keptBudget_(control.keptBudget),
          startedAt_(Clock::now()),
          splitFrom_(startedAt_ + control.parallelAfter),
          splitsAtOnce_(control.parallelAfter <= Clock::duration::zero()),
          eager_(control.handOverAfter <= Clock::duration::zero()),
          starter_(control.threadStarter != nullptr ? *control.threadStarter : plainThreads_) {}
    ParallelSearch(const ParallelSearch&) = delete;
    ParallelSearch& operator=(const ParallelSearch&) = delete;
    ~ParallelSearch();

    void run();

private:
    class Worker;

    // ---- For the workers ----
    std::unique_ptr<CSP> copyOfProblem() const;
    // Whether a branch that has run since ranFrom should hand work over now.
    // due: the branch's solutions go straight out, as the earliest unfinished part of the tree.
    bool shortOfWork(std::uint32_t& calls, Clock::time_point ranFrom, bool due);
    // Hands the values over as a branch right after from; false, with nothing done, when the
    // branches' budget has no room for it.
    bool handOver(Branch& from, std::vector<Decision> path, std::uint32_t position, CompoundDomain values);
    // Keeps a solution of a branch whose turn has not come in block, the branch's thread's own,
    // handing full blocks to the branch and waiting for room when the budget is spent; false
    // when the branch is due (block's rows, then the solution, are then to be passed on). Throws
    // SearchStopped when the search ends or is stopped while it waits.
    // A thread far ahead that finds no room runs earlier branches meanwhile, on the helper of
    // host, the worker whose branch this is (null for a helper, which only waits).
    bool keep(Branch& branch, KeptBlock& block, std::span<const std::int32_t> values, const SearchStatistics& branchCounts,
              Worker* host);
    // The waiting branch earliest in search order, taken from the queue if it comes before
    // `before` (null: whatever it is); null if none.
    Branch* takeEarliest(const Branch* before);
    // Hands a full block to the branch; false, with the block left as it was, once it is due.
    bool publish(Branch& branch, KeptBlock& block);
    // Takes up to rows rows of room from the budget, up to limit rows drawn in all; how many it took.
    std::size_t drawRows(std::size_t rows, std::size_t limit);
    std::size_t roomLimit(const Branch& branch) const { return branch.inTurn ? budgetRows_ : budgetRows_ / 2; }
    // Gives the block's room back to the budget.
    void giveBack(KeptBlock& block);
    // Passes one solution on; only the thread whose branch is due calls it.
    void deliver(std::span<const std::int32_t> values, const SearchStatistics& branchCounts);
    // Passes a block's rows on, then gives its room back.
    void deliverBlock(KeptBlock& block);
    // Passes a held block on: its lines when they are built, else its rows.
    void deliverHeld(HeldBlock& held);
    // Holds a full block for its branch's turn, offered to the threads that build lines; under
    // the branch's mutex.
    void hold(Branch& branch, KeptBlock& block);
    // Builds the lines of the held block earliest in search order, if the lines' budget has
    // room; false when there was nothing to do.
    bool buildLines();
    // The branch has ended, with block the rows its thread still held: it is marked so and,
    // when it was due, the solutions now due are passed on.
    void ended(Branch& branch, KeptBlock& block, BranchResult result);

    // ---- Threads ----
    void start();
    void startThreads();
    void searchOnAThreadOfItsOwn();
    // Runs the branches waiting, the one due first, until every branch has ended.
    void runBranches(Worker& worker);
    Branch* nextBranch();
    // Wakes the threads waiting for room, after it was made or a branch became due.
    void wakeKeepers();
    Clock::time_point now() const { return control_.clock != nullptr ? control_.clock->now() : Clock::now(); }
    bool timeIsUp() const { return control_.deadline && now() >= *control_.deadline; }
    bool stopRequested() const {
        return control_.stopRequest != nullptr && control_.stopRequest->load(std::memory_order_relaxed);
    }

    // ---- Order ----
    enum class Outcome { Open, AllDone, Limit, Error, Stopped, Failed };
    void passOnFrom(Branch& branch);
    void conclude(Outcome outcome, const SearchStatistics& counts, const BranchResult* result = nullptr);
    // Adds what a running branch counted since its last report to the progress counts.
    void reportRunning(const SearchStatistics& counted);
    void stopDelivery(StopCause cause);
    void publishProgress();

    CSP& problem_;
    SearchControl& control_;
    const bool withPropagation_;
    const PrePass prePass_;
    const unsigned threads_;
    const std::int64_t limit_;
    const std::size_t keptBudget_;
    const Clock::time_point startedAt_;
    SolutionPacking packing_;       // of the kept solutions: fixed once the pre-pass is done
    std::size_t rowBytes_ = 1;      // what keeping one takes from the budget
    std::size_t budgetRows_ = 0;    // the solutions the budget holds
    std::size_t rowsPerBlock_ = 1;  // the room drawn at a time
    const Clock::time_point splitFrom_;
    const bool splitsAtOnce_;
    const bool eager_;  // branches hand work over as soon as they can, threads ready or not

    DomainSnapshot original_;  // as read: what the copies' engines are built from
    DomainSnapshot base_;      // after the pre-pass: where every branch starts
    std::unique_ptr<Worker> master_;  // the calling thread's, over the problem itself
    // The first branch whose solutions are not all passed on (the whole tree's, at first); it
    // owns the next, and so on: a branch is freed once passed on.
    std::unique_ptr<Branch> first_;
    std::uint64_t branchCount_ = 1;  // written by the threads under the queue's mutex

    PlainThreads plainThreads_;
    ThreadStarter& starter_;
    bool started_ = false;  // written by the calling thread before any other thread exists
    std::thread launcher_;  // starts the others while the search goes on
    std::vector<std::thread> threadsOfBranches_;  // written by the launcher alone
    std::atomic<bool> cancel_{false};
    std::atomic<unsigned> outstanding_{1};   // branches waiting or running; changed under the queue's mutex
    std::atomic<unsigned> readyThreads_{1};  // threads ready to run branches, the calling one included

    std::mutex queueMutex_;
    std::condition_variable branchWaiting_;  // a branch is waiting, or every branch has ended
    std::deque<Branch*> waiting_;
    std::atomic<std::uint64_t> handOvers_{0};  // changes with every branch handed over
    std::atomic<unsigned> helpersWaiting_{0};  // threads far ahead waiting for earlier work

    // Solutions kept ahead of their turn: the room drawn, in rows.
    std::atomic<std::size_t> keptRows_{0};
    std::atomic<std::uint64_t> mostKept_{0};
    std::atomic<std::size_t> branchBytes_{0};

    // The sink's lines, when it takes them and no solution limit needs the counts at each.
    SolutionLines* lines_ = nullptr;
    std::size_t lineBytes_ = 0;  // the longest line
    std::mutex linesMutex_;      // guards the two below
    std::vector<std::shared_ptr<HeldBlock>> toBuild_;  // held blocks not yet taken, in no order
    // Room for the lines of a block, each the same: drawn from the system once and kept until the
    // search ends, as room freed by another thread than the one that drew it costs system time.
    std::size_t textRoom_ = 0;
    std::vector<std::unique_ptr<char[]>> spareTexts_;
    std::atomic<std::size_t> linesBytes_{0};
    std::mutex roomMutex_;
    std::condition_variable room_;

    // Delivery: touched only by the thread whose branch is due, handed on under the branches' mutexes.
    SearchStatistics totals_;  // of the branches passed on entirely
    std::atomic<std::uint64_t> delivered_{0};
    std::vector<std::int32_t> unpacked_;  // a kept row as it is passed on
    bool concluded_ = false;
    Outcome outcome_ = Outcome::Open;
    SearchStatistics finalCounts_;
    BranchResult finalResult_;

    // Each thread's times, when the caller asks for them: the calling thread's first.
    std::mutex timesMutex_;
    std::vector<ThreadTimes> times_;
    std::unique_ptr<PhaseClock> masterPhases_;
    // Starts timing the calling thread (first) or another one, in phase.
    void timeThisThread(std::unique_ptr<PhaseClock>& clock, Phase phase);
    void keepTimes(std::unique_ptr<PhaseClock>& clock);

    std::mutex progressMutex_;
    SearchStatistics endedCounts_;    // of every branch ended, for a stop
    SearchStatistics runningCounts_;  // of every branch, as far as each has reported: the progress
};

// What one thread needs to explore branches: a problem, its run, and the state of the branch
// under way. Splitting and solutions come back to it from the exploration.
class ParallelSearch::Worker final : public BranchSplitter, public SolutionSink {
public:
    // The calling thread's, over the problem as given.
    Worker(ParallelSearch& search, CSP& problem) : search_(search), problem_(problem) { makeRun(); }
    // Another thread's, over a copy built as the problem was read, then brought to the base state;
    // helps: a thread's second, for branches in turn while its own branch waits for room.
    explicit Worker(ParallelSearch& search, bool helps = false)
        : search_(search), copy_(search.copyOfProblem()), problem_(*copy_), helps_(helps) {
        makeRun();
        loadBase();
    }

    // This thread's helper, made the first time; null when there is no memory for it.
    Worker* helper() {
        if (helper_ == nullptr) {
            try {
                helper_ = std::make_unique<Worker>(search_, true);
            } catch (const std::bad_alloc&) {
                return nullptr;
            }
        }
        return helper_.get();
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
        InPhase phase(helps_ ? Phase::Helping : Phase::Searching);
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
                reported_ = SearchStatistics{};
            }
            exploreTree(*run_, search_.withPropagation_, &part_);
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
        reportProgress();
        // The worker goes on with other branches, however this one ended: nothing of a support
        // test an error cut short may stay behind.
        assert(run_->engine().nothingBound());
        run_->unwindLevels();
        // The only change left below the first level: the values of the root's variable, when
        // the branch started there.
        if (!branch.whole && branch.path.empty()) restoreFromBase(branch.position);
        search_.ended(branch, kept_, std::move(result));
    }

    // ---- BranchSplitter ----
    bool wanted() override {
        if (search_.started_ && ++progressCalls_ % 64 == 0 && Clock::now() - reportedAt_ >= kProgressInterval) {
            reportProgress();
            search_.publishProgress();
        }
        return search_.shortOfWork(calls_, ranFrom_, due_ || branch_->due.load(std::memory_order_relaxed));
    }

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
            // No room: the values stay this branch's, and a later node asks again.
            if (!search_.handOver(*branch_, std::move(path), frame.position, std::move(values))) return;
            ranFrom_ = Clock::now();
            part.floor = level + 1;
            return;
        }
        part.floor = part.frames.size();  // nothing left to give above the top
    }

    // ---- SolutionSink ----
    void begin(const std::vector<std::string>&, bool) override {}
    void accept(std::span<const std::int32_t> values) override {
        if (!due_ && !search_.keep(*branch_, kept_, values, control_.statistics, helps_ ? nullptr : this)) {
            due_ = true;
            search_.deliverBlock(kept_);  // the rows kept before the turn came
        }
        if (due_) {
            InPhase passing(Phase::PassingOn);
            search_.deliver(values, control_.statistics);
        }
    }

private:
    void makeRun() {
        control_.sink = this;
        control_.stopRequest = search_.control_.stopRequest;
        control_.deadline = search_.control_.deadline;
        control_.clock = search_.control_.clock;
        control_.cancelRequest = &search_.cancel_;
        control_.bitsets = search_.control_.bitsets;
        run_ = std::make_unique<SearchRun>(problem_, control_, orderKeyOf(problem_.variableHeuristic));
        if (!search_.withPropagation_) run_->engine().trackCompletion();
    }

    void reportProgress() {
        search_.reportRunning(countsSince(reported_, control_.statistics));
        reported_ = control_.statistics;
        reportedAt_ = Clock::now();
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
            run_->saveLevel();
            Variable& variable = engine.variableAt(decision.position);
            problem_.currentVariable = &variable;
            engine.assign(variable, decision.value);
            if (search_.withPropagation_) problem_.propagation->prune(engine, &variable);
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
    const bool helps_ = false;
    std::unique_ptr<Worker> helper_;
    SearchControl control_;
    std::unique_ptr<SearchRun> run_;
    Branch* branch_ = nullptr;
    bool due_ = false;  // a cache of branch_->due, which never goes back
    KeptBlock kept_;    // the branch's solutions being kept, not yet handed to it
    SearchBranch part_;
    std::uint32_t calls_ = 0;
    Clock::time_point ranFrom_;  // when the branch began, or last handed work over
    SearchStatistics reported_;  // the branch's counts as last added to the progress
    Clock::time_point reportedAt_;
    std::uint32_t progressCalls_ = 0;
};

ParallelSearch::~ParallelSearch() {
    // Every thread refers to this object: none may outlive it, however the search ended.
    cancel_.store(true);
    if (masterPhases_ != nullptr) threadPhases = nullptr;  // the calling thread's, left by a throw
    wakeKeepers();
    if (launcher_.joinable()) launcher_.join();
    for (std::thread& thread : threadsOfBranches_) thread.join();
    // One at a time: a chain of a million branches must not be freed by as deep a recursion.
    while (first_ != nullptr) first_ = std::move(first_->next);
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

bool ParallelSearch::shortOfWork(std::uint32_t& calls, Clock::time_point ranFrom, bool due) {
    if (cancel_.load(std::memory_order_relaxed)) return false;
    if (!started_) {
        // Only the calling thread's branch runs before; the clock is read now and then.
        if (!splitsAtOnce_ && (++calls % 64 != 0 || Clock::now() < splitFrom_)) return false;
        start();
    }
    // Every thread that is ready busy, and one branch waiting for the next that comes free or
    // joins: threads take a while to start, and branches handed over before there is a thread to
    // take them would only cost their replays. Eagerly: as many as there will be threads.
    const unsigned ready = readyThreads_.load(std::memory_order_relaxed);
    if (!eager_ && ready < 2) return false;
    const unsigned threads = eager_ ? threads_ : ready;
    // Threads far ahead that wait for room count as short of work, but only for the due branch's.
    const unsigned helping = due ? helpersWaiting_.load(std::memory_order_relaxed) : 0;
    if (outstanding_.load(std::memory_order_relaxed) > threads + helping) return false;
    if (branchBytes_.load(std::memory_order_relaxed) >= kBranchBudget) return false;
    if (eager_) return true;
    // The due branch looks at every node: what it hands over comes right after it in order, so
    // the threads go where the output waits, and the branch itself ends sooner.
    if (!due && ++calls % 16 != 0) return false;
    return Clock::now() - ranFrom >= control_.handOverAfter;
}

void ParallelSearch::start() {
    started_ = true;
    try {
        threadsOfBranches_.reserve(threads_ - 1);
        // Starting the threads takes a while, which the search need not wait for.
        launcher_ = starter_.start([this] { startThreads(); });
    } catch (...) {
        // Not even one more thread: the search goes on alone, as on one thread, and its progress
        // with it. Branches handed over eagerly wait for the calling thread.
        if (!eager_) return;
    }
    // From now on the progress counts the branches that have ended.
    master_->control().progress = nullptr;
}

void ParallelSearch::startThreads() {
    for (unsigned i = 1; i < threads_; ++i) {
        if (cancel_.load(std::memory_order_relaxed) || outstanding_.load(std::memory_order_relaxed) == 0) return;
        try {
            threadsOfBranches_.push_back(starter_.start([this] { searchOnAThreadOfItsOwn(); }));
        } catch (...) {
            // The system gives no more threads (an address-space limit, say): the search goes on
            // with those it has, the calling one at least, and the same results.
            return;
        }
    }
}

void ParallelSearch::searchOnAThreadOfItsOwn() {
    if (outstanding_.load(std::memory_order_relaxed) == 0) return;  // all done meanwhile
    std::unique_ptr<PhaseClock> phases;
    timeThisThread(phases, Phase::Starting);
    std::unique_ptr<Worker> worker;
    try {
        worker = std::make_unique<Worker>(*this);
    } catch (...) {
        keepTimes(phases);
        return;  // no room for its copy of the problem: the other threads take its share
    }
    readyThreads_.fetch_add(1, std::memory_order_relaxed);
    runBranches(*worker);
    keepTimes(phases);
}

void ParallelSearch::timeThisThread(std::unique_ptr<PhaseClock>& clock, Phase phase) {
    if (control_.threadTimes == nullptr) return;
    clock = std::make_unique<PhaseClock>(phase);
    threadPhases = clock.get();
}

void ParallelSearch::keepTimes(std::unique_ptr<PhaseClock>& clock) {
    if (clock == nullptr) return;
    const ThreadTimes times = clock->finish();
    threadPhases = nullptr;
    clock.reset();
    std::lock_guard<std::mutex> lock(timesMutex_);
    times_.push_back(times);
}

bool ParallelSearch::handOver(Branch& from, std::vector<Decision> path, std::uint32_t position, CompoundDomain values) {
    const std::size_t bytes = sizeof(Branch) + path.capacity() * sizeof(Decision) +
                              values.intervals().size() * sizeof(Interval) + (from.order.size() + 1) * sizeof(std::int64_t);
    if (!draw(branchBytes_, bytes, kBranchBudget)) return false;
    auto branch = std::make_unique<Branch>();
    branch->path = std::move(path);
    branch->position = position;
    branch->values = std::move(values);
    branch->bytes = bytes;
    branch->inTurn = from.due.load(std::memory_order_relaxed);
    branch->order.reserve(from.order.size() + 1);
    branch->order = from.order;
    branch->order.push_back(-++from.handedOver);
    Branch* handed = branch.get();
    branch->next = std::move(from.next);
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        from.next = std::move(branch);
        waiting_.push_back(handed);
        outstanding_.fetch_add(1, std::memory_order_relaxed);
        ++branchCount_;
    }
    branchWaiting_.notify_one();
    handOvers_.fetch_add(1, std::memory_order_relaxed);
    if (helpersWaiting_.load(std::memory_order_relaxed) > 0) wakeKeepers();
    return true;
}

void ParallelSearch::runBranches(Worker& worker) {
    while (Branch* branch = nextBranch()) worker.runBranch(*branch);
}

Branch* ParallelSearch::nextBranch() {
    const auto ready = [this] { return !waiting_.empty() || outstanding_.load(std::memory_order_relaxed) == 0; };
    std::unique_lock<std::mutex> lock(queueMutex_);
    // No branch waiting: the thread builds lines while there are some to build, and otherwise
    // waits for a branch (looking for lines to build now and then).
    while (!ready()) {
        lock.unlock();
        const bool built = buildLines();
        lock.lock();
        if (built) continue;
        InPhase waiting(Phase::WaitingForWork);
        if (lines_ == nullptr) {
            branchWaiting_.wait(lock, ready);
        } else {
            branchWaiting_.wait_for(lock, kLinesPoll, ready);
        }
    }
    if (waiting_.empty()) return nullptr;
    // The earliest first (the due branch, when it waits): the threads far ahead may all be
    // waiting for the solutions before theirs, and the output for them.
    auto chosen = std::min_element(waiting_.begin(), waiting_.end(),
                                   [](const Branch* a, const Branch* b) { return a->order < b->order; });
    Branch* branch = *chosen;
    waiting_.erase(chosen);
    return branch;
}

Branch* ParallelSearch::takeEarliest(const Branch* before) {
    std::lock_guard<std::mutex> lock(queueMutex_);
    if (waiting_.empty()) return nullptr;
    auto chosen = std::min_element(waiting_.begin(), waiting_.end(),
                                   [](const Branch* a, const Branch* b) { return a->order < b->order; });
    if (before != nullptr && !((*chosen)->order < before->order)) return nullptr;
    Branch* branch = *chosen;
    waiting_.erase(chosen);
    return branch;
}

bool ParallelSearch::keep(Branch& branch, KeptBlock& block, std::span<const std::int32_t> values,
                          const SearchStatistics& branchCounts, Worker* host) {
    while (true) {
        if (branch.due.load(std::memory_order_acquire)) return false;
        if (!block.full()) {
            block.add(packing_, values, branchCounts);
            return true;
        }
        if (!block.empty() && !publish(branch, block)) return false;
        // A helper's branch comes before that of a thread waiting for room, and will be due
        // sooner: it may take all of the budget, as those handed over by the due branch may.
        const std::size_t limit = host == nullptr ? budgetRows_ : roomLimit(branch);
        if (const std::size_t rows = drawRows(rowsPerBlock_, limit); rows > 0) {
            block.reset(packing_, rows, limit_ > 0);
            continue;
        }
        // No room: rather than wait idle, the thread explores on its helper waiting branches
        // that come before this one (so they end before its turn can come); then waits for
        // the branches before to be passed on, this one's turn, or earlier work.
        const std::uint64_t handOvers = handOvers_.load(std::memory_order_relaxed);
        Worker* const helper = host != nullptr ? host->helper() : nullptr;
        if (helper != nullptr) {
            if (Branch* earlier = takeEarliest(&branch)) {
                helper->runBranch(*earlier);
                continue;
            }
        }
        if (buildLines()) continue;
        if (helper != nullptr) helpersWaiting_.fetch_add(1, std::memory_order_relaxed);
        {
            InPhase waiting(Phase::WaitingForRoom);
            std::unique_lock<std::mutex> lock(roomMutex_);
            room_.wait_for(lock, kWaitPoll, [&] {
                return branch.due.load() || cancel_.load() || keptRows_.load() < limit ||
                       (helper != nullptr && handOvers_.load() != handOvers);
            });
        }
        if (helper != nullptr) helpersWaiting_.fetch_sub(1, std::memory_order_relaxed);
        if (cancel_.load()) throw SearchStopped(StopCause::Request);
        if (stopRequested()) throw SearchStopped(StopCause::Request);
        if (timeIsUp()) throw SearchStopped(StopCause::TimeLimit);
    }
}

bool ParallelSearch::publish(Branch& branch, KeptBlock& block) {
    std::lock_guard<std::mutex> lock(branch.mutex);
    if (branch.due.load(std::memory_order_relaxed)) return false;
    hold(branch, block);
    return true;
}

void ParallelSearch::hold(Branch& branch, KeptBlock& block) {
    auto held = std::make_shared<HeldBlock>(std::move(block), branch.order);
    block = KeptBlock{};
    branch.blocks.push_back(held);
    if (lines_ != nullptr) {
        std::lock_guard<std::mutex> lock(linesMutex_);
        toBuild_.push_back(std::move(held));
    }
}

bool ParallelSearch::buildLines() {
    if (lines_ == nullptr) return false;
    std::shared_ptr<HeldBlock> held;
    std::unique_ptr<char[]> text;
    {
        std::lock_guard<std::mutex> lock(linesMutex_);
        std::erase_if(toBuild_, [](const auto& block) {
            return block->state.load(std::memory_order_relaxed) != HeldBlock::Packed;  // taken meanwhile
        });
        if (toBuild_.empty()) return false;
        auto earliest = std::min_element(toBuild_.begin(), toBuild_.end(),
                                         [](const auto& a, const auto& b) { return a->order < b->order; });
        if (!draw(linesBytes_, textRoom_, kLinesBudget)) return false;
        int packed = HeldBlock::Packed;
        if (!(*earliest)->state.compare_exchange_strong(packed, HeldBlock::Building, std::memory_order_acq_rel)) {
            linesBytes_.fetch_sub(textRoom_, std::memory_order_relaxed);
            return true;  // taken to be passed on meanwhile: look again
        }
        held = std::move(*earliest);
        toBuild_.erase(earliest);
        if (!spareTexts_.empty()) {
            text = std::move(spareTexts_.back());
            spareTexts_.pop_back();
        }
    }
    InPhase building(Phase::BuildingLines);
    try {
        if (text == nullptr) text = std::make_unique_for_overwrite<char[]>(textRoom_);
        std::vector<std::int32_t> values(packing_.names());
        char* const start = text.get();
        char* end = start;
        for (std::size_t i = 0; i < held->count; ++i) {
            held->rows.row(packing_, i, values);
            end = lines_->writeLine(end, values);
        }
        held->textSize = static_cast<std::size_t>(end - start);
        held->text = std::move(text);
    } catch (...) {
        // No memory for the lines: the rows stay, to be passed on as they are.
        linesBytes_.fetch_sub(textRoom_, std::memory_order_relaxed);
        held->state.store(HeldBlock::Packed, std::memory_order_release);
        held->state.notify_all();
        return false;
    }
    giveBack(held->rows);
    held->state.store(HeldBlock::Built, std::memory_order_release);
    held->state.notify_all();
    return true;
}

void ParallelSearch::deliverHeld(HeldBlock& held) {
    InPhase passing(Phase::PassingOn);
    while (true) {
        int state = HeldBlock::Packed;
        if (held.state.compare_exchange_strong(state, HeldBlock::Taken, std::memory_order_acq_rel)) {
            deliverBlock(held.rows);
            return;
        }
        if (state == HeldBlock::Built) break;
        held.state.wait(HeldBlock::Building, std::memory_order_acquire);
    }
    if (!concluded_) {
        // As for each solution passed on one by one: none once the caller has asked to stop or
        // the time is up.
        if (stopRequested()) {
            stopDelivery(StopCause::Request);
        } else if (timeIsUp()) {
            stopDelivery(StopCause::TimeLimit);
        } else {
            delivered_.store(delivered_.load(std::memory_order_relaxed) + held.count, std::memory_order_relaxed);
            lines_->acceptLines(std::string_view(held.text.get(), held.textSize), held.count);
        }
    }
    {
        std::lock_guard<std::mutex> lock(linesMutex_);
        spareTexts_.push_back(std::move(held.text));
    }
    linesBytes_.fetch_sub(textRoom_, std::memory_order_relaxed);
}

std::size_t ParallelSearch::drawRows(std::size_t rows, std::size_t limit) {
    std::size_t used = keptRows_.load(std::memory_order_relaxed);
    std::size_t taken = 0;
    do {
        if (used >= limit) return 0;
        taken = std::min(rows, limit - used);
    } while (!keptRows_.compare_exchange_weak(used, used + taken, std::memory_order_relaxed));
    const std::uint64_t now = used + taken;
    std::uint64_t most = mostKept_.load(std::memory_order_relaxed);
    while (now > most && !mostKept_.compare_exchange_weak(most, now, std::memory_order_relaxed)) {
    }
    return taken;
}

void ParallelSearch::giveBack(KeptBlock& block) {
    if (block.room() == 0) return;
    keptRows_.fetch_sub(block.room(), std::memory_order_relaxed);
    block.release();
    wakeKeepers();
}

void ParallelSearch::deliverBlock(KeptBlock& block) {
    InPhase passing(Phase::PassingOn);
    unpacked_.resize(packing_.names());
    for (std::size_t i = 0; i < block.rows() && !concluded_; ++i) {
        block.row(packing_, i, unpacked_);
        deliver(unpacked_, block.countsAt(i));
    }
    giveBack(block);
}

void ParallelSearch::wakeKeepers() {
    { std::lock_guard<std::mutex> lock(roomMutex_); }
    room_.notify_all();
}

void ParallelSearch::deliver(std::span<const std::int32_t> values, const SearchStatistics& branchCounts) {
    if (concluded_) return;
    // As on one thread, nothing is passed on once the caller has asked to stop or the time is up;
    // solutions kept by other threads included.
    if (stopRequested()) return stopDelivery(StopCause::Request);
    if (timeIsUp()) return stopDelivery(StopCause::TimeLimit);
    const std::uint64_t count = delivered_.load(std::memory_order_relaxed) + 1;
    delivered_.store(count, std::memory_order_relaxed);
    if (control_.sink != nullptr) control_.sink->accept(values);
    if (limit_ >= 0 && count == static_cast<std::uint64_t>(limit_)) {
        SearchStatistics counts = totals_;
        addCounts(counts, branchCounts);
        conclude(Outcome::Limit, counts);
    }
}

void ParallelSearch::stopDelivery(StopCause cause) {
    BranchResult stop;
    stop.end = BranchEnd::Stopped;
    stop.stopCause = cause;
    conclude(Outcome::Stopped, totals_, &stop);
}

void ParallelSearch::ended(Branch& branch, KeptBlock& block, BranchResult result) {
    {
        std::lock_guard<std::mutex> lock(progressMutex_);
        addCounts(endedCounts_, result.counts);
    }
    bool due = false;
    {
        std::lock_guard<std::mutex> lock(branch.mutex);
        branch.result = std::move(result);
        branch.ended = true;
        due = branch.due.load(std::memory_order_relaxed);
        if (!due && !block.empty()) hold(branch, block);
    }
    if (!due) giveBack(block);  // room drawn and left unused
    if (due) {
        try {
            deliverBlock(block);
            passOnFrom(branch);
        } catch (...) {
            // The sink failed: the search ends with its error, as it would on one thread.
            BranchResult failure;
            failure.end = BranchEnd::Failed;
            failure.failure = std::current_exception();
            conclude(Outcome::Failed, totals_, &failure);
        }
    }
    if (started_) publishProgress();
    bool allEnded = false;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        allEnded = outstanding_.fetch_sub(1, std::memory_order_relaxed) == 1;
    }
    if (allEnded) branchWaiting_.notify_all();
}

void ParallelSearch::passOnFrom(Branch& branch) {
    // branch has ended and its solutions are passed on: account for its end, then pass on what
    // the next branches kept, until one still running (it becomes due) or the outcome is known.
    // Each branch passed on entirely is freed; the first one is always the one due.
    assert(&branch == first_.get());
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
        Branch* next = current->next.get();
        if (next == nullptr) {
            conclude(Outcome::AllDone, totals_);
            return;
        }
        branchBytes_.fetch_sub(current->bytes, std::memory_order_relaxed);
        first_ = std::move(current->next);  // frees current
        // The blocks are taken out and passed on outside the lock, while the branch's thread
        // goes on keeping; once none is left, a branch still running is due.
        bool madeDue = false;
        while (!madeDue) {
            std::vector<std::shared_ptr<HeldBlock>> taken;
            {
                std::lock_guard<std::mutex> lock(next->mutex);
                taken.swap(next->blocks);
                if (taken.empty() && !next->ended) {
                    next->due.store(true, std::memory_order_release);
                    madeDue = true;
                    continue;
                }
            }
            if (taken.empty()) break;  // ended, and all its solutions passed on
            for (const auto& held : taken) {
                deliverHeld(*held);
                if (concluded_) return;
            }
        }
        // next may be gone already: its thread passes on from the moment it is due.
        if (madeDue) {
            wakeKeepers();
            return;
        }
        current = next;
    }
}

void ParallelSearch::conclude(Outcome outcome, const SearchStatistics& counts, const BranchResult* result) {
    concluded_ = true;
    outcome_ = outcome;
    finalCounts_ = counts;
    if (result != nullptr) finalResult_ = *result;
    cancel_.store(true);
    wakeKeepers();
}

void ParallelSearch::reportRunning(const SearchStatistics& counted) {
    std::lock_guard<std::mutex> lock(progressMutex_);
    addCounts(runningCounts_, counted);
}

void ParallelSearch::publishProgress() {
    SearchProgress* progress = control_.progress;
    if (progress == nullptr) return;
    SearchStatistics counts;
    {
        std::lock_guard<std::mutex> lock(progressMutex_);
        counts = runningCounts_;
    }
    progress->publish(counts, delivered_.load(std::memory_order_relaxed),
                      std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - startedAt_).count());
}

void ParallelSearch::run() {
    timeThisThread(masterPhases_, Phase::Searching);
    original_.take(*problem_.variables);
    master_ = std::make_unique<Worker>(*this, problem_);
    master_->control().progress = control_.progress;  // live, as on one thread, until others join
    SearchEngine& engine = master_->run().engine();
    const std::vector<std::string> names = engine.slotNames();
    if (control_.sink != nullptr) control_.sink->begin(names, engine.evaluationCanFail());
    auto* lines = dynamic_cast<SolutionLines*>(control_.sink);
    if (lines != nullptr && lines->takesLines() && limit_ < 0) {
        lines_ = lines;
        lineBytes_ = lines->longestLine();
    }
    try {
        if (prePass_ != nullptr) prePass_(engine);
    } catch (...) {
        control_.statistics = master_->control().statistics;
        master_->run().unwindLevels();
        throw;
    }
    base_.take(*problem_.variables);
    packing_ = packingOf(engine);
    rowBytes_ = keptSolutionBytes(packing_, limit_ > 0);
    budgetRows_ = keptBudget_ / rowBytes_;
    rowsPerBlock_ = std::max<std::size_t>(1, kBlockBytes / rowBytes_);
    textRoom_ = rowsPerBlock_ * lineBytes_;

    first_ = std::make_unique<Branch>();
    first_->whole = true;
    first_->due = true;
    master_->runBranch(*first_);
    if (started_) {
        // The calling thread takes its share of the branches still waiting.
        master_->loadBase();
        runBranches(*master_);
        if (launcher_.joinable()) launcher_.join();
        for (std::thread& thread : threadsOfBranches_) thread.join();
        threadsOfBranches_.clear();
        publishProgress();
    }
    if (masterPhases_ != nullptr) {
        const ThreadTimes mine = masterPhases_->finish();
        threadPhases = nullptr;
        masterPhases_.reset();
        times_.insert(times_.begin(), mine);
        *control_.threadTimes = times_;
    }

    control_.solutions = delivered_.load();
    control_.branches = branchCount_;
    control_.threadsStarted = readyThreads_.load();
    control_.mostKept = mostKept_.load();
    // A stop leaves no order to cut the counts at: they are all that was done.
    control_.statistics = outcome_ == Outcome::Stopped ? endedCounts_ : finalCounts_;
    switch (outcome_) {
    case Outcome::Error: throw VarException(finalResult_.message);
    case Outcome::Stopped: throw SearchStopped(finalResult_.stopCause);
    case Outcome::Failed: std::rethrow_exception(finalResult_.failure);
    default: break;
    }
}

void searchInParallel(CSP& problem, SearchControl& control, bool withPropagation, PrePass prePass) {
    ParallelSearch search(problem, control, withPropagation, prePass);
    search.run();
}

unsigned availableThreads() { return static_cast<unsigned>(std::max(1, tbb::info::default_concurrency())); }

std::size_t keptSolutionBytes(const SolutionPacking& packing, bool limited) {
    return packing.words() * sizeof(std::uint64_t) + (limited ? sizeof(SearchStatistics) : 0);
}

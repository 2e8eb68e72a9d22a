// The parallel search within what the system gives it: threads that cannot start, a budget for
// the solutions found ahead of their turn, and a stop or the time limit while those are passed
// on. Whatever it gets, the outcome is the one-thread outcome, or its first solutions up to the
// stop.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <system_error>
#include <thread>

#include "search/kept_solutions.h"
#include "search/parallel_search.h"
#include "tests/search/parallel_fixture.h"

namespace {

using namespace parallel_test;
using Clock = std::chrono::steady_clock;

// Starts the first threads asked for, then fails as a system out of threads (or of address
// space for their stacks) does.
class ScarceThreads final : public ThreadStarter {
public:
    explicit ScarceThreads(int starts) : left_(starts) {}
    std::thread start(std::function<void()> body) override {
        if (left_.fetch_sub(1) <= 0) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        return std::thread(std::move(body));
    }

private:
    std::atomic<int> left_;
};

// A clock that moves only when told.
class ManualClock final : public SearchClock {
public:
    Clock::time_point now() const override { return Clock::time_point(Clock::duration(ticks_.load())); }
    void set(Clock::time_point time) { ticks_.store(time.time_since_epoch().count()); }

private:
    std::atomic<Clock::rep> ticks_{Clock::now().time_since_epoch().count()};
};

// Ten variables over three values and nothing to prune: 59,049 solutions, quickly found, so
// that threads ahead keep many of them.
const std::string kTenFree = problemText(
    "x0::[0..2] x1::[0..2] x2::[0..2] x3::[0..2] x4::[0..2] x5::[0..2] x6::[0..2] x7::[0..2] x8::[0..2] x9::[0..2]",
    "x0>=0");
constexpr std::size_t kTenFreeSolutions = 59049;

// What keeping one of its solutions takes of the budget: ten names over [0..2], packed.
std::size_t tenFreeRowBytes(bool limited) {
    const std::vector<std::int32_t> lows(10, 0);
    const std::vector<std::int32_t> highs(10, 2);
    return keptSolutionBytes(SolutionPacking(lows, highs), limited);
}

// The first solution waits a little, so that the other threads run ahead of it.
void pauseAtTheFirst(std::size_t received) {
    if (received == 1) std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

TEST(ParallelResources, GoesOnWithTheThreadsThatStart) {
    const Settings all{SearchMethod::Propagation, PropagationChoice::ForwardChecking, VariableOrdering::DefaultOrder,
                       ValueOrdering::Growing, -1};
    const std::string lateError = problemText("a::[1..8] y::[0..7] b::[1..9]", "y>=8-a b/y>0");
    for (const std::string& text : {kTenFree, lateError}) {
        const Outcome one = solveText(text, all, 1);
        // The first start is the thread that starts the others.
        for (int starts : {0, 1, 2, 4}) {
            for (bool eager : {true, false}) {
                ScarceThreads threads(starts);
                const Outcome many = solveText(text, all, 8, [&](SearchControl& control) {
                    control.threadStarter = &threads;
                    if (!eager) control.handOverAfter = std::chrono::microseconds(200);
                });
                SCOPED_TRACE(std::to_string(starts) + " starts" + (eager ? ", eager" : ""));
                EXPECT_EQ(many, one);
                EXPECT_LE(many.threadsStarted, static_cast<unsigned>(std::max(1, starts)));
                if (!eager && starts <= 1) {
                    EXPECT_EQ(many.branches, 1u);  // nobody to hand work to
                }
            }
        }
    }
}

TEST(ParallelResources, KeepsNoMoreSolutionsAheadThanItsBudget) {
    std::size_t full = 0;
    for (std::int32_t limit : {-1, 40000}) {
        const Settings settings{SearchMethod::Propagation, PropagationChoice::ForwardChecking,
                                VariableOrdering::DefaultOrder, ValueOrdering::Growing, limit};
        const Outcome one = solveText(kTenFree, settings, 1);
        for (std::size_t rows : {0u, 1u, 7u, 100u}) {
            const Outcome many = solveText(
                kTenFree, settings, 4,
                [&](SearchControl& control) { control.keptBudget = rows * tenFreeRowBytes(limit > 0); },
                pauseAtTheFirst);
            SCOPED_TRACE("limit " + std::to_string(limit) + ", room for " + std::to_string(rows));
            EXPECT_EQ(many, one);
            EXPECT_LE(many.mostKept, rows);
            full += rows > 0 && many.mostKept == rows ? 1 : 0;
        }
    }
    // The threads ahead must have filled the budget, or the bound was never put to the test.
    EXPECT_GT(full, 0u);
}

TEST(ParallelResources, HoldsSolutionsPackedInTheirRangesBits) {
    const Settings all{SearchMethod::Propagation, PropagationChoice::ForwardChecking, VariableOrdering::DefaultOrder,
                       ValueOrdering::Growing, -1};
    // Room for 100 rows of ten 32-bit values: packed in two bits each, far more fit.
    constexpr std::size_t kPlainRows = 100;
    const Outcome many = solveText(
        kTenFree, all, 4, [&](SearchControl& control) { control.keptBudget = kPlainRows * 10 * sizeof(std::int32_t); },
        [](std::size_t received) {
            // Long enough for the threads ahead to fill what room there is.
            if (received == 1) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        });
    EXPECT_EQ(many, solveText(kTenFree, all, 1));
    EXPECT_GT(many.mostKept, kPlainRows);
    EXPECT_LE(many.mostKept, kPlainRows * 10 * sizeof(std::int32_t) / tenFreeRowBytes(false));
}

TEST(ParallelResources, PassesKeptSolutionsOnOnlyUntilTheStop) {
    const Settings all{SearchMethod::Propagation, PropagationChoice::ForwardChecking, VariableOrdering::DefaultOrder,
                       ValueOrdering::Growing, -1};
    const Outcome one = solveText(kTenFree, all, 1);
    ASSERT_EQ(one.solutions.size(), kTenFreeSolutions);
    enum class Stop { TimeLimit, Request, Limit };
    for (Stop stop : {Stop::TimeLimit, Stop::Request, Stop::Limit}) {
        for (std::size_t after : {1u, 500u, 50000u}) {
            for (std::size_t rows : {std::size_t{3}, kTenFreeSolutions}) {
                ManualClock clock;
                std::atomic<bool> stopRequest{false};
                Settings settings = all;
                if (stop == Stop::Limit) settings.limit = static_cast<std::int32_t>(after);
                const Outcome many = solveText(
                    kTenFree, settings, 4,
                    [&](SearchControl& control) {
                        control.keptBudget = rows * tenFreeRowBytes(stop == Stop::Limit);
                        control.stopRequest = &stopRequest;
                        control.clock = &clock;
                        control.deadline = clock.now() + std::chrono::hours(1);
                    },
                    [&](std::size_t received) {
                        pauseAtTheFirst(received);
                        if (received != after) return;
                        if (stop == Stop::TimeLimit) clock.set(clock.now() + std::chrono::hours(2));
                        if (stop == Stop::Request) stopRequest = true;
                    });
                SCOPED_TRACE(std::string(stop == Stop::TimeLimit ? "time limit" : stop == Stop::Request ? "stop" : "limit") +
                             " after " + std::to_string(after) + ", room for " + std::to_string(rows));
                ASSERT_EQ(many.solutions.size(), after);
                EXPECT_TRUE(std::equal(many.solutions.begin(), many.solutions.end(), one.solutions.begin()));
                EXPECT_EQ(many.count, after);
                if (stop == Stop::Limit) {
                    EXPECT_EQ(many, solveText(kTenFree, settings, 1));
                } else {
                    EXPECT_TRUE(many.stopped);
                    EXPECT_EQ(many.stopCause, stop == Stop::TimeLimit ? StopCause::TimeLimit : StopCause::Request);
                }
            }
        }
    }
}

}  // namespace

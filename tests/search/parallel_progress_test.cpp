// The progress of a search on several threads moves while its branches run, not only as they end.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "search/search.h"
#include "model/csp.h"
#include "search/search_control.h"
#include "search/value_heuristic.h"
#include "search/variable_heuristic.h"
#include "tests/search/search_fixture.h"

namespace {

using namespace std::chrono_literals;

// 24 pigeons in 23 holes, by backtracking: no solution, and far more search than any test waits for.
std::string pigeonholes() {
    const int pigeons = 24;
    std::string declarations, relations;
    for (int p = 0; p < pigeons; ++p) declarations += "p" + std::to_string(p) + "::[1.." + std::to_string(pigeons - 1) + "] ";
    for (int p = 0; p < pigeons; ++p) {
        for (int q = p + 1; q < pigeons; ++q) relations += "p" + std::to_string(p) + "!=p" + std::to_string(q) + " ";
    }
    return search_test::problemText(declarations, relations);
}

TEST(ParallelSearchProgress, MovesWhileTheOnlyBranchRuns) {
    CSP problem;
    problem.parse(pigeonholes());
    DefaultVariableOrder variables;
    GrowingOrderHeuristic values;
    problem.variableHeuristic = &variables;
    problem.valueHeuristic = &values;
    problem.solutionLimit = -1;
    std::atomic<bool> stop{false};
    SearchProgress progress;
    SearchControl control;
    control.stopRequest = &stop;
    control.progress = &progress;
    control.threads = 2;
    // The other threads start at once, and no branch is ever handed over: the whole tree is one
    // branch that ends only with the stop, so nothing but the running branch can move the counts.
    control.parallelAfter = {};
    control.handOverAfter = std::chrono::hours(1);
    std::thread search([&] { EXPECT_THROW(searchByBacktracking(problem, control), SearchStopped); });

    const auto deadline = std::chrono::steady_clock::now() + 20s;
    std::uint64_t first = 0;
    while ((first = progress.nodes.load()) == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(5ms);
    std::uint64_t later = first;
    while ((later = progress.nodes.load()) == first && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(5ms);
    stop.store(true);
    search.join();
    EXPECT_GT(first, 0u) << "no count was published while the branch ran";
    EXPECT_GT(later, first) << "the counts stood still while the branch ran";
    EXPECT_EQ(control.branches, 1u);
}

}  // namespace

// The search on several threads must give what the search on one gives: the same solutions in
// the same order, the same first N under a limit, an error exactly where one thread meets it
// (and none a later branch meets when the limit comes first), and the same counts. The
// searches here split from their first node, so that small problems are split too.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/search/parallel_fixture.h"

namespace {

using namespace parallel_test;

// Every combination the catalog offers, with no limit, the first solution and the first three.
std::vector<Settings> everySetting() {
    std::vector<Settings> all;
    for (std::int32_t limit : {-1, 1, 3}) {
        for (const MethodRow& method : searchMethods()) {
            for (const PropagationRow& propagation : propagationAlgorithms()) {
                // Backtracking never looks at the algorithm.
                if (method.choice == SearchMethod::Backtracking && propagation.choice != PropagationChoice::ForwardChecking) continue;
                for (const VariableOrderingRow& variables : variableOrderings()) {
                    for (const ValueOrderingRow& values : valueOrderings()) {
                        all.push_back(Settings{method.choice, propagation.choice, variables.choice, values.choice, limit});
                    }
                }
            }
        }
    }
    return all;
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every tenth problem of the golden corpus, under every setting, on 2 and 4 threads.
TEST(ParallelSearch, GivesTheOneThreadOutcomeOnASampleOfTheCorpus) {
    const std::filesystem::path problems = std::filesystem::path(TAVI_GOLDEN_DIR) / "problems";
    std::vector<std::filesystem::path> sample;
    for (const auto& entry : std::filesystem::directory_iterator(problems)) sample.push_back(entry.path());
    std::sort(sample.begin(), sample.end());
    std::size_t compared = 0, split = 0, failing = 0, cut = 0;
    for (std::size_t i = 0; i < sample.size(); i += 10) {
        const std::string text = readFile(sample[i]);
        try {
            CSP().parse(text);
        } catch (const ParserException&) {
            continue;  // the corpus also holds texts that cannot be read
        }
        for (const Settings& settings : everySetting()) {
            const Outcome one = solveText(text, settings, 1);
            for (unsigned threads : {2u, 4u}) {
                const Outcome many = solveText(text, settings, threads);
                ASSERT_EQ(many, one) << sample[i].filename() << ", " << describe(settings) << ", " << threads << " threads";
                ++compared;
                split += many.branches > 1 ? 1 : 0;
                failing += one.error.empty() ? 0 : 1;
                cut += settings.limit > 0 && one.count == static_cast<std::uint64_t>(settings.limit) ? 1 : 0;
            }
        }
    }
    // The comparisons must have met splits, errors and limits, or they prove little.
    EXPECT_GT(split, compared / 4);
    EXPECT_GT(failing, 0u);
    EXPECT_GT(cut, 0u);
}

// y can be 0, where b/y divides by zero, only once a has its last value: the solutions of every
// smaller a come first, then the error. A branch of a later a, handed to another thread, meets
// the error while the earlier ones still run.
const std::string kLateError = problemText("a::[1..8] y::[0..7] b::[1..9]", "y>=8-a b/y>0");

TEST(ParallelSearch, RaisesAnErrorOnlyWhereOneThreadWould) {
    struct Case {
        ValueOrdering values;
        std::int32_t limit;
        bool fails;
    };
    // Growing order: 140 solutions, then the error; decreasing order: 42 (those of a=8), then the error.
    const Case cases[] = {{ValueOrdering::Growing, -1, true},     {ValueOrdering::Growing, 140, false},
                          {ValueOrdering::Growing, 141, true},    {ValueOrdering::Growing, 30, false},
                          {ValueOrdering::Decreasing, -1, true},  {ValueOrdering::Decreasing, 42, false},
                          {ValueOrdering::Decreasing, 43, true}};
    for (const Case& c : cases) {
        for (VariableOrdering variables : {VariableOrdering::DefaultOrder, VariableOrdering::FirstFail}) {
            const Settings settings{SearchMethod::Propagation, PropagationChoice::ForwardChecking, variables, c.values, c.limit};
            const Outcome one = solveText(kLateError, settings, 1);
            ASSERT_EQ(!one.error.empty(), c.fails) << describe(settings);
            for (unsigned threads : {2u, 3u, 8u}) {
                EXPECT_EQ(solveText(kLateError, settings, threads), one) << describe(settings) << ", " << threads << " threads";
            }
        }
    }
}

// n queens and z::[0..1], with a division by z where only z=1 keeps the guarded queen in
// bounds: the look-aheads evaluate q1/z with z=0, a division by zero, in the parts of the tree
// where that queen is bound at most (or at least) so far, and nowhere else.
std::string queensWithAGuardedDivision(int n, const std::string& guard) {
    std::string declarations, relations;
    auto queen = [](int i) { return "q" + std::to_string(i); };
    for (int i = 1; i <= n; ++i) declarations += queen(i) + "::[1.." + std::to_string(n) + "] ";
    declarations += "z::[0..1]";
    for (int i = 1; i <= n; ++i) {
        for (int j = i + 1; j <= n; ++j) {
            const std::string d = std::to_string(j - i);
            relations += queen(i) + "!=" + queen(j) + " " + queen(i) + "-" + queen(j) + "!=" + d + " " + queen(j) + "-" +
                         queen(i) + "!=" + d + " ";
        }
    }
    return problemText(declarations, relations + guard + " q1/z>=1");
}

// The problems of the next test: each raises a division by zero in some part of its tree, a
// different part under each setting, after the solutions of the parts before.
std::vector<std::string> problemsWithAnErrorInPartOfTheTree() {
    std::vector<std::string> problems;
    // y can be 0, where b/y divides by zero, only where a+c reaches (or stays within) a bound.
    for (const char* guard : {"y+a+c>=7", "y+a+c>=10", "y+4>=a+c", "y+7>=a+c"}) {
        problems.push_back(problemText("a::[1..8] c::[1..3] y::[0..7] b::[1..9]", std::string(guard) + " b/y>0"));
    }
    for (const char* guard : {"q1<=2+z*9", "q6>=6-z*9"}) {
        problems.push_back(queensWithAGuardedDivision(7, guard));
    }
    return problems;
}

// The limits that matter around an error the one-thread search meets after `before` solutions:
// the last one that stops short of it, one well before, and the first that reaches it.
std::vector<std::int32_t> limitsAround(std::size_t before) {
    std::vector<std::int32_t> limits{static_cast<std::int32_t>(before) + 1};
    if (before > 0) limits.push_back(static_cast<std::int32_t>(before));
    if (before > 2) limits.push_back(static_cast<std::int32_t>(before / 2));
    return limits;
}

// Other threads search the branches beyond the limit ahead and meet the error there; the same
// threads then search branches before it, which must find exactly what one thread finds.
// Repeated for the interleavings: a thread whose branch had ended by an error once went on with
// the bindings of the support test the error cut short, and later tests read them.
TEST(ParallelSearch, NeverRaisesTheErrorOfABranchBeyondTheLimit) {
    const int repeats = 3;
    std::size_t runs = 0, stoppedShort = 0;
    for (const std::string& text : problemsWithAnErrorInPartOfTheTree()) {
        for (PropagationChoice propagation : {PropagationChoice::ForwardChecking, PropagationChoice::PartialLookAhead,
                                              PropagationChoice::FullLookAhead, PropagationChoice::ArcConsistency}) {
            for (const VariableOrderingRow& variables : variableOrderings()) {
                for (const ValueOrderingRow& values : valueOrderings()) {
                    Settings settings{SearchMethod::Propagation, propagation, variables.choice, values.choice, -1};
                    const Outcome all = solveText(text, settings, 1);
                    ASSERT_FALSE(all.error.empty()) << text << describe(settings);
                    for (std::int32_t limit : limitsAround(all.solutions.size())) {
                        settings.limit = limit;
                        const Outcome one = solveText(text, settings, 1);
                        stoppedShort += one.error.empty() ? 1 : 0;
                        for (int repeat = 0; repeat < repeats; ++repeat) {
                            for (unsigned threads : {2u, 4u}) {
                                ASSERT_EQ(solveText(text, settings, threads), one)
                                    << text << describe(settings) << ", " << threads << " threads, run " << repeat;
                                ++runs;
                            }
                        }
                    }
                }
            }
        }
    }
    // Most settings must stop short of an error that later branches meet.
    EXPECT_GT(stoppedShort, 100u);
    RecordProperty("parallel runs compared", static_cast<int>(runs));
}

// Seven queens kept apart on rows and neighbouring diagonals: hundreds of solutions, all
// searched in a few milliseconds.
std::string sevenQueensText() {
    return problemText(
        "q1::[1..7] q2::[1..7] q3::[1..7] q4::[1..7] q5::[1..7] q6::[1..7] q7::[1..7]",
        "q1!=q2 q1!=q3 q1!=q4 q1!=q5 q1!=q6 q1!=q7 q2!=q3 q2!=q4 q2!=q5 q2!=q6 q2!=q7 q3!=q4 q3!=q5 q3!=q6 q3!=q7 "
        "q4!=q5 q4!=q6 q4!=q7 q5!=q6 q5!=q7 q6!=q7 q1-q2!=1 q2-q1!=1 q2-q3!=1 q3-q2!=1 q3-q4!=1 q4-q3!=1 "
        "q4-q5!=1 q5-q4!=1 q5-q6!=1 q6-q5!=1 q6-q7!=1 q7-q6!=1");
}

const Settings kAllByForwardChecking{SearchMethod::Propagation, PropagationChoice::ForwardChecking,
                                     VariableOrdering::DefaultOrder, ValueOrdering::Growing, -1};

TEST(ParallelSearch, StopsWithTheFirstSolutionsOfOneThread) {
    const std::string queens = sevenQueensText();
    const Settings settings = kAllByForwardChecking;
    const Outcome all = solveText(queens, settings, 1);
    ASSERT_GT(all.solutions.size(), 100u);
    for (std::size_t after : {1u, 17u, 100u}) {
        std::atomic<bool> stop{false};
        const Outcome stopped = solveText(
            queens, settings, 4, [&](SearchControl& control) { control.stopRequest = &stop; },
            [&](std::size_t received) {
                if (received == after) stop = true;
            });
        EXPECT_TRUE(stopped.stopped);
        ASSERT_EQ(stopped.solutions.size(), after);
        EXPECT_TRUE(std::equal(stopped.solutions.begin(), stopped.solutions.end(), all.solutions.begin()));
    }
}

TEST(ParallelSearch, CountsAfterAStopAreAllThatEveryThreadDid) {
    const std::string queens = sevenQueensText();
    const Settings settings = kAllByForwardChecking;
    // What one thread does to reach the first solution: the counts cut in search order.
    Settings first = settings;
    first.limit = 1;
    const SearchStatistics ordered = solveText(queens, first, 1).statistics;
    ASSERT_GT(ordered.nodes, 0u);

    std::atomic<bool> stop{false};
    SearchProgress progress;
    std::uint64_t seen = 0;  // the nodes the progress showed done when the stop came
    const Outcome stopped = solveText(
        queens, settings, 4,
        [&](SearchControl& control) {
            control.stopRequest = &stop;
            control.progress = &progress;
        },
        [&](std::size_t received) {
            if (received != 1) return;
            // The stop comes once the other threads are seen to have done more than the
            // ordered counts to here, so that the two differ.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (progress.nodes.load() <= ordered.nodes && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            seen = progress.nodes.load();
            stop = true;
        });
    ASSERT_TRUE(stopped.stopped);
    ASSERT_GT(seen, ordered.nodes) << "the other threads did nothing";
    // The final counts hold all the work done, what the progress had shown included, not the
    // cut in search order.
    EXPECT_GE(stopped.statistics.nodes, seen);
}

}  // namespace

// The parallel search with a sink that takes lines built on other threads: the threads with
// nothing else to do build the lines of the solutions held for their turn, and the text that
// reaches the sink is the one-thread text, however it was built, up to an error or a stop.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "model/csp.h"
#include "model/csp_exception.h"
#include "search/search.h"
#include "search/solution_lines.h"
#include "search/solution_text_format.h"
#include "search/strategy_catalog.h"
#include "tests/search/search_fixture.h"

namespace {

using namespace search_test;

// Collects the text of the solutions as a printer writes it, whether each came as values or
// in lines built beforehand; onSolution is told how many have come after each arrival.
class LinesSink final : public SolutionSink, public SolutionLines {
public:
    explicit LinesSink(std::function<void(std::size_t)> onSolution = {}) : onSolution_(std::move(onSolution)) {}
    void begin(const std::vector<std::string>& names, bool) override { format_ = SolutionTextFormat(names); }
    void accept(std::span<const std::int32_t> values) override {
        std::string line(longestLine(), '\0');
        line.resize(static_cast<std::size_t>(writeLine(line.data(), values) - line.data()));
        text += line;
        ++solutions;
        if (onSolution_) onSolution_(solutions);
    }
    bool takesLines() const override { return true; }
    std::size_t longestLine() const override { return format_.longest() + 1; }
    char* writeLine(char* out, std::span<const std::int32_t> values) const override {
        char* end = format_.write(out, values);
        *end++ = '\n';
        return end;
    }
    void acceptLines(std::string_view lines, std::size_t count) override {
        text += lines;
        solutions += count;
        builtLines += count;
        if (onSolution_) onSolution_(solutions);
    }

    std::string text;
    std::size_t solutions = 0;
    std::size_t builtLines = 0;  // of the solutions, those that came as lines built ahead

private:
    SolutionTextFormat format_;
    std::function<void(std::size_t)> onSolution_;
};

struct LinesRun {
    std::string text;
    std::size_t solutions = 0;
    std::size_t builtLines = 0;
    std::uint64_t counted = 0;  // the control's count
    SearchStatistics statistics;
    std::string error;
    bool stopped = false;
};

// Searches text by forward checking in the default order for every solution (or up to limit).
LinesRun solve(const std::string& text, unsigned threads, const std::function<void(SearchControl&)>& configure = {},
          const std::function<void(std::size_t)>& onSolution = {}, std::int32_t limit = -1) {
    CSP problem;
    problem.parse(text);
    const auto propagation = rowOf(propagationAlgorithms(), PropagationChoice::ForwardChecking).make();
    const auto variables = rowOf(variableOrderings(), VariableOrdering::DefaultOrder).make();
    const auto values = rowOf(valueOrderings(), ValueOrdering::Growing).make();
    problem.propagation = propagation.get();
    problem.variableHeuristic = variables.get();
    problem.valueHeuristic = values.get();
    problem.solutionLimit = limit;
    LinesSink sink(onSolution);
    SearchControl control;
    control.sink = &sink;
    control.threads = threads;
    control.handOverAfter = {};  // every search splits at once and as often as it can
    if (configure) configure(control);
    LinesRun run;
    try {
        searchByPropagation(problem, control);
    } catch (const VarException& error) {
        run.error = error.message();
    } catch (const SearchStopped&) {
        run.stopped = true;
    }
    run.text = sink.text;
    run.solutions = sink.solutions;
    run.builtLines = sink.builtLines;
    run.counted = control.solutions;
    run.statistics = control.statistics;
    return run;
}

// Eleven variables over three values, nothing to prune: 177,147 solutions, found quickly, so
// that threads ahead hold many blocks of them.
const std::string kElevenFree = problemText(
    "x0::[0..2] x1::[0..2] x2::[0..2] x3::[0..2] x4::[0..2] x5::[0..2] x6::[0..2] x7::[0..2] x8::[0..2] x9::[0..2] "
    "x10::[0..2]",
    "x0>=0");

// The first solution waits, so that the other threads run ahead and end their branches.
void pauseAtTheFirst(std::size_t received) {
    if (received == 1) std::this_thread::sleep_for(std::chrono::milliseconds(30));
}

TEST(ParallelLines, LinesBuiltAheadGiveTheOneThreadText) {
    // An error late in the tree: the lines before it, and the error, as on one thread.
    const std::string lateError = problemText("a::[1..8] y::[0..7] b::[1..9] c::[0..99]", "y>=8-a b/y>0");
    const LinesRun oneFree = solve(kElevenFree, 1);
    ASSERT_EQ(oneFree.solutions, 177147u);
    EXPECT_EQ(oneFree.builtLines, 0u);
    const LinesRun oneError = solve(lateError, 1);
    ASSERT_FALSE(oneError.error.empty());
    for (unsigned threads : {2u, 4u, 8u}) {
        for (const LinesRun* one : {&oneFree, &oneError}) {
            const LinesRun many = solve(one == &oneFree ? kElevenFree : lateError, threads, {}, pauseAtTheFirst);
            SCOPED_TRACE(std::to_string(threads) + " threads" + (one == &oneError ? ", late error" : ""));
            EXPECT_EQ(many.text, one->text);
            EXPECT_EQ(many.solutions, one->solutions);
            EXPECT_EQ(many.counted, one->counted);
            EXPECT_EQ(many.statistics, one->statistics);
            EXPECT_EQ(many.error, one->error);
            // The threads that ended their branches while the first waited built lines.
            if (one == &oneFree) {
                EXPECT_GT(many.builtLines, 0u);
            }
        }
    }
}

TEST(ParallelLines, BuildsNoLinesUnderASolutionLimit) {
    // Under a limit the counts at each solution are kept: each goes on as values, and the run
    // ends at the limit exactly.
    const LinesRun one = solve(kElevenFree, 1, {}, {}, 100000);
    const LinesRun many = solve(kElevenFree, 4, {}, pauseAtTheFirst, 100000);
    EXPECT_EQ(many.text, one.text);
    EXPECT_EQ(many.statistics, one.statistics);
    EXPECT_EQ(many.solutions, 100000u);
    EXPECT_EQ(many.builtLines, 0u);
}

TEST(ParallelLines, PassesNoLinesOnAfterAStop) {
    const LinesRun one = solve(kElevenFree, 1);
    for (std::size_t after : {1u, 50000u}) {
        std::atomic<bool> stop{false};
        const LinesRun many = solve(
            kElevenFree, 4, [&](SearchControl& control) { control.stopRequest = &stop; },
            [&](std::size_t received) {
                pauseAtTheFirst(received);
                if (received >= after) stop = true;
            });
        SCOPED_TRACE("stop after " + std::to_string(after));
        EXPECT_TRUE(many.stopped);
        // What came is the start of the one-thread text, and nothing after the arrival that
        // asked to stop: at most one block of lines past it.
        EXPECT_EQ(one.text.compare(0, many.text.size(), many.text), 0);
        EXPECT_GE(many.solutions, after);
        EXPECT_LT(many.solutions, after + 65536);
        EXPECT_EQ(many.counted, many.solutions);
    }
}

}  // namespace

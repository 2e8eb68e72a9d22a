// The cost of asking why values go: n queens, all solutions on one thread, with each propagation
// algorithm, searched without an observer, with one that asks for reasons and does nothing with
// them, and with one that keeps the reason of every removal in force (what a panel that shows
// them needs) and of every failure. Prints the best of three times and the most the keeping
// observer held.
//
//   tavi-provenance-bench [N...]   (default 10 12)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/problem_texts.h"
#include "commands/explanation_recorder.h"
#include "commands/problem_commands.h"
#include "model/variable.h"
#include "search/search_observer.h"
#include "search/strategy_catalog.h"

namespace {

using bench_problems::queens;

// Answers true to wantsReasons and leaves every other override empty, so the time it adds to a run
// without an observer is that of the observer calls and of working out the reasons, not of storing
// them.
class ReasonsIgnored final : public SearchObserver {
public:
    void onBegin(const CSP&) override {}
    void onNode(std::uint32_t, std::int32_t, std::size_t) override {}
    void onRemoval(const Variable&, std::int32_t, std::int32_t) override {}
    void onCheckFailed(std::uint32_t) override {}
    void onWipeOut() override {}
    void onSolution(bool) override {}
    void onBacktrack() override {}
    bool wantsReasons() const override { return true; }
};

// Every removal in force with its revision, 16 bytes each, popped with its level.
class ReasonsKept final : public SearchObserver {
public:
    void onBegin(const CSP&) override {}
    // Marks where this node's removals start in kept_. Each onBacktrack takes one mark off again,
    // so the two calls must pair up like brackets.
    void onNode(std::uint32_t, std::int32_t, std::size_t) override { levels_.push_back(kept_.size()); }
    void onRemoval(const Variable& variable, std::int32_t low, std::int32_t high) override {
        kept_.push_back(Kept{constraint_, variable.position(), low, high});
        // Counts capacity rather than size, since the vectors hold on to their whole allocation.
        // Nothing here shrinks it, so the figure covers room that earlier, deeper branches needed.
        most_ = std::max(most_, kept_.capacity() * sizeof(Kept) + levels_.capacity() * sizeof(std::size_t));
    }
    void onCheckFailed(std::uint32_t) override {}
    void onWipeOut() override {}
    void onSolution(bool) override {}
    void onBacktrack() override {
        // Drops what was removed since the matching onNode: with 5 entries at the node and 3 added
        // after it, the mark is 5 and the size goes from 8 back to 5. Calling this with no open
        // level would read back() of an empty vector.
        kept_.resize(levels_.back());
        levels_.pop_back();
    }
    bool wantsReasons() const override { return true; }
    // A removal does not carry its constraint, so the last one announced here is remembered and
    // stamped on the removals that follow, until the next call replaces it.
    void onRevision(std::uint32_t constraint, std::uint32_t) override { constraint_ = constraint; }
    std::size_t mostBytes() const { return most_; }

private:
    struct Kept {
        std::uint32_t constraint, position;
        std::int32_t low, high;
    };
    std::vector<Kept> kept_;
    std::vector<std::size_t> levels_;
    std::uint32_t constraint_ = 0;
    std::size_t most_ = 0;
};

// Takes a factory rather than an observer so that each of the three rounds starts with a fresh
// one, with no entries or capacity left from the round before. The factory may return a null
// pointer, which runs the search with no observer. Building the observer happens before the clock
// starts.
template <class MakeObserver>
double bestSeconds(const std::string& text, const SolveSettings& settings, MakeObserver make) {
    double best = 1e9;
    for (int round = 0; round < 3; ++round) {
        auto observer = make();
        CommandControl control;
        control.threads = 1;
        control.observer = observer.get();
        const auto start = std::chrono::steady_clock::now();
        const SolveOutcome outcome = runSolveCommand(text, settings, control);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        // A run that did not finish would give a time that cannot be compared with the others, so
        // the whole bench ends here instead of printing it.
        if (outcome.status != CommandStatus::Done) std::abort();
    }
    return best;
}

}  // namespace

// Each printed row costs 13 solves: four timed variants of three rounds each, and one untimed run
// for the memory figure.
int main(int argc, char** argv) {
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty()) sizes = {10, 12};
    std::printf("%-8s %-20s %10s %14s %12s %14s %16s\n", "problem", "propagation", "plain s", "reasons s",
                "kept s", "kept peak KB", "explained s");
    for (const int n : sizes) {
        const std::string text = queens(n);
        for (std::size_t p = 0; p < propagationAlgorithms().size(); ++p) {
            SolveSettings settings;
            settings.propagationIndex = propagationAlgorithms()[p].choice;
            settings.solutionCount = -1;
            const double plain = bestSeconds(text, settings, [] { return std::unique_ptr<SearchObserver>(); });
            const double ignored = bestSeconds(text, settings, [] { return std::make_unique<ReasonsIgnored>(); });
            std::size_t peak = 0;
            const double kept = bestSeconds(text, settings, [] { return std::make_unique<ReasonsKept>(); });
            {
                // bestSeconds destroys its observers before it returns, so the peak is read from
                // one more run whose observer outlives the search.
                ReasonsKept once;
                CommandControl control;
                control.threads = 1;
                control.observer = &once;
                runSolveCommand(text, settings, control);
                peak = once.mostBytes();
            }
            const double explained = bestSeconds(text, settings, [] { return std::make_unique<ExplanationRecorder>(); });
            std::printf("queens%-2d %-20s %10.3f %14.3f %12.3f %14zu %16.3f\n", n,
                        std::string(propagationAlgorithms()[p].name).c_str(), plain, ignored, kept, peak / 1024,
                        explained);
        }
    }
}

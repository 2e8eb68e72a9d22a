// What recording the search tree costs with the reasons of every removal against without:
//   tavi-recorder-bench [N|chainN [PROPAGATION [keep|skip|none [REPEATS]]]]
// records all solutions of N queens (10 by default), or the first solution of a chain of N
// variables over [1..3] with x_i!=x_(i+1) (chainN), with PROPAGATION (forward-checking by
// default), up to the workbench's node bound, and prints the fastest of REPEATS runs (3), the
// nodes and removal ranges kept, the bytes the tree holds, and the process's peak resident set.
// "none" runs the search with no recorder, for the cost of the recording itself. Run each mode
// in a process of its own, so that the peaks do not mix.

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/problem_texts.h"
#include "commands/problem_commands.h"
#include "commands/search_tree_command.h"
#include "search/search_tree_recorder.h"
#include "search/strategy_catalog.h"

namespace {

using bench_problems::queens;

// Long enough that a pass over every constraint in every node costs far more than the search.
std::string chain(int n) {
    std::string text = "Variables:\n";
    for (int i = 1; i <= n; ++i) text += "x" + std::to_string(i) + "::[1..3]\n";
    text += "Constraints:\n";
    for (int i = 1; i < n; ++i) text += "x" + std::to_string(i) + "!=x" + std::to_string(i + 1) + "\n";
    return text;
}

// The solutions are only counted, as the search tree command counts them.
class Discard final : public SolutionSink {
public:
    void begin(const std::vector<std::string>&, bool) override {}
    void accept(std::span<const std::int32_t>) override {}
};

// The bytes the tree's nodes, removal ranges and reasons take.
std::uint64_t bytesHeld(const SearchTree& tree) {
    std::uint64_t removals = 0, reasons = 0;
    for (std::uint32_t i = 0; i < tree.enteredEnd(); ++i) {
        removals += tree.removalsOf(i).size();
        reasons += tree.removersOf(i).size();
    }
    return tree.size() * sizeof(SearchTreeNode) + removals * sizeof(TreeRemoval) + reasons * sizeof(std::uint32_t);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string problem = argc > 1 ? argv[1] : "10";
    const bool isChain = problem.rfind("chain", 0) == 0;
    const int n = std::max(4, std::atoi(problem.c_str() + (isChain ? 5 : 0)));
    const std::string propagation = argc > 2 ? argv[2] : "forward-checking";
    const std::string mode = argc > 3 ? argv[3] : "keep";
    const int repeats = argc > 4 ? std::max(1, std::atoi(argv[4])) : 3;
    const std::string text = isChain ? chain(n) : queens(n);
    SolveSettings settings;
    settings.solutionCount = isChain ? 1 : -1;
    settings.propagationIndex = choiceNamed(propagationAlgorithms(), propagation).value_or(PropagationChoice::ForwardChecking);

    double best = 1e300;
    std::uint64_t nodes = 0, ranges = 0, bytes = 0;
    for (int r = 0; r < repeats; ++r) {
        const auto start = std::chrono::steady_clock::now();
        Discard discard;
        CommandControl control;
        control.sink = &discard;
        if (mode == "none") {
            const SolveOutcome outcome = runSolveCommand(text, settings, control);
            nodes = outcome.statistics.nodes;
        } else {
            SearchTreeRecorder recorder(SearchTreeRecorder::kDefaultNodeBound, SearchTreeRecorder::AtBound::StopSearch,
                                        mode == "skip" ? SearchTreeRecorder::Reasons::Skip : SearchTreeRecorder::Reasons::Keep);
            control.observer = &recorder;
            const SolveOutcome outcome = runSolveCommand(text, settings, control);
            if (outcome.status == CommandStatus::Stopped) recorder.searchStopped();
            const SearchTree tree = recorder.finish();
            nodes = tree.nodeCount();
            ranges = 0;
            for (std::uint32_t i = 0; i < tree.enteredEnd(); ++i) ranges += tree.removalsOf(i).size();
            bytes = bytesHeld(tree);
        }
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%d %s, %s, reasons %s: %.3f s, %llu nodes, %llu removal ranges, %.1f MB held, peak %.1f MB\n", n,
                isChain ? "chain" : "queens", propagation.c_str(), mode.c_str(), best, static_cast<unsigned long long>(nodes),
                static_cast<unsigned long long>(ranges), bytes / 1048576.0, usage.ru_maxrss / 1024.0);
    return 0;
}

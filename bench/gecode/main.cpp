// tavi-gecode: reads a Tavi problem text, solves the same model with Gecode and prints the
// solutions exactly as tavi-solve does, so that the benchmark can compare them byte for byte.
//
//   tavi-gecode [--solutions all|N] FILE      (FILE "-" reads standard input)
//
// Standard output: one solution per line, in the order found. Standard error: the summary
// "N solutions in S s", then the search's statistics as "name: value" lines. Exit status:
// 0 done, 1 reading error, 3 a construct the model does not translate, 64 bad options,
// 66 unreadable input.

#include <gecode/search.hh>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bench/gecode/gecode_model.h"
#include "bench/peer/peer_command_line.h"
#include "model/csp.h"

int main(int argc, char** argv) {
    peer::Options options;
    CSP problem;
    if (const std::optional<int> status = peer::readProblem("tavi-gecode", argc, argv, options, problem)) return *status;

    std::unique_ptr<tavi::bench::GecodeModel> root;
    try {
        root = std::make_unique<tavi::bench::GecodeModel>(problem);
    } catch (const tavi::bench::UntranslatableProblem& error) {
        std::cerr << "tavi-gecode: cannot translate " << error.what() << "\n";
        return peer::kExitUnsupported;
    }

    // Timed like Tavi's search: from the first propagation to the last solution's text.
    std::vector<std::string> solutions;
    const auto start = std::chrono::steady_clock::now();
    Gecode::DFS<tavi::bench::GecodeModel> engine(root.get());
    while (options.limit < 0 || static_cast<long long>(solutions.size()) < options.limit) {
        const std::unique_ptr<tavi::bench::GecodeModel> solution(engine.next());
        if (!solution) break;
        solutions.push_back(solution->solutionText());
    }
    const auto end = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(
        std::chrono::duration_cast<std::chrono::microseconds>(end - start)).count();
    const Gecode::Search::Statistics statistics = engine.statistics();

    std::string out;
    for (const std::string& solution : solutions) {
        out += solution;
        out += '\n';
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
    std::fprintf(stderr, "%zu solutions in %.6f s\n", solutions.size(), seconds);
    std::fprintf(stderr, "nodes: %lu\nfailures: %lu\npropagations: %lu\ndepth: %lu\nsearch-seconds: %.6f\n",
                 statistics.node, statistics.fail, statistics.propagate, statistics.depth, seconds);
    return 0;
}

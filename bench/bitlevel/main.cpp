// tavi-bitlevel: the bit-level forward checker, the yardstick of the engine's one-thread speed.
// Reads a problem of binary constraints over domains of at most 64 consecutive values with the
// core's parser and searches it as tavi-solve does with forward checking, First Fail and
// growing order, on one thread.
//
//   tavi-bitlevel [--solutions all|N] FILE      (FILE "-" reads standard input)
//
// Standard output: the solutions as tavi-solve prints them. Standard error: "N solutions in
// S s", then nodes, failures, search-seconds and ns-per-node as "name: value" lines. Exit
// status: 0 done, 1 reading error, 3 a problem the checker does not hold, 64 bad options,
// 66 unreadable input.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <numeric>
#include <string>
#include <vector>

#include "bench/bitlevel/bit_problem.h"
#include "bench/bitlevel/forward_checker.h"
#include "bench/peer/peer_command_line.h"
#include "model/csp.h"

namespace {

// The solutions as tavi-solve prints them: name=value in ascending byte order of the names.
std::string solutionLines(const bitlevel::BitProblem& problem, const bitlevel::ForwardChecker& checker) {
    std::vector<std::size_t> order(problem.names.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return problem.names[a] < problem.names[b]; });
    std::string out;
    const std::vector<std::uint8_t>& offsets = checker.solutions();
    for (std::size_t s = 0; s < checker.solutionCount(); ++s) {
        const std::uint8_t* row = offsets.data() + s * order.size();
        for (std::size_t k = 0; k < order.size(); ++k) {
            if (k > 0) out += ", ";
            out += problem.names[order[k]];
            out += '=';
            out += std::to_string(std::int64_t{problem.bases[order[k]]} + row[order[k]]);
        }
        out += '\n';
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    peer::Options options;
    CSP problem;
    if (const std::optional<int> status = peer::readProblem("tavi-bitlevel", argc, argv, options, problem)) return *status;
    bitlevel::BitProblem bits;
    try {
        bits = bitlevel::translate(problem);
    } catch (const bitlevel::UnsupportedProblem& error) {
        std::cerr << "tavi-bitlevel: cannot hold " << error.what() << "\n";
        return peer::kExitUnsupported;
    }

    bitlevel::ForwardChecker checker(bits);
    const auto start = std::chrono::steady_clock::now();
    checker.run(options.limit);
    const auto end = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(end - start).count();

    const std::string out = solutionLines(bits, checker);
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
    const bitlevel::SearchCounts& counts = checker.counts();
    const double perNode = counts.nodes == 0 ? 0.0 : seconds * 1e9 / static_cast<double>(counts.nodes);
    std::fprintf(stderr, "%zu solutions in %.6f s\n", checker.solutionCount(), seconds);
    std::fprintf(stderr, "nodes: %llu\nfailures: %llu\nsearch-seconds: %.6f\nns-per-node: %.1f\n",
                 static_cast<unsigned long long>(counts.nodes), static_cast<unsigned long long>(counts.failures),
                 seconds, perNode);
    return 0;
}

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
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/gecode/gecode_model.h"
#include "model/csp.h"
#include "model/csp_exception.h"

namespace {

constexpr int kExitReadingError = 1;
constexpr int kExitUntranslatable = 3;
constexpr int kExitUsage = 64;
constexpr int kExitNoInput = 66;

struct Options {
    long long limit = 1;  // -1: every solution
    std::string file;
};

bool parseOptions(int argc, char** argv, Options& options) {
    bool haveFile = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--solutions" && i + 1 < argc) {
            const std::string value = argv[++i];
            if (value == "all") {
                options.limit = -1;
                continue;
            }
            if (value.empty() || value.size() > 9 || value.find_first_not_of("0123456789") != std::string::npos) {
                return false;
            }
            options.limit = std::stoll(value);
            if (options.limit == 0) return false;
        } else if (!haveFile && (argument == "-" || !argument.starts_with("-"))) {
            options.file = argument;
            haveFile = true;
        } else {
            return false;
        }
    }
    return haveFile;
}

bool readText(const std::string& file, std::string& text) {
    std::ostringstream buffer;
    if (file == "-") {
        buffer << std::cin.rdbuf();
    } else {
        std::ifstream in(file, std::ios::binary);
        if (!in) return false;
        buffer << in.rdbuf();
    }
    text = buffer.str();
    // As tavi-solve: the text ends at its first zero byte.
    text.resize(std::min(text.size(), text.find('\0')));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::cerr << "usage: tavi-gecode [--solutions all|N] FILE\n";
        return kExitUsage;
    }
    std::string text;
    if (!readText(options.file, text)) {
        std::cerr << "tavi-gecode: cannot read " << options.file << "\n";
        return kExitNoInput;
    }

    CSP problem;
    try {
        problem.parse(text);
    } catch (const ParserException& error) {
        std::cerr << "Reading error: " << error.message() << "\n";
        return kExitReadingError;
    }

    std::unique_ptr<tavi::bench::GecodeModel> root;
    try {
        root = std::make_unique<tavi::bench::GecodeModel>(problem);
    } catch (const tavi::bench::UntranslatableProblem& error) {
        std::cerr << "tavi-gecode: cannot translate " << error.what() << "\n";
        return kExitUntranslatable;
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

#pragma once
// The command line of fzn-tavi: MiniZinc's standard solver flags and Tavi's own choices of
// method, propagation and orderings.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "search/parallel_search.h"
#include "search/strategy_catalog.h"

namespace tavi::fzn {

struct FznOptions {
    std::string file;
    bool allSolutions = false;              // -a: every solution, or every improving one
    std::optional<std::int32_t> solutions;  // -n N
    bool statistics = false;                // -s
    std::optional<std::int64_t> timeLimitMs;  // -t MS
    unsigned threads = 1;                   // -p N
    // How long the search runs on one thread before the others join (tests share at once).
    std::chrono::steady_clock::duration parallelAfter = kDefaultParallelAfter;
    bool freeSearch = false;                // -f: the model's search annotations are ignored
    std::optional<std::int64_t> seed;       // -r: accepted; Tavi's search draws nothing at random
    std::optional<SearchMethod> method;
    std::optional<PropagationChoice> propagation;
    std::optional<VariableOrdering> variableOrdering;
    std::optional<ValueOrdering> valueOrdering;
    bool help = false;
    bool version = false;
};

struct ParsedFznOptions {
    bool ok = false;
    FznOptions options;
    std::string error;  // one line, when not ok
};

ParsedFznOptions parseFznOptions(const std::vector<std::string>& arguments);

std::string fznUsageText();

}  // namespace tavi::fzn

// Both searches with every algorithm and heuristic, chosen by the input's first bytes, on
// small problems read from the rest. Every solution must be an assignment from the original
// domains that satisfies the constraints the method enforces; when no evaluation can fail and
// the search ran to its end, the solutions must be exactly those of a brute-force enumeration,
// as many as the limit allows, and in declaration-order problems in lexicographic order.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "model/environment.h"
#include "search/propagation_algorithm.h"
#include "search/search.h"
#include "search/solution_table.h"
#include "search/strategy_catalog.h"
#include "search/value_heuristic.h"
#include "search/variable_heuristic.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/problem_checks.h"

namespace {

constexpr std::size_t kSettingBytes = 5;
constexpr std::size_t kMaxVariables = 8;
constexpr std::size_t kMaxConstraints = 12;
constexpr std::int64_t kMaxDomainSize = 8;
constexpr std::int64_t kMaxTuples = 4096;  // all variables together
constexpr int kMaxNodes = 4000;

// The value order of the settings, raising the stop request once the search has tried
// kMaxNodes values: a deterministic bound on the size of one search.
class BoundedValues final : public ValueHeuristic {
public:
    BoundedValues(const ValueHeuristic& order, std::atomic<bool>& stop)
        : order_(order), stop_(stop) {}
    std::int32_t selectValue(const Domain& domain) const override {
        if (++tried_ >= kMaxNodes) stop_.store(true);
        return order_.selectValue(domain);
    }

private:
    const ValueHeuristic& order_;
    std::atomic<bool>& stop_;
    mutable int tried_ = 0;
};

struct Settings {
    bool backtracking;
    int propagation;
    int variables;
    int values;
    std::int32_t limit;  // -1: all
};

Settings settingsOf(const std::uint8_t* data) {
    return Settings{(data[0] & 1) != 0, data[1] % static_cast<int>(propagationAlgorithms().size()),
                    data[2] % static_cast<int>(variableOrderings().size()),
                    data[3] % static_cast<int>(valueOrderings().size()),
                    data[4] % 5 == 0 ? -1 : static_cast<std::int32_t>(data[4] % 5)};
}

bool smallEnough(const CSP& problem) {
    if (problem.variables->size() > kMaxVariables || problem.constraints->size() > kMaxConstraints) return false;
    for (const auto& variable : *problem.variables) {
        if (variable->domain().size() > kMaxDomainSize) return false;
    }
    return fuzz::tupleCount(fuzz::allVariables(problem), kMaxTuples) <= kMaxTuples;
}

std::string describe(const Settings& s, const std::string& text) {
    return std::string(s.backtracking ? "backtracking" : "propagation") + " algorithm " + std::to_string(s.propagation) +
           " variables " + std::to_string(s.variables) + " values " + std::to_string(s.values) + " limit " +
           std::to_string(s.limit) + "\n" + text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::Watchdog watchdog(std::chrono::seconds(2));
    if (size < kSettingBytes) return 0;
    const Settings settings = settingsOf(data);
    const std::string text = fuzz::textOf(data + kSettingBytes, size - kSettingBytes);
    CSP problem;
    if (!fuzz::readsInto(problem, text) || !smallEnough(problem)) return 0;
    const CSP original(problem);  // the search consumes its problem
    const std::string what = describe(settings, text);

    std::atomic<bool> stop{false};
    const auto propagation = propagationAlgorithms()[static_cast<std::size_t>(settings.propagation)].make();
    const auto variableOrder = variableOrderings()[static_cast<std::size_t>(settings.variables)].make();
    const auto valueOrder = valueOrderings()[static_cast<std::size_t>(settings.values)].make();
    BoundedValues boundedValues(*valueOrder, stop);
    problem.propagation = propagation.get();
    problem.variableHeuristic = variableOrder.get();
    problem.valueHeuristic = &boundedValues;
    problem.solutionLimit = settings.limit;

    const bool distinct = fuzz::namesAreDistinct(original);
    const bool canFail = !distinct || fuzz::evaluationCanFail(original);
    SolutionTable solutions;
    SearchControl control;
    control.sink = &solutions;
    control.stopRequest = &stop;
    try {
        fuzz::Armed armed(watchdog, stop);
        if (settings.backtracking) {
            searchByBacktracking(problem, control);
        } else {
            searchByPropagation(problem, control);
        }
    } catch (const VarException& e) {
        if (e.message().empty()) fuzz::fail("the search failed with an empty message", what);
        if (!canFail) fuzz::fail("the search raised " + e.message() + " though no evaluation can fail", what);
        return 0;
    } catch (const SearchStopped&) {
        return 0;
    }
    if (!problem.savedVariables.empty()) fuzz::fail("the search left saved variable lists behind", what);
    if (settings.limit > 0 && solutions.size() > static_cast<std::size_t>(settings.limit)) {
        fuzz::fail("more solutions than the limit", what);
    }
    // With a name declared twice a solution cannot tell the two variables apart.
    if (!distinct) return 0;

    std::vector<std::string> texts;
    for (std::size_t i = 0; i < solutions.size(); ++i) {
        const std::span<const std::int32_t> row = solutions.row(i);
        Environment env;
        for (std::size_t k = 0; k < row.size(); ++k) env.bind(solutions.names()[k], row[k]);
        const std::string text = solutions.text(i);
        if (env.bindings().size() != original.variables->size()) fuzz::fail("a solution misses a variable", what);
        for (const auto& variable : *original.variables) {
            if (!env.isBound(variable->getName()) || !variable->domain().contains(env.valueOf(variable->getName()))) {
                fuzz::fail("a solution takes a value outside the domain: " + text, what);
            }
        }
        // Propagation never evaluates a constraint that names no variable; backtracking checks all.
        for (const auto& constraint : *original.constraints) {
            if (!settings.backtracking && constraint->variableNames().empty()) continue;
            bool holds = false;
            try {
                holds = constraint->isSatisfied(env);
            } catch (const VarException& e) {
                fuzz::fail("a solution makes " + constraint->toString() + " raise " + e.message(), what);
            }
            if (!holds) fuzz::fail(text + " violates " + constraint->toString(), what);
        }
        texts.push_back(text);
    }
    if (std::set<std::string>(texts.begin(), texts.end()).size() != texts.size()) {
        fuzz::fail("a solution is found twice", what);
    }

    if (canFail) return 0;
    std::vector<std::string> expected = fuzz::bruteForceSolutions(original, settings.backtracking);
    if (settings.values == 1) std::reverse(expected.begin(), expected.end());
    const std::size_t wanted =
        settings.limit < 0 ? expected.size() : std::min(expected.size(), static_cast<std::size_t>(settings.limit));
    if (texts.size() != wanted) {
        fuzz::fail("found " + std::to_string(texts.size()) + " solutions, expected " + std::to_string(wanted), what);
    }
    if (settings.variables == 1) {
        // Declaration order: the search walks the tuples lexicographically.
        if (!std::equal(texts.begin(), texts.end(), expected.begin())) fuzz::fail("solutions out of order", what);
    } else {
        const std::set<std::string> all(expected.begin(), expected.end());
        for (const std::string& found : texts) {
            if (all.count(found) == 0) fuzz::fail("found " + found + ", which is no solution", what);
        }
    }
    return 0;
}

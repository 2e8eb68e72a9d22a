#pragma once
// What the tests of the parallel search share: a search of a problem text under one setting, on
// some threads, with its outcome as the caller sees it (solutions, counts, error or stop), and
// hooks to change its control and to watch its solutions arrive.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "search/search.h"
#include "model/csp_exception.h"
#include "search/solution_table.h"
#include "search/strategy_catalog.h"
#include "tests/search/search_fixture.h"

namespace parallel_test {

using namespace search_test;

struct Settings {
    SearchMethod method;
    PropagationChoice propagation;
    VariableOrdering variables;
    ValueOrdering values;
    std::int32_t limit;
};

inline std::string describe(const Settings& s) {
    return std::string(rowOf(searchMethods(), s.method).name) + " " +
           std::string(rowOf(propagationAlgorithms(), s.propagation).name) + " " +
           std::string(rowOf(variableOrderings(), s.variables).name) + " " +
           std::string(rowOf(valueOrderings(), s.values).name) + " limit " + std::to_string(s.limit);
}

struct Outcome {
    std::vector<std::string> solutions;  // as the sink received them
    SearchStatistics statistics;
    std::uint64_t count = 0;
    std::string error;  // the message, when the search failed
    bool stopped = false;
    StopCause stopCause = StopCause::Request;
    // Not compared: how the search went about it.
    std::uint64_t branches = 1;
    unsigned threadsStarted = 1;
    std::uint64_t mostKept = 0;

    bool operator==(const Outcome& other) const {
        return solutions == other.solutions && statistics == other.statistics && count == other.count &&
               error == other.error && stopped == other.stopped && (!stopped || stopCause == other.stopCause);
    }
};

// What a failed comparison shows of an outcome.
inline void PrintTo(const Outcome& outcome, std::ostream* out) {
    *out << outcome.solutions.size() << " solutions (count " << outcome.count << ")";
    if (!outcome.solutions.empty()) *out << ", the last " << outcome.solutions.back();
    if (!outcome.error.empty()) *out << ", error \"" << outcome.error << '"';
    if (outcome.stopped) *out << (outcome.stopCause == StopCause::TimeLimit ? ", stopped by the time limit" : ", stopped");
    *out << ", nodes " << outcome.statistics.nodes << ", failures " << outcome.statistics.failures << ", checks "
         << outcome.statistics.checks << ", removals " << outcome.statistics.removals << ", depth "
         << outcome.statistics.depth;
}

// Collects the solutions and tells a hook how many it has after each.
class WatchingSink final : public SolutionSink {
public:
    explicit WatchingSink(std::function<void(std::size_t received)> onSolution) : onSolution_(std::move(onSolution)) {}
    void begin(const std::vector<std::string>& names, bool canFail) override { table.begin(names, canFail); }
    void accept(std::span<const std::int32_t> values) override {
        table.accept(values);
        if (onSolution_) onSolution_(table.size());
    }
    SolutionTable table;

private:
    std::function<void(std::size_t)> onSolution_;
};

// configure may change the control before the search (after the settings below); onSolution is
// called after each solution the sink receives, with their number.
inline Outcome solveText(const std::string& text, const Settings& settings, unsigned threads,
                         const std::function<void(SearchControl&)>& configure = {},
                         const std::function<void(std::size_t received)>& onSolution = {}) {
    CSP problem;
    problem.parse(text);
    const auto propagation = rowOf(propagationAlgorithms(), settings.propagation).make();
    const auto variables = rowOf(variableOrderings(), settings.variables).make();
    const auto values = rowOf(valueOrderings(), settings.values).make();
    problem.propagation = propagation.get();
    problem.variableHeuristic = variables.get();
    problem.valueHeuristic = values.get();
    problem.solutionLimit = settings.limit;

    WatchingSink sink(onSolution);
    SearchControl control;
    control.sink = &sink;
    control.threads = threads;
    // No time on one thread first, and no least run before a hand-over: every search splits at
    // once and as often as it can.
    control.handOverAfter = {};
    if (configure) configure(control);
    Outcome outcome;
    try {
        if (settings.method == SearchMethod::Backtracking) {
            searchByBacktracking(problem, control);
        } else {
            searchByPropagation(problem, control);
        }
    } catch (const VarException& error) {
        outcome.error = error.message();
    } catch (const SearchStopped& stop) {
        outcome.stopped = true;
        outcome.stopCause = stop.cause();
    }
    outcome.solutions = sink.table.texts();
    outcome.statistics = control.statistics;
    outcome.count = control.solutions;
    outcome.branches = control.branches;
    outcome.threadsStarted = control.threadsStarted;
    outcome.mostKept = control.mostKept;
    return outcome;
}

}  // namespace parallel_test

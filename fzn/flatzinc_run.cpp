/*
 * Runs a translated model through the solve command and writes the results in FlatZinc's output
 * form. The model's hints and the options first become search settings. Solutions come back
 * through a sink, which puts the values in model order for a callback that prints, counts and
 * notes the objective. With a variable objective the solve command is run again under a tighter
 * bound until nothing better turns up or a limit, a stop or an error ends it. How the last run
 * ended decides the closing status line.
 */
#include "fzn/flatzinc_run.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <limits>
#include <optional>
#include <unordered_set>

#include "commands/problem_commands.h"
#include "model/csp.h"
#include "search/parallel_search.h"

namespace tavi::fzn {
namespace {

using flatzinc::Goal;
using flatzinc::Term;
using flatzinc::TranslatedModel;

// Hands each solution on in the model's variable order.
class ModelOrderSink final : public SolutionSink {
public:
    ModelOrderSink(const TranslatedModel& model, std::function<void(std::span<const std::int32_t>)> onSolution)
        : model_(model), onSolution_(std::move(onSolution)) {}

    // Must run before accept, which reads the places found here. With names a, b, c and model
    // variables c, a the places are 2 and 0.
    void begin(const std::vector<std::string>& names, bool) override {
        // The names come sorted, each once: find each variable's place among them.
        places_.clear();
        for (const auto& variable : model_.variables) {
            // The binary search does not check for a miss: every variable of the model has to be
            // among the names.
            const auto found = std::lower_bound(names.begin(), names.end(), variable.name);
            places_.push_back(static_cast<std::size_t>(found - names.begin()));
        }
    }
    void accept(std::span<const std::int32_t> values) override {
        // The row is reused from one solution to the next, so the callback must copy any value it
        // wants to keep.
        row_.resize(places_.size());
        for (std::size_t k = 0; k < places_.size(); ++k) row_[k] = values[places_[k]];
        onSolution_(row_);
    }

private:
    const TranslatedModel& model_;
    std::function<void(std::span<const std::int32_t>)> onSolution_;
    std::vector<std::size_t> places_;
    std::vector<std::int32_t> row_;
};

// The values must be in model order, since a term's variable is an index into the model's
// variables.
std::int64_t valueOf(const Term& term, std::span<const std::int32_t> values) {
    return term.isVariable() ? values[static_cast<std::size_t>(term.variable)] : term.constant;
}

// Does every variable of the problem appear in the output?
bool coversEveryVariable(const TranslatedModel& model) {
    std::vector<bool> shown(model.variables.size(), false);
    for (const flatzinc::OutputItem& item : model.outputs) {
        for (const Term& term : item.elements) {
            if (term.isVariable()) shown[static_cast<std::size_t>(term.variable)] = true;
        }
    }
    return std::all_of(shown.begin(), shown.end(), [](bool s) { return s; });
}

// The output values of a solution as bytes.
std::string outputKey(const TranslatedModel& model, std::span<const std::int32_t> values) {
    std::string key;
    for (const flatzinc::OutputItem& item : model.outputs) {
        for (const Term& term : item.elements) {
            // Every value takes the same four bytes, so the key needs no separators: 1, 23 and 12,
            // 3 give different keys, where joined digits would not.
            const auto value = static_cast<std::int32_t>(valueOf(term, values));
            key.append(reinterpret_cast<const char*>(&value), sizeof value);
        }
    }
    return key;
}

}  // namespace

// Later assignments win: the hints are applied first, so an explicit ordering option replaces them
// even without -f. A hint with no case here leaves the default in place.
SolveSettings searchSettings(const TranslatedModel& model, const FznOptions& options) {
    SolveSettings settings;
    if (!options.freeSearch) {
        if (model.hints.variables == flatzinc::VariableChoice::InputOrder) settings.variableHeuristicIndex = VariableOrdering::DefaultOrder;
        if (model.hints.variables == flatzinc::VariableChoice::FirstFail) settings.variableHeuristicIndex = VariableOrdering::FirstFail;
        if (model.hints.values == flatzinc::ValueChoice::Min) settings.valueHeuristicIndex = ValueOrdering::Growing;
        if (model.hints.values == flatzinc::ValueChoice::Max) settings.valueHeuristicIndex = ValueOrdering::Decreasing;
    }
    if (options.method) settings.methodIndex = *options.method;
    if (options.propagation) settings.propagationIndex = *options.propagation;
    if (options.variableOrdering) settings.variableHeuristicIndex = *options.variableOrdering;
    if (options.valueOrdering) settings.valueHeuristicIndex = *options.valueOrdering;
    return settings;
}

std::string solutionText(const TranslatedModel& model, std::span<const std::int32_t> values) {
    std::string text;
    for (const flatzinc::OutputItem& item : model.outputs) {
        auto shown = [&](const Term& term) {
            const std::int64_t value = valueOf(term, values);
            return item.isBool ? std::string(value != 0 ? "true" : "false") : std::to_string(value);
        };
        text += item.name + " = ";
        if (!item.isArray) {
            text += shown(item.elements.front());
        } else {
            // Dimensions 1..2 and 1..3 give array2d(1..2, 1..3, [...]), with the six elements in
            // one flat list.
            text += "array" + std::to_string(item.dimensions.size()) + "d(";
            for (const auto& [low, high] : item.dimensions) text += std::to_string(low) + ".." + std::to_string(high) + ", ";
            text += "[";
            for (std::size_t k = 0; k < item.elements.size(); ++k) text += (k > 0 ? ", " : "") + shown(item.elements[k]);
            text += "])";
        }
        text += ";\n";
    }
    return text;
}

RunReport runFlatZinc(const TranslatedModel& model, const FznOptions& options, std::ostream& out,
                      std::atomic<bool>* stopRequest) {
    RunReport report;
    std::atomic<bool> ownStop{false};
    // With a local flag in place of a null pointer, the callback below can raise the stop without
    // a test.
    if (stopRequest == nullptr) stopRequest = &ownStop;
    const auto started = std::chrono::steady_clock::now();
    SearchStatistics totals;
    const bool optimising = model.goal != Goal::Satisfy && model.objective.isVariable();
    // -1 stands for all solutions. Without an objective, -n 3 gives 3, -a alone gives -1 and
    // neither gives 1.
    const std::int32_t wanted = options.solutions.value_or(options.allSolutions && !optimising ? -1 : 1);
    // An optimisation prints each better solution, as many as -n allows.
    const std::int64_t printLimit = optimising ? options.solutions.value_or(std::numeric_limits<std::int32_t>::max()) : wanted;

    CommandControl control;
    control.stopRequest = stopRequest;
    // The deadline counts from the start of the whole run, so all rounds of an optimisation share
    // it.
    if (options.timeLimitMs) control.deadline = started + std::chrono::milliseconds(*options.timeLimitMs);
    control.threads = options.threads;
    control.parallelAfter = options.parallelAfter;

    SolveSettings settings = searchSettings(model, options);
    std::optional<std::int64_t> best;
    // Variables outside the output make solutions that print alike: those are told apart by
    // their output values, kept as bytes.
    const bool outputCoversAll = coversEveryVariable(model);
    std::unordered_set<std::string> printed;
    bool enough = false;
    ModelOrderSink sink(model, [&](std::span<const std::int32_t> values) {
        // Solutions that still arrive after the stop was raised are dropped, which keeps the
        // output to the number asked for.
        if (enough) return;
        // Repeats leave before the count goes up, so -n counts printed solutions.
        if (!outputCoversAll && !optimising && !printed.insert(outputKey(model, values)).second) return;
        out << solutionText(model, values) << "----------\n" << std::flush;
        ++report.solutions;
        if (optimising) best = valueOf(model.objective, values);
        // The enough flag tells this stop from one raised outside: a search that ends as Stopped
        // is then reported as Limit.
        if (!optimising && wanted >= 0 && report.solutions >= static_cast<std::uint64_t>(wanted)) {
            enough = true;
            stopRequest->store(true);
        }
    });
    control.sink = &sink;

    // A model already known to be unsatisfiable skips the search. The report keeps its initial
    // Complete with no solutions, which prints as unsatisfiable.
    if (!model.unsatisfiable) {
        const std::string& objectiveName = optimising ? model.variables[static_cast<std::size_t>(model.objective.variable)].name : "";
        std::vector<std::string> bound;
        // Each round of an optimisation asks for one solution. When minimizing cost, a solution of
        // 17 makes the next round search under cost<17; a later 12 replaces that bound with
        // cost<12, which implies it.
        while (true) {
            // Without an objective the run counts the solutions itself, since several of the
            // search's may print as one.
            settings.solutionCount = optimising ? 1 : (outputCoversAll ? wanted : -1);
            const std::uint64_t before = report.solutions;
            SolveOutcome outcome = runSolveCommand(model.problemText(bound), settings, control);
            // Added before the status is looked at, so a stopped or failed round still counts in
            // the statistics.
            addCounts(totals, outcome.statistics);
            if (outcome.status == CommandStatus::ReadingError || outcome.status == CommandStatus::SolvingError) {
                report.end = RunEnd::Error;
                report.error = outcome.message;
                break;
            }
            if (outcome.status == CommandStatus::Stopped) {
                report.end = enough ? RunEnd::Limit : RunEnd::Stopped;
                break;
            }
            const bool found = report.solutions > before;
            if (!optimising) {
                report.end = wanted >= 0 && report.solutions >= static_cast<std::uint64_t>(wanted) ? RunEnd::Limit : RunEnd::Complete;
                break;
            }
            // No solution under the bound proves the last one printed optimal. In the first round,
            // where there is no bound yet, it proves the model unsatisfiable.
            if (!found) {
                report.end = RunEnd::Complete;
                break;
            }
            if (static_cast<std::int64_t>(report.solutions) >= printLimit) {
                report.end = RunEnd::Limit;
                break;
            }
            // The next search must beat the best so far: one relation more, and the search
            // starts again from the top.
            bound.assign(1, objectiveName + (model.goal == Goal::Minimize ? "<" : ">") + std::to_string(*best));
        }
    }
    // A constant objective is met by any solution: the first is optimal.
    if (model.goal != Goal::Satisfy && !optimising && report.end == RunEnd::Limit && !options.solutions) report.end = RunEnd::Complete;

    // Limit gets no status line, because reaching the count proves nothing about the solutions not
    // yet looked for.
    if (report.end == RunEnd::Complete) out << (report.solutions == 0 ? "=====UNSATISFIABLE=====\n" : "==========\n");
    if (report.end == RunEnd::Stopped && report.solutions == 0) out << "=====UNKNOWN=====\n";
    if (options.statistics) {
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        for (const StatisticField& field : kStatisticFields) {
            out << "%%%mzn-stat: " << (std::string(field.name) == "depth" ? "peakDepth" : field.name) << "=" << totals.*field.value << "\n";
        }
        out << "%%%mzn-stat: solutions=" << report.solutions << "\n";
        out << "%%%mzn-stat: solveTime=" << seconds << "\n";
        out << "%%%mzn-stat-end\n";
    }
    out << std::flush;
    return report;
}

}  // namespace tavi::fzn

/*
 * Runs the solve, reduction and trace commands from start to end: the text is read into a fresh
 * CSP, the CSP is searched or reduced, and the result comes back in an outcome. A reading error, a
 * VarException or a stop raised during the run is turned into a status there, so callers look at
 * the status before the results. The overloads differ in who owns the text or the problem, and
 * meet in searchProblem and reduced. Both of these change the CSP they are given, so it has to be
 * one that the caller can spare.
 */
#include "commands/problem_commands.h"

#include <chrono>
#include <cmath>
#include <memory>

#include "commands/problem_reading.h"
#include "model/csp.h"
#include "model/csp_exception.h"
#include "search/parallel_search.h"
#include "search/propagation_algorithm.h"
#include "search/search.h"
#include "search/search_observer.h"
#include "search/value_heuristic.h"
#include "search/variable_heuristic.h"

namespace {

// The strategy objects the settings name; the command owns them for one run.
struct Strategy {
    // The problem gets raw pointers to these three objects, so the Strategy has to outlive the
    // search that uses them.
    std::unique_ptr<PropagationAlgorithm> propagation;
    std::unique_ptr<VariableHeuristic> variableHeuristic;
    std::unique_ptr<ValueHeuristic> valueHeuristic;

    explicit Strategy(const SolveSettings& settings)
        : propagation(rowOf(propagationAlgorithms(), settings.propagationIndex).make()),
          variableHeuristic(rowOf(variableOrderings(), settings.variableHeuristicIndex).make()),
          valueHeuristic(rowOf(valueOrderings(), settings.valueHeuristicIndex).make()) {}
};

// Works for the outcome types here because each has status, message and errorText. The outcome
// starts afresh, so anything gathered before the failure is lost unless the caller puts it back.
template <class Outcome>
Outcome failure(CommandStatus status, const char* heading, const std::string& message) {
    Outcome outcome;
    outcome.status = status;
    outcome.message = message;
    outcome.errorText = heading + message;
    return outcome;
}

// Reads the text into problem; on failure fills outcome and returns false.
template <class Outcome>
bool readProblem(CSP& problem, const std::string& editorText, Outcome& outcome) {
    const std::optional<ReadingError> error = readProblemText(problem, editorText);
    if (!error) return true;
    // This replaces the outcome whole, so the place has to be set after it, not before.
    outcome = failure<Outcome>(CommandStatus::ReadingError, kReadingErrorHeading, error->message);
    outcome.place = error->place;
    return false;
}

// Searches problem, which the search changes, with the strategy that settings name.
SolveOutcome searchProblem(CSP& problem, const SolveSettings& settings, const CommandControl& control) {
    SolveOutcome outcome;
    // Lives until this function returns, and the pointers set below are good for just as long. A
    // later search of the same problem would have to set them again.
    const Strategy strategy(settings);
    problem.propagation = strategy.propagation.get();
    problem.variableHeuristic = strategy.variableHeuristic.get();
    problem.valueHeuristic = strategy.valueHeuristic.get();
    problem.solutionLimit = settings.solutionCount;

    // Besides passing the request on, this object brings back the statistics and the number of
    // solutions, also when the search ends by an exception.
    SearchControl search(control);
    // With no sink from the caller, the solutions gather in the outcome's own table.
    if (search.sink == nullptr) search.sink = &outcome.solutions;
    const auto start = std::chrono::steady_clock::now();
    try {
        rowOf(searchMethods(), settings.methodIndex).run(problem, search);
    } catch (const VarException& e) {
        // The assignment drops the solutions already in the outcome's table and would drop the
        // statistics too, so those are copied in afterwards. Solutions sent to a caller's sink are
        // not touched by it.
        outcome = failure<SolveOutcome>(CommandStatus::SolvingError, kSolvingErrorHeading, e.message());
        outcome.statistics = search.statistics;
        return outcome;
    } catch (const SearchStopped& stop) {
        // No return here: a stopped run goes on to the lines below, so that it reports its time,
        // count and statistics as a finished one does.
        outcome.status = CommandStatus::Stopped;
        outcome.stopCause = stop.cause();
    }
    const auto end = std::chrono::steady_clock::now();
    outcome.statistics = search.statistics;
    outcome.searchSeconds = std::chrono::duration<double>(
        std::chrono::duration_cast<std::chrono::microseconds>(end - start)).count();
    // Taken from the same two instants as searchSeconds, but cut to whole milliseconds: 1234.9 ms
    // counts as 1234.
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(end - start).count();
    outcome.seconds = secondsFromMilliseconds(elapsed);
    outcome.count = static_cast<std::int32_t>(search.solutions);
    return outcome;
}

}  // namespace

// Without a zero byte find gives npos, and substr then copies the whole text. With one, "ab",
// zero, "cd" gives "ab".
std::string commandText(const std::string& editorText) {
    return editorText.substr(0, editorText.find('\0'));
}

// The factors are applied from left to right, and 1500 gives 1.5. Shortening the expression can
// change the result, because a product rounded to just below a whole number loses one in floor.
double secondsFromMilliseconds(long long milliseconds) {
    const double t = static_cast<double>(milliseconds);
    return std::floor(t * 0.001 * 1000) * 0.001;
}

// Expects bare "\n" line ends: "a\nb" becomes "a\r\nb", while a "\r\n" already in the text would
// get a second "\r".
std::string toEditorLineEnds(const std::string& text) {
    std::string converted;
    // Room for one line end in eight characters; a text with more of them still converts, at the
    // price of a reallocation.
    converted.reserve(text.size() + text.size() / 8);
    for (char c : text) {
        if (c == '\n') converted += '\r';
        converted += c;
    }
    return converted;
}

// Changes the control in place, so it has to be called before the run. A solutionCount of 1 leaves
// parallelAfter as it was; other counts, -1 for all included, set both fields.
void useEveryCore(CommandControl& control, const SolveSettings& settings) {
    if (settings.solutionCount == 1) {
        control.threads = 1;
        return;
    }
    control.threads = availableThreads();
    control.parallelAfter = kDefaultParallelAfter;
}

SolveOutcome runSolveCommand(const std::string& editorText, const SolveSettings& settings, const CommandControl& control) {
    SolveOutcome outcome;
    CSP problem;
    if (!readProblem(problem, editorText, outcome)) return outcome;
    return searchProblem(problem, settings, control);
}

SolveOutcome runSolveCommand(std::string&& editorText, const SolveSettings& settings, const CommandControl& control) {
    SolveOutcome outcome;
    CSP problem;
    const bool read = readProblem(problem, editorText, outcome);
    // The swap gives the buffer up at once, where clear() may keep its capacity. It comes after
    // reading, which needs the text also to place an error, and before the check, so that a failed
    // reading frees the text too.
    std::string().swap(editorText);
    if (!read) return outcome;
    return searchProblem(problem, settings, control);
}

SolveOutcome runSolveCommand(const CSP& problemAsRead, const SolveSettings& settings, const CommandControl& control) {
    CSP problem(problemAsRead);
    return searchProblem(problem, settings, control);
}

SolveOutcome runSolveCommand(const std::string& editorText, const SolveSettings& settings,
                             const std::atomic<bool>* stopRequest) {
    CommandControl control;
    // Just the pointer is kept, so the flag has to live until the run returns.
    control.stopRequest = stopRequest;
    return runSolveCommand(editorText, settings, control);
}

namespace {

// The reduction of a problem just read.
ReductionOutcome reduced(CSP& problem, const CommandControl& control) {
    ReductionOutcome outcome;
    SearchControl search(control);
    search.sink = nullptr;  // a reduction has no solutions, and no tree to record
    // Only an observer that asks why values go has something to learn from the pass.
    if (search.observer != nullptr && !search.observer->wantsReasons()) search.observer = nullptr;
    try {
        // The problem as read is needed no more: it is reduced itself.
        reduceToArcConsistency(problem, search);
        // Has to follow the pass, since it writes the domains as they stand now. An emptied domain
        // is no failure: the status stays Done and the names are listed beside the text.
        outcome.problemText = problem.toString();
        for (const auto& variable : *problem.variables) {
            if (variable->domain().isEmpty()) outcome.emptiedDomains.push_back(variable->getName());
        }
    } catch (const VarException& e) {
        // An evaluation error of the pass is a failure to solve, reported as the solve command does.
        return failure<ReductionOutcome>(CommandStatus::SolvingError, kSolvingErrorHeading, e.message());
    } catch (const SearchStopped&) {
        // A stop raised by the pass skips the writing of the text, so problemText stays empty
        // instead of showing a half-reduced problem.
        outcome.status = CommandStatus::Stopped;
    }
    return outcome;
}

}  // namespace

ReductionOutcome runApplyConsistencyCommand(const std::string& editorText, const CommandControl& control) {
    ReductionOutcome outcome;
    CSP problem;
    if (!readProblem(problem, editorText, outcome)) return outcome;
    return reduced(problem, control);
}

ReductionOutcome runApplyConsistencyCommand(std::string&& editorText, const CommandControl& control) {
    ReductionOutcome outcome;
    CSP problem;
    const bool read = readProblem(problem, editorText, outcome);
    std::string().swap(editorText);
    if (!read) return outcome;
    return reduced(problem, control);
}

ConsistencyStepsOutcome runConsistencyStepsCommand(const std::string& editorText, const CommandControl& control) {
    ConsistencyStepsOutcome outcome;
    // Held by pointer because the outcome hands the problem on to the caller, who keeps it beside
    // the trace.
    auto problem = std::make_unique<CSP>();
    if (!readProblem(*problem, editorText, outcome)) return outcome;
    SearchControl search(control);
    search.sink = nullptr;
    search.observer = nullptr;  // the trace is the pass's only observer
    try {
        outcome.trace = traceArcConsistency(*problem, search);
    } catch (const VarException& e) {
        return failure<ConsistencyStepsOutcome>(CommandStatus::SolvingError, kSolvingErrorHeading, e.message());
    } catch (const SearchStopped&) {
        // The trace was not assigned and the problem is not handed over, so a stopped run returns
        // a null problem.
        outcome.status = CommandStatus::Stopped;
        return outcome;
    }
    outcome.problem = std::move(problem);
    return outcome;
}

ReductionOutcome runApplyConsistencyCommand(const std::string& editorText, const std::atomic<bool>* stopRequest) {
    CommandControl control;
    control.stopRequest = stopRequest;
    return runApplyConsistencyCommand(editorText, control);
}

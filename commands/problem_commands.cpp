#include "commands/problem_commands.h"

#include <chrono>
#include <cmath>
#include <memory>

#include "commands/problem_reading.h"
#include "model/csp.h"
#include "model/csp_exception.h"
#include "search/propagation_algorithm.h"
#include "search/solution.h"
#include "search/value_heuristic.h"
#include "search/variable_heuristic.h"

namespace {

// The strategy objects the settings indices name; the command owns them for one run.
struct Strategy {
    std::unique_ptr<PropagationAlgorithm> propagation;
    std::unique_ptr<VariableHeuristic> variableHeuristic;
    std::unique_ptr<ValueHeuristic> valueHeuristic;
};

std::unique_ptr<PropagationAlgorithm> makePropagation(std::int32_t index) {
    switch (index) {
    case 1: return std::make_unique<PartialLookAhead>();
    case 2: return std::make_unique<FullLookAhead>();
    case 3: return std::make_unique<ArcConsistency>();
    default: return std::make_unique<ForwardChecking>();
    }
}

std::unique_ptr<VariableHeuristic> makeVariableHeuristic(std::int32_t index) {
    switch (index) {
    case 1: return std::make_unique<DefaultVariableOrder>();
    case 2: return std::make_unique<LeastConstrainingHeuristic>();
    case 3: return std::make_unique<MostConstrainingHeuristic>();
    default: return std::make_unique<FirstFailHeuristic>();
    }
}

std::unique_ptr<ValueHeuristic> makeValueHeuristic(std::int32_t index) {
    if (index == 1) return std::make_unique<DecreasingOrderHeuristic>();
    return std::make_unique<GrowingOrderHeuristic>();
}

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
    outcome = failure<Outcome>(CommandStatus::ReadingError, kReadingErrorHeading, error->message);
    outcome.place = error->place;
    return false;
}

}  // namespace

std::string commandText(const std::string& editorText) {
    return editorText.substr(0, editorText.find('\0'));
}

double secondsFromMilliseconds(long long milliseconds) {
    const double t = static_cast<double>(milliseconds);
    return std::floor(t * 0.001 * 1000) * 0.001;
}

std::string toEditorLineEnds(const std::string& text) {
    std::string converted;
    converted.reserve(text.size() + text.size() / 8);
    for (char c : text) {
        if (c == '\n') converted += '\r';
        converted += c;
    }
    return converted;
}

SolveOutcome runSolveCommand(const std::string& editorText, const SolveSettings& settings,
                             const std::atomic<bool>* stopRequest) {
    SolveOutcome outcome;
    CSP problem;
    if (!readProblem(problem, editorText, outcome)) return outcome;

    Strategy strategy{makePropagation(settings.propagationIndex),
                      makeVariableHeuristic(settings.variableHeuristicIndex),
                      makeValueHeuristic(settings.valueHeuristicIndex)};
    problem.propagation = strategy.propagation.get();
    problem.variableHeuristic = strategy.variableHeuristic.get();
    problem.valueHeuristic = strategy.valueHeuristic.get();
    problem.solutionLimit = settings.solutionCount;
    problem.stopRequest = stopRequest;

    SolutionList solutions;
    const auto start = std::chrono::steady_clock::now();
    try {
        solutions = settings.methodIndex == 0 ? problem.searchWithPropagation() : problem.searchWithBacktracking();
    } catch (const VarException& e) {
        outcome = failure<SolveOutcome>(CommandStatus::SolvingError, kSolvingErrorHeading, e.message());
        outcome.statistics = problem.statistics;
        return outcome;
    } catch (const SearchStopped&) {
        outcome.status = CommandStatus::Stopped;
        outcome.statistics = problem.statistics;
        return outcome;
    }
    const auto end = std::chrono::steady_clock::now();
    outcome.statistics = problem.statistics;
    outcome.searchSeconds = std::chrono::duration<double>(
        std::chrono::duration_cast<std::chrono::microseconds>(end - start)).count();

    outcome.solutions.reserve(solutions.size());
    for (const auto& solution : solutions) {
        outcome.solutions.push_back(solution->toString());
        outcome.solutionsText += outcome.solutions.back();
        outcome.solutionsText += "\r\n";
    }
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(end - start).count();
    outcome.seconds = secondsFromMilliseconds(elapsed);
    outcome.count = static_cast<std::int32_t>(solutions.size());
    return outcome;
}

ReductionOutcome runApplyConsistencyCommand(const std::string& editorText, const std::atomic<bool>* stopRequest) {
    ReductionOutcome outcome;
    CSP problem;
    if (!readProblem(problem, editorText, outcome)) return outcome;
    problem.stopRequest = stopRequest;
    try {
        outcome.problemText = problem.applyArcConsistency()->toString();
    } catch (const VarException& e) {
        // An evaluation error of the pass is a failure to solve, reported as the solve command does.
        return failure<ReductionOutcome>(CommandStatus::SolvingError, kSolvingErrorHeading, e.message());
    } catch (const SearchStopped&) {
        outcome.status = CommandStatus::Stopped;
    }
    return outcome;
}

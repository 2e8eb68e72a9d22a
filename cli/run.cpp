#include "cli/run.h"

#include <unistd.h>

#include <chrono>
#include <optional>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "commands/problem_commands.h"
#include "search/search_statistics.h"
#include "cli/exit_codes.h"
#include "cli/json_lines.h"
#include "cli/output.h"
#include "cli/progress_line.h"
#include "cli/solution_printer.h"
#include "cli/stop_signals.h"

namespace tavi::cli {
namespace {

int outputFailed(int error) {
    printError(std::string("tavi-solve: cannot write standard output: ") + std::strerror(error) + "\n");
    return kExitOutputError;
}

std::string summary(std::int32_t count, double seconds) {
    // Scripts parse this line, so the wording stays the same for every count.
    char line[96];
    std::snprintf(line, sizeof line, "%d solutions in %.15g s\n", static_cast<int>(count), seconds);
    return line;
}

std::string statisticsLines(const SolveOutcome& outcome) {
    std::string lines;
    for (const StatisticField& field : kStatisticFields) {
        lines += std::string(field.name) + ": " + std::to_string(outcome.statistics.*field.value) + "\n";
    }
    char seconds[64];
    std::snprintf(seconds, sizeof seconds, "%.6f", outcome.searchSeconds);
    return lines + "search-seconds: " + seconds + "\n";
}

// The deadline of a time limit counted from now.
std::optional<std::chrono::steady_clock::time_point> deadlineOf(const Options& options) {
    if (!options.timeLimit) return std::nullopt;
    return std::chrono::steady_clock::now() +
           std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(*options.timeLimit));
}

// An error of the problem itself: the command's own message (heading included), or its JSON record.
int problemFailed(const Options& options, CommandStatus status, const std::string& errorText, const std::string& message) {
    const bool reading = status == CommandStatus::ReadingError;
    if (options.json) {
        LineWriter out(STDOUT_FILENO, &stopRequest());
        out.writeLine(jsonError(message, reading));
        out.flush();
    } else {
        printError(errorText + "\n");
    }
    return reading ? kExitReadingError : kExitSolvingError;
}

void printTimeLimitNote() { printError("tavi-solve: time limit reached\n"); }

}  // namespace

void printError(const std::string& text) { writeWholeLines(STDERR_FILENO, text, nullptr); }

int stoppedBySignal() {
    const int signalNumber = stopSignal();
    const char* name = signalNumber == SIGINT ? "SIGINT" : signalNumber == SIGTERM ? "SIGTERM" : "a signal";
    printError(std::string("tavi-solve: stopped by ") + name + "\n");
    return kExitSignalBase + signalNumber;
}

int solveProblem(const std::string& text, const Options& options) {
    LineWriter out(STDOUT_FILENO, &stopRequest());
    SolutionPrinter printer(out, options.json);
    SearchProgress progress;
    CommandControl control;
    control.stopRequest = &stopRequest();
    control.deadline = deadlineOf(options);
    control.progress = &progress;
    control.sink = &printer;
    SolveOutcome outcome;
    {
        ProgressLine progressLine(progress, options.progress);
        outcome = runSolveCommand(text, options.settings, control);
    }
    if (outcome.status == CommandStatus::ReadingError || outcome.status == CommandStatus::SolvingError) {
        return problemFailed(options, outcome.status, outcome.errorText, outcome.message);
    }

    // What was found stands, however the search ended: a stop keeps the first solutions.
    const bool byTimeLimit = outcome.status == CommandStatus::Stopped && outcome.stopCause == StopCause::TimeLimit;
    const bool bySignal = stopRequested() || (outcome.status == CommandStatus::Stopped && !byTimeLimit);
    printer.finish();
    if (options.json) {
        const RunEnd end = bySignal ? RunEnd::Stopped : byTimeLimit ? RunEnd::TimeLimit : RunEnd::Done;
        out.writeLine(jsonSummary(end, outcome.count, outcome.seconds, outcome.searchSeconds, outcome.statistics));
    }
    out.flush();
    if (bySignal) return stoppedBySignal();
    if (out.error() != 0) return outputFailed(out.error());

    if (!options.json) {
        printError(summary(outcome.count, outcome.seconds) + (options.statistics ? statisticsLines(outcome) : ""));
    }
    if (byTimeLimit) {
        if (!options.json) printTimeLimitNote();
        return kExitTimeLimit;
    }
    return kExitDone;
}

int reduceProblem(const std::string& text, const Options& options) {
    CommandControl control;
    control.stopRequest = &stopRequest();
    control.deadline = deadlineOf(options);
    const ReductionOutcome outcome = runApplyConsistencyCommand(text, control);
    if (stopRequested()) return stoppedBySignal();
    if (outcome.status == CommandStatus::Stopped) {
        printTimeLimitNote();
        return kExitTimeLimit;
    }
    if (outcome.status != CommandStatus::Done) {
        return problemFailed(options, outcome.status, outcome.errorText, outcome.message);
    }

    LineWriter out(STDOUT_FILENO, &stopRequest());
    if (options.json) {
        out.writeLine(jsonReduction(outcome.problemText));
    } else {
        out.write(outcome.problemText);
    }
    out.flush();
    if (out.error() != 0) return outputFailed(out.error());
    if (stopRequested()) return stoppedBySignal();
    return kExitDone;
}

}  // namespace tavi::cli

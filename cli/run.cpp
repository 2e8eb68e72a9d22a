#include "cli/run.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>

#include "commands/explanation_recorder.h"
#include "commands/explanation_text.h"
#include "commands/problem_commands.h"
#include "search/search_statistics.h"
#include "cli/exit_codes.h"
#include "cli/explanation_json.h"
#include "cli/json_lines.h"
#include "cli/output.h"
#include "cli/progress_line.h"
#include "cli/solution_printer.h"
#include "cli/stop_signals.h"
#include "cli/tree_file.h"

namespace tavi::cli {
namespace {

int outputFailed(const Streams& streams, int error) {
    printError(streams, std::string("tavi-solve: cannot write standard output: ") + std::strerror(error) + "\n");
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

void printTimeLimitNote(const Streams& streams) { printError(streams, "tavi-solve: time limit reached\n"); }

int treeFailed(const Streams& streams, const TreeFile& tree, int error) {
    printError(streams, "tavi-solve: cannot write " + tree.path() + ": " + std::strerror(error) + "\n");
    return kExitCannotCreate;
}

// --explain: the lines on standard error, or with --json the records on standard output; a
// reduction's revisions, or a search's failures.
void writeExplanations(const ExplanationRecorder& recorder, bool reduction, const Options& options, LineWriter& out,
                       const Streams& streams) {
    if (options.json) {
        for (const std::string& record : reduction ? revisionRecords(recorder) : failureRecords(recorder)) {
            out.writeLine(record);
        }
        out.flush();
    } else {
        printError(streams, reduction ? revisionLines(recorder) : failureLines(recorder));
    }
}

}  // namespace

// An error of the problem itself: the command's own message (heading included), or its JSON
// record. A reading error then names its place as compilers do, "FILE:LINE:COLUMN: message",
// so that editors can jump there; the lines before it stay as they were for the scripts that
// read them.
int problemFailed(const Options& options, const ProblemError& error, const std::string& source,
                  const Streams& streams) {
    const TextPlace* place = error.reading && error.place ? &*error.place : nullptr;
    if (options.json) {
        LineWriter out(streams.out, &stopRequest());
        out.writeLine(place ? jsonError(error.message, error.reading, place->line, place->column)
                            : jsonError(error.message, error.reading));
        out.flush();
    } else {
        std::string text = error.errorText + "\n";
        if (place) {
            text += source + ":" + std::to_string(place->line) + ":" + std::to_string(place->column) + ": " +
                    error.message + "\n";
        }
        printError(streams, text);
    }
    return error.reading ? kExitReadingError : kExitSolvingError;
}

void printError(const Streams& streams, const std::string& text) {
    writeMessage(streams.err, text, &stopRequest());
}

int stoppedBySignal(const Streams& streams) {
    if (claimStopReport()) printError(streams, stopReport());
    return kExitSignalBase + stopSignal();
}

std::string sourceName(const std::string& path) { return path == "-" ? "<stdin>" : path; }

int solveProblem(std::string&& text, const std::string& source, const Options& options,
                 const Streams& streams) {
    LineWriter out(streams.out, &stopRequest());
    SolutionPrinter printer(out, options.json);
    SearchProgress progress;
    CommandControl control;
    control.stopRequest = &stopRequest();
    control.deadline = deadlineOf(options);
    control.progress = &progress;
    control.sink = &printer;
    // Threads asked for work from the start; by default, every core where that pays. The tree
    // is recorded by one thread, in search order.
    std::optional<ExplanationRecorder> explanations;
    if (options.explain) {
        control.observer = &explanations.emplace();
        control.threads = 1;  // the failures in search order
    } else if (!options.treeFile.empty()) {
        control.threads = 1;
    } else if (options.threads != 0) {
        control.threads = options.threads;
    } else {
        useEveryCore(control, options.settings);
    }
    std::optional<TreeFile> tree;
    if (!options.treeFile.empty()) {
        control.observer = tree.emplace(options.treeFile).observer();
        // Refused before the search, not after it: a pipe without a reader waits here.
        if (const int error = tree->open(); error != 0) {
            return stopRequested() ? stoppedBySignal(streams) : treeFailed(streams, *tree, error);
        }
    }
    SolveOutcome outcome;
    {
        ProgressLine progressLine(progress, options.progress, streams.err, &stopRequest());
        outcome = runSolveCommand(std::move(text), options.settings, control);
    }
    // An error keeps standard output free of solutions, not of the failures that came before it.
    if (explanations && outcome.status == CommandStatus::SolvingError) {
        writeExplanations(*explanations, false, options, out, streams);
    }
    if (outcome.status == CommandStatus::ReadingError || outcome.status == CommandStatus::SolvingError) {
        return problemFailed(options, problemErrorOf(outcome), source, streams);
    }

    // What was found stands, however the search ended: a stop keeps the first solutions. A stop
    // while the solutions held back go out ends the run as a stop during the search does, and
    // either way the count is that of the solutions that went out.
    const bool byTimeLimit = outcome.status == CommandStatus::Stopped && outcome.stopCause == StopCause::TimeLimit;
    printer.finish();
    out.flush();
    const bool bySignal = stopRequested() || (outcome.status == CommandStatus::Stopped && !byTimeLimit);
    if (explanations && !bySignal) writeExplanations(*explanations, false, options, out, streams);
    if (options.json) {
        const RunEnd end = bySignal ? RunEnd::Stopped : byTimeLimit ? RunEnd::TimeLimit : RunEnd::Done;
        const std::int64_t count = bySignal ? out.linesWritten() : outcome.count;
        out.writeLine(jsonSummary(end, count, outcome.seconds, outcome.searchSeconds, outcome.statistics));
        out.flush();
    }
    if (bySignal) return stoppedBySignal(streams);
    if (out.error() != 0) return outputFailed(streams, out.error());
    if (tree) {
        if (const int error = tree->write(options.settings, outcome, &stopRequest()); error != 0) {
            return stopRequested() ? stoppedBySignal(streams) : treeFailed(streams, *tree, error);
        }
    }

    if (!options.json) {
        printError(streams,
                   summary(outcome.count, outcome.seconds) + (options.statistics ? statisticsLines(outcome) : ""));
    }
    if (byTimeLimit) {
        if (!options.json) printTimeLimitNote(streams);
        return kExitTimeLimit;
    }
    return kExitDone;
}

int reduceProblem(std::string&& text, const std::string& source, const Options& options,
                  const Streams& streams) {
    CommandControl control;
    control.stopRequest = &stopRequest();
    control.deadline = deadlineOf(options);
    std::optional<ExplanationRecorder> explanations;
    if (options.explain) control.observer = &explanations.emplace();
    const ReductionOutcome outcome = runApplyConsistencyCommand(std::move(text), control);
    if (stopRequested()) return stoppedBySignal(streams);
    if (outcome.status == CommandStatus::Stopped) {
        printTimeLimitNote(streams);
        return kExitTimeLimit;
    }
    LineWriter out(streams.out, &stopRequest());
    if (outcome.status != CommandStatus::Done) {
        // The revisions made before an error of the pass stand, as a search's failures do.
        if (explanations && outcome.status == CommandStatus::SolvingError) {
            writeExplanations(*explanations, true, options, out, streams);
        }
        return problemFailed(options, problemErrorOf(outcome), source, streams);
    }

    if (explanations) writeExplanations(*explanations, true, options, out, streams);
    if (options.json) {
        out.writeLine(jsonReduction(outcome.problemText));
    } else {
        out.write(outcome.problemText);
    }
    out.flush();
    if (out.error() != 0) return outputFailed(streams, out.error());
    if (stopRequested()) return stoppedBySignal(streams);
    return kExitDone;
}

}  // namespace tavi::cli

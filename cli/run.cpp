#include "cli/run.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "commands/problem_commands.h"
#include "cli/exit_codes.h"
#include "cli/output.h"
#include "cli/stop_signals.h"

namespace tavi::cli {
namespace {

int outputFailed(int error) {
    printError(std::string("tavi-solve: cannot write standard output: ") + std::strerror(error) + "\n");
    return kExitOutputError;
}

// The command's own message, heading included, for the two failures of the problem itself.
int commandFailed(CommandStatus status, const std::string& errorText) {
    printError(errorText + "\n");
    return status == CommandStatus::ReadingError ? kExitReadingError : kExitSolvingError;
}

std::string summary(std::int32_t count, double seconds) {
    // Scripts parse this line, so the wording stays the same for every count.
    char line[96];
    std::snprintf(line, sizeof line, "%d solutions in %.15g s\n", static_cast<int>(count), seconds);
    return line;
}

std::string statisticsLines(const SolveOutcome& outcome) {
    const SearchStatistics& counts = outcome.statistics;
    char seconds[64];
    std::snprintf(seconds, sizeof seconds, "%.6f", outcome.searchSeconds);
    return "nodes: " + std::to_string(counts.nodes) + "\nfailures: " + std::to_string(counts.failures) +
           "\nchecks: " + std::to_string(counts.checks) + "\nremovals: " + std::to_string(counts.removals) +
           "\ndepth: " + std::to_string(counts.depth) + "\nsearch-seconds: " + seconds + "\n";
}

}  // namespace

void printError(const std::string& text) { writeMessage(STDERR_FILENO, text, &stopRequest()); }

int stoppedBySignal() {
    if (claimStopReport()) printError(stopReport());
    return kExitSignalBase + stopSignal();
}

int solveProblem(const std::string& text, const SolveSettings& settings, bool statistics) {
    const SolveOutcome outcome = runSolveCommand(text, settings, &stopRequest());
    if (outcome.status == CommandStatus::Stopped || stopRequested()) return stoppedBySignal();
    if (outcome.status != CommandStatus::Done) return commandFailed(outcome.status, outcome.errorText);

    LineWriter out(STDOUT_FILENO, &stopRequest());
    for (const std::string& solution : outcome.solutions) {
        if (stopRequested() || !out.writeLine(solution)) break;
    }
    out.flush();
    if (out.error() != 0) return outputFailed(out.error());
    if (stopRequested()) return stoppedBySignal();

    printError(summary(outcome.count, outcome.seconds) + (statistics ? statisticsLines(outcome) : ""));
    return kExitDone;
}

int reduceProblem(const std::string& text) {
    const ReductionOutcome outcome = runApplyConsistencyCommand(text, &stopRequest());
    if (outcome.status == CommandStatus::Stopped || stopRequested()) return stoppedBySignal();
    if (outcome.status != CommandStatus::Done) return commandFailed(outcome.status, outcome.errorText);

    LineWriter out(STDOUT_FILENO, &stopRequest());
    out.write(outcome.problemText);
    out.flush();
    if (out.error() != 0) return outputFailed(out.error());
    if (stopRequested()) return stoppedBySignal();
    return kExitDone;
}

}  // namespace tavi::cli

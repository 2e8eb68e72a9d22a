#include "cli/run.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>

#include "commands/problem_commands.h"
#include "search/search_statistics.h"
#include "search/solution_table.h"
#include "cli/exit_codes.h"
#include "cli/output.h"
#include "cli/stop_signals.h"
#include "cli/tree_file.h"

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
    std::string lines;
    for (const StatisticField& field : kStatisticFields) {
        lines += std::string(field.name) + ": " + std::to_string(outcome.statistics.*field.value) + "\n";
    }
    char seconds[64];
    std::snprintf(seconds, sizeof seconds, "%.6f", outcome.searchSeconds);
    return lines + "search-seconds: " + seconds + "\n";
}

// Prints each solution as it is found when no error can follow it. Otherwise keeps them
// compactly and prints them once the search has ended without an error, so that an error
// still leaves standard output empty.
class SolutionPrinter final : public SolutionSink {
public:
    explicit SolutionPrinter(LineWriter& out) : out_(out) {}

    void begin(const std::vector<std::string>& names, bool evaluationCanFail) override {
        names_ = names;
        live_ = !evaluationCanFail;
        held_.begin(names, evaluationCanFail);
    }
    void accept(std::span<const std::int32_t> values) override {
        if (!live_) {
            held_.accept(values);
            return;
        }
        if (stopRequested()) return;
        line_.clear();
        appendSolutionText(line_, names_, values);
        out_.writeLine(line_);
    }
    // Prints the solutions held back.
    void finish() {
        for (std::size_t i = 0; i < held_.size() && !stopRequested(); ++i) {
            if (!out_.writeLine(held_.text(i))) break;
        }
    }

private:
    LineWriter& out_;
    std::vector<std::string> names_;
    bool live_ = false;
    SolutionTable held_;
    std::string line_;
};

}  // namespace

void printError(const std::string& text) { writeWholeLines(STDERR_FILENO, text, nullptr); }

int stoppedBySignal() {
    const int signalNumber = stopSignal();
    const char* name = signalNumber == SIGINT ? "SIGINT" : signalNumber == SIGTERM ? "SIGTERM" : "a signal";
    printError(std::string("tavi-solve: stopped by ") + name + "\n");
    return kExitSignalBase + signalNumber;
}

int solveProblem(const std::string& text, const SolveSettings& settings, bool statistics, const std::string& treeFile) {
    LineWriter out(STDOUT_FILENO, &stopRequest());
    SolutionPrinter printer(out);
    CommandControl control;
    control.stopRequest = &stopRequest();
    control.sink = &printer;
    std::optional<TreeFile> tree;
    if (!treeFile.empty()) control.observer = tree.emplace(treeFile).observer();
    const SolveOutcome outcome = runSolveCommand(text, settings, control);
    if (outcome.status == CommandStatus::Stopped || stopRequested()) {
        out.flush();
        return stoppedBySignal();
    }
    if (outcome.status != CommandStatus::Done) return commandFailed(outcome.status, outcome.errorText);

    printer.finish();
    out.flush();
    if (out.error() != 0) return outputFailed(out.error());
    if (stopRequested()) return stoppedBySignal();
    if (tree) {
        if (const int error = tree->write(settings, outcome); error != 0) {
            printError("tavi-solve: cannot write " + tree->path() + ": " + std::strerror(error) + "\n");
            return kExitCannotCreate;
        }
    }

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

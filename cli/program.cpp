/*
 * Turns the command line into one action and its exit status. run is the outer guard around
 * runOptions, which parses the arguments, answers the actions that need no problem text, then
 * reads the input once and passes it to the action chosen. Each step returns as soon as it has a
 * status, so the order of the tests decides what gets read.
 */
#include "cli/program.h"

#include <cstring>
#include <exception>

#include "cli/compare_output.h"
#include "cli/exit_codes.h"
#include "cli/input.h"
#include "cli/minizinc_conversion.h"
#include "cli/options.h"
#include "cli/output.h"
#include "cli/part_output.h"
#include "cli/run.h"
#include "cli/stop_signals.h"

namespace tavi::cli {
namespace {

// writeWholeLines returns 0 or an errno value, which strerror puts into words.
int printOnStdout(const Streams& streams, const std::string& text) {
    const int error = writeWholeLines(streams.out, text, nullptr);
    if (error == 0) return kExitDone;
    printError(streams, std::string("tavi-solve: cannot write standard output: ") + std::strerror(error) + "\n");
    return kExitOutputError;
}

int runOptions(const std::vector<std::string>& arguments, const Streams& streams) {
    const ParsedOptions parsed = parseOptions(arguments);
    if (!parsed.ok) {
        printError(streams, "tavi-solve: " + parsed.error + "\n" + usageLine() +
                                "Try 'tavi-solve --help' for more information.\n");
        return kExitUsage;
    }
    const Options& options = parsed.options;
    if (options.action == Action::Help) return printOnStdout(streams, usageText());
    if (options.action == Action::Version) return printOnStdout(streams, "tavi-solve " TAVI_VERSION "\n");

    // Has to stay above readInput: a merge takes its own list of files, and reading options.file
    // here could leave it waiting on standard input.
    if (options.action == Action::Merge) return mergeParts(options.partFiles, streams);

    // Not const, because the reduce and solve branches move the text out. Each of them returns at
    // once, so nothing reads it after the move.
    Input input = readInput(options.file, streams.in, stopRequest());
    if (input.status == InputStatus::Stopped) return stoppedBySignal(streams);
    if (input.status == InputStatus::Failed) {
        printError(streams, "tavi-solve: " + input.error + "\n");
        return kExitNoInput;
    }
    const std::string source = sourceName(options.file);
    if (options.action == Action::FromFlatZinc) return printFlatZincAsTavi(input.text, source, streams);
    if (options.action == Action::ToMiniZinc) return printTaviAsMiniZinc(input.text, source, streams);
    if (options.action == Action::Reduce) return reduceProblem(std::move(input.text), source, options, streams);
    if (options.action == Action::Compare) return compareProblem(input.text, source, options, streams);
    if (options.action == Action::Part) return printPart(input.text, source, options, streams);
    // The fallback for every action not matched above; a new Action without its own test would be
    // solved as a plain problem.
    return solveProblem(std::move(input.text), source, options, streams);
}

}  // namespace

// Turns anything derived from std::exception into a message and kExitSoftware, so callers
// in-process get a status instead of the exception.
int run(const std::vector<std::string>& arguments, const Streams& streams) {
    try {
        return runOptions(arguments, streams);
    } catch (const std::exception& error) {
        printError(streams, std::string("tavi-solve: internal error: ") + error.what() + "\n");
        return kExitSoftware;
    }
}

}  // namespace tavi::cli

// tavi-solve: solves a Tavi problem file from the command line, through the same command
// logic as the workbench's solve and apply-consistency commands.

#include <unistd.h>

#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "cli/compare_output.h"
#include "cli/exit_codes.h"
#include "cli/input.h"
#include "cli/minizinc_conversion.h"
#include "cli/options.h"
#include "cli/output.h"
#include "cli/run.h"
#include "cli/stop_signals.h"


namespace {

using namespace tavi::cli;

int printOnStdout(const std::string& text) {
    const int error = writeWholeLines(STDOUT_FILENO, text, nullptr);
    if (error == 0) return kExitDone;
    printError(std::string("tavi-solve: cannot write standard output: ") + std::strerror(error) + "\n");
    return kExitOutputError;
}

int run(const std::vector<std::string>& arguments) {
    const ParsedOptions parsed = parseOptions(arguments);
    if (!parsed.ok) {
        printError("tavi-solve: " + parsed.error + "\n" + usageLine() +
                   "Try 'tavi-solve --help' for more information.\n");
        return kExitUsage;
    }
    const Options& options = parsed.options;
    if (options.action == Action::Help) return printOnStdout(usageText());
    if (options.action == Action::Version) return printOnStdout("tavi-solve " TAVI_VERSION "\n");

    const Input input = readProblemText(options.file, stopRequest());
    if (input.status == InputStatus::Stopped) return stoppedBySignal();
    if (input.status == InputStatus::Failed) {
        printError("tavi-solve: " + input.error + "\n");
        return kExitNoInput;
    }
    const std::string source = sourceName(options.file);
    if (options.action == Action::FromFlatZinc) return printFlatZincAsTavi(input.text, source);
    if (options.action == Action::ToMiniZinc) return printTaviAsMiniZinc(input.text, source);
    if (options.action == Action::Reduce) return reduceProblem(input.text, source, options);
    if (options.action == Action::Compare) return compareProblem(input.text, source, options);
    return solveProblem(input.text, source, options);
}

}  // namespace

int main(int argc, char** argv) {
    installStopHandlers();
    try {
        return run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& error) {
        printError(std::string("tavi-solve: internal error: ") + error.what() + "\n");
        return kExitSoftware;
    }
}

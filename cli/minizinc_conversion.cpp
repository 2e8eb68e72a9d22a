/*
 * Translates a model in one direction or the other and prints the result on standard output. Both
 * functions build the complete text before printText writes anything, so a model that is refused
 * leaves standard output empty; the refusal goes to the error stream with an exit status of its
 * own.
 */
#include "cli/minizinc_conversion.h"

#include <unistd.h>

#include <cstring>

#include "cli/exit_codes.h"
#include "cli/output.h"
#include "cli/run.h"
#include "cli/stop_signals.h"
#include "commands/problem_commands.h"
#include "commands/problem_reading.h"
#include "flatzinc/fzn_error.h"
#include "flatzinc/minizinc_export.h"
#include "flatzinc/tavi_model.h"
#include "model/csp.h"

namespace tavi::cli {
namespace {

// The result of flush decides the status, and error() then supplies the errno for the message.
int printText(const std::string& text, const Streams& streams) {
    LineWriter out(streams.out, &stopRequest());
    out.write(text);
    if (out.flush()) return kExitDone;
    printError(streams, std::string("tavi-solve: cannot write standard output: ") + std::strerror(out.error()) + "\n");
    return kExitOutputError;
}

}  // namespace

int printFlatZincAsTavi(const std::string& text, const std::string& source, const Streams& streams) {
    try {
        return printText(flatzinc::readFlatZinc(text).problemText(), streams);
    } catch (const flatzinc::FlatZincError& error) {
        printError(streams, "tavi-solve: " + source + ": " + error.what() + "\n");
        return kExitReadingError;
    }
}

int printTaviAsMiniZinc(const std::string& text, const std::string& source, const Streams& streams) {
    CSP problem;
    if (const std::optional<ReadingError> error = readProblemText(problem, text)) {
        // The caller passes no options to a conversion, so problemFailed gets default ones.
        Options options;
        return problemFailed(options, {true, error->message, kReadingErrorHeading + error->message, error->place}, source,
                             streams);
    }
    const flatzinc::MiniZincExport exported = flatzinc::exportToMiniZinc(problem);
    // An export without a model carries its reason in refusal, which is read in this case alone.
    if (!exported.model) {
        printError(streams, "tavi-solve: " + source + " cannot be exported to MiniZinc: " + exported.refusal + ".\n");
        return kExitSolvingError;
    }
    return printText(*exported.model, streams);
}

}  // namespace tavi::cli

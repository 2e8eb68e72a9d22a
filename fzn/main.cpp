// fzn-tavi: Tavi as a FlatZinc solver, for MiniZinc and its IDE.

#include <csignal>
#include <fstream>
#include <iostream>
#include <sstream>

#include "flatzinc/fzn_error.h"
#include "flatzinc/tavi_model.h"
#include "fzn/flatzinc_run.h"
#include "fzn/fzn_options.h"

namespace {

// At namespace scope because a signal handler gets no context argument, and atomic because the
// handler may interrupt any thread that uses it.
std::atomic<bool> stopRequested{false};

// Only stores to the flag: a signal handler may not write to streams or free memory, so the run
// itself ends the search and prints the status.
extern "C" void requestStop(int) { stopRequested.store(true); }

// Returns the exit code: 2 for a bad command line, 1 for an unreadable file, a refused model or a
// failed search, and 0 otherwise, also when the model is unsatisfiable or the run was stopped.
int run(const std::vector<std::string>& arguments) {
    using namespace tavi::fzn;
    const ParsedFznOptions parsed = parseFznOptions(arguments);
    if (!parsed.ok) {
        std::cerr << "fzn-tavi: " << parsed.error << "\nTry 'fzn-tavi --help' for more information.\n";
        return 2;
    }
    if (parsed.options.help) {
        std::cout << fznUsageText();
        return 0;
    }
    if (parsed.options.version) {
        std::cout << "fzn-tavi " TAVI_VERSION "\n";
        return 0;
    }
    std::ifstream file(parsed.options.file, std::ios::binary);
    if (!file) {
        std::cerr << "fzn-tavi: cannot read " << parsed.options.file << "\n";
        return 1;
    }
    std::ostringstream text;
    text << file.rdbuf();
    try {
        const flatzinc::TranslatedModel model = flatzinc::readFlatZinc(text.str());
        const RunReport report = runFlatZinc(model, parsed.options, std::cout, &stopRequested);
        if (report.end == RunEnd::Error) {
            std::cerr << "fzn-tavi: " << report.error << "\n";
            return 1;
        }
    } catch (const flatzinc::FlatZincError& error) {
        std::cerr << "fzn-tavi: " << parsed.options.file << ": " << error.what() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Installed before any reading, so an interrupt during the translation is kept in the flag for
    // the run.
    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    try {
        return run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& error) {
        std::cerr << "fzn-tavi: internal error: " << error.what() << "\n";
        return 1;
    }
}

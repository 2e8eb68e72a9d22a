// tavi-solve: solves a Tavi problem file from the command line, through the same command
// logic as the workbench's solve and apply-consistency commands.

#include <string>
#include <vector>

#include "cli/program.h"
#include "cli/stop_signals.h"

int main(int argc, char** argv) {
    tavi::cli::installStopHandlers();
    return tavi::cli::run(std::vector<std::string>(argv + 1, argv + argc), tavi::cli::Streams{});
}

#pragma once
// tavi-solve's whole work, from its arguments to its exit status, callable in-process. The
// program's main() wraps it and owns what belongs to a process: the stop signals' handlers.

#include <string>
#include <vector>

#include "cli/streams.h"

namespace tavi::cli {

// Runs tavi-solve with the arguments (program name excluded) on the streams and returns its
// exit status. Everything the user sees goes to streams.out and streams.err; standard input,
// for the file "-", is read from streams.in. Without the handlers, nothing here raises the
// stop request, so a run in-process goes to its end.
int run(const std::vector<std::string>& arguments, const Streams& streams);

}  // namespace tavi::cli

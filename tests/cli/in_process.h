#pragma once
// Runs tavi-solve's work in the test's own process, its streams in memory files: the same
// bytes and exit status as the program, without the cost of starting one.

#include <string>
#include <vector>

#include "child_process.h"

namespace tavi::clitest {

// Runs tavi-solve with the arguments (program name excluded) and input as its standard input.
// The result is always one that exited: in-process, no signal can end it.
ProcessResult runInProcess(const std::vector<std::string>& arguments, const std::string& input = {});

}  // namespace tavi::clitest

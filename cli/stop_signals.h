#pragma once
// SIGINT and SIGTERM ask tavi-solve to stop: the handlers only raise a flag, which the
// search polls and the input and output loops check, so the program ends at a clean point
// instead of dying half-way through a line.

#include <atomic>

namespace tavi::cli {

// Installs the handlers. System calls they interrupt fail with EINTR instead of restarting,
// so a blocked read or write notices the request. The handler is removed once it has run,
// so a second signal of the same kind ends the program the default way, whatever it is doing.
void installStopHandlers();

// Set by the first SIGINT or SIGTERM.
const std::atomic<bool>& stopRequest();

bool stopRequested();

// The number of the first stop signal received, 0 if none.
int stopSignal();

}  // namespace tavi::cli

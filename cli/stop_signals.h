#pragma once
// SIGINT and SIGTERM ask tavi-solve to stop: the first only raises a flag, which the search
// polls and the input and output loops check, so the program ends at a clean point instead
// of dying half-way through a line. A second one ends the program at once, through the same
// report and exit status.

#include <atomic>

namespace tavi::cli {

// Installs the handlers. System calls they interrupt fail with EINTR instead of restarting,
// so a blocked read or write notices the request. After the first stop signal a watchdog
// interrupts every blocked call at short intervals, so a call that was about to block when
// the signal came cannot hold the program either.
void installStopHandlers();

// Marks the calling thread, for the life of the object, as one that may block in a call a
// stop must interrupt (a write to a reader that stopped reading). A signal reaches only one
// thread of the process, and not necessarily the one blocked: the stop signal and the
// watchdog pass it on to every thread so marked.
class InterruptibleCall {
public:
    InterruptibleCall();
    ~InterruptibleCall();
    InterruptibleCall(const InterruptibleCall&) = delete;
    InterruptibleCall& operator=(const InterruptibleCall&) = delete;

private:
    int slot_;  // -1 when every slot was taken: the call then relies on the watchdog alone
};

// Set by the first SIGINT or SIGTERM.
const std::atomic<bool>& stopRequest();

bool stopRequested();

// The number of the first stop signal received, 0 if none.
int stopSignal();

// The report of the stop, "tavi-solve: stopped by SIGTERM\n" and the like.
const char* stopReport();

// Claims the writing of the report. False when a second signal has claimed it, and then the
// program ends from the handler; true exactly once.
bool claimStopReport();

}  // namespace tavi::cli

#include "cli/stop_signals.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>

#include "cli/exit_codes.h"

namespace tavi::cli {
namespace {

std::atomic<bool> gStopRequest{false};
std::atomic<int> gStopSignal{0};
std::atomic<bool> gReportClaimed{false};

timer_t gWatchdog{};
bool gWatchdogReady = false;  // written before the handlers are installed, read only by them

static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "the signal handler may only touch lock-free atomics");

// How often the watchdog interrupts, and how long the handler of a second signal waits for a
// standard error that does not take the report.
constexpr long kWatchdogNanoseconds = 20'000'000;
constexpr long kReportWaitNanoseconds = 100'000'000;

const char* reportOf(int signalNumber) {
    if (signalNumber == SIGINT) return "tavi-solve: stopped by SIGINT\n";
    if (signalNumber == SIGTERM) return "tavi-solve: stopped by SIGTERM\n";
    return "tavi-solve: stopped by a signal\n";
}

long long monotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

// Async-signal-safe: only write, clock_gettime and atomics.
void writeReportFromHandler() {
    const char* report = reportOf(gStopSignal.load());
    const std::size_t length = std::strlen(report);
    const long long deadline = monotonicNanoseconds() + kReportWaitNanoseconds;
    std::size_t done = 0;
    while (done < length) {
        const ssize_t count = ::write(STDERR_FILENO, report + done, length - done);
        if (count >= 0) {
            done += static_cast<std::size_t>(count);
        } else if (errno != EINTR || monotonicNanoseconds() >= deadline) {
            return;  // the watchdog interrupts a blocked write, so this ends
        }
    }
}

extern "C" void onWatchdog(int) {
    // Nothing to do: arriving is the point, it makes a blocked call return with EINTR.
}

extern "C" void onStopSignal(int signalNumber) {
    const int savedErrno = errno;
    int none = 0;
    if (gStopSignal.compare_exchange_strong(none, signalNumber)) {
        gStopRequest.store(true);
        if (gWatchdogReady) {
            itimerspec every{};
            every.it_value.tv_nsec = kWatchdogNanoseconds;
            every.it_interval.tv_nsec = kWatchdogNanoseconds;
            timer_settime(gWatchdog, 0, &every, nullptr);
        }
        errno = savedErrno;
        return;
    }
    // A second stop signal: the user (or a supervisor sending to the whole process group) will
    // not wait. The program is already reporting when the claim fails, and ends right after.
    if (!gReportClaimed.exchange(true)) {
        writeReportFromHandler();
        _exit(kExitSignalBase + gStopSignal.load());
    }
    errno = savedErrno;
}

}  // namespace

void installStopHandlers() {
    struct sigaction quiet {};
    quiet.sa_handler = onWatchdog;
    sigemptyset(&quiet.sa_mask);
    quiet.sa_flags = 0;  // no SA_RESTART: the interrupted call must return
    sigaction(SIGALRM, &quiet, nullptr);
    sigevent event{};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = SIGALRM;
    gWatchdogReady = timer_create(CLOCK_MONOTONIC, &event, &gWatchdog) == 0;

    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    sigaddset(&action.sa_mask, SIGINT);
    sigaddset(&action.sa_mask, SIGTERM);
    action.sa_flags = 0;  // no SA_RESTART: blocked calls must return; no SA_RESETHAND: a second
                          // signal must reach the handler too, not kill the program outright
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    signal(SIGXFSZ, SIG_IGN);  // past a file-size limit a write fails with EFBIG, reported as a full disk is
}

const std::atomic<bool>& stopRequest() { return gStopRequest; }

bool stopRequested() { return gStopRequest.load(); }

int stopSignal() { return gStopSignal.load(); }

const char* stopReport() { return reportOf(gStopSignal.load()); }

bool claimStopReport() { return !gReportClaimed.exchange(true); }

}  // namespace tavi::cli

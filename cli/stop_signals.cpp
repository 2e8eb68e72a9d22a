#include "cli/stop_signals.h"

#include <sys/syscall.h>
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

// The threads inside an InterruptibleCall, by their kernel thread id; 0 marks a free slot.
// More threads than slots never write at once here: the search's threads hand the solutions
// on one at a time, and the progress line is one more.
constexpr int kInterruptibleSlots = 64;
std::atomic<pid_t> gInterruptible[kInterruptibleSlots]{};

static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free &&
                  std::atomic<pid_t>::is_always_lock_free,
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

pid_t thisThread() {
    thread_local const pid_t id = static_cast<pid_t>(::syscall(SYS_gettid));
    return id;
}

// Async-signal-safe: passes the interruption on to every marked thread but the current one,
// which the signal being handled interrupts already. A thread that has just left its mark
// gets at most an interruption it does not need; every call of this program retries one.
void interruptMarkedThreads() {
    const pid_t self = static_cast<pid_t>(::syscall(SYS_gettid));
    const pid_t process = ::getpid();
    for (const std::atomic<pid_t>& slot : gInterruptible) {
        const pid_t thread = slot.load();
        if (thread != 0 && thread != self) ::syscall(SYS_tgkill, process, thread, SIGALRM);
    }
}

extern "C" void onWatchdog(int, siginfo_t* info, void*) {
    // Arriving is the point: it makes a blocked call return with EINTR. Only the timer's own
    // signal is passed on; a passed-on one would otherwise echo between the threads.
    const int savedErrno = errno;
    if (info != nullptr && info->si_code == SI_TIMER) interruptMarkedThreads();
    errno = savedErrno;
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
        interruptMarkedThreads();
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
    quiet.sa_sigaction = onWatchdog;
    sigemptyset(&quiet.sa_mask);
    quiet.sa_flags = SA_SIGINFO;  // no SA_RESTART: the interrupted call must return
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

InterruptibleCall::InterruptibleCall() : slot_(-1) {
    const pid_t self = thisThread();
    for (int slot = 0; slot < kInterruptibleSlots; ++slot) {
        pid_t free = 0;
        if (gInterruptible[slot].compare_exchange_strong(free, self)) {
            slot_ = slot;
            return;
        }
    }
}

InterruptibleCall::~InterruptibleCall() {
    if (slot_ >= 0) gInterruptible[slot_].store(0);
}

const std::atomic<bool>& stopRequest() { return gStopRequest; }

bool stopRequested() { return gStopRequest.load(); }

int stopSignal() { return gStopSignal.load(); }

const char* stopReport() { return reportOf(gStopSignal.load()); }

bool claimStopReport() { return !gReportClaimed.exchange(true); }

}  // namespace tavi::cli

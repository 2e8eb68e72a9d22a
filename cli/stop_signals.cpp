#include "cli/stop_signals.h"

#include <csignal>

namespace tavi::cli {
namespace {

std::atomic<bool> gStopRequest{false};
std::atomic<int> gStopSignal{0};

static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "the signal handler may only touch lock-free atomics");

extern "C" void onStopSignal(int signalNumber) {
    int none = 0;
    gStopSignal.compare_exchange_strong(none, signalNumber);
    gStopRequest.store(true);
}

}  // namespace

void installStopHandlers() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    sigaddset(&action.sa_mask, SIGINT);
    sigaddset(&action.sa_mask, SIGTERM);
    action.sa_flags = SA_RESETHAND;  // and no SA_RESTART: blocked calls must return
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

const std::atomic<bool>& stopRequest() { return gStopRequest; }

bool stopRequested() { return gStopRequest.load(); }

int stopSignal() { return gStopSignal.load(); }

}  // namespace tavi::cli

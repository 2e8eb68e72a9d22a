/*
 * Redraws a line of search progress on a terminal from a thread of its own. The thread sleeps on
 * wake_ and writes at each timeout; finish() sets finished_ under the mutex, wakes and joins it,
 * then erases the line.
 */
#include "cli/progress_line.h"

#include <unistd.h>

#include <cstdio>

#include "cli/output.h"

namespace tavi::cli {
namespace {

constexpr auto kRedrawInterval = std::chrono::milliseconds(500);
constexpr const char* kEraseLine = "\r\033[K";

// 1234567 as "1,234,567": long counts are read at a glance.
std::string grouped(std::uint64_t value) {
    std::string digits = std::to_string(value);
    // Works from the right so earlier positions stay valid: 1234567 gets a comma at 4, then at 1,
    // and stops when at is 1.
    for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
    return digits;
}

}  // namespace

std::string progressText(const SearchProgress& progress) {
    const SearchStatistics counts = progress.statistics();
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f s",
                  static_cast<double>(progress.elapsedMicroseconds.load(std::memory_order_relaxed)) / 1e6);
    return std::string(seconds) + "  nodes " + grouped(counts.nodes) + "  failures " + grouped(counts.failures) +
           "  solutions " + grouped(progress.solutions.load(std::memory_order_relaxed));
}

ProgressLine::ProgressLine(const SearchProgress& progress, bool enabled, int errDescriptor,
                           const std::atomic<bool>* stop)
    : progress_(progress), err_(errDescriptor), stop_(stop) {
    // Without a terminal no thread starts, and finish() then has nothing to do.
    if (enabled && ::isatty(err_) == 1) thread_ = std::thread([this] { run(); });
}

ProgressLine::~ProgressLine() { finish(); }

void ProgressLine::finish() {
    // Also makes a second call harmless, as when the destructor follows an explicit finish().
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        finished_ = true;
    }
    wake_.notify_all();
    thread_.join();
    // Erased only after the join, so no late redraw can bring the line back.
    writeMessage(err_, kEraseLine, stop_);
}

void ProgressLine::run() {
    std::unique_lock lock(mutex_);
    // Waits before the first draw, so a run shorter than the interval shows nothing. A finish()
    // during the unlocked write is not missed, since the predicate is tested again before
    // sleeping.
    while (!wake_.wait_for(lock, kRedrawInterval, [this] { return finished_; })) {
        // Written unlocked: finish() must not wait for a terminal that holds the write.
        const std::string line = kEraseLine + progressText(progress_);
        lock.unlock();
        writeMessage(err_, line, stop_);
        lock.lock();
    }
}

}  // namespace tavi::cli

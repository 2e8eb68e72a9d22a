#pragma once
// The status line of --progress: while a search runs, one line on standard error, rewritten in
// place about twice a second, and erased when the search ends. Only on a terminal.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "search/search_control.h"

namespace tavi::cli {

// "2.5 s  nodes 123,456  failures 789  solutions 12"
std::string progressText(const SearchProgress& progress);

class ProgressLine {
public:
    // Starts redrawing on errDescriptor, standard error, when enabled and it is a terminal;
    // otherwise does nothing. Once stop is set, a terminal that does not take the line (its
    // output suspended) makes it dropped, so that the stop is not held up.
    ProgressLine(const SearchProgress& progress, bool enabled, int errDescriptor, const std::atomic<bool>* stop);
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;
    ~ProgressLine();  // same as finish

    // Stops redrawing and erases the line, before anything else is written to standard error.
    void finish();

private:
    void run();

    const SearchProgress& progress_;
    int err_;
    const std::atomic<bool>* stop_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool finished_ = false;
    std::thread thread_;
};

}  // namespace tavi::cli

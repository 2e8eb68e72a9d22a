#pragma once
// Shared pieces of the fuzz targets: reading the input, failing loudly, keeping runs short.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <string>
#include <thread>

#include "model/csp.h"
#include "model/csp_exception.h"

namespace fuzz {

inline std::string textOf(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// A broken property: say which, show the text involved, and abort so libFuzzer keeps the input.
[[noreturn]] inline void fail(const std::string& property, const std::string& detail = {}) {
    std::fprintf(stderr, "\n*** %s\n%s\n", property.c_str(), detail.c_str());
    std::abort();
}

// Reads text into problem; false when it does not read. A reading failure must be a
// ParserException with a message: anything else escaping the reader is a fault.
inline bool readsInto(CSP& problem, const std::string& text) {
    try {
        problem.parse(text);
        return true;
    } catch (const ParserException& e) {
        if (e.message().empty()) fail("reading failed with an empty message", text);
        // The place the editor marks and tavi-solve names must lie inside the text read.
        if (!e.span() || e.span()->offset + e.span()->length > text.size()) {
            fail("reading failed without a place inside the text", text);
        }
        return false;
    } catch (const std::exception& e) {
        fail(std::string("reading failed with something other than a ParserException: ") + e.what(), text);
    }
}

// Domain sizes, arities and products, so a target can refuse problems whose enumeration
// would make one run slow. Products are computed in 64 bits and stop growing past the cap.
inline std::int64_t cappedProduct(std::int64_t product, std::int64_t factor, std::int64_t cap) {
    if (factor == 0) return 0;
    return product > cap / factor ? cap + 1 : product * factor;
}

// Raises a stop flag when one run lasts longer than its budget. The propagation algorithms and
// the searches poll the flag, so a run that the input caps did not keep short still ends, and
// libFuzzer never sees a hang. One thread serves every run of the process.
class Watchdog {
public:
    explicit Watchdog(std::chrono::milliseconds budget) : budget_(budget), thread_([this] { watch(); }) {}
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;
    ~Watchdog() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            quitting_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }

    void arm(std::atomic<bool>& flag) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            flag_ = &flag;
            deadline_ = std::chrono::steady_clock::now() + budget_;
        }
        wake_.notify_one();
    }

    void disarm() {
        std::lock_guard<std::mutex> lock(mutex_);
        flag_ = nullptr;
    }

private:
    void watch() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!quitting_) {
            if (flag_ == nullptr) {
                wake_.wait(lock);
            } else if (wake_.wait_until(lock, deadline_) == std::cv_status::timeout && flag_ != nullptr &&
                       std::chrono::steady_clock::now() >= deadline_) {
                flag_->store(true);
                flag_ = nullptr;
            }
        }
    }

    const std::chrono::milliseconds budget_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::atomic<bool>* flag_ = nullptr;
    std::chrono::steady_clock::time_point deadline_;
    bool quitting_ = false;
    std::thread thread_;  // last: starts once the fields it reads exist
};

// Arms the watchdog for one scope.
class Armed {
public:
    Armed(Watchdog& watchdog, std::atomic<bool>& flag) : watchdog_(watchdog) { watchdog_.arm(flag); }
    Armed(const Armed&) = delete;
    Armed& operator=(const Armed&) = delete;
    ~Armed() { watchdog_.disarm(); }

private:
    Watchdog& watchdog_;
};

}  // namespace fuzz

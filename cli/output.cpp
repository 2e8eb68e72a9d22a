#include "cli/output.h"

#include <unistd.h>

#include <cerrno>

namespace tavi::cli {

namespace {

using Clock = std::chrono::steady_clock;

// Writes data[done, end) until it is all written or a write is interrupted, so that the
// caller can look at the stop request again. Returns 0, or the errno of a failed write.
int writeUntilInterrupted(int descriptor, std::string_view data, std::size_t& done, std::size_t end) {
    while (done < end) {
        const ssize_t count = ::write(descriptor, data.data() + done, end - done);
        if (count < 0) return errno == EINTR ? 0 : errno;
        done += static_cast<std::size_t>(count);
    }
    return 0;
}

// Writes data[done, end), giving up silently at the deadline. A blocked write returns when
// a signal interrupts it (after a stop, the watchdog of the stop handlers sees to that).
int writeBefore(int descriptor, std::string_view data, std::size_t& done, std::size_t end,
                Clock::time_point deadline) {
    while (done < end && Clock::now() < deadline) {
        if (const int error = writeUntilInterrupted(descriptor, data, done, end)) return error;
    }
    return 0;
}

// The moment, counted from the first write after a stop, past which output no longer waits
// for a reader: one grace for the whole run, however many writes follow.
Clock::time_point stopDeadline() {
    static const Clock::time_point deadline = Clock::now() + kStopGrace;
    return deadline;
}

}  // namespace

int writeWholeLines(int descriptor, std::string_view data, const std::atomic<bool>* stop) {
    std::size_t done = 0;
    while (done < data.size()) {
        if (stop != nullptr && stop->load()) {
            // What was found still goes out as long as a reader takes it within the grace; then
            // the line in progress is finished if the reader takes it soon, and the rest dropped.
            if (const int error = writeBefore(descriptor, data, done, data.size(), stopDeadline())) return error;
            if (done == data.size() || done == 0 || data[done - 1] == '\n') return 0;
            const std::size_t lineFeed = data.find('\n', done);
            const std::size_t end = lineFeed == std::string_view::npos ? data.size() : lineFeed + 1;
            return writeBefore(descriptor, data, done, end, Clock::now() + kStopGrace);
        }
        if (const int error = writeUntilInterrupted(descriptor, data, done, data.size())) return error;
    }
    return 0;
}

int writeMessage(int descriptor, std::string_view text, const std::atomic<bool>* stop) {
    std::size_t done = 0;
    while (done < text.size()) {
        if (stop != nullptr && stop->load()) {
            return writeBefore(descriptor, text, done, text.size(), Clock::now() + kStopGrace);
        }
        if (const int error = writeUntilInterrupted(descriptor, text, done, text.size())) return error;
    }
    return 0;
}

bool LineWriter::writeLine(std::string_view text) {
    if (error_ != 0) return false;
    buffer_.append(text);
    buffer_.push_back('\n');
    return flushIfFull();
}

bool LineWriter::write(std::string_view text) {
    if (error_ != 0) return false;
    buffer_.append(text);
    return flushIfFull();
}

bool LineWriter::flushIfFull() { return buffer_.size() < kBlockSize || flush(); }

bool LineWriter::flush() {
    if (error_ == 0 && !buffer_.empty()) error_ = writeWholeLines(descriptor_, buffer_, stop_);
    buffer_.clear();
    return error_ == 0;
}

}  // namespace tavi::cli

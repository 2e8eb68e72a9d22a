#include "cli/output.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "cli/stop_signals.h"

namespace tavi::cli {

namespace {

using Clock = std::chrono::steady_clock;

// The largest write a pipe takes whole or not at all.
constexpr std::size_t kAtomicWrite = PIPE_BUF;

// Writes data[done, end) until it is all written or a write is interrupted, so that the
// caller can look at the stop request again. Returns 0, or the errno of a failed write.
int writeUntilInterrupted(int descriptor, std::string_view data, std::size_t& done, std::size_t end) {
    const InterruptibleCall interruptible;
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

enum class Descriptor { RegularFile, Pipe, Other };

Descriptor kindOf(int descriptor) {
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) return Descriptor::Other;
    if (S_ISREG(status.st_mode)) return Descriptor::RegularFile;
    return S_ISFIFO(status.st_mode) ? Descriptor::Pipe : Descriptor::Other;
}

// The bytes a pipe surely takes now without waiting: a write that fits goes in whole before
// the reader sees any of it, so it may be longer than kAtomicWrite. Only an empty pipe tells:
// it keeps its bytes in pages, and a piece that did not fit the last page's room took a page
// of its own, so the unread bytes do not say how many pages are taken. The reader only makes
// room, so the figure stays true until this thread writes.
std::size_t pipeRoom(int descriptor) {
    static const long page = ::sysconf(_SC_PAGESIZE);
    const int capacity = ::fcntl(descriptor, F_GETPIPE_SZ);
    int unread = 0;
    if (capacity <= 0 || page <= 0 || ::ioctl(descriptor, FIONREAD, &unread) != 0 || unread != 0) return 0;
    const long room = static_cast<long>(capacity) - page;
    return room > 0 ? static_cast<std::size_t>(room) : 0;
}

// Where the next write from done ends: after the last line that ends within the longer of
// kAtomicWrite and room bytes, or after the line under way when even that one is longer.
std::size_t pieceEnd(std::string_view data, std::size_t done, bool whole, std::size_t room = 0) {
    const std::size_t limit = std::min(data.size(), done + std::max(kAtomicWrite, room));
    if (whole || limit == data.size()) return whole ? data.size() : limit;
    const std::size_t lastLineFeed = data.rfind('\n', limit - 1);
    if (lastLineFeed != std::string_view::npos && lastLineFeed >= done) return lastLineFeed + 1;
    const std::size_t lineFeed = data.find('\n', limit);
    return lineFeed == std::string_view::npos ? data.size() : lineFeed + 1;
}

}  // namespace

int writeWholeLines(int descriptor, std::string_view data, const std::atomic<bool>* stop, std::size_t* written) {
    const Descriptor kind = kindOf(descriptor);
    const bool whole = kind == Descriptor::RegularFile;
    std::size_t done = 0;
    int error = 0;
    while (done < data.size() && error == 0) {
        if (stop != nullptr && stop->load()) {
            // What was found still goes out as long as a reader takes it within the grace; then
            // the line in progress is finished if the reader takes it soon, and the rest dropped.
            while (done < data.size() && error == 0 && Clock::now() < stopDeadline()) {
                error = writeBefore(descriptor, data, done, pieceEnd(data, done, whole), stopDeadline());
            }
            if (error == 0 && done > 0 && done < data.size() && data[done - 1] != '\n') {
                const std::size_t lineFeed = data.find('\n', done);
                const std::size_t end = lineFeed == std::string_view::npos ? data.size() : lineFeed + 1;
                error = writeBefore(descriptor, data, done, end, Clock::now() + kStopGrace);
            }
            break;
        }
        const std::size_t room = kind == Descriptor::Pipe ? pipeRoom(descriptor) : 0;
        error = writeUntilInterrupted(descriptor, data, done, pieceEnd(data, done, whole, room));
    }
    if (written != nullptr) *written = done;
    return error;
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

std::int64_t countLineFeeds(std::string_view text) {
    // memchr leaps over the long stretches between line feeds; a byte-by-byte count cost more
    // than formatting the solutions.
    std::int64_t count = 0;
    const char* at = text.data();
    const char* const end = at + text.size();
    while (at != end) {
        const void* found = std::memchr(at, '\n', static_cast<std::size_t>(end - at));
        if (found == nullptr) break;
        ++count;
        at = static_cast<const char*>(found) + 1;
    }
    return count;
}

void growPipe(int descriptor) {
    if (kindOf(descriptor) != Descriptor::Pipe) return;
    int largest = 0;
    if (std::FILE* limit = std::fopen("/proc/sys/fs/pipe-max-size", "r")) {
        if (std::fscanf(limit, "%d", &largest) != 1) largest = 0;
        std::fclose(limit);
    }
    // Refused beyond the user's share of pipe memory: the pipe then keeps its size.
    if (largest > ::fcntl(descriptor, F_GETPIPE_SZ)) ::fcntl(descriptor, F_SETPIPE_SZ, largest);
}

LineWriter::LineWriter(int descriptor, const std::atomic<bool>* stop) : descriptor_(descriptor), stop_(stop) {
    growPipe(descriptor);
}

char* LineWriter::room(std::size_t count) {
    // Grown only when a line does not fit: the block is written once it is full, so its size
    // settles at once.
    if (buffer_.size() - used_ < count) buffer_.resize(std::max(used_ + count, kBlockSize + count));
    return buffer_.data() + used_;
}

bool LineWriter::writeLine(std::string_view text) {
    if (error_ != 0) return false;
    if (dropping_) return true;
    char* const end = std::copy(text.begin(), text.end(), room(text.size() + 1));
    *end = '\n';
    used_ += text.size() + 1;
    pendingLines_ += countLineFeeds(text) + 1;
    return flushIfFull();
}

bool LineWriter::write(std::string_view text) {
    if (error_ != 0) return false;
    if (dropping_) return true;
    std::copy(text.begin(), text.end(), room(text.size()));
    used_ += text.size();
    pendingLines_ += countLineFeeds(text);
    return flushIfFull();
}

bool LineWriter::writeLines(std::string_view text, std::int64_t lines) {
    if (error_ != 0) return false;
    if (dropping_) return true;
    std::copy(text.begin(), text.end(), room(text.size()));
    used_ += text.size();
    pendingLines_ += lines;
    return flushIfFull();
}

bool LineWriter::flushIfFull() { return used_ < kBlockSize || flush(); }

bool LineWriter::flush() {
    if (error_ == 0 && !dropping_ && used_ != 0) {
        const std::string_view block(buffer_.data(), used_);
        std::size_t written = 0;
        error_ = writeWholeLines(descriptor_, block, stop_, &written);
        linesWritten_ += written == block.size() ? pendingLines_ : countLineFeeds(block.substr(0, written));
        dropping_ = error_ == 0 && written < block.size();
    }
    used_ = 0;
    pendingLines_ = 0;
    return error_ == 0;
}

}  // namespace tavi::cli

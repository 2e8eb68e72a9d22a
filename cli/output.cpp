#include "cli/output.h"

#include <unistd.h>

#include <cerrno>

namespace tavi::cli {

int writeWholeLines(int descriptor, std::string_view data, const std::atomic<bool>* stop) {
    std::size_t end = data.size();
    std::size_t done = 0;
    bool stopping = false;
    while (done < end) {
        if (!stopping && stop != nullptr && stop->load()) {
            stopping = true;
            // Finish the line in progress, if any, and drop the rest.
            if (done > 0 && data[done - 1] != '\n') {
                const std::size_t lineFeed = data.find('\n', done);
                end = lineFeed == std::string_view::npos ? data.size() : lineFeed + 1;
            } else {
                end = done;
            }
            continue;
        }
        const ssize_t count = ::write(descriptor, data.data() + done, end - done);
        if (count < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        done += static_cast<std::size_t>(count);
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

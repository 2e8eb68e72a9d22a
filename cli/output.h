#pragma once
// Buffered, signal-aware writing of whole lines to a file descriptor.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tavi::cli {

// How long output that has been asked to stop may still wait for a reader: a stop must not
// hang on a pipe nobody drains.
inline constexpr std::chrono::milliseconds kStopGrace{100};

// Writes all of data to descriptor, retrying short and interrupted writes. Unless descriptor
// is a regular file, each write hands it whole lines of at most PIPE_BUF bytes, which a pipe
// takes whole or not at all, or of up to nearly its size into an empty pipe: wherever
// its reader pauses, the pipe holds whole lines (a line longer than that goes in one write of
// its own). When stop is given and becomes set, writing
// goes on while the descriptor takes the data within kStopGrace of the first write after the
// stop (one grace for the whole run), so that what was found still reaches a reader who keeps
// reading; then a line in progress (only a long line, or a terminal, leaves one) is finished if
// the descriptor takes it within a further kStopGrace, and what follows is dropped. Returns 0,
// or the errno of a failed write; written, when given, receives how many bytes went out.
int writeWholeLines(int descriptor, std::string_view data, const std::atomic<bool>* stop,
                    std::size_t* written = nullptr);

// Grows a pipe to the largest size the system grants; anything else is left as it is.
void growPipe(int descriptor);

// Writes all of a message, retrying short and interrupted writes; once stop is set, a
// descriptor that does not take it within kStopGrace makes it dropped instead. Returns 0, or
// the errno of a failed write.
int writeMessage(int descriptor, std::string_view text, const std::atomic<bool>* stop);

// Collects lines and writes them in large blocks: printing thousands of solutions costs a
// few system calls, not one per line.
class LineWriter {
public:
    // A pipe is grown to the largest size the system allows: its reader and the writer then
    // take turns a few times a second, not thousands.
    LineWriter(int descriptor, const std::atomic<bool>* stop);
    LineWriter(const LineWriter&) = delete;
    LineWriter& operator=(const LineWriter&) = delete;

    // Appends text and a line feed. Returns false once a write has failed.
    bool writeLine(std::string_view text);
    // Appends a line that write(char* start) puts in place, at most longest bytes and no line
    // feed, returning where it ends, and a line feed: a line formatted straight into the block,
    // not copied.
    template <class Write>
    bool writeLineInPlace(std::size_t longest, Write&& write);
    // Appends a piece of a line that write(char* start) puts in place, at most longest bytes
    // and no line feed: a line too long to be held whole is written piece by piece, each block
    // going out once it is full, and ended by writeLine("").
    template <class Write>
    bool writePieceInPlace(std::size_t longest, Write&& write);
    // Appends text whose lines are already ended.
    bool write(std::string_view text);
    // The same, for text that holds exactly lines line feeds: none need be looked for.
    bool writeLines(std::string_view text, std::int64_t lines);
    // Writes what is collected. Returns false once a write has failed.
    bool flush();

    // The errno of the first failed write, 0 if none.
    int error() const { return error_; }
    // After a stop, the descriptor did not take the output in time: the rest is dropped, and
    // what is appended from now on is dropped at once.
    bool dropping() const { return dropping_; }
    // The whole lines that have gone out so far.
    std::int64_t linesWritten() const { return linesWritten_; }

private:
    static constexpr std::size_t kBlockSize = 1 << 16;

    // Room for count more bytes after the collected ones.
    char* room(std::size_t count);
    bool flushIfFull();

    int descriptor_;
    const std::atomic<bool>* stop_;
    std::string buffer_;      // the block, of which the first used_ bytes are collected
    std::size_t used_ = 0;
    std::int64_t pendingLines_ = 0;  // the line feeds among the collected bytes
    int error_ = 0;
    bool dropping_ = false;
    std::int64_t linesWritten_ = 0;
};

// The line feeds in text.
std::int64_t countLineFeeds(std::string_view text);

template <class Write>
bool LineWriter::writeLineInPlace(std::size_t longest, Write&& write) {
    if (error_ != 0) return false;
    if (dropping_) return true;
    char* const start = room(longest + 1);
    char* end = write(start);
    ++pendingLines_;
    *end++ = '\n';
    used_ = static_cast<std::size_t>(end - buffer_.data());
    return flushIfFull();
}

template <class Write>
bool LineWriter::writePieceInPlace(std::size_t longest, Write&& write) {
    if (error_ != 0) return false;
    if (dropping_) return true;
    char* const end = write(room(longest));
    used_ = static_cast<std::size_t>(end - buffer_.data());
    return flushIfFull();
}

}  // namespace tavi::cli

/*
 * Loads the problem text into memory with plain system calls, so that a signal can interrupt a
 * wait and the stop flag is looked at between steps. readInput opens the path or borrows the given
 * descriptor, puts it under InputDescriptor so that later returns close what was opened, turns
 * directories away and then reads chunk by chunk. The outcome travels in the status of Input; text
 * gathered before a failure or a stop is dropped.
 */
#include "cli/input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace tavi::cli {
namespace {

// Closes the descriptor it opened; standard input is borrowed and left open.
class InputDescriptor {
public:
    InputDescriptor(int descriptor, bool owned) : descriptor_(descriptor), owned_(owned) {}
    InputDescriptor(const InputDescriptor&) = delete;
    InputDescriptor& operator=(const InputDescriptor&) = delete;
    ~InputDescriptor() {
        if (owned_ && descriptor_ >= 0) ::close(descriptor_);
    }
    int get() const { return descriptor_; }

private:
    int descriptor_;
    bool owned_;
};

Input failed(const std::string& name, int error) {
    Input input;
    input.status = InputStatus::Failed;
    input.error = "cannot read " + name + ": " + std::strerror(error);
    return input;
}

Input stopped() {
    Input input;
    input.status = InputStatus::Stopped;
    return input;
}

}  // namespace

Input readInput(const std::string& path, int stdinDescriptor, const std::atomic<bool>& stop) {
    const bool fromStdin = path == "-";
    const std::string name = fromStdin ? std::string("standard input") : "'" + path + "'";

    int descriptor = stdinDescriptor;
    if (!fromStdin) {
        // Opening a FIFO blocks until a writer appears; a signal must still get through.
        while ((descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC)) < 0) {
            // errno is passed by value before the message is built, since building a string may
            // change it.
            if (errno != EINTR) return failed(name, errno);
            if (stop.load()) return stopped();
        }
    }
    InputDescriptor input(descriptor, !fromStdin);

    struct stat status {};
    if (::fstat(input.get(), &status) != 0) return failed(name, errno);
    if (S_ISDIR(status.st_mode)) return failed(name, EISDIR);

    Input result;
    // A file's size is known: one allocation of it, not a doubling string's twice as much.
    if (S_ISREG(status.st_mode) && status.st_size > 0) result.text.reserve(static_cast<std::size_t>(status.st_size));
    std::array<char, 1 << 16> chunk{};
    for (;;) {
        if (stop.load()) return stopped();
        const ssize_t count = ::read(input.get(), chunk.data(), chunk.size());
        if (count < 0) {
            // Going round again passes the stop test at the top of the loop, so an interrupted
            // read ends there if the signal asked for a stop.
            if (errno == EINTR) continue;
            return failed(name, errno);
        }
        if (count == 0) break;
        // The search covers count bytes, not the whole array: what lies beyond may be left from an
        // earlier, longer chunk.
        const auto* zero = static_cast<const char*>(std::memchr(chunk.data(), '\0', count));
        if (zero != nullptr) {
            result.text.append(chunk.data(), static_cast<std::size_t>(zero - chunk.data()));
            break;
        }
        result.text.append(chunk.data(), static_cast<std::size_t>(count));
    }
    return result;
}

}  // namespace tavi::cli

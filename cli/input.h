#pragma once
// Reads the problem text from a file or from standard input.

#include <atomic>
#include <string>

namespace tavi::cli {

enum class InputStatus {
    Read,     // text holds the input up to its first zero byte
    Failed,   // error names the input and the system's reason
    Stopped,  // a stop request arrived while reading
};

struct Input {
    InputStatus status = InputStatus::Read;
    std::string text;
    std::string error;  // one line without its line feed
};

// Reads path ("-" for standard input, read from stdinDescriptor) as bytes, up to the first zero
// byte; nothing after it is read. An open or read that a signal interrupts is retried unless
// stop is set.
Input readInput(const std::string& path, int stdinDescriptor, const std::atomic<bool>& stop);

}  // namespace tavi::cli

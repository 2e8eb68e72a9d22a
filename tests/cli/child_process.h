#pragma once
// Runs tavi-solve as a child process with piped standard streams.

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace tavi::clitest {

struct ProcessResult {
    bool exited = false;  // ended by exit(); otherwise killed by termSignal
    int exitCode = -1;
    int termSignal = 0;
    bool timedOut = false;  // killed by the harness after the timeout
    std::string out;
    std::string err;
};

enum class StdinMode {
    Data,      // the given bytes, then end of file
    HeldOpen,  // a pipe that is never written and stays open until finish() returns
};

enum class StderrMode {
    Own,               // a pipe of its own
    SharedWithStdout,  // the standard output pipe, as with 2>&1
    Terminal,          // a pseudo-terminal, whose output can be suspended as Ctrl+S does
};

class ChildProcess {
public:
    // Starts tavi-solve with the arguments (program name excluded).
    explicit ChildProcess(const std::vector<std::string>& arguments, StdinMode mode = StdinMode::Data,
                          std::string input = {}, StderrMode errors = StderrMode::Own);
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();  // kills and reaps a child still running

    pid_t pid() const { return pid_; }

    // Waits until the child has installed a handler for signalNumber (read from /proc).
    bool waitUntilCatching(int signalNumber, std::chrono::milliseconds timeout) const;

    // Waits until a thread of the child is blocked in a write to descriptor (read from /proc),
    // and gives its thread id, which is pid() for the main thread; 0 at the timeout.
    pid_t waitUntilBlockedWriting(int descriptor, std::chrono::milliseconds timeout) const;

    // With StderrMode::Terminal: suspends the terminal's output, as Ctrl+S does, so that the
    // child's next write to standard error blocks until the harness reads no more.
    void suspendTerminalOutput() const;

    // Waits until at least byteCount bytes of standard output wait unread in the pipe.
    bool waitForUnreadOutput(int byteCount, std::chrono::milliseconds timeout) const;

    void signal(int signalNumber) const;

    // How many bytes the standard output pipe holds before a write blocks.
    int stdoutCapacity() const;

    // Waits until standard output is as full as the child can make it, so that its next write
    // blocks: within PIPE_BUF bytes of the capacity (tavi-solve writes a pipe in pieces of whole
    // lines of at most that size, and a piece that does not fit waits whole), or short of it with
    // a write blocked and nothing added for a while.
    bool waitUntilStdoutFull(std::chrono::milliseconds timeout) const;

    // Waits for the child to end while nobody reads its standard output, as behind a reader
    // that sleeps; its standard error is collected meanwhile. False when it is still running
    // at the timeout. finish() then collects the rest.
    bool waitForExitWithoutReading(std::chrono::milliseconds timeout);

    // Feeds the input, collects both outputs to their end and reaps the child. After the
    // timeout the child is killed and the result is marked timedOut.
    ProcessResult finish(std::chrono::milliseconds timeout = std::chrono::seconds(120));

private:
    pid_t pid_ = -1;
    int stdin_ = -1;
    int stdout_ = -1;
    int stderr_ = -1;
    std::string input_;
    bool heldOpen_ = false;
    bool terminal_ = false;  // standard error is a pseudo-terminal, stderr_ the harness's end
    bool reaped_ = false;
    int status_ = 0;  // of waitpid, once reaped
    std::string earlyErr_;
};

// Runs tavi-solve to its end.
ProcessResult runTaviSolve(const std::vector<std::string>& arguments, const std::string& input = {});

// A file in a fresh private directory, removed with the object.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& content);
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile();
    const std::string& path() const { return path_; }
    const std::string& directory() const { return directory_; }

private:
    std::string directory_;
    std::string path_;
};

std::string readFile(const std::string& path);

}  // namespace tavi::clitest

/*
 * Spawns tavi-solve with its standard streams tied to pipes or a pseudo-terminal, lets a caller
 * watch and signal it while it runs, and gathers its output and exit status. The waits poll /proc,
 * the pipe or waitpid against a deadline and take nothing from standard output, so the child can
 * be kept blocked on purpose. Control normally goes from the constructor through waits and signals
 * to finish(), which drains the streams and reaps the child. The descriptors, with -1 meaning
 * closed, and the reaped flag are the state these steps share.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace tavi::clitest {
namespace {

using Clock = std::chrono::steady_clock;

// The message is built from errno, so the tested call has to be the last one that could set it.
void check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

std::array<int, 2> makePipe() {
    std::array<int, 2> ends{};
    check(::pipe2(ends.data(), O_CLOEXEC) == 0, "pipe2");
    return ends;
}

// Resetting the caller's variable to -1 makes a second close do nothing and lets the loops test
// for a stream that is still open.
void closeDescriptor(int& descriptor) {
    if (descriptor >= 0) ::close(descriptor);
    descriptor = -1;
}

// A pseudo-terminal whose output stops at Ctrl+S: [0] the harness's end, [1] the child's.
std::array<int, 2> makeTerminal() {
    const int harness = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    // The child's end can be opened only after grantpt and unlockpt have succeeded on the
    // harness's end.
    check(harness >= 0 && ::grantpt(harness) == 0 && ::unlockpt(harness) == 0, "posix_openpt");
    std::array<char, 128> name{};
    check(::ptsname_r(harness, name.data(), name.size()) == 0, "ptsname_r");
    const int child = ::open(name.data(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    check(child >= 0, "open pseudo-terminal");
    termios settings{};
    check(::tcgetattr(child, &settings) == 0, "tcgetattr");
    // IXON makes the terminal act on the stop character itself rather than pass it on as input,
    // which suspendTerminalOutput() relies on.
    settings.c_iflag |= IXON;
    check(::tcsetattr(child, TCSANOW, &settings) == 0, "tcsetattr");
    return {harness, child};
}

// The harness writes to a child that may exit without reading everything it was given.
const bool kSigpipeIgnored = [] {
    // A write to a child that has gone then fails with EPIPE, which finish() takes as the end of
    // feeding; the default action would kill the harness.
    std::signal(SIGPIPE, SIG_IGN);
    return true;
}();

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& arguments, StdinMode mode, std::string input,
                           StderrMode errors)
    : input_(std::move(input)) {
    (void)kSigpipeIgnored;
    std::array<int, 2> in = makePipe();
    std::array<int, 2> out = makePipe();
    std::array<int, 2> err = errors == StderrMode::Terminal ? makeTerminal() : makePipe();

    // Every descriptor made above is close-on-exec, but the copies made by dup2 are not, so of
    // these the child keeps just its three standard streams.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errors == StderrMode::SharedWithStdout ? out[1] : err[1], STDERR_FILENO);

    // The child starts with default dispositions and no blocked signal, whatever the
    // harness has set for itself.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    // An ignored signal stays ignored across exec, so without this the child would inherit the
    // harness's ignored SIGPIPE.
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    std::vector<std::string> argv{TAVI_SOLVE_PATH};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> pointers;
    // The pointers refer into the strings of argv, which must neither grow nor change until the
    // spawn is done.
    for (std::string& argument : argv) pointers.push_back(argument.data());
    pointers.push_back(nullptr);

    const int spawned = posix_spawn(&pid_, TAVI_SOLVE_PATH, &actions, &attributes, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    // The parent's copies of the child's ends are closed by now. If one stayed open, reading would
    // never reach end of file and finish() would not return.
    stdin_ = in[1];
    stdout_ = out[0];
    stderr_ = err[0];
    // Both streams arrive through the output pipe here, so the separate error pipe is dropped and
    // finish() leaves err empty.
    if (errors == StderrMode::SharedWithStdout) closeDescriptor(stderr_);
    terminal_ = errors == StderrMode::Terminal;
    if (spawned != 0) {
        // posix_spawn returns its error number instead of setting errno, where check() looks for
        // it.
        errno = spawned;
        closeDescriptor(stdin_);
        closeDescriptor(stdout_);
        closeDescriptor(stderr_);
        check(false, "posix_spawn " TAVI_SOLVE_PATH);
    }
    // Non-blocking ends keep finish() from hanging in a large write while the child itself waits
    // for its output to be read. The flag belongs to the harness's ends alone; the child's own
    // writes still block.
    for (int descriptor : {stdin_, stdout_, stderr_}) {
        ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) | O_NONBLOCK);
    }
    // Closing at once gives the child its end of file even while the caller is still in one of the
    // waits, before finish() runs.
    if (mode == StdinMode::Data && input_.empty()) closeDescriptor(stdin_);
    heldOpen_ = mode == StdinMode::HeldOpen;
}

ChildProcess::~ChildProcess() {
    // A reaped pid may already belong to another process, so it must not be signalled.
    if (!reaped_ && pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    closeDescriptor(stdin_);
    closeDescriptor(stdout_);
    closeDescriptor(stderr_);
}

bool ChildProcess::waitUntilCatching(int signalNumber, std::chrono::milliseconds timeout) const {
    const auto deadline = Clock::now() + timeout;
    const std::string statusPath = "/proc/" + std::to_string(pid_) + "/status";
    do {
        std::ifstream status(statusPath);
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("SigCgt:", 0) != 0) continue;
            const unsigned long long caught = std::strtoull(line.c_str() + 7, nullptr, 16);
            // Signal n is bit n-1 of the hexadecimal mask: SIGINT (2) shows as 0x2, SIGTERM (15)
            // as 0x4000.
            if ((caught >> (signalNumber - 1)) & 1ULL) return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while (Clock::now() < deadline);
    return false;
}

bool ChildProcess::waitForUnreadOutput(int byteCount, std::chrono::milliseconds timeout) const {
    const auto deadline = Clock::now() + timeout;
    do {
        int unread = 0;
        // FIONREAD counts the waiting bytes without consuming them, so the pipe stays as full as
        // it was.
        if (::ioctl(stdout_, FIONREAD, &unread) == 0 && unread >= byteCount) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while (Clock::now() < deadline);
    return false;
}

pid_t ChildProcess::waitUntilBlockedWriting(int descriptor, std::chrono::milliseconds timeout) const {
    // A thread inside a system call shows its number and arguments, "1 0x2 ..." for a write to
    // descriptor 2; one that runs shows "running".
    const auto deadline = Clock::now() + timeout;
    const std::string task = "/proc/" + std::to_string(pid_) + "/task";
    do {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(task, error)) {
            std::ifstream file(entry.path() / "syscall");
            long number = -1;
            std::string argument;
            // A thread shown as "running" fails the numeric read and is skipped, as is one in any
            // other system call.
            if (!(file >> number >> argument) || number != SYS_write) continue;
            if (std::strtol(argument.c_str(), nullptr, 16) == descriptor) {
                return static_cast<pid_t>(std::stol(entry.path().filename().string()));
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while (Clock::now() < deadline);
    return 0;
}

void ChildProcess::suspendTerminalOutput() const {
    // Bytes written to the harness's end count as typed at the keyboard.
    const char stop = '\x13';  // what Ctrl+S types
    check(terminal_ && ::write(stderr_, &stop, 1) == 1, "suspend terminal output");
}

void ChildProcess::signal(int signalNumber) const { ::kill(pid_, signalNumber); }

int ChildProcess::stdoutCapacity() const { return ::fcntl(stdout_, F_GETPIPE_SZ); }

bool ChildProcess::waitUntilStdoutFull(std::chrono::milliseconds timeout) const {
    // The pipe holds its bytes in pages, and a piece that does not fit the last page's room
    // takes a page of its own: small pieces (a busy machine flushes fewer lines at a time) block
    // the writer well short of the capacity. So a write that stays blocked while the unread
    // bytes stay the same counts as full too. The capacity is read at every look: the program
    // grows its pipe once it starts, and a pipe judged by its first size looks full too early.
    const auto deadline = Clock::now() + timeout;
    // No byte count equals -1, so a stall is recognised at the second look at the earliest.
    int before = -1;
    do {
        int unread = 0;
        if (::ioctl(stdout_, FIONREAD, &unread) != 0) return false;
        // With a capacity of 65,536 and a PIPE_BUF of 4,096, the pipe counts as full from 61,440
        // unread bytes.
        if (unread >= stdoutCapacity() - PIPE_BUF) return true;
        // The empty timeout still allows one look at the threads, since that loop tests its
        // deadline at the end.
        if (unread > 0 && unread == before && waitUntilBlockedWriting(STDOUT_FILENO, {}) != 0) return true;
        before = unread;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (Clock::now() < deadline);
    return false;
}

bool ChildProcess::waitForExitWithoutReading(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    std::array<char, 4096> chunk{};
    while (!reaped_) {
        // The exit is checked before the deadline, so a child that ended just in time is not
        // reported as running.
        const pid_t ended = ::waitpid(pid_, &status_, WNOHANG);
        if (ended == pid_) {
            reaped_ = true;
            break;
        }
        if (Clock::now() >= deadline) return false;
        if (stderr_ >= 0) {
            pollfd watched{stderr_, POLLIN, 0};
            // The 2 ms poll also paces the loop; when standard error is not open, the sleep below
            // does that.
            if (::poll(&watched, 1, 2) > 0) {
                const ssize_t n = ::read(stderr_, chunk.data(), chunk.size());
                if (n > 0) earlyErr_.append(chunk.data(), static_cast<std::size_t>(n));
            }
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    return true;
}

ProcessResult ChildProcess::finish(std::chrono::milliseconds timeout) {
    ProcessResult result;
    // What was read during the earlier wait comes first, which keeps standard error in order.
    result.err = earlyErr_;
    const auto deadline = Clock::now() + timeout;
    std::size_t written = 0;
    std::array<char, 1 << 16> chunk{};

    // The loop ends when the outputs are closed, not when the child exits, so bytes left in a pipe
    // by a dead child are still collected.
    while (stdout_ >= 0 || stderr_ >= 0) {
        // After a kill the loop goes on draining. A reaped child is exempt because its pid is no
        // longer its own.
        if (!result.timedOut && !reaped_ && Clock::now() >= deadline) {
            result.timedOut = true;
            ::kill(pid_, SIGKILL);
        }
        std::array<pollfd, 3> watched{};
        nfds_t count = 0;
        const bool feeding = stdin_ >= 0 && !heldOpen_;
        if (feeding) watched[count++] = {stdin_, POLLOUT, 0};
        if (stdout_ >= 0) watched[count++] = {stdout_, POLLIN, 0};
        if (stderr_ >= 0) watched[count++] = {stderr_, POLLIN, 0};
        if (::poll(watched.data(), count, 50) < 0 && errno != EINTR) check(false, "poll");

        for (nfds_t i = 0; i < count; ++i) {
            const pollfd& entry = watched[i];
            if (entry.revents == 0) continue;
            if (entry.fd == stdin_) {
                const ssize_t n = ::write(stdin_, input_.data() + written, input_.size() - written);
                if (n > 0) written += static_cast<std::size_t>(n);
                // Input ends when all of it is written or the child stops taking it; a full pipe
                // (EAGAIN) is just tried again next round.
                if ((n < 0 && errno != EAGAIN && errno != EINTR) || written == input_.size()) {
                    closeDescriptor(stdin_);
                }
                continue;
            }
            const ssize_t n = ::read(entry.fd, chunk.data(), chunk.size());
            if (n > 0) {
                (entry.fd == stdout_ ? result.out : result.err).append(chunk.data(), static_cast<std::size_t>(n));
            } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                // A pipe ends with a read of 0, whereas on Linux a pseudo-terminal fails with EIO
                // once the child's end is closed; both finish the stream.
                closeDescriptor(entry.fd == stdout_ ? stdout_ : stderr_);
            }
        }
    }
    closeDescriptor(stdin_);

    // If waitForExitWithoutReading() has already reaped the child, status_ holds its result and no
    // second wait is made.
    while (!reaped_ && ::waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
    }
    reaped_ = true;
    const int status = status_;
    result.exited = WIFEXITED(status);
    // A child that exits with 130 gives exitCode 130 and termSignal 0; one killed by SIGKILL gives
    // -1 and 9.
    result.exitCode = result.exited ? WEXITSTATUS(status) : -1;
    result.termSignal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return result;
}

ProcessResult runTaviSolve(const std::vector<std::string>& arguments, const std::string& input) {
    ChildProcess child(arguments, StdinMode::Data, input);
    return child.finish();
}

TemporaryFile::TemporaryFile(const std::string& content) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/tavi-cli-XXXXXX";
    // mkdtemp replaces the X's in place, so pattern holds the real directory name afterwards.
    check(::mkdtemp(pattern.data()) != nullptr, "mkdtemp");
    directory_ = pattern;
    path_ = directory_ + "/problem.tavi";
    std::ofstream file(path_, std::ios::binary);
    file.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!file) throw std::runtime_error("cannot write " + path_);
}

TemporaryFile::~TemporaryFile() {
    // The file goes first, because rmdir removes only an empty directory.
    std::remove(path_.c_str());
    ::rmdir(directory_.c_str());
}

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot open " + path);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

}  // namespace tavi::clitest

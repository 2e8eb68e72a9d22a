// A file-size limit (ulimit -f) on the files tavi-solve writes: the write that passes it fails
// and is reported as a full disk is, instead of SIGXFSZ ending the program.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "child_process.h"
#include "test_support.h"

namespace tavi::clitest {
namespace {

constexpr rlim_t kLimit = 4096;  // bytes any file of the child may hold

struct LimitedRun {
    int status = 0;  // of waitpid
    std::string err;
};

// Runs tavi-solve with its standard output in the file out, under the file-size limit.
LimitedRun runUnderFileSizeLimit(const std::vector<std::string>& arguments, const std::string& out) {
    std::vector<std::string> argv{TAVI_SOLVE_PATH};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> pointers;
    for (std::string& argument : argv) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    int err[2];
    if (pipe2(err, O_CLOEXEC) != 0) throw std::runtime_error("pipe2");

    const pid_t pid = fork();
    if (pid == 0) {
        // Only calls that are safe between fork and exec.
        const rlimit limit{kLimit, kLimit};
        setrlimit(RLIMIT_FSIZE, &limit);
        struct sigaction initial {};
        initial.sa_handler = SIG_DFL;
        sigaction(SIGXFSZ, &initial, nullptr);
        const int file = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (file < 0 || dup2(file, STDOUT_FILENO) < 0 || dup2(err[1], STDERR_FILENO) < 0) _exit(127);
        execv(TAVI_SOLVE_PATH, pointers.data());
        _exit(127);
    }
    close(err[1]);
    LimitedRun run;
    char buffer[4096];
    for (ssize_t n; (n = read(err[0], buffer, sizeof buffer)) > 0;) run.err.append(buffer, static_cast<std::size_t>(n));
    close(err[0]);
    waitpid(pid, &run.status, 0);
    return run;
}

TEST(FileSizeLimit, AWriteBeyondItIsAnOutputError) {
    // 65,536 solutions on standard output, and the tree of 6 queens: both far past the limit.
    const TemporaryFile binary("Variables:\n" + [] {
        std::string names;
        for (int i = 0; i < 16; ++i) names += "b" + std::to_string(i) + "::[0..1] ";
        return names;
    }() + "\nConstraints:\nb0>=0\n");
    const TemporaryFile queens(queensProblem(6));
    const std::string out = binary.directory() + "/out.txt";
    const std::string tree = queens.directory() + "/tree.dot";
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        std::string message;
    };
    const Case cases[] = {
        {{"--solutions", "all", binary.path()}, 74, "tavi-solve: cannot write standard output: File too large\n"},
        {{"--solutions", "all", "--tree", tree, queens.path()}, 73, "tavi-solve: cannot write " + tree + ": File too large\n"},
    };
    for (const Case& c : cases) {
        const LimitedRun run = runUnderFileSizeLimit(c.arguments, out);
        ASSERT_TRUE(WIFEXITED(run.status)) << c.arguments.back() << ": killed by signal " << WTERMSIG(run.status);
        EXPECT_EQ(WEXITSTATUS(run.status), c.exitCode) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    EXPECT_FALSE(std::filesystem::exists(tree));  // a failed tree leaves no file behind
    std::filesystem::remove(out);
}

}  // namespace
}  // namespace tavi::clitest

#pragma once
// What the programs measured beside tavi-solve share: their options, the way they read the
// problem text, and their exit statuses.
//
//   PROGRAM [--solutions all|N] FILE      (FILE "-" reads standard input)

#include <optional>
#include <string>

class CSP;

namespace peer {

constexpr int kExitReadingError = 1;
constexpr int kExitUnsupported = 3;  // a problem the program does not hold
constexpr int kExitUsage = 64;
constexpr int kExitNoInput = 66;

struct Options {
    long long limit = 1;  // -1: every solution
    std::string file;
};

// Reads the options, then the problem of the file they name (standard input for "-", up to its
// first zero byte as tavi-solve reads it) with the core's parser. On failure, says why on
// standard error under the program's name and gives the exit status.
std::optional<int> readProblem(const char* program, int argc, char** argv, Options& options, CSP& problem);

}  // namespace peer

#pragma once
// What the programs measured beside tavi-solve share: their options, the way they read the
// problem text, and their exit statuses.
//
//   PROGRAM [--solutions all|N] FILE      (FILE "-" reads standard input)

#include <string>

namespace peer {

constexpr int kExitReadingError = 1;
constexpr int kExitUnsupported = 3;  // a problem the program does not hold
constexpr int kExitUsage = 64;
constexpr int kExitNoInput = 66;

struct Options {
    long long limit = 1;  // -1: every solution
    std::string file;
};

// False on options that do not read as above.
bool parseOptions(int argc, char** argv, Options& options);
// The text of file, or of standard input for "-", up to its first zero byte as tavi-solve reads
// it; false when the file cannot be read.
bool readText(const std::string& file, std::string& text);

}  // namespace peer

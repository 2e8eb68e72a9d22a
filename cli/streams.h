#pragma once
// The standard streams of one tavi-solve run, as descriptors: the process's own when it runs
// as a program, or whatever a caller in the same process hands it.

#include <unistd.h>

namespace tavi::cli {

struct Streams {
    int in = STDIN_FILENO;
    int out = STDOUT_FILENO;
    int err = STDERR_FILENO;
};

}  // namespace tavi::cli

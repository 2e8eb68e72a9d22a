#pragma once
// Where a file that a run writes at its end goes, decided before the run so that a path that
// cannot be written is refused before any work. A regular file, or a path that does not exist
// yet, is replaced at once through a temporary file beside it, so that a failed write leaves an
// older file as it was; a symbolic link is followed and what it names is treated so, the link
// itself staying a link. Anything else (a terminal, /dev/null, a pipe, /dev/fd/N) is opened at
// once and written through: replacing it would put a regular file in its place.

#include <atomic>
#include <string>
#include <string_view>

namespace tavi::cli {

class FileDestination {
public:
    FileDestination() = default;
    FileDestination(const FileDestination&) = delete;
    FileDestination& operator=(const FileDestination&) = delete;
    ~FileDestination();

    // Decides how path will be written and checks that it can be: a temporary file is made (and
    // removed) beside a file to be replaced, anything else is opened for writing (a pipe without
    // a reader waits for one here). Returns 0, or the errno of the failure.
    int open(const std::string& path);
    // Writes text to the destination open has decided; stop as for writeWholeLines. Returns 0,
    // or the errno of the failure.
    int write(std::string_view text, const std::atomic<bool>* stop);

private:
    int replace(std::string_view text, const std::atomic<bool>* stop);

    // The file a replacement renames onto (the path with the links at its end followed), or
    // the path written through.
    std::string target_;
    bool writesThrough_ = false;
    int descriptor_ = -1;  // open for writing through until written
};

}  // namespace tavi::cli

#include "cli/file_destination.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "cli/output.h"

namespace tavi::cli {
namespace {

constexpr int kMostLinks = 40;  // as many as the kernel follows in one path

// The permissions a newly created file gets: umask can only be read by setting it.
mode_t ordinaryFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

std::string temporaryNameFor(const std::string& target) { return target + ".XXXXXX"; }

// path with the symbolic links at its end followed as far as they go: a link to a path that does
// not exist gives that path. Returns 0, or the errno of the failure (ELOOP for a loop).
int followLinks(const std::string& path, std::string& followed) {
    std::string current = path;
    for (int hops = 0; hops <= kMostLinks; ++hops) {
        struct stat info {};
        if (lstat(current.c_str(), &info) != 0) {
            if (errno != ENOENT) return errno;
            followed = current;  // a new path, where a link may point
            return 0;
        }
        if (!S_ISLNK(info.st_mode)) {
            followed = current;
            return 0;
        }
        std::vector<char> link(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1);
        const ssize_t length = readlink(current.c_str(), link.data(), link.size());
        if (length < 0) return errno;
        if (static_cast<std::size_t>(length) == link.size()) return ENAMETOOLONG;  // it changed meanwhile
        std::string next(link.data(), static_cast<std::size_t>(length));
        if (next.empty() || next.front() != '/') {
            // Relative to the folder that holds the link.
            const std::size_t slash = current.rfind('/');
            if (slash != std::string::npos) next = current.substr(0, slash + 1) + next;
        }
        current = std::move(next);
    }
    return ELOOP;
}

}  // namespace

FileDestination::~FileDestination() {
    if (descriptor_ >= 0) close(descriptor_);
}

int FileDestination::open(const std::string& path) {
    struct stat info {};
    // stat follows every link, also the kernel's own ones such as /dev/fd/N, which name no path.
    const bool exists = stat(path.c_str(), &info) == 0;
    if (!exists && errno != ENOENT) return errno;
    if (exists && !S_ISREG(info.st_mode)) {
        const int descriptor = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (descriptor < 0) return errno;
        descriptor_ = descriptor;
        writesThrough_ = true;
        target_ = path;
        return 0;
    }
    if (const int error = followLinks(path, target_); error != 0) return error;
    // The folder must take a new file: try it now, and leave nothing behind.
    std::string probe = temporaryNameFor(target_);
    const int descriptor = mkstemp(probe.data());
    if (descriptor < 0) return errno;
    close(descriptor);
    unlink(probe.c_str());
    return 0;
}

int FileDestination::write(std::string_view text, const std::atomic<bool>* stop) {
    if (!writesThrough_) return replace(text, stop);
    int error = writeWholeLines(descriptor_, text, stop);
    if (close(descriptor_) != 0 && error == 0) error = errno;
    descriptor_ = -1;
    return error;
}

int FileDestination::replace(std::string_view text, const std::atomic<bool>* stop) {
    std::string temporary = temporaryNameFor(target_);
    const int descriptor = mkstemp(temporary.data());
    if (descriptor < 0) return errno;
    int error = writeWholeLines(descriptor, text, stop);
    // mkstemp makes the file private; the result is an ordinary file.
    if (error == 0 && fchmod(descriptor, ordinaryFileMode()) != 0) error = errno;
    if (close(descriptor) != 0 && error == 0) error = errno;
    if (error == 0 && std::rename(temporary.c_str(), target_.c_str()) != 0) error = errno;
    if (error != 0) unlink(temporary.c_str());
    return error;
}

}  // namespace tavi::cli

#include "cli/tree_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <sstream>

#include "cli/output.h"
#include "commands/search_tree_command.h"
#include "search/search_tree_dot.h"

namespace tavi::cli {
namespace {

// The permissions a newly created file gets: umask can only be read by setting it.
mode_t ordinaryFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

TreeFile::TreeFile(std::string path)
    : path_(std::move(path)), recorder_(SearchTreeRecorder::kDefaultNodeBound, SearchTreeRecorder::AtBound::LetSearchGoOn) {}

int TreeFile::write(const SolveSettings& settings, const SolveOutcome& outcome) {
    const SearchTree tree = recorder_.finish();
    std::ostringstream text;
    const std::string title = settingsDescription(settings) + ": " + std::to_string(outcome.statistics.nodes) +
                              " nodes, " + std::to_string(outcome.count) + " solutions, " +
                              std::to_string(outcome.statistics.failures) + " failures";
    writeSearchTreeDot(text, tree, title);

    std::string temporary = path_ + ".XXXXXX";
    const int descriptor = mkstemp(temporary.data());
    if (descriptor < 0) return errno;
    int error = writeWholeLines(descriptor, text.view(), nullptr);
    // mkstemp makes the file private; the tree is an ordinary file.
    if (error == 0 && fchmod(descriptor, ordinaryFileMode()) != 0) error = errno;
    if (close(descriptor) != 0 && error == 0) error = errno;
    if (error == 0 && std::rename(temporary.c_str(), path_.c_str()) != 0) error = errno;
    if (error != 0) unlink(temporary.c_str());
    return error;
}

}  // namespace tavi::cli

#pragma once
// --tree FILE: the tree of the search recorded while tavi-solve solves, written in dot form
// once the search has ended. Past its node bound the recording stops and the search goes on,
// so the solutions and the counts stay those of the whole search.

#include <atomic>
#include <string>

#include "cli/file_destination.h"
#include "commands/problem_commands.h"
#include "search/search_tree_recorder.h"

namespace tavi::cli {

class TreeFile {
public:
    explicit TreeFile(std::string path);

    SearchObserver* observer() { return &recorder_; }
    // Checks, before the search, that the path can be written (see FileDestination). Returns 0,
    // or the errno of the failure.
    int open() { return destination_.open(path_); }
    // Writes the tree to the destination open chose. Returns 0, or the errno of the failure.
    int write(const SolveSettings& settings, const SolveOutcome& outcome, const std::atomic<bool>* stop);
    const std::string& path() const { return path_; }

private:
    std::string path_;
    FileDestination destination_;
    SearchTreeRecorder recorder_;
};

}  // namespace tavi::cli

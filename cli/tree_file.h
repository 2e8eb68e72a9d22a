#pragma once
// --tree FILE: the tree of the search recorded while tavi-solve solves, written in dot form
// once the search has ended. Past its node bound the recording stops and the search goes on,
// so the solutions and the counts stay those of the whole search.

#include <string>

#include "commands/problem_commands.h"
#include "search/search_tree_recorder.h"

namespace tavi::cli {

class TreeFile {
public:
    explicit TreeFile(std::string path);

    SearchObserver* observer() { return &recorder_; }
    // Writes the tree through a temporary file beside the target, so that a failed write
    // leaves an older file as it was. Returns 0, or the errno of the failure.
    int write(const SolveSettings& settings, const SolveOutcome& outcome);
    const std::string& path() const { return path_; }

private:
    std::string path_;
    SearchTreeRecorder recorder_;
};

}  // namespace tavi::cli

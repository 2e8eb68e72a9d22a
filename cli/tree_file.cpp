/*
 * Turns the recorded search into dot text once the search has ended, and passes it to the
 * destination that open has to have prepared beforehand.
 */
#include "cli/tree_file.h"

#include <sstream>

#include "commands/search_tree_command.h"
#include "search/search_tree_dot.h"

namespace tavi::cli {

TreeFile::TreeFile(std::string path)
    : path_(std::move(path)), recorder_(SearchTreeRecorder::kDefaultNodeBound, SearchTreeRecorder::AtBound::LetSearchGoOn,
                SearchTreeRecorder::Reasons::Skip) {}

int TreeFile::write(const SolveSettings& settings, const SolveOutcome& outcome, const std::atomic<bool>* stop) {
    const SearchTree tree = recorder_.finish();
    std::ostringstream text;
    // The counts come from the outcome, not from the tree, so the title covers the whole search
    // even where the recording stopped at its bound.
    const std::string title = settingsDescription(settings) + ": " + std::to_string(outcome.statistics.nodes) +
                              " nodes, " + std::to_string(outcome.count) + " solutions, " +
                              std::to_string(outcome.statistics.failures) + " failures";
    writeSearchTreeDot(text, tree, title);
    return destination_.write(text.view(), stop);
}

}  // namespace tavi::cli

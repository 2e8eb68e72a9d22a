#pragma once
// One part of a search split for several machines: the problem read and cut into subtrees in
// search order, the subtrees dealt out in turn (subtree j to part j mod K, so that each part
// has some of every region of the tree), and this part's explored. The split depends only on
// the text, the settings and K; the merge puts the parts' results back in search order.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "commands/problem_commands.h"
#include "search/subtree_search.h"

// How many subtrees the pass over the top aims at for each part: enough for the sizes of the
// subtrees to even out over a part, few enough that the pass costs next to nothing.
inline constexpr std::size_t kSubtreesPerPart = 32;

enum class SubtreeEnd { Done, Error, Stopped };

// What exploring one subtree gave.
struct SubtreeOutcome {
    std::size_t index = 0;  // its place in search order
    SearchStatistics reached;       // the pass's counts on reaching its root
    std::vector<std::int32_t> rows;  // its solutions, row after row
    std::size_t solutions = 0;
    std::vector<SearchStatistics> rowCounts;  // under a solution limit: its counts at each
    SearchStatistics counts;  // at its end, or where it stopped
    SubtreeEnd end = SubtreeEnd::Done;
    std::string message;                        // Error
    StopCause stopCause = StopCause::Request;  // Stopped
};

struct PartOutcome {
    // ReadingError; SolvingError in the pre-pass; Stopped in the pass over the top
    CommandStatus status = CommandStatus::Done;
    StopCause stopCause = StopCause::Request;
    std::string message;
    std::string errorText;
    std::optional<TextPlace> place;

    std::vector<std::string> names;  // the order of a solution's values
    std::size_t subtreeCount = 0;    // of the whole split
    SearchStatistics topCounts;      // of the pass over the top
    std::optional<std::string> topError;  // met by the pass after the last subtree
    bool stoppedInSubtree = false;        // the last subtree told was Stopped
    StopCause subtreeStopCause = StopCause::Request;
    double searchSeconds = 0;
};

// Told of a part as it goes, so that a long part writes its results as they come.
class PartListener {
public:
    virtual ~PartListener() = default;
    // After the pass over the top: the outcome's names and split are known.
    virtual void split(const PartOutcome& outcome) = 0;
    // Each subtree of the part as it ends, in search order; the last may have ended by an error or a stop.
    virtual void subtreeEnded(const SubtreeOutcome& subtree) = 0;
};

// Runs part `index` of `count` (0 <= index < count). The control's stop request and time limit
// end it early (the last subtree then Stopped); its sink and threads are not used.
PartOutcome runPartCommand(const std::string& editorText, const SolveSettings& settings, const CommandControl& control,
                           std::size_t index, std::size_t count, PartListener& listener);

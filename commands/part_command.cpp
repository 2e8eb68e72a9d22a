/*
 * Runs one part of a search that is split into subtrees: it reads the problem, makes a pass over
 * the top to find the subtrees, and explores its own share of them on one thread. The listener is
 * told of the split first and then of each subtree as it ends. Solutions flow from the search
 * through one sink into the outcome of the subtree under way. An error or stop inside a subtree is
 * recorded in that subtree's outcome, while one outside them sets the status of the whole part.
 */
#include "commands/part_command.h"

#include <chrono>
#include <memory>

#include "commands/problem_reading.h"
#include "model/csp.h"
#include "model/csp_exception.h"
#include "search/propagation_algorithm.h"
#include "search/value_heuristic.h"
#include "search/variable_heuristic.h"

namespace {

// Keeps the solutions of the subtree under way, with the counts at each under a limit.
class SubtreeRows final : public SolutionSink {
public:
    // The control is held by reference, because accept() reads its statistics as they stand at
    // each solution; it must outlive this sink.
    SubtreeRows(const SearchControl& control, bool limited) : control_(control), limited_(limited) {}
    void begin(const std::vector<std::string>& names, bool) override { names_ = names; }
    void accept(std::span<const std::int32_t> values) override {
        // Values lie flat, one solution after another: with three names, solution 2 counted from 0
        // starts at rows[6].
        target_->rows.insert(target_->rows.end(), values.begin(), values.end());
        ++target_->solutions;
        if (limited_) target_->rowCounts.push_back(control_.statistics);
    }
    // Must be called before any solution arrives, as the target starts out null.
    void into(SubtreeOutcome& subtree) { target_ = &subtree; }
    const std::vector<std::string>& names() const { return names_; }

private:
    const SearchControl& control_;
    const bool limited_;
    SubtreeOutcome* target_ = nullptr;
    std::vector<std::string> names_;
};

// Explores one subtree into its outcome; false when it ends the part.
bool exploreSubtree(SubtreeSearch& search, const SubtreeRoot& root, SearchControl& control, SubtreeOutcome& subtree) {
    try {
        const bool limitReached = search.explore(root);
        // The counts are copied on each way out, so a subtree that fails or is stopped still shows
        // how far it got.
        subtree.counts = control.statistics;
        // The part's own first N: whatever it finds later comes after N in search order.
        return !limitReached;
    } catch (const VarException& error) {
        subtree.counts = control.statistics;
        subtree.end = SubtreeEnd::Error;
        subtree.message = error.message();
        return false;  // the search in one run ends there
    } catch (const SearchStopped& stop) {
        subtree.counts = control.statistics;
        subtree.end = SubtreeEnd::Stopped;
        subtree.stopCause = stop.cause();
        return false;
    }
}

void explorePart(SubtreeSearch& search, const SearchFrontier& frontier, SubtreeRows& rows, SearchControl& control,
                 std::size_t index, std::size_t count, PartOutcome& outcome, PartListener& listener) {
    // With count 3 and index 1, eight subtrees give 1, 4 and 7. The count must not be 0, or j
    // would never advance; an index past the last subtree explores nothing.
    for (std::size_t j = index; j < frontier.subtrees.size(); j += count) {
        SubtreeOutcome subtree;
        subtree.index = j;
        subtree.reached = frontier.subtrees[j].reached;
        // The outcome lives for one round only, so the sink must be pointed at the new one before
        // exploring.
        rows.into(subtree);
        const bool goOn = exploreSubtree(search, frontier.subtrees[j], control, subtree);
        if (subtree.end == SubtreeEnd::Stopped) {
            outcome.stoppedInSubtree = true;
            outcome.subtreeStopCause = subtree.stopCause;
        }
        // Told before the loop can end, so the subtree that ends the part is reported too.
        listener.subtreeEnded(subtree);
        if (!goOn) return;
    }
}

}  // namespace

PartOutcome runPartCommand(const std::string& editorText, const SolveSettings& settings, const CommandControl& control,
                           std::size_t index, std::size_t count, PartListener& listener) {
    PartOutcome outcome;
    CSP problem;
    if (const std::optional<ReadingError> error = readProblemText(problem, editorText)) {
        outcome.status = CommandStatus::ReadingError;
        outcome.message = error->message;
        outcome.errorText = kReadingErrorHeading + error->message;
        outcome.place = error->place;
        return outcome;
    }
    // The problem is given bare pointers below, so these locals have to stay alive until the
    // search is over.
    const auto propagation = rowOf(propagationAlgorithms(), settings.propagationIndex).make();
    const auto variableHeuristic = rowOf(variableOrderings(), settings.variableHeuristicIndex).make();
    const auto valueHeuristic = rowOf(valueOrderings(), settings.valueHeuristicIndex).make();
    problem.propagation = propagation.get();
    problem.variableHeuristic = variableHeuristic.get();
    problem.valueHeuristic = valueHeuristic.get();
    problem.solutionLimit = settings.solutionCount;

    // The caller's control is const; the thread count, observer and sink are set on this object
    // instead.
    SearchControl search(control);
    search.threads = 1;
    search.observer = nullptr;
    // Counts at each solution are kept only under a limit; a solution count of 0 or less keeps
    // none.
    SubtreeRows rows(search, settings.solutionCount > 0);
    search.sink = &rows;
    const auto start = std::chrono::steady_clock::now();
    try {
        SubtreeSearch subtrees(problem, search, rowOf(searchMethods(), settings.methodIndex).usesPropagation);
        outcome.names = rows.names();  // as the run handed them to its sink
        // The number asked for depends on count and not on index, so parts given the same text,
        // settings and count ask for the same split, and their shares do not overlap.
        const SearchFrontier frontier = subtrees.frontier(count * kSubtreesPerPart);
        outcome.subtreeCount = frontier.subtrees.size();
        outcome.topCounts = frontier.counts;
        outcome.topError = frontier.error;
        // The names, the subtree count and the results of the top pass are filled in by now, so
        // the listener can use them before any subtree arrives.
        listener.split(outcome);
        explorePart(subtrees, frontier, rows, search, index, count, outcome, listener);
    } catch (const VarException& error) {
        outcome.status = CommandStatus::SolvingError;
        outcome.message = error.message();
        outcome.errorText = kSolvingErrorHeading + error.message();
    } catch (const SearchStopped& stop) {
        // Stopped in the pass over the top: nothing of this part is done.
        outcome.status = CommandStatus::Stopped;
        outcome.stopCause = stop.cause();
    }
    // Covers the top pass, the subtrees and the listener's calls, also after an error or a stop.
    // The time is cut to whole microseconds first: 1234567 of them give 1.234567.
    outcome.searchSeconds = std::chrono::duration<double>(std::chrono::duration_cast<std::chrono::microseconds>(
                                                              std::chrono::steady_clock::now() - start))
                                .count();
    return outcome;
}

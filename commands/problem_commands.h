#pragma once
// The platform-free logic of the solve and apply-consistency commands: the GUI, the
// command-line tool and the tests all go through these functions.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commands/solve_settings.h"
#include "language/text_place.h"
#include "search/propagation_trace.h"
#include "search/search_control.h"
#include "search/search_statistics.h"
#include "search/solution_table.h"

class CSP;

inline constexpr const char* kReadingErrorHeading = "Errore durante la lettura del programma:\n";
inline constexpr const char* kSolvingErrorHeading = "Errore durante la risoluzione del programma:\n";

enum class CommandStatus {
    Done,          // solved, or reduced
    ReadingError,  // the text could not be read (ParserException)
    SolvingError,  // the search or the reduction failed (VarException)
    Stopped,       // the caller's stop request or time limit ended the run
};

// What the caller hands to a run besides the text and the settings: the search's own request,
// passed on as it is. When its sink is set, the solutions go there as they are found, and the
// outcome's table stays empty. A reduction reads only its stop request, time limit and progress,
// and an observer that asks for reasons (search/search_observer.h).
using CommandControl = SearchRequest;

struct SolveOutcome {
    CommandStatus status = CommandStatus::Done;
    SolutionTable solutions;  // in the order found; also those found before a stop
    double seconds = 0;       // the search alone, truncated to whole milliseconds
    std::int32_t count = 0;
    SearchStatistics statistics;  // of the search, also when it failed or stopped
    double searchSeconds = 0;     // the search alone, to the microsecond
    StopCause stopCause = StopCause::Request;  // when Stopped
    std::string message;    // the core's message, on an error
    std::string errorText;  // Italian heading + message, on an error
    std::optional<TextPlace> place;  // where reading stopped, on a reading error

    // Each solution followed by "\r\n", as the solutions dialog shows them.
    std::string solutionsText() const { return solutions.joinedText("\r\n"); }
};

struct ReductionOutcome {
    CommandStatus status = CommandStatus::Done;
    std::string problemText;  // the reduced problem, lines ended by "\n"
    // The variables whose domains the reduction emptied, in declaration order: the problem has
    // no solution.
    std::vector<std::string> emptiedDomains;
    std::string message;
    std::string errorText;
    std::optional<TextPlace> place;  // where reading stopped, on a reading error
};

// The text as a command reads it: up to the first zero byte.
std::string commandText(const std::string& editorText);

// Reads, searches with the strategy that settings name, and reports solutions, seconds and count.
// A stop (request or time limit) ends the run with CommandStatus::Stopped, keeping the
// solutions found until then with their count and time.
SolveOutcome runSolveCommand(const std::string& editorText, const SolveSettings& settings, const CommandControl& control);
// The same for a text the caller needs no more: let go once read, so that a long problem's text
// does not stay beside the problem and the search.
SolveOutcome runSolveCommand(std::string&& editorText, const SolveSettings& settings, const CommandControl& control);
// The same search over a problem already read: a copy of it is searched, so that one reading
// serves several runs and each starts from the problem as read.
SolveOutcome runSolveCommand(const CSP& problem, const SolveSettings& settings, const CommandControl& control);
// Lets a solve use every core where that pays: a search for several or all solutions starts on
// one thread and is shared out once it has run a while. A search for the first solution stays
// on one, since that solution nearly always lies in the first branches and the other threads
// would mostly search branches it never needs.
void useEveryCore(CommandControl& control, const SolveSettings& settings);
SolveOutcome runSolveCommand(const std::string& editorText, const SolveSettings& settings,
                             const std::atomic<bool>* stopRequest = nullptr);

// Reads and returns the arc-consistent reduction written back as problem text.
ReductionOutcome runApplyConsistencyCommand(const std::string& editorText, const CommandControl& control);
// The same for a text the caller needs no more: let go once read.
ReductionOutcome runApplyConsistencyCommand(std::string&& editorText, const CommandControl& control);
ReductionOutcome runApplyConsistencyCommand(const std::string& editorText,
                                            const std::atomic<bool>* stopRequest = nullptr);

// The pass of the apply-consistency command, step by step, beside the problem as read (its
// domains before the pass), for a view to replay.
struct ConsistencyStepsOutcome {
    CommandStatus status = CommandStatus::Done;
    std::unique_ptr<CSP> problem;
    PropagationTrace trace;
    std::string message;
    std::string errorText;
    std::optional<TextPlace> place;  // where reading stopped, on a reading error
};
ConsistencyStepsOutcome runConsistencyStepsCommand(const std::string& editorText, const CommandControl& control);

// "\n" becomes "\r\n", the line ends the editor holds.
std::string toEditorLineEnds(const std::string& text);

// Whole milliseconds of elapsed time as seconds, by the fixed order of operations.
double secondsFromMilliseconds(long long milliseconds);

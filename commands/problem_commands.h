#pragma once
// The platform-free logic of the solve and apply-consistency commands: the GUI, the
// command-line tool and the tests all go through these two functions.

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "commands/solve_settings.h"
#include "language/text_place.h"
#include "model/search_statistics.h"

inline constexpr const char* kReadingErrorHeading = "Errore durante la lettura del programma:\n";
inline constexpr const char* kSolvingErrorHeading = "Errore durante la risoluzione del programma:\n";

enum class CommandStatus {
    Done,          // solved, or reduced
    ReadingError,  // the text could not be read (ParserException)
    SolvingError,  // the search or the reduction failed (VarException)
    Stopped,       // the caller's stop request ended the run; nothing to show
};

struct SolveOutcome {
    CommandStatus status = CommandStatus::Done;
    std::vector<std::string> solutions;  // each solution's text, in the order found
    std::string solutionsText;           // each solution followed by "\r\n"
    double seconds = 0;                  // the search alone, truncated to whole milliseconds
    std::int32_t count = 0;
    SearchStatistics statistics;  // of the search, also when it failed
    double searchSeconds = 0;     // the search alone, to the microsecond
    std::string message;    // the core's message, on an error
    std::string errorText;  // Italian heading + message, on an error
    std::optional<TextPlace> place;  // where reading stopped, on a reading error
};

struct ReductionOutcome {
    CommandStatus status = CommandStatus::Done;
    std::string problemText;  // the reduced problem, lines ended by "\n"
    std::string message;
    std::string errorText;
    std::optional<TextPlace> place;  // where reading stopped, on a reading error
};

// The text as a command reads it: up to the first zero byte.
std::string commandText(const std::string& editorText);

// Reads, searches with the strategy that settings name, and reports solutions, seconds and count.
// A set stopRequest (polled during the search) ends the run with CommandStatus::Stopped.
SolveOutcome runSolveCommand(const std::string& editorText, const SolveSettings& settings,
                             const std::atomic<bool>* stopRequest = nullptr);

// Reads and returns the arc-consistent reduction written back as problem text.
ReductionOutcome runApplyConsistencyCommand(const std::string& editorText,
                                            const std::atomic<bool>* stopRequest = nullptr);

// "\n" becomes "\r\n", the line ends the editor holds.
std::string toEditorLineEnds(const std::string& text);

// Whole milliseconds of elapsed time as seconds, by the fixed order of operations.
double secondsFromMilliseconds(long long milliseconds);

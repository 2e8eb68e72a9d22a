#pragma once
// The two actions of tavi-solve over a problem text already read. Each returns the exit
// status and has written everything the user sees on the streams.

#include <optional>
#include <string>

#include "cli/options.h"
#include "cli/streams.h"
#include "commands/problem_commands.h"

namespace tavi::cli {

// Solves and prints one solution per line on standard output, then the summary
// "N solutions in S s" on standard error, followed by the search's counts when asked; or,
// with --json, one record per line on standard output. source names the input in the place
// line of a reading error. With a tree file, writes the search tree there before the summary.
int solveProblem(std::string&& text, const std::string& source, const Options& options,
                 const Streams& streams);

// Prints the arc-consistent reduction of the problem on standard output. Both let go of the
// text once it is read.
int reduceProblem(std::string&& text, const std::string& source, const Options& options,
                  const Streams& streams);

// An error of the problem itself, as a command reports it.
struct ProblemError {
    bool reading = false;  // a reading error; else a solving error
    std::string message;
    std::string errorText;
    std::optional<TextPlace> place;  // where reading stopped, for a reading error
};
template <class Outcome>
ProblemError problemErrorOf(const Outcome& outcome) {
    return {outcome.status == CommandStatus::ReadingError, outcome.message, outcome.errorText, outcome.place};
}

// Prints the error: the command's own message (heading included), or its JSON record, and
// returns the exit status for it.
int problemFailed(const Options& options, const ProblemError& error, const std::string& source,
                  const Streams& streams);

// What a reading error's place line calls the input: the path, or "<stdin>" for "-".
std::string sourceName(const std::string& path);

// Writes to standard error, whole, ignoring failures: there is nowhere left to report them.
// After a stop, a standard error nobody reads drops it instead of holding the program.
void printError(const Streams& streams, const std::string& text);

// The report and the exit status for a run that a stop signal ended.
int stoppedBySignal(const Streams& streams);

}  // namespace tavi::cli

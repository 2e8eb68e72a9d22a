#pragma once
// The command line of tavi-solve, parsed into a plain record.

#include <optional>
#include <string>
#include <vector>

#include "commands/solve_settings.h"

namespace tavi::cli {

enum class Action {
    Solve,    // search the problem and print its solutions
    Reduce,   // print the arc-consistent reduction of the problem
    Compare,  // solve with every method and print what each run did
    FromFlatZinc,  // print a FlatZinc model as problem text
    ToMiniZinc,    // print the problem as a MiniZinc model
    Part,     // search one part of the split tree and print its records for the merge
    Merge,    // put the parts' records together as the output of one run
    Help,     // print the usage text
    Version,  // print the version
};

// --part I/K: the I-th of K parts, I from 0.
struct PartNumber {
    unsigned index = 0;
    unsigned count = 1;
};

struct Options {
    Action action = Action::Solve;
    SolveSettings settings;  // defaults: propagation, forward checking, first fail, growing, 1
    std::string file;        // a path, or "-" for standard input
    bool statistics = false; // print the search's counts after the summary
    unsigned threads = 0;    // --threads; 0: the default, by the search (see run.cpp)
    std::optional<double> timeLimit;  // seconds; the search stops once they have passed
    bool progress = false;   // a status line on standard error while the search runs
    bool json = false;       // one JSON object per line on standard output
    bool csv = false;        // print the comparison as CSV
    bool explain = false;    // why values went: the reduction's revisions, the search's failures
    std::string treeFile;    // where to write the search tree in dot form; empty for nowhere
    PartNumber part;         // with Action::Part
    std::vector<std::string> partFiles;  // with Action::Merge: the parts' outputs ("-" standard input)
};

struct ParsedOptions {
    bool ok = false;
    Options options;    // meaningful when ok
    std::string error;  // one line without its line feed, when not ok
};

// Parses the arguments after the program name. Options may stand before or after FILE;
// "--" ends them. A repeated option keeps its last value. --help and --version end the
// parsing where they stand, so whatever follows them is not checked.
ParsedOptions parseOptions(const std::vector<std::string>& arguments);

// The full help text, ended by a line feed.
std::string usageText();

// The first line of the help text, for error messages.
std::string usageLine();

// The largest time limit accepted, in seconds: far beyond any wait, and still exact on the clock.
inline constexpr double kMaxTimeLimit = 1e9;

// The largest solution count accepted: the search counts solutions in 32 bits.
inline constexpr long long kMaxSolutionCount = 2147483647;

// The most threads --threads accepts.
inline constexpr unsigned kMaxThreads = 1024;

// The most parts --part splits a search into.
inline constexpr unsigned kMaxParts = 10000;

}  // namespace tavi::cli

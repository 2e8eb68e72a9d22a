#pragma once
// The exit statuses of tavi-solve; scripts rely on them. The values of the failures that
// are not the problem's own follow the BSD sysexits convention.

namespace tavi::cli {

inline constexpr int kExitDone = 0;            // solved or reduced, also with zero solutions
inline constexpr int kExitReadingError = 1;    // the problem text cannot be read
inline constexpr int kExitSolvingError = 2;    // the search or the reduction failed
inline constexpr int kExitTimeLimit = 3;       // the time limit stopped the run
inline constexpr int kExitUsage = 64;          // bad command line
inline constexpr int kExitNoInput = 66;        // the input file cannot be opened or read
inline constexpr int kExitSoftware = 70;       // an unexpected failure inside the program
inline constexpr int kExitCannotCreate = 73;   // the --tree file cannot be written
inline constexpr int kExitOutputError = 74;    // standard output cannot be written
inline constexpr int kExitSignalBase = 128;    // stopped by a signal: 128 + its number

}  // namespace tavi::cli

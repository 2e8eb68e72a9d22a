#pragma once
// tavi-solve --part I/K and --merge: a search split into parts that other machines run, and
// the parts' records put back together as the output of one run.
//
// A part prints JSON lines: a header (the part's number, the split's key, the settings of the
// output, the names and the pass over the top), one record for each of its subtrees explored
// (its place in search order, its solutions, its counts, how it ended), and a closing record
// that says the part ran to its end or to its time limit. A part without its closing record is
// incomplete, and the merge refuses it.

#include <string>
#include <vector>

#include "cli/options.h"
#include "cli/streams.h"

namespace tavi::cli {

// Searches the part that options.part names and prints its records on standard output.
// Returns 0 when the part ran to its end (an error of the problem is recorded for the merge),
// 3 when its time limit stopped it.
int printPart(const std::string& text, const std::string& source, const Options& options, const Streams& streams);

// Reads the parts' outputs and prints what one run would have; 65 for a part missing, damaged
// or made from another problem or other settings.
int mergeParts(const std::vector<std::string>& files, const Streams& streams);

// The exit status of a merge that its parts cannot make up.
inline constexpr int kExitBadParts = 65;

}  // namespace tavi::cli

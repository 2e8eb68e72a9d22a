#pragma once
// The records of --explain with --json, one JSON object per line like the others:
//   {"revision": {"variable": "x", "constraints": ["x<y"], "removed": "[3]"}}
//   {"failure": {"path": "x=1, y=2", "check": "x+y>5"}}
//   {"failure": {"path": "x=1", "emptied": "y", "constraints": ["x<y"],
//                "removals": [{"after": "x=1" or null, "constraints": [...], "removed": "[1..2]"}, ...]}}
//   {"unexplained-failures": N}
// A removal without constraints is a value tried; names and constraints travel as Latin-1.

#include <string>
#include <vector>

#include "commands/explanation_recorder.h"

namespace tavi::cli {

// The records of a reduction's revisions, or of a search's failures; each a line without its
// line feed.
std::vector<std::string> revisionRecords(const ExplanationRecorder& recorder);
std::vector<std::string> failureRecords(const ExplanationRecorder& recorder);

}  // namespace tavi::cli

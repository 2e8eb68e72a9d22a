#pragma once
// The explanations of a reduction or a search as English lines, each ended by a line feed.

#include <string>

#include "commands/explanation_recorder.h"

// "x<y removes [3] from x"; constraints together: "x<y and x>y together remove [2] from x";
// a value tried: "x=2 was tried".
std::string removalText(const ExplainedRemoval& removal);

// "failure at x=1, y=2: x+y>5 does not hold", or "failure at x=1: x<y empties y" followed by
// one line for each removal from y in force, "  after x=1: x<y removes [1..2] from y" ("before
// the search" for those of the passes before the first node).
std::string failureText(const ExplainedFailure& failure);

// What a reduction did: a line for each revision that removed values, in order.
std::string revisionLines(const ExplanationRecorder& recorder);

// What a search met: its failures in order, then "N more failures not explained" past the bound.
std::string failureLines(const ExplanationRecorder& recorder);

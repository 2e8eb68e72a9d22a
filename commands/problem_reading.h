#pragma once
// Reading a problem text as the commands read it, and where a reading error stands. The solve
// and apply-consistency commands and the editor's live check all read through here.

#include <cstddef>
#include <optional>
#include <string>

#include "language/text_place.h"

class CSP;

struct ReadingError {
    std::string message;             // the core's message, unchanged
    std::optional<TextPlace> place;  // where reading stopped
};

// Reads editorText, up to its first zero byte, into problem; the error that stopped it, if any.
std::optional<ReadingError> readProblemText(CSP& problem, const std::string& editorText);

// What the live check reports: the error, or the size of the problem that was read.
struct ReadingCheck {
    std::optional<ReadingError> error;
    std::size_t variableCount = 0;
    std::size_t constraintCount = 0;
};

ReadingCheck checkReading(const std::string& editorText);

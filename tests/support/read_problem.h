#pragma once
// Small helpers for tests that start from problem text.

#include <memory>
#include <optional>
#include <string>

#include "model/csp.h"
#include "model/csp_exception.h"

inline std::unique_ptr<CSP> readProblem(const std::string& text) {
    auto problem = std::make_unique<CSP>();
    problem->parse(text);
    return problem;
}

// The ParserException that reading text raises; none when it reads.
inline std::optional<ParserException> readingFailure(const std::string& text) {
    CSP problem;
    try {
        problem.parse(text);
    } catch (const ParserException& e) {
        return e;
    }
    return std::nullopt;
}

// The message of the ParserException that reading text raises, or "(read)" when it reads.
inline std::string readingError(const std::string& text) {
    CSP problem;
    try {
        problem.parse(text);
    } catch (const ParserException& e) {
        return e.message();
    }
    return "(read)";
}

#include "commands/problem_reading.h"

#include "commands/problem_commands.h"
#include "model/csp.h"
#include "model/csp_exception.h"

std::optional<ReadingError> readProblemText(CSP& problem, const std::string& editorText) {
    // The text ends at its first NUL byte; copied only when it has one (a problem can be
    // hundreds of megabytes).
    const bool hasNul = editorText.find('\0') != std::string::npos;
    const std::string cut = hasNul ? commandText(editorText) : std::string();
    const std::string& text = hasNul ? cut : editorText;
    try {
        problem.parse(text);
        return std::nullopt;
    } catch (const ParserException& e) {
        ReadingError error{e.message(), std::nullopt};
        if (e.span()) error.place = placeInText(text, *e.span());
        return error;
    }
}

ReadingCheck checkReading(const std::string& editorText) {
    CSP problem;
    ReadingCheck check;
    check.error = readProblemText(problem, editorText);
    if (!check.error) {
        check.variableCount = problem.variables->size();
        check.constraintCount = problem.constraints->size();
    }
    return check;
}

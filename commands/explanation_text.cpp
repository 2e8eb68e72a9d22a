/*
 * Words the recorder's removals and failures in English. removalText gives a phrase without a line
 * feed, and its callers add the indentation and the line end. A failure is a heading line,
 * followed for a wipe-out by its chain of removals.
 */
#include "commands/explanation_text.h"

namespace {

std::string listed(const std::vector<std::string>& constraints) {
    std::string text;
    for (std::size_t i = 0; i < constraints.size(); ++i) {
        // Three constraints read "a, b and c", two read "a and b".
        if (i > 0) text += i + 1 == constraints.size() ? " and " : ", ";
        text += constraints[i];
    }
    return text;
}

// "x<y removes" or "x<y and x>y together remove"
std::string actors(const std::vector<std::string>& constraints, const char* one, const char* several) {
    // Callers deal with an empty list beforehand; here it would give " together " with no names in
    // front.
    if (constraints.size() == 1) return constraints.front() + " " + one;
    return listed(constraints) + " together " + several;
}

}  // namespace

std::string removalText(const ExplainedRemoval& removal) {
    if (removal.constraints.empty()) {
        // A value tried is always a single one.
        return removal.variable + "=" + removal.values.substr(1, removal.values.size() - 2) + " was tried";
    }
    return actors(removal.constraints, "removes", "remove") + " " + removal.values + " from " + removal.variable;
}

std::string failureText(const ExplainedFailure& failure) {
    std::string text = failure.path.empty() ? "failure before the search: " : "failure at " + failure.path + ": ";
    if (failure.kind == ExplainedFailure::Kind::CheckFailed) return text + listed(failure.constraints) + " does not hold\n";
    // The recorder leaves both empty when it saw no domain run empty, and the constraints alone
    // empty when the last value went outside a revision.
    if (failure.emptied.empty() || failure.constraints.empty()) return text + "a domain ran empty\n";
    text += actors(failure.constraints, "empties", "empty") + " " + failure.emptied + "\n";
    for (const ExplainedRemoval& removal : failure.chain) {
        text += "  " + (removal.after.empty() ? std::string("before the search") : "after " + removal.after) + ": " +
                removalText(removal) + "\n";
    }
    return text;
}

std::string revisionLines(const ExplanationRecorder& recorder) {
    std::string text;
    for (const ExplainedRemoval& revision : recorder.revisions()) text += removalText(revision) + "\n";
    return text;
}

std::string failureLines(const ExplanationRecorder& recorder) {
    std::string text;
    for (const ExplainedFailure& failure : recorder.failures()) text += failureText(failure);
    // Keeps the bound visible: without this line a cut list would look complete.
    if (recorder.failuresNotExplained() > 0) {
        text += std::to_string(recorder.failuresNotExplained()) + " more failures not explained\n";
    }
    return text;
}

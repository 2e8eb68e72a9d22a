/*
 * Turns what an ExplanationRecorder has gathered into JSON records, one string per record, each an
 * object whose single key tells its kind. Text passes through utf8FromLatin1 first, because dump
 * throws on strings that are not valid UTF-8. The ordered JSON type keeps keys in the order they
 * are inserted, so reordering the assignments changes the output.
 */
#include "cli/explanation_json.h"

#include <nlohmann/json.hpp>

#include "cli/latin1_text.h"

namespace tavi::cli {
namespace {

using Json = nlohmann::ordered_json;

Json texts(const std::vector<std::string>& list) {
    // Starts as an explicit array so that an empty list is written as [] and not as null.
    Json array = Json::array();
    for (const std::string& text : list) array.push_back(utf8FromLatin1(text));
    return array;
}

Json removalRecord(const ExplainedRemoval& removal) {
    Json record;
    record["after"] = removal.after.empty() ? Json(nullptr) : Json(utf8FromLatin1(removal.after));
    record["constraints"] = texts(removal.constraints);
    record["removed"] = removal.values;
    return record;
}

Json failureRecord(const ExplainedFailure& failure) {
    Json record{{"path", utf8FromLatin1(failure.path)}};
    // A failed check names just its first constraint and ends here, without the emptied,
    // constraints and removals keys that the other kind carries.
    if (failure.kind == ExplainedFailure::Kind::CheckFailed) {
        record["check"] = failure.constraints.empty() ? Json(nullptr) : Json(utf8FromLatin1(failure.constraints.front()));
        return record;
    }
    record["emptied"] = failure.emptied.empty() ? Json(nullptr) : Json(utf8FromLatin1(failure.emptied));
    record["constraints"] = texts(failure.constraints);
    Json removals = Json::array();
    for (const ExplainedRemoval& removal : failure.chain) removals.push_back(removalRecord(removal));
    record["removals"] = std::move(removals);
    return record;
}

}  // namespace

std::vector<std::string> revisionRecords(const ExplanationRecorder& recorder) {
    std::vector<std::string> lines;
    for (const ExplainedRemoval& revision : recorder.revisions()) {
        Json record{{"variable", utf8FromLatin1(revision.variable)}, {"constraints", texts(revision.constraints)},
                    {"removed", revision.values}};
        // dump without an indent gives one line and escapes line breaks inside strings, so a
        // record never spans two lines.
        lines.push_back(Json{{"revision", std::move(record)}}.dump());
    }
    return lines;
}

std::vector<std::string> failureRecords(const ExplanationRecorder& recorder) {
    std::vector<std::string> lines;
    for (const ExplainedFailure& failure : recorder.failures()) {
        lines.push_back(Json{{"failure", failureRecord(failure)}}.dump());
    }
    // The count comes last, and only when it is above zero, so its absence means that no failure
    // was left out.
    if (recorder.failuresNotExplained() > 0) {
        lines.push_back(Json{{"unexplained-failures", recorder.failuresNotExplained()}}.dump());
    }
    return lines;
}

}  // namespace tavi::cli

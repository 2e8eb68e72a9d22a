/*
 * Renders results as JSON text, one object to a string and without a line feed. Most records are
 * built as an ordered object, which keeps keys in the order they are inserted, and then dumped;
 * solutions are pasted together from keys quoted in advance. Names and messages are converted from
 * Latin-1 first, because dump throws on bytes that are not valid UTF-8.
 */
#include "cli/json_lines.h"

#include <charconv>

#include <nlohmann/json.hpp>

#include "cli/latin1_text.h"

namespace tavi::cli {
namespace {

using Json = nlohmann::ordered_json;

std::string asLine(const Json& record) { return record.dump(); }

const char* statusName(RunEnd end) {
    switch (end) {
    case RunEnd::Done: return "done";
    case RunEnd::TimeLimit: return "time-limit";
    case RunEnd::Stopped: return "stopped";
    }
    return "done";
}

}  // namespace

JsonSolutionFormat::JsonSolutionFormat(const std::vector<std::string>& names) {
    keys_.reserve(names.size());
    // dump adds the quotes and escapes what JSON requires, so the name a"b is stored as "a\"b":
    // and can be copied as it is.
    for (const std::string& name : names) keys_.push_back(Json(utf8FromLatin1(name)).dump() + ":");
}

// values may not be longer than the names given to the constructor, as keys_ is indexed unchecked.
// For names x and y, the values 1 and -2 append {"solution":{"x":1,"y":-2}}.
void JsonSolutionFormat::append(std::string& line, std::span<const std::int32_t> values) const {
    // The bytes that dump() gives for the same object, which scripts may compare with.
    line += "{\"solution\":{";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) line += ',';
        line += keys_[i];
        char digits[16];
        const auto [end, error] = std::to_chars(digits, digits + sizeof digits, values[i]);
        (void)error;  // sixteen characters hold any 32-bit value
        line.append(digits, end);
    }
    line += "}}";
}

std::string jsonSummary(RunEnd end, std::int64_t count, double seconds, double searchSeconds,
                        const SearchStatistics& statistics) {
    Json record{{"status", statusName(end)}, {"count", count}, {"seconds", seconds}, {"search-seconds", searchSeconds}};
    // Each table row pairs a key with a pointer to a member, so a row added to the table appears
    // here and in jsonComparisonRun alike.
    for (const StatisticField& field : kStatisticFields) record[field.name] = statistics.*field.value;
    return asLine(record);
}

std::string jsonError(const std::string& message, bool reading) {
    return asLine(Json{{"error", utf8FromLatin1(message)}, {"phase", reading ? "reading" : "solving"}});
}

std::string jsonError(const std::string& message, bool reading, std::size_t line, std::size_t column) {
    return asLine(Json{{"error", utf8FromLatin1(message)}, {"phase", reading ? "reading" : "solving"},
                      {"line", line}, {"column", column}});
}

std::string jsonComparisonRun(const ComparisonRow& row) {
    Json record{{"method", row.strategy.methodName}};
    record["propagation"] = row.strategy.propagation ? Json(row.strategy.propagationName) : Json(nullptr);
    if (row.status == RunStatus::SolvingError) {
        record["status"] = "error";
        record["error"] = utf8FromLatin1(row.message);
        // A failed run ends here, without count, times or statistics.
        return asLine(record);
    }
    record["status"] = statusName(row.status == RunStatus::TimeLimit ? RunEnd::TimeLimit
                                  : row.status == RunStatus::Stopped ? RunEnd::Stopped
                                                                      : RunEnd::Done);
    record["count"] = row.solutions;
    record["seconds"] = row.seconds;
    record["search-seconds"] = row.searchSeconds;
    for (const StatisticField& field : kStatisticFields) record[field.name] = row.statistics.*field.value;
    return asLine(record);
}

std::string jsonReduction(const std::string& problemText) {
    return asLine(Json{{"reduced", utf8FromLatin1(problemText)}});
}

}  // namespace tavi::cli

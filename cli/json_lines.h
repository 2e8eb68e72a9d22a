#pragma once
// The records of --json: one JSON object per line, each a complete line of standard output.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "commands/compare_command.h"
#include "search/search_statistics.h"

namespace tavi::cli {

// {"solution": {"x": 1, "y": 2}}, the names in the solution's order. The names are quoted once
// for the whole run, so that a record costs time in proportion to its length.
class JsonSolutionFormat {
public:
    explicit JsonSolutionFormat(const std::vector<std::string>& names = {});
    // Appends the record of one solution, a value for each name, without a line feed.
    void append(std::string& line, std::span<const std::int32_t> values) const;

private:
    std::vector<std::string> keys_;  // "name": with its quotes and colon
};

// How a run ended, as the final record says it.
enum class RunEnd { Done, TimeLimit, Stopped };

// {"status": ..., "count": N, "seconds": S, "search-seconds": s, "nodes": ..., ...}
std::string jsonSummary(RunEnd end, std::int64_t count, double seconds, double searchSeconds,
                        const SearchStatistics& statistics);

// {"error": message, "phase": "reading"|"solving"}, and for a reading error with a place,
// "line" and "column" (from 1, the column in bytes).
std::string jsonError(const std::string& message, bool reading);
std::string jsonError(const std::string& message, bool reading, std::size_t line, std::size_t column);

// A run of --compare: {"method": ..., "propagation": ... or null, "status": ..., then the
// count, the seconds and the counts as in the final record of a solve, or "error": message}.
std::string jsonComparisonRun(const ComparisonRow& row);

// {"reduced": problem text}
std::string jsonReduction(const std::string& problemText);

}  // namespace tavi::cli

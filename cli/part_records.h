#pragma once
// The pieces of the parts' records that the part and the merge both read or write.

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "commands/solve_settings.h"
#include "search/search_statistics.h"

namespace tavi::cli::parts {

using Json = nlohmann::ordered_json;

// The version of the records; a merge refuses others.
inline constexpr int kRecordVersion = 1;

// The counts in their printing order.
Json countsJson(const SearchStatistics& counts);
// False when the value is not five counts.
bool countsFrom(const Json& value, SearchStatistics& counts);

// What every part of one split shares: the problem text, the search settings and K. Parts with
// different keys come from different splits.
std::string splitKey(const std::string& text, const SolveSettings& settings, unsigned parts);

}  // namespace tavi::cli::parts

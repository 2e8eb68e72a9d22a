/*
 * Converts search counts to and from JSON arrays and computes the key that ties the parts of one
 * split together. Both conversions walk kStatisticFields, so its order and length define the
 * array, and changing either changes the record format.
 */
#include "cli/part_records.h"

#include <cstdio>

#include "search/strategy_catalog.h"

namespace tavi::cli::parts {

Json countsJson(const SearchStatistics& counts) {
    Json array = Json::array();
    for (const StatisticField& field : kStatisticFields) array.push_back(counts.*field.value);
    return array;
}

// On false, counts may already hold the values before the bad one, so the caller must discard it.
bool countsFrom(const Json& value, SearchStatistics& counts) {
    if (!value.is_array() || value.size() != kStatisticFields.size()) return false;
    for (std::size_t i = 0; i < kStatisticFields.size(); ++i) {
        // Refuses negative numbers, fractions and strings: -1 and 2.0 both fail here.
        if (!value[i].is_number_unsigned()) return false;
        counts.*kStatisticFields[i].value = value[i].get<std::uint64_t>();
    }
    return true;
}

std::string splitKey(const std::string& text, const SolveSettings& settings, unsigned parts) {
    // FNV-1a over the text and the settings: a check that parts belong together, not a secret.
    std::uint64_t hash = 14695981039346656037ull;
    auto add = [&hash](const std::string& bytes) {
        // Read as unsigned char so that bytes above 127 are not sign-extended into the upper bits
        // of the hash.
        for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
        // Closes each string, so "ab" then "c" does not hash like "a" then "bc".
        hash = (hash ^ 0xFF) * 1099511628211ull;
    };
    add(text);
    add(std::to_string(static_cast<int>(settings.methodIndex)) + "," +
        std::to_string(static_cast<int>(settings.propagationIndex)) + "," +
        std::to_string(static_cast<int>(settings.variableHeuristicIndex)) + "," +
        std::to_string(static_cast<int>(settings.valueHeuristicIndex)) + "," + std::to_string(settings.solutionCount) +
        "," + std::to_string(parts));
    // Sixteen zero-padded hex digits and the terminator.
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
    return digits;
}

}  // namespace tavi::cli::parts

/*
 * Gathers solutions as rows laid end to end in one array and turns them into text on request;
 * begin drops earlier solutions and fixes the row width that the values given to accept must
 * match.
 */
#include "search/solution_table.h"

#include <algorithm>
#include <charconv>

void SolutionTable::begin(const std::vector<std::string>& names, bool) {
    names_ = names;
    values_.clear();
    count_ = 0;
}

void SolutionTable::accept(std::span<const std::int32_t> values) {
    values_.insert(values_.end(), values.begin(), values.end());
    // Counted apart from values_, since rows are empty when there are no names.
    ++count_;
}

std::span<const std::int32_t> SolutionTable::row(std::size_t index) const {
    // With 3 names, row 2 is the values 6 to 8; the span holds until the next accept or begin.
    return std::span<const std::int32_t>(values_).subspan(index * names_.size(), names_.size());
}

std::string SolutionTable::text(std::size_t index) const {
    std::string line;
    appendSolutionText(line, names_, row(index));
    return line;
}

std::vector<std::string> SolutionTable::texts() const {
    std::vector<std::string> all;
    all.reserve(size());
    for (std::size_t i = 0; i < size(); ++i) all.push_back(text(i));
    return all;
}

std::string SolutionTable::joinedText(std::string_view lineEnd) const {
    std::string text;
    for (std::size_t i = 0; i < size(); ++i) {
        appendSolutionText(text, names_, row(i));
        text += lineEnd;
    }
    return text;
}

void appendSolutionText(std::string& text, const std::vector<std::string>& names, std::span<const std::int32_t> values) {
    // Sized once for the longest text and written in place: a solution is printed for every
    // one found, and appending piece by piece cost more than the search step that found it.
    constexpr std::size_t kLongestNumber = 11;  // -2147483648
    std::size_t longest = 0;
    // The 3 is for the separator and the equals sign: x=1, y=2 is given 30 characters at first,
    // and the last resize cuts them to 8.
    for (std::size_t i = 0; i < values.size(); ++i) longest += names[i].size() + 3 + kLongestNumber;
    const std::size_t start = text.size();
    text.resize(start + longest);
    char* out = text.data() + start;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i != 0) {
            *out++ = ',';
            *out++ = ' ';
        }
        out = std::copy(names[i].begin(), names[i].end(), out);
        *out++ = '=';
        out = std::to_chars(out, out + kLongestNumber, values[i]).ptr;
    }
    text.resize(static_cast<std::size_t>(out - text.data()));
}

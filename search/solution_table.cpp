#include "search/solution_table.h"

#include <charconv>

void SolutionTable::begin(const std::vector<std::string>& names, bool) {
    names_ = names;
    values_.clear();
    count_ = 0;
}

void SolutionTable::accept(std::span<const std::int32_t> values) {
    values_.insert(values_.end(), values.begin(), values.end());
    ++count_;
}

std::span<const std::int32_t> SolutionTable::row(std::size_t index) const {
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
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i != 0) text += ", ";
        text += names[i];
        text += '=';
        char digits[16];
        const auto end = std::to_chars(digits, digits + sizeof digits, values[i]).ptr;
        text.append(digits, end);
    }
}

#include "search/solution_text_format.h"

#include <charconv>
#include <cstring>

SolutionTextFormat::SolutionTextFormat(const std::vector<std::string>& names) {
    constexpr std::size_t kLongestNumber = 11;  // -2147483648
    starts_.reserve(names.size() + 1);
    for (std::size_t i = 0; i < names.size(); ++i) {
        starts_.push_back(static_cast<std::uint32_t>(prefixes_.size()));
        if (i != 0) prefixes_ += ", ";
        prefixes_ += names[i];
        prefixes_ += '=';
    }
    starts_.push_back(static_cast<std::uint32_t>(prefixes_.size()));
    longest_ = prefixes_.size() + names.size() * kLongestNumber + kSlack;
    prefixes_.append(kSlack, '\0');
}

char* SolutionTextFormat::write(char* out, std::span<const std::int32_t> values) const {
    const char* const prefixes = prefixes_.data();
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::size_t start = starts_[i];
        const std::size_t length = starts_[i + 1] - start;
        // Short names, as nearly all are, take one copy of a fixed size; the bytes past the
        // prefix are overwritten next.
        if (length <= kSlack) {
            std::memcpy(out, prefixes + start, kSlack);
        } else {
            std::memcpy(out, prefixes + start, length);
        }
        out += length;
        const std::int32_t value = values[i];
        if (value >= 0 && value < 10) {
            *out++ = static_cast<char>('0' + value);
        } else {
            out = std::to_chars(out, out + 11, value).ptr;
        }
    }
    return out;
}

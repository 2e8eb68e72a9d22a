#include "search/solution_text_format.h"

#include <charconv>
#include <cstring>

SolutionTextFormat::SolutionTextFormat(const std::vector<std::string>& names) {
    constexpr std::size_t kLongestNumber = 11;  // -2147483648
    pieces_.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto start = static_cast<std::uint32_t>(prefixes_.size());
        if (i != 0) prefixes_ += ", ";
        prefixes_ += names[i];
        prefixes_ += '=';
        pieces_.push_back(Prefix{start, static_cast<std::uint32_t>(prefixes_.size() - start)});
    }
    longest_ = prefixes_.size() + names.size() * kLongestNumber + kSlack;
    prefixes_.append(kSlack, '\0');
}

char* SolutionTextFormat::write(char* out, std::span<const std::int32_t> values) const {
    const char* const prefixes = prefixes_.data();
    const Prefix* piece = pieces_.data();
    for (const std::int32_t value : values) {
        // Short names, as nearly all are, take one copy of a fixed size; the bytes past the
        // prefix are overwritten next.
        if (piece->length <= kSlack) {
            std::memcpy(out, prefixes + piece->start, kSlack);
        } else {
            std::memcpy(out, prefixes + piece->start, piece->length);
        }
        out += piece->length;
        ++piece;
        if (static_cast<std::uint32_t>(value) < 10) {
            *out++ = static_cast<char>('0' + value);
        } else {
            out = std::to_chars(out, out + 11, value).ptr;
        }
    }
    return out;
}

/*
 * Prepares, once for a set of names, all of a solution's text but the numbers, so that each value
 * costs a copied prefix and a number. write puts down a whole solution without checking the room,
 * which must be at least longest_ bytes; writePart fills limited room and resumes from the
 * Position it advances.
 */
#include "search/solution_text_format.h"

#include <charconv>
#include <cstring>
#include <algorithm>

SolutionTextFormat::SolutionTextFormat(const std::vector<std::string>& names) {
    constexpr std::size_t kLongestNumber = 11;  // -2147483648
    std::size_t bytes = 0;
    for (const std::string& name : names) bytes += name.size() + 3;
    prefixes_.reserve(bytes + kSlack);
    lengths_.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Separator, name and equals sign form one prefix: names x and y give lengths 2 and 4. A
        // length of kLong or more is marked by kLong and queued in longLengths_, which the writers
        // consume in the same order.
        const std::size_t start = prefixes_.size();
        if (i != 0) prefixes_ += ", ";
        prefixes_ += names[i];
        prefixes_ += '=';
        const std::size_t length = prefixes_.size() - start;
        if (length < kLong) {
            lengths_.push_back(static_cast<std::uint8_t>(length));
        } else {
            lengths_.push_back(kLong);
            longLengths_.push_back(static_cast<std::uint32_t>(length));
        }
    }
    for (std::size_t i = 0; i < names.size(); ++i) longestPiece_ = std::max(longestPiece_, names[i].size() + 3);
    longestPiece_ += kLongestNumber + kSlack;
    longest_ = prefixes_.size() + names.size() * kLongestNumber + kSlack;
    // Lets the fixed-size copy of the last prefix read past its end and stay within the string.
    prefixes_.append(kSlack, '\0');
}

char* SolutionTextFormat::write(char* out, std::span<const std::int32_t> values) const {
    const char* prefix = prefixes_.data();  // the prefixes lie one after another
    const std::uint8_t* length = lengths_.data();
    const std::uint32_t* longLength = longLengths_.data();
    for (const std::int32_t value : values) {
        // Short names, as nearly all are, take one copy of a fixed size; the bytes past the
        // prefix are overwritten next.
        std::size_t bytes = *length++;
        if (bytes <= kSlack) {
            std::memcpy(out, prefix, kSlack);
        } else {
            if (bytes == kLong) bytes = *longLength++;
            std::memcpy(out, prefix, bytes);
        }
        out += bytes;
        prefix += bytes;
        // As unsigned, a negative value is huge, so one comparison picks out 0 to 9, and -1 goes
        // to to_chars.
        if (static_cast<std::uint32_t>(value) < 10) {
            *out++ = static_cast<char>('0' + value);
        } else {
            out = std::to_chars(out, out + 11, value).ptr;
        }
    }
    return out;
}

char* SolutionTextFormat::writePart(char* out, std::size_t room, std::span<const std::int32_t> values,
                                    Position& at) const {
    constexpr std::size_t kLongestNumber = 11;  // -2147483648
    const char* const end = out + room;
    while (at.index < values.size()) {
        const bool isLong = *at.length == kLong;
        const std::size_t bytes = isLong ? *at.longLength : *at.length;
        // What this value may put down, the fixed-size copy's slack included.
        if (static_cast<std::size_t>(end - out) < std::max(bytes, kSlack) + kLongestNumber) break;
        // The cursors move only once the room is known to suffice, so a break leaves them on the
        // value to write next. Room of longestPiece_ bytes is enough for at least one value.
        ++at.length;
        if (isLong) ++at.longLength;
        if (bytes <= kSlack) {
            std::memcpy(out, at.prefix, kSlack);
        } else {
            std::memcpy(out, at.prefix, bytes);
        }
        out += bytes;
        at.prefix += bytes;
        out = std::to_chars(out, out + kLongestNumber, values[at.index]).ptr;
        ++at.index;
    }
    return out;
}

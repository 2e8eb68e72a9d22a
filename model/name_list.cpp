/*
 * Writes and reads the packed form of a name list: each name's bytes follow its length. The pack
 * overloads share one writer, while iteration, counting and lookup all decode through readName, so
 * writer and reader must agree on the prefix format.
 */
#include "model/name_list.h"

namespace {

// Lengths are written seven bits a byte, low bits first; a set high bit says more follow.
void appendLength(std::string& packed, std::size_t length) {
    // Length 300 becomes 0xAC 0x02: the low seven bits, 44, with the high bit set, then 2. Testing
    // after the body gives an empty name its one zero byte.
    do {
        const auto low = static_cast<unsigned char>(length & 0x7F);
        length >>= 7;
        packed.push_back(static_cast<char>(length != 0 ? (low | 0x80) : low));
    } while (length != 0);
}

// Reads without a bound, so at must be at a prefix, never at the list's end.
std::string_view readName(const char* at, const char** next) {
    std::size_t length = 0;
    int shift = 0;
    unsigned char byte = 0;
    do {
        byte = static_cast<unsigned char>(*at++);
        length |= static_cast<std::size_t>(byte & 0x7F) << shift;
        shift += 7;
    } while (byte & 0x80);
    if (next != nullptr) *next = at + length;
    return std::string_view(at, length);
}

template <typename Names>
std::string packedBytes(const Names& names) {
    std::string bytes;
    for (std::string_view name : names) {
        appendLength(bytes, name.size());
        bytes += name;
    }
    return bytes;
}

}  // namespace

std::string NameList::pack(const std::set<std::string>& names) { return packedBytes(names); }

std::string NameList::pack(std::span<const std::string_view> names) { return packedBytes(names); }

std::size_t NameList::size() const {
    std::size_t count = 0;
    for (auto it = begin(); it != end(); ++it) ++count;
    return count;
}

NameList::Name NameList::Iterator::operator*() const { return Name(readName(at_, nullptr)); }

NameList::Iterator& NameList::Iterator::operator++() {
    readName(at_, &at_);
    return *this;
}

bool NameList::operator==(const std::set<std::string>& names) const {
    auto it = begin();
    for (const std::string& name : names) {
        if (it == end() || !(*it == name)) return false;
        ++it;
    }
    // Names left over in the list mean the set was only a prefix of it.
    return it == end();
}

bool NameList::contains(std::string_view name) const {
    for (std::string_view each : *this) {
        if (each == name) return true;
        if (each > name) break;  // ascending: it cannot come later
    }
    return false;
}

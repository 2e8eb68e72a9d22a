#pragma once
// A set of names held in one string, each found through an open-addressing table of name
// numbers: about 16 bytes a name besides its bytes, where a hash set of strings costs some 70.
// A problem declares millions of names.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class NameSet {
public:
    // Adds name unless it is already in the set.
    void insert(std::string_view name);
    bool contains(std::string_view name) const;
    std::size_t size() const { return starts_.size() - 1; }

private:
    static constexpr std::uint32_t kFree = ~std::uint32_t{0};
    std::string_view nameAt(std::uint32_t id) const {
        return std::string_view(bytes_).substr(starts_[id], starts_[id + 1] - starts_[id]);
    }
    // The table's entry where name is, or the free entry where it would go.
    std::size_t place(std::string_view name) const;
    void grow();

    std::string bytes_;                     // every name, one after the other
    std::vector<std::size_t> starts_{0};    // where each name starts in bytes_, and the end
    std::vector<std::uint32_t> table_;      // name numbers; a power of two, at most half full
};

#pragma once
// A set of names that are kept elsewhere (a problem's variables keep theirs), found through an
// open-addressing table of their numbers: 8 to 16 bytes a name, where a hash set of strings
// costs some 70. A problem declares millions of names.
//
// nameOf(number) gives the name numbered so; it must give the same name, in the same place, as
// long as the set holds that number.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

class NameSet {
public:
    // Adds the name numbered id unless a name equal to it is already in the set.
    template <class NameOf>
    void insert(std::uint32_t id, const NameOf& nameOf) {
        if (2 * (count_ + 1) > table_.size()) grow(nameOf);
        const std::size_t k = place(nameOf(id), nameOf);
        if (table_[k] != kFree) return;
        table_[k] = id;
        ++count_;
    }
    template <class NameOf>
    bool contains(std::string_view name, const NameOf& nameOf) const {
        return !table_.empty() && table_[place(name, nameOf)] != kFree;
    }
    std::size_t size() const { return count_; }

private:
    static constexpr std::uint32_t kFree = ~std::uint32_t{0};

    // The table's entry where name is, or the free entry where it would go.
    template <class NameOf>
    std::size_t place(std::string_view name, const NameOf& nameOf) const {
        const std::size_t mask = table_.size() - 1;
        std::size_t k = std::hash<std::string_view>{}(name) & mask;
        while (table_[k] != kFree && std::string_view(nameOf(table_[k])) != name) k = (k + 1) & mask;
        return k;
    }
    template <class NameOf>
    void grow(const NameOf& nameOf) {
        std::vector<std::uint32_t> old = std::move(table_);
        table_.assign(old.empty() ? 16 : old.size() * 2, kFree);
        for (const std::uint32_t id : old) {
            if (id != kFree) table_[place(nameOf(id), nameOf)] = id;
        }
    }

    std::vector<std::uint32_t> table_;  // name numbers; a power of two, at most half full
    std::size_t count_ = 0;
};

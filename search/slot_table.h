#pragma once
// The slot of each distinct variable name: names numbered in ascending byte order, found by
// an open-addressing table of slot numbers. It holds views of names kept elsewhere (the
// problem's variables) and about 24 bytes a name, where a map of strings costs three times as
// much for the millions of names of a large problem.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

using Slot = std::uint32_t;

class SlotTable {
public:
    SlotTable() = default;
    // names: distinct, ascending; each must outlive the table.
    explicit SlotTable(std::vector<std::string_view> names);
    // Each name with its slot, the slots 0 to n-1 in any order, as a map of them is written.
    SlotTable(std::initializer_list<std::pair<std::string_view, Slot>> slots);

    std::size_t size() const { return names_.size(); }
    std::string_view name(Slot slot) const { return names_[slot]; }
    std::optional<Slot> find(std::string_view name) const;
    // The slot of a name known to be in the table; throws std::out_of_range otherwise.
    Slot at(std::string_view name) const;

private:
    static constexpr Slot kFree = ~Slot{0};
    std::size_t home(std::string_view name) const;
    void fillTable();

    std::vector<std::string_view> names_;
    std::vector<Slot> table_;  // a power of two, at most half full
};

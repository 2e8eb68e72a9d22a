/*
 * Finds the slot of a name by hashing it to a cell and stepping on, wrapping round, until the name
 * or a free cell turns up. Both filling constructors end in fillTable, which leaves free cells for
 * a failed search to stop at.
 */
#include "search/slot_table.h"

#include <functional>
#include <stdexcept>

SlotTable::SlotTable(std::vector<std::string_view> names) : names_(std::move(names)) { fillTable(); }

SlotTable::SlotTable(std::initializer_list<std::pair<std::string_view, Slot>> slots) : names_(slots.size()) {
    for (const auto& [name, slot] : slots) names_.at(slot) = name;
    fillTable();
}

void SlotTable::fillTable() {
    // Three names need 6 cells and get 8; a power of two lets home mask instead of divide.
    std::size_t capacity = 2;
    while (capacity < 2 * names_.size()) capacity *= 2;
    table_.assign(capacity, kFree);
    for (Slot s = 0; s < names_.size(); ++s) {
        std::size_t k = home(names_[s]);
        while (table_[k] != kFree) k = (k + 1) & (table_.size() - 1);
        table_[k] = s;
    }
}

std::size_t SlotTable::home(std::string_view name) const {
    return std::hash<std::string_view>{}(name) & (table_.size() - 1);
}

std::optional<Slot> SlotTable::find(std::string_view name) const {
    // A default-constructed table has no cells, not even a free one to stop at.
    if (table_.empty()) return std::nullopt;
    for (std::size_t k = home(name);; k = (k + 1) & (table_.size() - 1)) {
        const Slot s = table_[k];
        if (s == kFree) return std::nullopt;
        if (names_[s] == name) return s;
    }
}

Slot SlotTable::at(std::string_view name) const {
    if (const std::optional<Slot> slot = find(name)) return *slot;
    throw std::out_of_range("no slot for a name");
}

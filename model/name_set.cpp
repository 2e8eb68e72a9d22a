/*
 * Keeps distinct names end to end in one byte string and finds them by number through a hash table
 * with linear probing.
 */
#include "model/name_set.h"

#include <functional>

std::size_t NameSet::place(std::string_view name) const {
    const std::size_t mask = table_.size() - 1;
    // The mask stands in for a modulo because table sizes are powers of two; free entries end the
    // probing.
    std::size_t k = std::hash<std::string_view>{}(name) & mask;
    while (table_[k] != kFree && nameAt(table_[k]) != name) k = (k + 1) & mask;
    return k;
}

void NameSet::grow() {
    std::vector<std::uint32_t> old = std::move(table_);
    table_.assign(old.empty() ? 16 : old.size() * 2, kFree);
    for (const std::uint32_t id : old) {
        if (id != kFree) table_[place(nameAt(id))] = id;
    }
}

void NameSet::insert(std::string_view name) {
    // Growing first gives place a table to probe: the ninth name makes 18 > 16, so 32 entries.
    if (2 * (size() + 1) > table_.size()) grow();
    const std::size_t k = place(name);
    if (table_[k] != kFree) return;
    table_[k] = static_cast<std::uint32_t>(size());
    bytes_.append(name);
    starts_.push_back(bytes_.size());
}

bool NameSet::contains(std::string_view name) const {
    return !table_.empty() && table_[place(name)] != kFree;
}

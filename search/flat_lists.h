#pragma once
// Many short lists of numbers in two arrays: where each list starts, and all their items one
// list after the other. A vector for each list costs 24 bytes and an allocation of its own;
// millions of lists of two items cost several times their items that way.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <span>
#include <vector>

class FlatLists {
public:
    FlatLists() = default;
    // Lists whose lengths are counts (count[k]: the length of list k), still empty.
    // Throws std::bad_alloc when the items together are more than 32-bit places can count (far
    // more than memory could hold).
    explicit FlatLists(const std::vector<std::uint32_t>& counts) : starts_(counts.size() + 1, 0), filled_(counts.size(), 0) {
        std::uint64_t total = 0;
        for (std::size_t k = 0; k < counts.size(); ++k) {
            total += counts[k];
            if (total > std::numeric_limits<std::uint32_t>::max()) throw std::bad_alloc();
            starts_[k + 1] = static_cast<std::uint32_t>(total);
        }
        items_.resize(starts_.back());
    }

    std::size_t size() const { return starts_.empty() ? 0 : starts_.size() - 1; }
    std::span<const std::uint32_t> operator[](std::size_t k) const {
        return {items_.data() + starts_[k], static_cast<std::size_t>(starts_[k + 1] - starts_[k])};
    }
    // Appends item to list k, within the length given for it.
    void append(std::size_t k, std::uint32_t item) { items_[starts_[k] + filled_[k]++] = item; }
    // Drops what only filling needed.
    void finish() { std::vector<std::uint32_t>().swap(filled_); }

private:
    std::vector<std::uint32_t> starts_;  // 32 bits: millions of lists, half the bytes of size_t
    std::vector<std::uint32_t> items_;
    std::vector<std::uint32_t> filled_;  // while filling: the items of each list so far
};

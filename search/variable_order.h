#pragma once
// The unassigned variable with the smallest key, ties to the first declared. For many
// variables a tournament tree over the positions makes each change cost a logarithm instead of
// a scan; for few, a scan of the keys at each choice is cheaper than keeping the tree.

#include <cstdint>
#include <limits>
#include <vector>

class VariableOrder {
public:
    static constexpr std::int64_t kExcluded = std::numeric_limits<std::int64_t>::max();

    explicit VariableOrder(std::size_t count);

    // kExcluded takes the position out of the choice (an assigned variable).
    void update(std::uint32_t position, std::int64_t key) {
        if (keys_[position] == key) return;
        keys_[position] = key;
        if (!scans_) updateTree(position);
    }
    // The position with the smallest key, the first one on ties; -1 when all are excluded.
    std::int64_t best() const;

private:
    bool better(std::uint32_t a, std::uint32_t b) const {
        return keys_[a] < keys_[b] || (keys_[a] == keys_[b] && a < b);
    }

    static constexpr std::size_t kScanLimit = 256;

    // Replays the matches above the position whose key has changed.
    void updateTree(std::uint32_t position);

    bool scans_;
    std::size_t leaves_;
    std::vector<std::int64_t> keys_;    // by position
    std::vector<std::uint32_t> tree_;   // winner position of each node; leaves at leaves_ + position
};

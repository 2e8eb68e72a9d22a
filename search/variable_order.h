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

    // kExcluded takes the position out of the choice (an assigned variable). Keys lie well
    // inside +-2^55 (domain sizes, counts of constraints).
    void update(std::uint32_t position, std::int64_t key) {
        if (scans_) {
            // A store, without a test: the scan reads every entry anyway.
            keys_[position] = key == kExcluded ? kExcluded : key * kScanLimit + position;
            return;
        }
        if (keys_[position] == key) return;
        keys_[position] = key;
        updateTree(position);
    }
    // The position with the smallest key, the first one on ties; -1 when all are excluded.
    std::int64_t best() const;

private:
    bool better(std::uint32_t a, std::uint32_t b) const {
        return keys_[a] < keys_[b] || (keys_[a] == keys_[b] && a < b);
    }

    // Scanned, each entry holds its key times kScanLimit plus its position, so that one pass for
    // the smallest entry finds the smallest key and, among equal keys, the first position.
    static constexpr std::int64_t kScanLimit = 256;

    // Replays the matches above the position whose key has changed.
    void updateTree(std::uint32_t position);

    bool scans_;
    std::size_t leaves_;
    std::vector<std::int64_t> keys_;    // by position (scanned: with the position, as above)
    std::vector<std::uint32_t> tree_;   // winner position of each node; leaves at leaves_ + position
};

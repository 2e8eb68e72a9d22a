#include "search/variable_order.h"

#include <algorithm>

VariableOrder::VariableOrder(std::size_t count)
    : scans_(count <= static_cast<std::size_t>(kScanLimit)), leaves_(1), keys_(count + 1, kExcluded) {
    if (scans_) return;
    while (leaves_ < count) leaves_ *= 2;
    // Padding leaves stand for one extra position that is always excluded and, being last,
    // loses every tie.
    tree_.assign(2 * leaves_, static_cast<std::uint32_t>(count));
    for (std::size_t p = 0; p < count; ++p) tree_[leaves_ + p] = static_cast<std::uint32_t>(p);
    for (std::size_t node = leaves_ - 1; node >= 1; --node) {
        tree_[node] = better(tree_[2 * node + 1], tree_[2 * node]) ? tree_[2 * node + 1] : tree_[2 * node];
    }
}

void VariableOrder::updateTree(std::uint32_t position) {
    for (std::size_t node = (leaves_ + position) / 2; node >= 1; node /= 2) {
        const std::uint32_t left = tree_[2 * node];
        const std::uint32_t right = tree_[2 * node + 1];
        const std::uint32_t previous = tree_[node];
        tree_[node] = better(right, left) ? right : left;
        // A node that neither held nor now holds this position leaves everything above unchanged.
        if (previous != position && tree_[node] == previous) return;
    }
}

namespace {

// The smallest of the entries, in a loop the compiler can widen. The processors' baseline has no
// compare of 64-bit lanes, so where the compiler can dispatch at run time a wider copy is made
// for the processors that have one (every choice of a search scans the keys). The widening is
// asked for by name: an optimised build at -O2 leaves this loop scalar, one entry at a time.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("avx2", "default"), optimize("tree-vectorize")))
#endif
std::int64_t smallestKey(const std::int64_t* keys, std::size_t count) {
    std::int64_t smallest = VariableOrder::kExcluded;
    for (std::size_t p = 0; p < count; ++p) smallest = std::min(smallest, keys[p]);
    return smallest;
}

}  // namespace

std::int64_t VariableOrder::best() const {
    if (scans_) {
        const std::size_t count = keys_.size() - 1;  // less the always excluded extra position
        const std::int64_t smallest = smallestKey(keys_.data(), count);
        if (smallest == kExcluded) return -1;
        return smallest & (kScanLimit - 1);  // the position, also under a negative key
    }
    const std::uint32_t winner = tree_[1];
    return keys_[winner] == kExcluded ? std::int64_t{-1} : std::int64_t{winner};
}

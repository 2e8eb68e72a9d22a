#include "search/variable_order.h"

VariableOrder::VariableOrder(std::size_t count) : leaves_(1), keys_(count + 1, kExcluded) {
    while (leaves_ < count) leaves_ *= 2;
    // Padding leaves stand for one extra position that is always excluded and, being last,
    // loses every tie.
    tree_.assign(2 * leaves_, static_cast<std::uint32_t>(count));
    for (std::size_t p = 0; p < count; ++p) tree_[leaves_ + p] = static_cast<std::uint32_t>(p);
    for (std::size_t node = leaves_ - 1; node >= 1; --node) {
        tree_[node] = better(tree_[2 * node + 1], tree_[2 * node]) ? tree_[2 * node + 1] : tree_[2 * node];
    }
}

void VariableOrder::update(std::uint32_t position, std::int64_t key) {
    keys_[position] = key;
    for (std::size_t node = (leaves_ + position) / 2; node >= 1; node /= 2) {
        const std::uint32_t left = tree_[2 * node];
        const std::uint32_t right = tree_[2 * node + 1];
        tree_[node] = better(right, left) ? right : left;
    }
}

std::int64_t VariableOrder::best() const {
    const std::uint32_t winner = tree_[1];
    return keys_[winner] == kExcluded ? std::int64_t{-1} : std::int64_t{winner};
}

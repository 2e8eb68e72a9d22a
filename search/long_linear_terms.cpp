/*
 * Keeps per-slot drops and spans in a binary tree stored as arrays, root at node 1 and leaves from
 * width_. After reset, the leaves are set and build fills the inner nodes; from then on update
 * repairs one leaf's ancestors. Range queries climb from the leaves, while firstBeyond descends
 * from the root.
 */
#include "search/long_linear_terms.h"

void LinearTermTree::reset(std::size_t count) {
    count_ = count;
    width_ = 1;
    while (width_ < count) width_ *= 2;
    // Leaves past count are the identity: they give up nothing and multiply by one.
    drops_.assign(2 * width_, 0);
    spans_.assign(2 * width_, Span{});
}

void LinearTermTree::build() {
    for (std::size_t node = width_; node-- > 1;) {
        drops_[node] = drops_[2 * node] + drops_[2 * node + 1];
        spans_[node] = join(spans_[2 * node], spans_[2 * node + 1]);
    }
}

void LinearTermTree::update(std::size_t i, const Leaf& leaf) {
    set(i, leaf);
    // With a single slot the leaf is itself the root, so nothing is left to recompute.
    for (std::size_t node = (width_ + i) / 2; node >= 1; node /= 2) {
        drops_[node] = drops_[2 * node] + drops_[2 * node + 1];
        spans_[node] = join(spans_[2 * node], spans_[2 * node + 1]);
    }
}

LinearTermTree::Wide LinearTermTree::dropsBefore(std::size_t i) const {
    Wide sum = 0;
    for (std::size_t low = width_, high = width_ + i; low < high; low /= 2, high /= 2) {
        if (low & 1) sum += drops_[low++];
        if (high & 1) sum += drops_[--high];
    }
    return sum;
}

std::size_t LinearTermTree::firstBeyond(Wide limit) const {
    // Drops are never negative, so the sums of [0, j] grow with j.
    if (drops_[1] <= limit) return count_;
    std::size_t node = 1;
    while (node < width_) {
        node *= 2;
        // The subtree at node always exceeds what is left of limit: with leaves 3 and 5 and limit
        // 4, the left one leaves 1 and slot 1 is found.
        if (drops_[node] <= limit) {
            limit -= drops_[node];
            ++node;
        }
    }
    return node - width_;
}

LinearTermTree::Span LinearTermTree::over(std::size_t from, std::size_t to) const {
    Span left;
    Span right;
    for (std::size_t low = width_ + from, high = width_ + to; low < high; low /= 2, high /= 2) {
        if (low & 1) left = join(left, spans_[low++]);
        // Pieces at the right end are met last to first, so each goes in front to keep slot order.
        if (high & 1) right = join(spans_[--high], right);
    }
    return join(left, right);
}

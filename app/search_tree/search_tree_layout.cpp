#include "app/search_tree/search_tree_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

SearchTreeLayout::SearchTreeLayout(const SearchTree& tree)
    : tree_(tree),
      revealed_(static_cast<std::uint32_t>(tree.size())),
      collapsed_(tree.size(), 0),
      shown_(tree.size(), 0),
      x_(tree.size(), 0),
      left_(tree.size(), 0),
      right_(tree.size(), 0),
      deepest_(tree.size(), 0),
      relative_(tree.size(), 0),
      reachLeft_(tree.size(), 0),
      reachRight_(tree.size(), 0),
      contours_(tree.size()) {
    update();
}

void SearchTreeLayout::setRevealed(std::uint32_t end) {
    revealed_ = std::clamp<std::uint32_t>(end, tree_.size() == 0 ? 0 : 1, static_cast<std::uint32_t>(tree_.size()));
}

void SearchTreeLayout::setCollapsed(std::uint32_t node, bool collapsed) { collapsed_[node] = collapsed ? 1 : 0; }

void SearchTreeLayout::expandAll() { std::fill(collapsed_.begin(), collapsed_.end(), 0); }

void SearchTreeLayout::openLevels(std::uint32_t top, double slots) {
    if (top >= revealed_) return;
    const std::uint32_t end = revealedEnd(top);
    for (std::uint32_t i = top; i < end; ++i) collapsed_[i] = 1;
    auto slotsOf = [this](std::uint32_t node) { return firstChild(node) != kNoTreeNode ? kTriangleSlots : 1.0; };
    // Breadth first, so that the levels near the top open before any deeper one. Opening a
    // node puts its children, each a leaf or a triangle, in the place of its triangle.
    std::vector<std::uint32_t> queue{top};
    double width = slotsOf(top);
    bool full = false;
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const std::uint32_t node = queue[head];
        if (firstChild(node) == kNoTreeNode) continue;
        double opened = 0;
        for (std::uint32_t c = firstChild(node); c != kNoTreeNode; c = nextSibling(c)) opened += slotsOf(c);
        if (full || (node != top && width - kTriangleSlots + opened > slots)) {
            full = true;
            continue;
        }
        collapsed_[node] = 0;
        width += opened - kTriangleSlots;
        for (std::uint32_t c = firstChild(node); c != kNoTreeNode; c = nextSibling(c)) queue.push_back(c);
    }
}

void SearchTreeLayout::expandPathTo(std::uint32_t node) {
    for (std::uint32_t up = tree_.node(node).parent; up != kNoTreeNode; up = tree_.node(up).parent) collapsed_[up] = 0;
}

std::uint32_t SearchTreeLayout::firstChild(std::uint32_t node) const {
    const std::uint32_t child = tree_.firstChild(node);
    return child < revealed_ ? child : kNoTreeNode;
}

std::uint32_t SearchTreeLayout::nextSibling(std::uint32_t child) const {
    const std::uint32_t next = tree_.nextSibling(child);
    return next < revealed_ ? next : kNoTreeNode;
}

std::uint32_t SearchTreeLayout::revealedEnd(std::uint32_t node) const {
    return std::min<std::uint32_t>(node + tree_.node(node).size, revealed_);
}

void SearchTreeLayout::update() {
    std::fill(shown_.begin(), shown_.end(), 0);
    order_.clear();
    // The preorder walk that jumps over every collapsed subtree lands on exactly the shown nodes.
    for (std::uint32_t i = 0; i < revealed_; i += collapsed_[i] ? tree_.node(i).size : 1) {
        shown_[i] = 1;
        order_.push_back(i);
    }
    shownCount_ = order_.size();

    // Children before parents: walking the preorder backwards finishes every subtree before its
    // root. Each finished subtree leaves its contour, the reach of each of its levels, relative
    // to its root; a parent sets its children side by side as close as their contours allow,
    // level by level, and stands centred over the first and the last.
    for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
        const std::uint32_t i = *it;
        const std::uint32_t depth = tree_.node(i).depth;
        Contour& contour = contours_[i];
        contour.levels.clear();
        contour.offset = 0;
        if (hidesChildren(i) || firstChild(i) == kNoTreeNode) {
            const bool triangle = hidesChildren(i);
            if (triangle) contour.levels.emplace_back(-kTriangleSlots / 2, kTriangleSlots / 2);
            contour.levels.emplace_back(-0.5, 0.5);
            reachLeft_[i] = triangle ? -kTriangleSlots / 2 : -0.5;
            reachRight_[i] = -reachLeft_[i];
            deepest_[i] = depth + (triangle ? 1 : 0);
            continue;
        }
        const std::uint32_t first = firstChild(i);
        Contour row = std::move(contours_[first]);
        relative_[first] = 0;
        std::uint32_t last = first;
        for (std::uint32_t c = nextSibling(first); c != kNoTreeNode; c = nextSibling(c)) {
            relative_[c] = placeBeside(row, contours_[c]);
            last = c;
        }
        const double middle = (relative_[first] + relative_[last]) / 2;
        double reachLeft = -0.5, reachRight = 0.5;
        std::uint32_t deepest = depth;
        for (std::uint32_t c = first; c != kNoTreeNode; c = nextSibling(c)) {
            relative_[c] -= middle;
            reachLeft = std::min(reachLeft, relative_[c] + reachLeft_[c]);
            reachRight = std::max(reachRight, relative_[c] + reachRight_[c]);
            deepest = std::max(deepest, deepest_[c]);
        }
        row.offset -= middle;
        row.levels.emplace_back(-0.5 - row.offset, 0.5 - row.offset);  // the node's own level
        contour = std::move(row);
        reachLeft_[i] = reachLeft;
        reachRight_[i] = reachRight;
        deepest_[i] = deepest;
    }

    // Parents before children: each node at its parent's place plus its own offset.
    for (const std::uint32_t i : order_) {
        const std::uint32_t parent = tree_.node(i).parent;
        x_[i] = parent == kNoTreeNode ? -reachLeft_[i] : x_[parent] + relative_[i];
        left_[i] = x_[i] + reachLeft_[i];
        right_[i] = x_[i] + reachRight_[i];
    }
    width_ = order_.empty() ? 0 : right_[0] - left_[0];
    if (!order_.empty()) contours_[0] = Contour{};
}

double SearchTreeLayout::placeBeside(Contour& row, Contour& next) {
    // The shift that keeps next clear of row at every level both reach.
    const std::size_t common = std::min(row.levels.size(), next.levels.size());
    double shift = -std::numeric_limits<double>::infinity();
    for (std::size_t d = 0; d < common; ++d) shift = std::max(shift, row.right(d) - next.left(d));
    next.offset += shift;
    // The merged contour keeps row's left and takes next's right where both reach, and the
    // longer one's levels below: the longer vector is kept, so the cost is the shorter one's.
    if (next.levels.size() > row.levels.size()) {
        for (std::size_t d = 0; d < common; ++d) next.setLeft(d, row.left(d));
        std::swap(row, next);
    } else {
        for (std::size_t d = 0; d < common; ++d) row.setRight(d, next.right(d));
    }
    next = Contour{};
    return shift;
}

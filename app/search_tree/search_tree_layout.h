#pragma once
// Where each shown node of a recorded search tree stands: a tidy drawing, one level per depth,
// children left to right in the order the search met them, each subtree set as close to its
// left neighbour as their levels allow, each parent centred over its first and last child.
// A collapsed node stands for its whole subtree, drawn as a triangle a few slots wide. Units
// are slots (a node's width) across and levels down; the view scales them to pixels.
//
// Only a prefix of the nodes may be revealed (stepping through the search): the pending nodes,
// kept after all the others, show only once the whole tree is.

#include <cstdint>
#include <vector>

#include "search/search_tree.h"

class SearchTreeLayout {
public:
    static constexpr double kTriangleSlots = 3.0;  // the width of a collapsed subtree

    explicit SearchTreeLayout(const SearchTree& tree);

    // ---- What shows ----
    // The nodes [0, end) are revealed; end is at least 1 (the root) and at most the tree's size.
    void setRevealed(std::uint32_t end);
    std::uint32_t revealed() const { return revealed_; }
    void setCollapsed(std::uint32_t node, bool collapsed);
    bool isCollapsed(std::uint32_t node) const { return collapsed_[node] != 0; }
    void expandAll();
    // Opens top, then its subtree level by level while the leaves and triangles at the bottom
    // of what shows of it stay within about slots across; collapses the rest of its subtree.
    void openLevels(std::uint32_t top, double slots);
    // Expands every ancestor of node, so that it shows.
    void expandPathTo(std::uint32_t node);
    // Works the positions out again; call after changing what shows.
    void update();

    // ---- Reading, after update ----
    const SearchTree& tree() const { return tree_; }
    bool shows(std::uint32_t node) const { return node < revealed_ && shown_[node] != 0; }
    // Revealed children, in order: the first, then each next; kNoTreeNode past the last.
    std::uint32_t firstChild(std::uint32_t node) const;
    std::uint32_t nextSibling(std::uint32_t child) const;
    // A collapsed node with revealed children: drawn as a triangle.
    bool hidesChildren(std::uint32_t node) const { return isCollapsed(node) && firstChild(node) != kNoTreeNode; }
    // The end of the node's revealed subtree, for counting what it holds.
    std::uint32_t revealedEnd(std::uint32_t node) const;
    double x(std::uint32_t node) const { return x_[node]; }
    // The horizontal reach of the node's shown subtree, and its deepest level (a triangle
    // reaches one level below its node).
    double left(std::uint32_t node) const { return left_[node]; }
    double right(std::uint32_t node) const { return right_[node]; }
    std::uint32_t deepest(std::uint32_t node) const { return deepest_[node]; }
    double width() const { return width_; }
    std::uint32_t height() const { return deepest_.empty() ? 0 : deepest_[0]; }
    std::size_t shownCount() const { return shownCount_; }

private:
    const SearchTree& tree_;
    std::uint32_t revealed_ = 1;
    std::vector<std::uint8_t> collapsed_;
    std::vector<std::uint8_t> shown_;
    std::vector<double> x_, left_, right_;
    std::vector<std::uint32_t> deepest_;
    // The reach of each level of a subtree, deepest level first, relative to its root: the
    // stored values plus offset, so that moving a subtree is one addition.
    struct Contour {
        std::vector<std::pair<double, double>> levels;
        double offset = 0;
        double left(std::size_t level) const { return levels[levels.size() - 1 - level].first + offset; }
        double right(std::size_t level) const { return levels[levels.size() - 1 - level].second + offset; }
        void setLeft(std::size_t level, double value) { levels[levels.size() - 1 - level].first = value - offset; }
        void setRight(std::size_t level, double value) { levels[levels.size() - 1 - level].second = value - offset; }
    };
    // Sets next to the right of row, merges it in, and returns its shift.
    static double placeBeside(Contour& row, Contour& next);

    std::vector<std::uint32_t> order_;  // the shown nodes in preorder
    // Scratch of update, by node.
    std::vector<double> relative_;      // x from the parent's
    std::vector<double> reachLeft_, reachRight_;  // the subtree's reach from the node's x
    std::vector<Contour> contours_;
    double width_ = 0;
    std::size_t shownCount_ = 0;
};

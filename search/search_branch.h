#pragma once
// The part of the search tree one exploration covers. The whole search is one branch; a
// parallel search gives others the values its branch has not tried yet, each as a branch of
// its own, and the branches together cover the tree exactly once, in the same order.

#include <cstddef>
#include <cstdint>
#include <vector>

// One labelled variable of the depth-first search: the value in force below it, and whether a
// value has been tried there yet.
struct SearchFrame {
    std::uint32_t position;
    std::int32_t value;
    bool tried;
};

struct SearchBranch;

// Cuts the tree at a depth: the nodes there, and the leaves above it, are reported instead of
// explored, so that the tree can be dealt out as subtrees in search order.
class FrontierCut {
public:
    virtual ~FrontierCut() = default;
    // The labelled variables from the root to the node the search would explore now.
    virtual void reached(const std::vector<SearchFrame>& frames) = 0;
    std::size_t depth = 1;
};

// Asked at every node whether to hand over untried values of the branch.
class BranchSplitter {
public:
    virtual ~BranchSplitter() = default;
    // Cheap: whether other workers are short of work.
    virtual bool wanted() = 0;
    // Hands over the untried values of some frames at or above branch.floor (each frame with a
    // value in force), and raises the floor past them.
    virtual void split(SearchBranch& branch) = 0;
};

struct SearchBranch {
    // The frames of the path from the root; those below floor belong to other branches (their
    // remaining values are not this branch's to try).
    std::vector<SearchFrame> frames;
    std::size_t floor = 0;
    // Start by trying the next value of the top frame, whose earlier values are done; otherwise
    // start at the node the frames lead to.
    bool startAtValue = false;
    BranchSplitter* splitter = nullptr;  // not owned; null: the branch is never split
    FrontierCut* cut = nullptr;          // not owned; null: explored to the leaves
    // Backtracking checks the constraints complete at the root once: a subtree that starts at
    // the root after a pass over the top has had them checked.
    bool checksRoot = true;
};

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
};

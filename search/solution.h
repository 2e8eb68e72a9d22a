#pragma once
// One solution found by a search, and the list the problem's own search methods return.

#include <memory>
#include <string>
#include <vector>

#include "model/environment.h"

class Solution {
public:
    explicit Solution(Environment bindings) : bindings_(std::move(bindings)) {}

    // "x=1, y=2" in ascending order of the names.
    std::string toString() const { return bindings_.toString(); }
    const Environment& bindings() const { return bindings_; }

private:
    Environment bindings_;
};

// The solutions in the order found; the caller owns the list and each solution.
class SolutionList : public std::vector<std::unique_ptr<Solution>> {};

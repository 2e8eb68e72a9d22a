#pragma once
// One solution found by a search: a value for every variable of the problem.

#include <string>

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

#pragma once
// One solution found by a search: a value for every variable of the problem.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/csp.h"
#include "model/environment.h"
#include "search/search_control.h"

class Solution {
public:
    explicit Solution(Environment bindings) : bindings_(std::move(bindings)) {}

    // "x=1, y=2" in ascending order of the names.
    std::string toString() const { return bindings_.toString(); }
    const Environment& bindings() const { return bindings_; }

private:
    Environment bindings_;
};

// Appends each solution to a list as a Solution of its own.
class SolutionListSink final : public SolutionSink {
public:
    explicit SolutionListSink(SolutionList& solutions) : solutions_(solutions) {}
    void begin(const std::vector<std::string>& names, bool) override { names_ = names; }
    void accept(std::span<const std::int32_t> values) override {
        std::map<std::string, std::int32_t> bindings;
        for (std::size_t i = 0; i < values.size(); ++i) bindings.emplace_hint(bindings.end(), names_[i], values[i]);
        solutions_.push_back(std::make_unique<Solution>(Environment(std::move(bindings))));
    }

private:
    SolutionList& solutions_;
    std::vector<std::string> names_;
};

// Runs a search under a control whose sink collects the solutions as a list.
template <class Search>
SolutionList collectSolutions(Search search) {
    SolutionList solutions;
    SolutionListSink sink(solutions);
    SearchControl control;
    control.sink = &sink;
    search(control);
    return solutions;
}

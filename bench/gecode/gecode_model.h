#pragma once
// A Tavi problem as a Gecode model: one IntVar per declared variable over the same values,
// every relation posted as a linear constraint, and the branching of Tavi's default settings
// (smallest domain first, ties by declaration order; smallest value first).

#include <gecode/int.hh>
#include <gecode/search.hh>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class CSP;

namespace tavi::bench {

// A problem outside what the model translates exactly (a product of two variables, a
// division of a variable, arithmetic that could wrap around, ...). The message names the
// construct, and the relation when there is one.
class UntranslatableProblem : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class GecodeModel : public Gecode::Space {
public:
    // Posts the whole problem; throws UntranslatableProblem. A problem that fails while it is
    // posted (an empty domain, a relation without variables that is false) yields a failed space.
    explicit GecodeModel(const CSP& problem);
    GecodeModel(GecodeModel& other);
    Gecode::Space* copy() override;

    // "x=1, y=2": the assignment in Tavi's solution format (ascending byte order of names).
    std::string solutionText() const;

private:
    Gecode::IntVarArray variables_;
    // Shared by every clone: the names, and the variable positions in ascending name order.
    std::shared_ptr<const std::vector<std::string>> names_;
    std::shared_ptr<const std::vector<int>> nameOrder_;
};

}  // namespace tavi::bench

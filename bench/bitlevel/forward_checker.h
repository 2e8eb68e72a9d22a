#pragma once
// The plain forward checker the engine is measured against: depth-first, the smallest domain
// first with ties to the first declared, the smallest value first, and on each assignment one
// AND per unassigned neighbour. It explores the tree of tavi-solve's forward checking with
// First Fail and growing order, and so counts the same nodes and failures.

#include <cstdint>
#include <vector>

#include "bench/bitlevel/bit_problem.h"

namespace bitlevel {

struct SearchCounts {
    std::uint64_t nodes = 0;     // tentative assignments
    std::uint64_t failures = 0;  // assignments that emptied a neighbour's domain
};

class ForwardChecker {
public:
    explicit ForwardChecker(const BitProblem& problem);

    // Searches until limit solutions are found (limit < 0: all). Each solution is kept as the
    // value offsets of the variables by position, one after another.
    void run(std::int64_t limit);

    const SearchCounts& counts() const { return counts_; }
    std::size_t solutionCount() const { return solutionCount_; }
    const std::vector<std::uint8_t>& solutions() const { return solutions_; }

private:
    struct Neighbour {
        std::uint32_t variable;
        const Word* allowed;
    };
    struct Change {
        std::uint32_t variable;
        Word before;
    };
    struct Frame {
        std::uint32_t variable;
        Word untried;
        std::size_t trailMark;
    };

    // The unassigned variable with the fewest values, the first on ties; -1 when none is left.
    std::int64_t choose() const;
    // Assigns the value at offset and prunes the neighbours; false on a wipe-out.
    bool assign(std::uint32_t variable, unsigned offset);
    void undoTo(std::size_t mark);
    void record();

    const std::size_t count_;
    std::vector<Word> domains_;
    std::vector<std::uint8_t> assigned_;
    std::vector<std::uint32_t> neighbourStart_;  // by position, into neighbours_; one more at the end
    std::vector<Neighbour> neighbours_;
    std::vector<Change> trail_;
    std::vector<Frame> frames_;
    SearchCounts counts_;
    std::size_t solutionCount_ = 0;
    std::vector<std::uint8_t> solutions_;
};

}  // namespace bitlevel

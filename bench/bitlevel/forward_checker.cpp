/*
 * Searches depth-first over domain words, with an explicit stack of frames in place of recursion.
 * Each frame holds a variable, its untried values and the trail length at entry; before the next
 * value is tried, the trail is unwound to that length. assign prunes the neighbours and logs each
 * overwritten word, and record reads a solution from the domains once all variables are assigned.
 * A run stopped by its limit leaves that state in place, and the counts carry over, so each search
 * needs a new checker.
 */
#include "bench/bitlevel/forward_checker.h"

#include <bit>

namespace bitlevel {

ForwardChecker::ForwardChecker(const BitProblem& problem)
    : count_(problem.names.size()), domains_(problem.domains), assigned_(count_, 0) {
    neighbourStart_.reserve(count_ + 1);
    for (const std::vector<bitlevel::Neighbour>& list : problem.neighbours) {
        neighbourStart_.push_back(static_cast<std::uint32_t>(neighbours_.size()));
        // Points into the problem's tables, so the BitProblem must outlive the checker and stay
        // unchanged.
        for (const bitlevel::Neighbour& neighbour : list) neighbours_.push_back(Neighbour{neighbour.variable, neighbour.allowed.data()});
    }
    // Closes the last range: lists of 2, 0 and 1 partners give the starts 0, 2, 2, 3.
    neighbourStart_.push_back(static_cast<std::uint32_t>(neighbours_.size()));
    // On one path each variable is assigned at most once, logging itself and at most its
    // neighbours, so the trail does not outgrow this.
    trail_.reserve(neighbours_.size() + count_);
    frames_.reserve(count_);
}

std::int64_t ForwardChecker::choose() const {
    std::int64_t best = -1;
    // One above the 64 values a word can hold, so the first unassigned variable is taken.
    int bestSize = 65;
    for (std::size_t p = 0; p < count_; ++p) {
        if (assigned_[p]) continue;
        const int size = std::popcount(domains_[p]);
        if (size < bestSize) {
            best = static_cast<std::int64_t>(p);
            bestSize = size;
            if (size <= 1) break;  // nothing smaller can follow: no domain is empty here
        }
    }
    return best;
}

bool ForwardChecker::assign(std::uint32_t variable, unsigned offset) {
    trail_.push_back(Change{variable, domains_[variable]});
    domains_[variable] = Word{1} << offset;
    assigned_[variable] = 1;
    for (std::uint32_t n = neighbourStart_[variable]; n < neighbourStart_[variable + 1]; ++n) {
        const Neighbour& neighbour = neighbours_[n];
        // An assigned partner has already removed from this domain the values it conflicts with.
        if (assigned_[neighbour.variable]) continue;
        const Word before = domains_[neighbour.variable];
        const Word after = before & neighbour.allowed[offset];
        if (after == before) continue;
        trail_.push_back(Change{neighbour.variable, before});
        domains_[neighbour.variable] = after;
        // The domains stay half pruned; run unwinds them before the next value.
        if (after == 0) return false;
    }
    return true;
}

void ForwardChecker::undoTo(std::size_t mark) {
    // Newest first, so a variable logged several times ends at its oldest word.
    while (trail_.size() > mark) {
        domains_[trail_.back().variable] = trail_.back().before;
        trail_.pop_back();
    }
}

void ForwardChecker::record() {
    ++solutionCount_;
    for (std::size_t p = 0; p < count_; ++p) {
        // Each domain is down to one bit here, whose index is the offset.
        solutions_.push_back(static_cast<std::uint8_t>(std::countr_zero(domains_[p])));
    }
}

void ForwardChecker::run(std::int64_t limit) {
    for (Word domain : domains_) {
        if (domain == 0) return;  // a variable without values: no node, no solution
    }
    const auto reached = [&] { return limit >= 0 && solutionCount_ >= static_cast<std::uint64_t>(limit); };
    // Enters a node: records a solution or opens a frame for the chosen variable.
    const auto enter = [&] {
        const std::int64_t chosen = choose();
        if (chosen < 0) {
            record();
            return;
        }
        const auto variable = static_cast<std::uint32_t>(chosen);
        frames_.push_back(Frame{variable, domains_[variable], trail_.size()});
    };
    enter();
    while (!frames_.empty() && !reached()) {
        Frame& frame = frames_.back();
        if (frame.untried == 0) {
            undoTo(frame.trailMark);
            assigned_[frame.variable] = 0;
            frames_.pop_back();
            continue;
        }
        const auto offset = static_cast<unsigned>(std::countr_zero(frame.untried));
        // Clears the lowest set bit: 10100 becomes 10000 in binary.
        frame.untried &= frame.untried - 1;
        // Takes back this variable's previous value; before the first one there is nothing to
        // undo.
        undoTo(frame.trailMark);
        assigned_[frame.variable] = 0;
        ++counts_.nodes;
        if (!assign(frame.variable, offset)) {
            ++counts_.failures;
            continue;
        }
        enter();
    }
}

}  // namespace bitlevel

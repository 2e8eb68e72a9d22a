#pragma once
// The sums over the terms of one long linear inequality that its support test asks for, kept in
// a tree of partial sums by position among its slots: a change of one domain updates them in
// O(log m), and each question is answered in O(log m) instead of from lists made again over all
// m slots after every change.

#include <cstddef>
#include <cstdint>
#include <vector>

class LinearTermTree {
public:
    using Wide = __int128;
    // Counts stop growing here (past anything a walk could finish), exactly and without wrapping.
    static constexpr std::uint64_t kCap = std::uint64_t{1} << 62;

    // What one slot adds: what its smallest value gives up, the size of its domain, and the
    // values it skips when it must take its largest one.
    struct Leaf {
        Wide drop = 0;
        std::uint64_t size = 1;
        std::uint64_t skipped = 0;
    };
    // Over a range of slots: the product of their sizes and the tuples the walk passes over
    // before it reaches the one of each slot's largest skipping value (both capped).
    struct Span {
        std::uint64_t product = 1;
        std::uint64_t tail = 0;
    };

    static std::uint64_t cappedProduct(std::uint64_t a, std::uint64_t b) {
        std::uint64_t product = 0;
        if (__builtin_mul_overflow(a, b, &product)) return kCap;
        return product < kCap ? product : kCap;
    }
    static std::uint64_t cappedSum(std::uint64_t a, std::uint64_t b) { return a + b < kCap ? a + b : kCap; }  // both at most kCap
    // The range of a followed by the range of b.
    static Span join(Span a, Span b) {
        return Span{cappedProduct(a.product, b.product), cappedSum(cappedProduct(a.tail, b.product), b.tail)};
    }

    std::size_t size() const { return count_; }
    // count slots, every leaf set with set() and then made into the tree by build().
    void reset(std::size_t count);
    void set(std::size_t i, const Leaf& leaf) {
        const std::size_t node = width_ + i;
        drops_[node] = leaf.drop;
        spans_[node] = Span{leaf.size, leaf.skipped};
    }
    void build();
    // set() and the sums above it.
    void update(std::size_t i, const Leaf& leaf);

    // The drops of the slots [0, i).
    Wide dropsBefore(std::size_t i) const;
    // The first slot j at which the drops of [0, j] exceed limit; size() when none does.
    std::size_t firstBeyond(Wide limit) const;
    // The span of the slots [from, to).
    Span over(std::size_t from, std::size_t to) const;

private:
    std::size_t count_ = 0;
    std::size_t width_ = 1;  // leaves, a power of two; node 1 is the root
    std::vector<Wide> drops_;
    std::vector<Span> spans_;
};

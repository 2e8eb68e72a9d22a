#pragma once
// A domain stored as a sorted list of disjoint, non-touching closed intervals, or, once made
// compact, as the bits of a window of 64 values: a search's small domains then shrink, grow
// back, count and answer membership with word operations. A compact domain rebuilds its
// intervals only when they are asked for, and returns to them for good when a value outside
// its window is added.

#include <bit>
#include <cstdint>
#include <vector>

#include "model/domain.h"
#include "model/interval_list.h"

namespace bit_count_detail {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && !defined(__POPCNT__)
// The processors' baseline has no instruction for it, nearly all of them do: asked once.
inline const bool processorCounts = [] {
    __builtin_cpu_init();  // this may run before the constructors that would do it
    return __builtin_cpu_supports("popcnt") != 0;
}();
#endif
}  // namespace bit_count_detail

// Set bits of a word by arithmetic on it, for processors without an instruction for it.
constexpr int bitCountByArithmetic(std::uint64_t word) {
    word = word - ((word >> 1) & 0x5555555555555555ULL);
    word = (word & 0x3333333333333333ULL) + ((word >> 2) & 0x3333333333333333ULL);
    word = (word + (word >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return static_cast<int>((word * 0x0101010101010101ULL) >> 56);
}

// Set bits of a word: one instruction where the processor has it, else arithmetic on the word.
inline int bitCount(std::uint64_t word) {
#if defined(__POPCNT__)
    return std::popcount(word);
#else
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    if (bit_count_detail::processorCounts) {
        std::uint64_t count;
        asm("popcnt %1, %0" : "=r"(count) : "rm"(word) : "cc");
        return static_cast<int>(count);
    }
#endif
    return bitCountByArithmetic(word);
#endif
}

class CompoundDomain final : public Domain {
public:
    CompoundDomain() = default;
    CompoundDomain(const CompoundDomain&) = default;
    CompoundDomain& operator=(const CompoundDomain&) = default;
    CompoundDomain(CompoundDomain&&) noexcept = default;
    CompoundDomain& operator=(CompoundDomain&&) noexcept = default;

    void addValue(std::int32_t value) override;
    void addRange(std::int32_t low, std::int32_t high) override;
    void removeValue(std::int32_t value) override;
    // Removes every member low..high; nothing when low > high.
    void removeRange(std::int32_t low, std::int32_t high) override;
    // Removes every member of the ranges, given ascending and disjoint, in one pass over the
    // list (one removal at a time would shift a long list once each).
    void removeRanges(const std::vector<Interval>& ranges);
    void reduceTo(std::int32_t value) override;
    std::unique_ptr<DomainIterator> createIterator() const override;
    bool contains(std::int32_t value) const override {
        if (!compact_) return listContains(value);
        const std::int64_t offset = std::int64_t{value} - base_;
        return offset >= 0 && offset < kWindow && ((bits_ >> offset) & 1) != 0;
    }
    bool isEmpty() const override { return compact_ ? bits_ == 0 : intervals_.empty(); }
    std::int32_t minValue() const override {
        if (compact_ && bits_ != 0) return static_cast<std::int32_t>(std::int64_t{base_} + std::countr_zero(bits_));
        return listMinValue();
    }
    std::int32_t maxValue() const override {
        if (compact_ && bits_ != 0) return static_cast<std::int32_t>(std::int64_t{base_} + 63 - std::countl_zero(bits_));
        return listMaxValue();
    }
    std::int32_t size() const override { return compact_ ? bitCount(bits_) : listSize(); }
    using Domain::print;
    void print(std::ostream& out) const override;
    std::string toString() const override;

    // The canonical interval list, for walks and tests.
    const IntervalList& intervals() const {
        if (stale_) rebuildIntervals();
        return intervals_;
    }
    // Puts back a canonical list saved earlier, reusing the storage already held.
    void restoreIntervals(const Interval* first, std::size_t count) {
        compact_ = false;
        stale_ = false;
        intervals_.assign(first, first + count);
    }
    bool operator==(const CompoundDomain& other) const;

    // ---- The compact form ----
    static constexpr std::int64_t kWindow = 64;
    // Holds the domain as bits from base on; false, with nothing changed, when a member lies
    // outside base..base+63.
    bool makeCompact(std::int32_t base);
    bool isCompact() const { return compact_; }
    std::int32_t base() const { return base_; }
    // Bit k stands for base + k. Compact domains only.
    std::uint64_t bits() const { return bits_; }
    void setBits(std::uint64_t bits) {
        bits_ = bits;
        stale_ = true;
    }
    // Puts back a compact form saved earlier.
    void restoreBits(std::int32_t base, std::uint64_t bits) {
        compact_ = true;
        base_ = base;
        setBits(bits);
    }
    // The bits of the window's values low..high (clamped to the window).
    std::uint64_t windowMask(std::int64_t low, std::int64_t high) const;

private:
    bool listContains(std::int32_t value) const;
    std::int32_t listMinValue() const;  // also the empty compact domain's error
    std::int32_t listMaxValue() const;
    std::int32_t listSize() const;
    void rebuildIntervals() const;
    void leaveCompact();

    mutable IntervalList intervals_;  // stale while compact and changed since rebuilt
    mutable bool stale_ = false;
    bool compact_ = false;
    std::int32_t base_ = 0;
    std::uint64_t bits_ = 0;
};

class CompoundDomainIterator final : public DomainIterator {
public:
    explicit CompoundDomainIterator(const CompoundDomain& domain);

    bool hasNext() const override;
    std::int32_t next() override;
    void resync() override;

private:
    const CompoundDomain* domain_;  // not owned; outlives the iterator
    std::uint32_t index_ = 0;       // interval holding current_; the count once finished
    std::int32_t current_ = 0;      // what next() returns
    std::int32_t last_ = 0;         // what next() returned last
};

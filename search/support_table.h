#pragma once
// Constraints over two names with small domains, compiled once into support tables: for each
// value of one name, the bitset of the other's values that satisfy the constraint with it.
// Pruning a domain against a value is then a few word operations instead of an evaluation
// per value. Only constraints whose evaluation cannot fail are tabled, so building a table
// raises nothing; a table is built the first time a search asks for it, within a budget, so
// that problems whose searches never reach most constraints do not pay for them.
//
// A slot's window is the range of its domain when the search began: domains only shrink, so
// every value a search meets lies inside it.

#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "model/compound_domain.h"
#include "search/compiled_constraint.h"

// The bits of the values base, base+1, ... of a window, 64 to a word.
using Word = std::uint64_t;

class SupportTable {
public:
    SupportTable(const CompiledConstraint& constraint, Slot first, Bounds firstWindow, Slot second, Bounds secondWindow);

    // The values of the other slot that satisfy the constraint with `from` taking value (which
    // lies in from's window), over the other slot's window.
    // Whether value lies in from's window.
    bool covers(Slot from, std::int32_t value) const {
        const Side& side = from == first_ ? forward_ : backward_;
        return value >= side.base && std::int64_t{value} - side.base < side.width;
    }
    std::span<const Word> row(Slot from, std::int32_t value) const {
        const Side& side = from == first_ ? forward_ : backward_;
        const std::size_t offset = static_cast<std::size_t>(std::int64_t{value} - side.base) * side.words;
        return {side.rows.data() + offset, side.words};
    }

private:
    struct Side {
        std::int64_t base;  // the window's first value of the slot the rows are indexed by
        std::int64_t width; // and its size
        std::size_t words;  // per row: the other window's size in words
        std::vector<Word> rows;
    };
    // The rows of a linear constraint that computes exactly, from its form instead of an
    // evaluation per pair.
    void fillByLinearForm(const CompiledConstraint& constraint, Slot first, Bounds firstWindow, Slot second,
                          Bounds secondWindow);

    Slot first_;
    Side forward_;   // rows by the first slot's values
    Side backward_;  // rows by the second's
};

class SupportTables {
public:
    // windows: each slot's range at the start of the search (low > high for an empty domain).
    SupportTables(const CompiledConstraints& constraints, const std::vector<SlotWindow>& windows);

    // The words of a slot's window; 0 when its domain is too wide to be held as bits.
    std::size_t wordsOf(Slot slot) const { return words_[slot]; }
    std::int32_t baseOf(Slot slot) const { return bases_[slot]; }
    std::uint64_t widthOf(Slot slot) const {
        return words_[slot] == 0 ? 0 : static_cast<std::uint64_t>(std::int64_t{highs_[slot]} - bases_[slot] + 1);
    }
    // The constraint's table, built now if it was not; null when it has none (not over exactly
    // two slots, an evaluation that can fail, a window too wide, or the budget spent).
    const SupportTable* of(std::uint32_t constraint);
    // The same table made for a caller that keeps only what it draws from it, outside the
    // budget; for windows of one word only. Null when the constraint has none.
    std::unique_ptr<SupportTable> passing(std::uint32_t constraint) const;

private:
    static constexpr std::size_t kMaxWindow = 1024;          // values of a slot held as bits
    static constexpr std::uint64_t kBudget = std::uint64_t{1} << 27;  // bits of all tables together

    Bounds windowOf(Slot slot) const { return Bounds{bases_[slot], highs_[slot]}; }

    const CompiledConstraints& constraints_;
    std::vector<std::size_t> words_;
    // The window of a slot held as bits is bases_ to highs_ (the others' are not kept).
    std::vector<std::int32_t> bases_;
    std::vector<std::int32_t> highs_;
    // The tables made, by constraint: a search makes them for few of millions of constraints.
    std::unordered_map<std::uint32_t, std::unique_ptr<SupportTable>> tables_;
    std::vector<std::uint8_t> tried_;  // by constraint: a table was asked for
    std::uint64_t spent_ = 0;
};

// ---- A domain as the bits of a window ----
// Sets bits to the members of domain (all inside the window starting at base).
void domainBits(const CompoundDomain& domain, std::int32_t base, std::span<Word> bits);
// The intervals of the values whose bits are set, ascending, into intervals (cleared first).
void bitIntervals(std::span<const Word> bits, std::int32_t base, std::vector<Interval>& intervals);
std::uint64_t bitCount(std::span<const Word> bits);

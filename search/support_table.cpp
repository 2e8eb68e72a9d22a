/*
 * Precomputes, for constraints over two slots, which pairs of values satisfy them, as two bit
 * matrices that mirror each other, so that a lookup from either slot reads one row. SupportTables
 * decides from the slot windows which constraints qualify, builds a table on the first request and
 * keeps it; SupportTable fills its rows either by evaluating each pair or from the linear form.
 * The functions at the end turn a domain into bits over such a window and bits back into
 * intervals, so that rows and domains can be combined word by word.
 */
#include "search/support_table.h"

#include <algorithm>
#include <bit>

#include "search/linear_allowed.h"

namespace {

// Rounds up: 64 values take one word, 65 take two.
std::size_t wordsFor(std::uint64_t values) { return static_cast<std::size_t>((values + 63) / 64); }

// Both ends count, so 3..5 is 3 wide. A high well below low would wrap to a huge unsigned number,
// so emptiness has to be ruled out first.
std::uint64_t windowWidth(Bounds window) { return static_cast<std::uint64_t>(window.high - window.low + 1); }

}  // namespace

// For windows 3..5 and 10..80 (71 values, 2 words a row), forward_ takes 3 * 2 words and backward_
// 71 * 1.
SupportTable::SupportTable(const CompiledConstraint& constraint, Slot first, Bounds firstWindow, Slot second,
                           Bounds secondWindow)
    : first_(first) {
    const std::uint64_t firstWidth = windowWidth(firstWindow);
    const std::uint64_t secondWidth = windowWidth(secondWindow);
    forward_ = Side{firstWindow.low, static_cast<std::int64_t>(firstWidth), wordsFor(secondWidth), {}};
    backward_ = Side{secondWindow.low, static_cast<std::int64_t>(secondWidth), wordsFor(firstWidth), {}};
    forward_.rows.assign(firstWidth * forward_.words, 0);
    backward_.rows.assign(secondWidth * backward_.words, 0);
    if (constraint.isLinear() && constraint.exact()) {
        fillByLinearForm(constraint, first, firstWindow, second, secondWindow);
        return;
    }
    // Evaluation reads values by slot number, so the array must reach the larger of the two slots.
    std::vector<std::int32_t> values(std::max(first, second) + 1, 0);
    std::vector<std::int32_t> stack;
    for (std::uint64_t i = 0; i < firstWidth; ++i) {
        values[first] = static_cast<std::int32_t>(firstWindow.low + static_cast<std::int64_t>(i));
        for (std::uint64_t j = 0; j < secondWidth; ++j) {
            values[second] = static_cast<std::int32_t>(secondWindow.low + static_cast<std::int64_t>(j));
            if (!constraint.holds(values.data(), stack)) continue;
            // Both directions are set for the same pair, or the two sides would disagree. With i =
            // 2, j = 70 and 2-word rows, the forward bit is bit 6 of word 2 * 2 + 1 = 5.
            forward_.rows[i * forward_.words + j / 64] |= Word{1} << (j % 64);
            backward_.rows[j * backward_.words + i / 64] |= Word{1} << (i % 64);
        }
    }
}

void SupportTable::fillByLinearForm(const CompiledConstraint& constraint, Slot first, Bounds firstWindow, Slot second,
                                    Bounds secondWindow) {
    // The values of the second slot the linear form allows for each value of the first: the
    // same pairs evaluation finds, since the form computes exactly over the windows.
    const std::int64_t secondWidth = secondWindow.high - secondWindow.low + 1;
    std::vector<std::int32_t> values(std::max(first, second) + 1, 0);
    for (std::int64_t i = 0; i < forward_.width; ++i) {
        values[first] = static_cast<std::int32_t>(firstWindow.low + i);
        const Allowed allowed = allowedValues(constraint, second, values.data());
        // The allowed offsets [from, to] of the window, and one left out (-1: none).
        std::int64_t from = 0;
        std::int64_t to = secondWidth - 1;
        std::int64_t hole = -1;
        // Clamping to one place outside either end keeps a very large Wide value from being cut
        // when narrowed, and still shows it as outside. For the window 10..80, value 12 gives 2, 5
        // gives -1 and 500 gives 71.
        const auto offsetOf = [&](Wide value) {
            return static_cast<std::int64_t>(std::clamp<Wide>(value - secondWindow.low, -1, secondWidth));
        };
        switch (allowed.kind) {
        case Allowed::Everything: break;
        case Allowed::Nothing: to = -1; break;
        case Allowed::Point: from = to = offsetOf(allowed.value); break;
        // A point outside the window gives -1 or secondWidth, which no j equals, so nothing is
        // left out.
        case Allowed::AllButPoint: hole = offsetOf(allowed.value); break;
        case Allowed::AtMost: to = std::min(to, offsetOf(allowed.value)); break;
        case Allowed::AtLeast: from = std::max(from, offsetOf(allowed.value)); break;
        }
        // A point outside the window ends here as an empty range: -1 becomes from 0, to -1, and 71
        // in a window of 71 becomes from 71, to 70.
        from = std::max<std::int64_t>(from, 0);
        to = std::min<std::int64_t>(to, secondWidth - 1);
        Word* row = forward_.rows.data() + static_cast<std::size_t>(i) * forward_.words;
        for (std::int64_t j = from; j <= to; ++j) {
            if (j == hole) continue;
            row[j / 64] |= Word{1} << (j % 64);
            backward_.rows[static_cast<std::size_t>(j) * backward_.words + static_cast<std::size_t>(i / 64)] |=
                Word{1} << (i % 64);
        }
    }
}

SupportTables::SupportTables(const CompiledConstraints& constraints, const std::vector<SlotWindow>& windows)
    : constraints_(constraints), tried_(constraints.size(), 0) {
    words_.reserve(windows.size());
    bases_.reserve(windows.size());
    highs_.reserve(windows.size());
    for (const SlotWindow& slotWindow : windows) {
        const Bounds window{slotWindow.low, slotWindow.high};
        // The order test comes first so that the width is not computed for an empty domain. Empty
        // and too wide windows both get 0 words, which later refuses their constraints a table.
        const bool small = window.low <= window.high && windowWidth(window) <= kMaxWindow;
        words_.push_back(small ? wordsFor(windowWidth(window)) : 0);
        bases_.push_back(small ? static_cast<std::int32_t>(window.low) : 0);
        highs_.push_back(small ? static_cast<std::int32_t>(window.high) : 0);
    }
}

const SupportTable* SupportTables::of(std::uint32_t constraint) {
    // A refusal is remembered as tried with no entry in tables_, so a constraint turned down once,
    // even for the budget, stays without a table.
    if (tried_[constraint]) {
        const auto made = tables_.find(constraint);
        return made == tables_.end() ? nullptr : made->second.get();
    }
    tried_[constraint] = 1;
    const CompiledConstraint& compiled = constraints_[constraint];
    if (compiled.canFail() || compiled.slots().size() != 2) return nullptr;
    const Slot first = compiled.slots()[0];
    const Slot second = compiled.slots()[1];
    if (words_[first] == 0 || words_[second] == 0) return nullptr;
    // Doubled because each pair has a bit in both directions: two windows of 1024 cost 2^21 bits,
    // so 64 such tables use up the budget.
    const std::uint64_t bits = 2 * windowWidth(windowOf(first)) * windowWidth(windowOf(second));
    if (spent_ + bits > kBudget) return nullptr;
    spent_ += bits;
    // The map owns the table through a pointer, so the address handed out stays valid when later
    // insertions rehash the map.
    auto& table = tables_[constraint];
    table = std::make_unique<SupportTable>(compiled, first, windowOf(first), second, windowOf(second));
    return table.get();
}

// Leaves tried_ and spent_ alone, so it neither uses up nor blocks a later call of of(); the
// caller owns the result.
std::unique_ptr<SupportTable> SupportTables::passing(std::uint32_t constraint) const {
    const CompiledConstraint& compiled = constraints_[constraint];
    if (compiled.canFail() || compiled.slots().size() != 2) return nullptr;
    const Slot first = compiled.slots()[0];
    const Slot second = compiled.slots()[1];
    if (words_[first] != 1 || words_[second] != 1) return nullptr;
    return std::make_unique<SupportTable>(compiled, first, windowOf(first), second, windowOf(second));
}

// A value below base would wrap to a huge offset, and one past the span would write outside it, so
// the window must cover the domain.
void domainBits(const CompoundDomain& domain, std::int32_t base, std::span<Word> bits) {
    std::fill(bits.begin(), bits.end(), 0);
    for (const Interval& interval : domain.intervals()) {
        std::uint64_t from = static_cast<std::uint64_t>(std::int64_t{interval.low} - base);
        const std::uint64_t to = static_cast<std::uint64_t>(std::int64_t{interval.high} - base) + 1;  // past the end
        while (from < to) {
            const std::size_t word = static_cast<std::size_t>(from / 64);
            const unsigned shift = static_cast<unsigned>(from % 64);
            const std::uint64_t count = std::min<std::uint64_t>(to - from, 64 - shift);
            // A shift by 64 is undefined, hence the separate full word. Offsets 60..70 take two
            // rounds: 4 bits at shift 60, then 7 bits at shift 0 of the next word.
            const Word mask = count == 64 ? ~Word{0} : ((Word{1} << count) - 1) << shift;
            bits[word] |= mask;
            from += count;
        }
    }
}

// Yields maximal runs: bits 3, 4 and 5 with base 10 become 13..15. Padding bits beyond the window
// must be clear, or they come out as values.
void bitIntervals(std::span<const Word> bits, std::int32_t base, std::vector<Interval>& intervals) {
    intervals.clear();
    const std::size_t total = bits.size() * 64;
    std::size_t at = 0;
    while (at < total) {
        // The next set bit, then the next clear one after it.
        std::size_t word = at / 64;
        Word rest = bits[word] & (~Word{0} << (at % 64));
        while (rest == 0 && ++word < bits.size()) rest = bits[word];
        if (rest == 0) return;
        const std::size_t low = word * 64 + static_cast<std::size_t>(std::countr_zero(rest));
        // Searching the complement from low on finds where the run stops, even several words
        // further.
        Word clear = ~bits[word] & (~Word{0} << (low % 64));
        while (clear == 0 && ++word < bits.size()) clear = ~bits[word];
        // With no clear bit left, the run reaches the end of the span.
        const std::size_t end = clear == 0 ? total : word * 64 + static_cast<std::size_t>(std::countr_zero(clear));
        intervals.push_back(Interval{static_cast<std::int32_t>(base + static_cast<std::int64_t>(low)),
                                     static_cast<std::int32_t>(base + static_cast<std::int64_t>(end) - 1)});
        at = end;
    }
}

// The inner call resolves to an overload for a single word, since an integer does not convert to a
// span.
std::uint64_t bitCount(std::span<const Word> bits) {
    std::uint64_t count = 0;
    for (Word word : bits) count += static_cast<std::uint64_t>(::bitCount(word));
    return count;
}

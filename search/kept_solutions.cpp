#include "search/kept_solutions.h"

#include <algorithm>
#include <bit>
#include <cassert>

SolutionPacking::SolutionPacking(std::span<const std::int32_t> lows, std::span<const std::int32_t> highs)
    : lows_(lows.begin(), lows.end()), widths_(lows.size(), 0) {
    assert(lows.size() == highs.size());
    std::size_t bits = 0;
    for (std::size_t i = 0; i < lows.size(); ++i) {
        if (lows[i] > highs[i]) continue;  // no value: never in a solution
        const std::uint32_t span = static_cast<std::uint32_t>(highs[i]) - static_cast<std::uint32_t>(lows[i]);
        widths_[i] = static_cast<std::uint8_t>(std::bit_width(span));
        bits += widths_[i];
    }
    words_ = std::max<std::size_t>(1, (bits + 63) / 64);
}

// Both run for every solution kept: the offsets gather in one word, written out when it fills.
void SolutionPacking::pack(std::span<const std::int32_t> values, std::uint64_t* row) const {
    std::uint64_t* const end = row + words_;
    std::uint64_t word = 0;
    unsigned used = 0;  // bits of word taken
    for (std::size_t i = 0; i < widths_.size(); ++i) {
        const unsigned width = widths_[i];
        if (width == 0) continue;
        // Unsigned: the offset of a value from a low far below wraps as the 32-bit range does.
        const std::uint64_t offset = static_cast<std::uint32_t>(values[i]) - static_cast<std::uint32_t>(lows_[i]);
        assert(width == 32 || offset < (std::uint64_t{1} << width));
        word |= offset << used;
        used += width;
        if (used >= 64) {
            *row++ = word;
            used -= 64;
            // The bits that did not fit (none when the offset ended the word exactly).
            word = used == 0 ? 0 : offset >> (width - used);
        }
    }
    while (row != end) {
        *row++ = word;
        word = 0;
    }
}

void SolutionPacking::unpack(const std::uint64_t* row, std::span<std::int32_t> values) const {
    std::uint64_t word = 0;
    unsigned used = 64;  // bits of word read: a word is read only when an offset needs it
    for (std::size_t i = 0; i < widths_.size(); ++i) {
        const unsigned width = widths_[i];
        std::uint64_t offset = 0;
        if (width != 0) {
            if (used == 64) {
                word = *row++;
                used = 0;
            }
            offset = word >> used;
            if (used + width > 64) {
                word = *row++;
                offset |= word << (64 - used);
                used = used + width - 64;
            } else {
                used += width;
            }
            offset &= (std::uint64_t{1} << width) - 1;
        }
        values[i] = static_cast<std::int32_t>(static_cast<std::uint32_t>(lows_[i]) + static_cast<std::uint32_t>(offset));
    }
}

void KeptBlock::reset(const SolutionPacking& packing, std::size_t rows, bool counted) {
    words_.clear();
    words_.reserve(rows * packing.words());
    counts_.clear();
    if (counted) counts_.reserve(rows);
    counted_ = counted;
    rows_ = 0;
    room_ = rows;
}

void KeptBlock::release() {
    std::vector<std::uint64_t>().swap(words_);
    std::vector<SearchStatistics>().swap(counts_);
    rows_ = 0;
    room_ = 0;
}

void KeptBlock::add(const SolutionPacking& packing, std::span<const std::int32_t> values, const SearchStatistics& counts) {
    assert(!full());
    words_.resize(words_.size() + packing.words());
    packing.pack(values, words_.data() + words_.size() - packing.words());
    if (counted_) counts_.push_back(counts);
    ++rows_;
}

void KeptBlock::row(const SolutionPacking& packing, std::size_t index, std::span<std::int32_t> values) const {
    packing.unpack(words_.data() + index * packing.words(), values);
}

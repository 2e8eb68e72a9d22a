#pragma once
// Solutions a parallel search holds until their turn comes, packed: each value as its offset
// from the least value its name can take, in as many bits as the name's range needs, a row of
// 64-bit words per solution. A colouring's four colours take two bits where the plain row took
// 32, so the same budget holds many times the solutions.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "search/search_statistics.h"

// How the rows of one search are packed: a range per name, fixed before the search starts.
class SolutionPacking {
public:
    SolutionPacking() = default;
    // lows[i]..highs[i]: every value the i-th name can take (low > high: none).
    SolutionPacking(std::span<const std::int32_t> lows, std::span<const std::int32_t> highs);

    std::size_t names() const { return lows_.size(); }
    // 64-bit words per row: one at least, so that every solution takes room.
    std::size_t words() const { return words_; }
    // values must lie in their ranges.
    void pack(std::span<const std::int32_t> values, std::uint64_t* row) const;
    void unpack(const std::uint64_t* row, std::span<std::int32_t> values) const;

private:
    std::vector<std::int32_t> lows_;
    std::vector<std::uint8_t> widths_;  // bits of each offset
    std::size_t words_ = 1;
};

// Rows kept one after another in room drawn from a budget beforehand: the block never grows
// past what was drawn, so what it holds is what the budget counts.
class KeptBlock {
public:
    // Empties the block and gives it room for rows rows (with the counts at each when counted).
    void reset(const SolutionPacking& packing, std::size_t rows, bool counted);
    // Gives back the memory; the room drawn is then none.
    void release();

    bool full() const { return rows_ == room_; }
    bool empty() const { return rows_ == 0; }
    std::size_t rows() const { return rows_; }
    std::size_t room() const { return room_; }

    // Adds a row; the block must not be full.
    void add(const SolutionPacking& packing, std::span<const std::int32_t> values, const SearchStatistics& counts);
    // The row at index, unpacked into values.
    void row(const SolutionPacking& packing, std::size_t index, std::span<std::int32_t> values) const;
    // The counts at the row (zero when they were not kept).
    SearchStatistics countsAt(std::size_t index) const {
        return counts_.empty() ? SearchStatistics{} : counts_[index];
    }

private:
    std::vector<std::uint64_t> words_;
    std::vector<SearchStatistics> counts_;
    std::size_t rows_ = 0;
    std::size_t room_ = 0;
    bool counted_ = false;
};

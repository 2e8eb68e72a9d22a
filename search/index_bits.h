#pragma once
// A set of indices below a bound with the next member after an index and the last one before
// it found in O(log64 n): a word of bits per 64 indices, and above each level a word of bits
// per 64 words marking those not zero.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

class IndexBits {
public:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    // An empty set of indices below count.
    void reset(std::size_t count) {
        levels_.clear();
        std::size_t words = count / 64 + 1;
        while (true) {
            levels_.emplace_back(words, 0);
            if (words == 1) break;
            words = (words + 63) / 64;
        }
    }
    bool contains(std::size_t i) const { return (levels_[0][i / 64] >> (i % 64) & 1) != 0; }
    void insert(std::size_t i) {
        for (auto& level : levels_) {
            const bool wasZero = level[i / 64] == 0;
            level[i / 64] |= std::uint64_t{1} << (i % 64);
            if (!wasZero) return;
            i /= 64;
        }
    }
    void erase(std::size_t i) {
        for (auto& level : levels_) {
            level[i / 64] &= ~(std::uint64_t{1} << (i % 64));
            if (level[i / 64] != 0) return;
            i /= 64;
        }
    }
    // The smallest member at least i, or kNone.
    std::size_t next(std::size_t i) const {
        std::size_t depth = 0;
        // Up while the word holding i has nothing at or after it.
        while (true) {
            const std::vector<std::uint64_t>& level = levels_[depth];
            if (i / 64 < level.size()) {
                const std::uint64_t word = level[i / 64] & (~std::uint64_t{0} << (i % 64));
                if (word != 0) {
                    i = i / 64 * 64 + static_cast<std::size_t>(std::countr_zero(word));
                    break;
                }
            }
            if (depth + 1 == levels_.size()) return kNone;
            i = i / 64 + 1;
            ++depth;
        }
        // Down to the first member below the word found.
        while (depth-- > 0) i = i * 64 + static_cast<std::size_t>(std::countr_zero(levels_[depth][i]));
        return i;
    }
    // The largest member below i, or kNone.
    std::size_t previous(std::size_t i) const {
        std::size_t depth = 0;
        while (true) {
            if (i == 0) return kNone;
            --i;  // now: the largest member at most i
            const std::vector<std::uint64_t>& level = levels_[depth];
            const std::uint64_t word = level[i / 64] & (~std::uint64_t{0} >> (63 - i % 64));
            if (word != 0) {
                i = i / 64 * 64 + 63 - static_cast<std::size_t>(std::countl_zero(word));
                break;
            }
            if (depth + 1 == levels_.size()) return kNone;
            i = i / 64;  // the words before the one of i
            ++depth;
        }
        while (depth-- > 0) i = i * 64 + 63 - static_cast<std::size_t>(std::countl_zero(levels_[depth][i]));
        return i;
    }

private:
    std::vector<std::vector<std::uint64_t>> levels_;  // [0]: a bit per index
};

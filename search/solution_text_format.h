#pragma once
// The text of solutions ("x=1, y=2") for printing millions of them: the names and separators
// are laid out once for the run, and each line is written straight into the caller's memory.
// The text is that of appendSolutionText (search/solution_table.h).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class SolutionTextFormat {
public:
    explicit SolutionTextFormat(const std::vector<std::string>& names = {});

    // The most bytes write may put down for one solution.
    std::size_t longest() const { return longest_; }
    // Writes the text of one solution, a value for each name, at out (which has room for
    // longest() bytes); returns where it ends. The text holds no line feed.
    char* write(char* out, std::span<const std::int32_t> values) const;

private:
    // Copies of at most this many bytes are made as one fixed-size copy: the room and the laid
    // out names leave that much slack.
    static constexpr std::size_t kSlack = 16;

    // A length of kLong stands for the next of longLengths_: names of millions of variables
    // are short, and a byte each is what their lengths cost.
    static constexpr std::uint8_t kLong = 255;
    std::string prefixes_;                   // "x=", ", y=", ...: one after another, then kSlack bytes
    std::vector<std::uint8_t> lengths_;      // of each name's prefix, in order
    std::vector<std::uint32_t> longLengths_;  // those of kLong bytes or more, in order
    std::size_t longest_ = 0;
};

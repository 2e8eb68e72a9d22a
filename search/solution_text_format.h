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

    // How far the writing of a solution in pieces has come.
    class Position {
        friend class SolutionTextFormat;
        std::size_t index = 0;
        const char* prefix = nullptr;
        const std::uint8_t* length = nullptr;
        const std::uint32_t* longLength = nullptr;
    };
    Position start() const {
        Position at;
        at.prefix = prefixes_.data();
        at.length = lengths_.data();
        at.longLength = longLengths_.data();
        return at;
    }
    static bool done(const Position& at, std::span<const std::int32_t> values) { return at.index == values.size(); }
    // The room writePart needs to put down at least one value.
    std::size_t longestPiece() const { return longestPiece_; }
    // Writes the text of values from at on, as much of it as fits in room bytes (at least
    // longestPiece()), at out; returns where it ends and moves at past what it wrote. The
    // pieces of one solution, one after another, are the text write gives.
    char* writePart(char* out, std::size_t room, std::span<const std::int32_t> values, Position& at) const;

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
    std::size_t longestPiece_ = 0;
};

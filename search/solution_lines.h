#pragma once
// A sink that also takes solutions as text lines built beforehand, on other threads: a parallel
// search has the threads with nothing else to do build the lines of the solutions held for
// their turn, so that the thread passing them on in order only copies text out.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

class SolutionLines {
public:
    virtual ~SolutionLines() = default;
    // Whether lines are taken, as decided by the sink's begin: a sink that holds its solutions
    // until the search has ended takes none.
    virtual bool takesLines() const = 0;
    // The most bytes writeLine puts down for one solution.
    virtual std::size_t longestLine() const = 0;
    // Writes the line of one solution, a value for each name given to begin, and its line feed
    // at out; returns where it ends. Any thread may call it, several at once.
    virtual char* writeLine(char* out, std::span<const std::int32_t> values) const = 0;
    // The lines of count solutions, in order, as accept would have written them one by one.
    virtual void acceptLines(std::string_view text, std::size_t count) = 0;
};

#pragma once
// Writes the solutions of a search on standard output, as text lines or as JSON records.
// Where no constraint can raise an error, each solution is written as it is found; otherwise
// they are kept compactly and written once the search has ended without an error, so that an
// error still leaves standard output without solutions.

#include <chrono>
#include <string>
#include <vector>

#include "cli/json_lines.h"
#include "cli/output.h"
#include "search/search_control.h"
#include "search/solution_lines.h"
#include "search/solution_table.h"
#include "search/solution_text_format.h"

namespace tavi::cli {

class SolutionPrinter final : public SolutionSink, public SolutionLines {
public:
    // What the printer reads the time from to flush: a clock of a few milliseconds' grain,
    // which costs a fraction of the precise one that was read for each of millions of lines.
    using FlushClock = std::chrono::steady_clock::time_point (*)();
    static std::chrono::steady_clock::time_point coarseNow();

    SolutionPrinter(LineWriter& out, bool json, FlushClock clock = &coarseNow)
        : out_(out), json_(json), clock_(clock), lastFlush_(clock()) {}

    void begin(const std::vector<std::string>& names, bool evaluationCanFail) override;
    void accept(std::span<const std::int32_t> values) override;

    // Lines built on other threads: text lines written as they come, the same as accept's.
    bool takesLines() const override { return live_ && !json_; }
    std::size_t longestLine() const override { return textFormat_.longest() + 1; }
    char* writeLine(char* out, std::span<const std::int32_t> values) const override;
    void acceptLines(std::string_view text, std::size_t count) override;

    // Writes the solutions held back, after a search that ended without an error; ends early
    // once a stop has the output dropped.
    void finish();

private:
    void print(std::span<const std::int32_t> values);
    // Lines found one by one must not wait long in the buffer: a reader sees each soon after
    // it is found, however slowly they come.
    void flushIfDue();

    LineWriter& out_;
    bool json_;
    bool live_ = false;
    SolutionTable held_;
    JsonSolutionFormat jsonFormat_;
    SolutionTextFormat textFormat_;
    std::string line_;
    FlushClock clock_;
    std::chrono::steady_clock::time_point lastFlush_;
};

}  // namespace tavi::cli

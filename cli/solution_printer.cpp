#include "cli/solution_printer.h"

#include <time.h>

#include <algorithm>

namespace tavi::cli {

namespace {

// Longer solution lines are written in pieces of this size.
constexpr std::size_t kLongestHeldLine = std::size_t{1} << 16;

}  // namespace

void SolutionPrinter::begin(const std::vector<std::string>& names, bool evaluationCanFail) {
    live_ = !evaluationCanFail;
    // Written as found, the solutions are never held: the table needs no copy of the names.
    if (!live_) held_.begin(names, evaluationCanFail);
    if (json_) {
        jsonFormat_ = JsonSolutionFormat(names);
    } else {
        textFormat_ = SolutionTextFormat(names);
    }
}

void SolutionPrinter::accept(std::span<const std::int32_t> values) {
    if (live_) {
        print(values);
        flushIfDue();
    } else {
        held_.accept(values);
    }
}

char* SolutionPrinter::writeLine(char* out, std::span<const std::int32_t> values) const {
    char* end = textFormat_.write(out, values);
    *end++ = '\n';
    return end;
}

void SolutionPrinter::acceptLines(std::string_view text, std::size_t count) {
    if (out_.dropping()) return;
    out_.writeLines(text, static_cast<std::int64_t>(count));
    flushIfDue();
}

void SolutionPrinter::finish() {
    for (std::size_t i = 0; i < held_.size() && !out_.dropping(); ++i) print(held_.row(i));
}

std::chrono::steady_clock::time_point SolutionPrinter::coarseNow() {
    // The same clock as the steady one, as the kernel last stamped it: no reading of the
    // processor's counter.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return std::chrono::steady_clock::time_point(std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec));
}

void SolutionPrinter::flushIfDue() {
    constexpr auto kLongestWait = std::chrono::milliseconds(200);
    const auto now = clock_();
    if (now - lastFlush_ < kLongestWait) return;
    out_.flush();
    lastFlush_ = now;
}

void SolutionPrinter::print(std::span<const std::int32_t> values) {
    if (out_.dropping()) return;
    if (json_) {
        line_.clear();
        jsonFormat_.append(line_, values);
        out_.writeLine(line_);
    } else if (textFormat_.longest() <= kLongestHeldLine) {
        out_.writeLineInPlace(textFormat_.longest(), [&](char* out) { return textFormat_.write(out, values); });
    } else {
        // A line of millions of names is not held whole: it goes out a block at a time.
        const std::size_t room = std::max(kLongestHeldLine, textFormat_.longestPiece());
        SolutionTextFormat::Position at = textFormat_.start();
        while (!textFormat_.done(at, values)) {
            if (!out_.writePieceInPlace(room, [&](char* out) { return textFormat_.writePart(out, room, values, at); }) ||
                out_.dropping()) {
                return;
            }
        }
        out_.writeLine("");
    }
}

}  // namespace tavi::cli

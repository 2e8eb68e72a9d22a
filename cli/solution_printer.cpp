#include "cli/solution_printer.h"

#include "cli/json_lines.h"

namespace tavi::cli {

void SolutionPrinter::begin(const std::vector<std::string>& names, bool evaluationCanFail) {
    live_ = !evaluationCanFail;
    held_.begin(names, evaluationCanFail);
}

void SolutionPrinter::accept(std::span<const std::int32_t> values) {
    if (live_) {
        print(values);
        flushIfDue();
    } else {
        held_.accept(values);
    }
}

void SolutionPrinter::finish() {
    for (std::size_t i = 0; i < held_.size(); ++i) print(held_.row(i));
}

void SolutionPrinter::flushIfDue() {
    constexpr auto kLongestWait = std::chrono::milliseconds(200);
    const auto now = std::chrono::steady_clock::now();
    if (now - lastFlush_ < kLongestWait) return;
    out_.flush();
    lastFlush_ = now;
}

void SolutionPrinter::print(std::span<const std::int32_t> values) {
    if (json_) {
        out_.writeLine(jsonSolution(held_.names(), values));
        return;
    }
    line_.clear();
    appendSolutionText(line_, held_.names(), values);
    out_.writeLine(line_);
}

}  // namespace tavi::cli

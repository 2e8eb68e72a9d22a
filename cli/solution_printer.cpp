#include "cli/solution_printer.h"

namespace tavi::cli {

void SolutionPrinter::begin(const std::vector<std::string>& names, bool evaluationCanFail) {
    live_ = !evaluationCanFail;
    held_.begin(names, evaluationCanFail);
    if (json_) jsonFormat_ = JsonSolutionFormat(names);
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
    for (std::size_t i = 0; i < held_.size() && !out_.dropping(); ++i) print(held_.row(i));
}

void SolutionPrinter::flushIfDue() {
    constexpr auto kLongestWait = std::chrono::milliseconds(200);
    const auto now = std::chrono::steady_clock::now();
    if (now - lastFlush_ < kLongestWait) return;
    out_.flush();
    lastFlush_ = now;
}

void SolutionPrinter::print(std::span<const std::int32_t> values) {
    if (out_.dropping()) return;
    line_.clear();
    if (json_) {
        jsonFormat_.append(line_, values);
    } else {
        appendSolutionText(line_, held_.names(), values);
    }
    out_.writeLine(line_);
}

}  // namespace tavi::cli

#include "cli/solution_printer.h"

namespace tavi::cli {

void SolutionPrinter::begin(const std::vector<std::string>& names, bool evaluationCanFail) {
    live_ = !evaluationCanFail;
    held_.begin(names, evaluationCanFail);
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
    if (json_) {
        line_.clear();
        jsonFormat_.append(line_, values);
        out_.writeLine(line_);
    } else {
        out_.writeLineInPlace(textFormat_.longest(), [&](char* out) { return textFormat_.write(out, values); });
    }
}

}  // namespace tavi::cli

#pragma once
// Solutions kept compactly: the names once, each solution a row of 32-bit values. The text of a
// solution ("x=1, y=2") is built only when it is asked for.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "search/search_control.h"

class SolutionTable final : public SolutionSink {
public:
    // ---- Filled by a search ----
    void begin(const std::vector<std::string>& names, bool evaluationCanFail) override;
    void accept(std::span<const std::int32_t> values) override;

    // ---- Read ----
    const std::vector<std::string>& names() const { return names_; }
    std::size_t size() const { return count_; }
    bool empty() const { return size() == 0; }
    std::span<const std::int32_t> row(std::size_t index) const;
    // "x=1, y=2": the names in byte order with their values, as a solution is shown.
    std::string text(std::size_t index) const;
    // Every solution's text, in order.
    std::vector<std::string> texts() const;
    // Every solution's text, each followed by lineEnd.
    std::string joinedText(std::string_view lineEnd) const;

private:
    std::vector<std::string> names_;
    std::vector<std::int32_t> values_;  // row after row
    std::size_t count_ = 0;
};

// Appends the text of one solution, its names and values side by side, to text.
void appendSolutionText(std::string& text, const std::vector<std::string>& names, std::span<const std::int32_t> values);

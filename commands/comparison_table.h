#pragma once
// A comparison as a table of text cells, and the three ways the front ends write a table:
// tab-separated (the clipboard), CSV (files and scripts), aligned columns (a terminal).

#include <string>
#include <vector>

#include "commands/compare_command.h"

struct TextTable {
    struct Column {
        std::string title;
        bool numeric = false;  // aligned to the right
    };
    std::vector<Column> columns;
    std::vector<std::vector<std::string>> rows;  // a cell for each column
};

// The cells of a run's results: the solutions found, each count of kStatisticFields in its
// order, and the search's seconds to the microsecond. Empty cells when the run has nothing to
// show: a solving error, or a run the stop request ended.
std::vector<std::string> resultCells(const ComparisonRow& row);
inline constexpr std::size_t kResultCellCount = 7;

// The title line first. Tabs and line ends inside a cell become blanks; lines end with "\n".
std::string tabSeparated(const TextTable& table);

// RFC 4180: a cell holding a comma, a quote or a line end is quoted, its quotes doubled;
// lines end with "\n".
std::string commaSeparated(const TextTable& table);

// Two blanks between columns, text to the left and numbers to the right, widths counted in
// UTF-8 characters, no blanks at the ends of lines; lines end with "\n".
std::string alignedColumns(const TextTable& table);

/*
 * Turns one run's results into text cells, and a whole table into tab-separated, comma-separated
 * or aligned text. The three writers share eachLine, which hands them the titles as a first line
 * and then the rows, so titles are escaped and padded exactly as data is. The aligned form walks
 * the table twice, once to measure and once to write. Nothing is kept between calls.
 */
#include "commands/comparison_table.h"

#include <algorithm>
#include <cstdio>

#include "search/search_statistics.h"

namespace {

// The two extra cells are the solutions in front and the seconds at the end. A field added to
// kStatisticFields stops the build here until kResultCellCount follows.
static_assert(kResultCellCount == kStatisticFields.size() + 2);

// Characters, not bytes: a UTF-8 continuation byte starts none.
std::size_t displayWidth(const std::string& text) {
    // The mask keeps the top two bits, which are 10 in a continuation byte: "è" is 0xC3 0xA8, only
    // 0xC3 passes, and the width is 1.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::vector<std::string> titles(const TextTable& table) {
    std::vector<std::string> line;
    for (const TextTable::Column& column : table.columns) line.push_back(column.title);
    return line;
}

template <class WriteLine>
void eachLine(const TextTable& table, WriteLine writeLine) {
    writeLine(titles(table));
    for (const std::vector<std::string>& row : table.rows) writeLine(row);
}

}  // namespace

std::vector<std::string> resultCells(const ComparisonRow& row) {
    // A run that reached its time limit is not blanked: its counts are shown as far as they got.
    if (row.status == RunStatus::SolvingError || row.status == RunStatus::Stopped) {
        return std::vector<std::string>(kResultCellCount);
    }
    std::vector<std::string> cells{std::to_string(row.solutions)};
    for (const StatisticField& field : kStatisticFields) cells.push_back(std::to_string(row.statistics.*field.value));
    char seconds[64];
    std::snprintf(seconds, sizeof seconds, "%.6f", row.searchSeconds);
    cells.emplace_back(seconds);
    return cells;
}

std::string tabSeparated(const TextTable& table) {
    std::string text;
    eachLine(table, [&](const std::vector<std::string>& cells) {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i > 0) text += '\t';
            for (const char c : cells[i]) text += (c == '\t' || c == '\n' || c == '\r') ? ' ' : c;
        }
        text += '\n';
    });
    return text;
}

std::string commaSeparated(const TextTable& table) {
    std::string text;
    eachLine(table, [&](const std::vector<std::string>& cells) {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i > 0) text += ',';
            const std::string& cell = cells[i];
            // For example a"b,c is written "a""b,c", while a plain cell goes out as it is.
            if (cell.find_first_of(",\"\r\n") == std::string::npos) {
                text += cell;
                continue;
            }
            text += '"';
            for (const char c : cell) {
                if (c == '"') text += '"';
                text += c;
            }
            text += '"';
        }
        text += '\n';
    });
    return text;
}

std::string alignedColumns(const TextTable& table) {
    std::vector<std::size_t> widths(table.columns.size(), 0);
    eachLine(table, [&](const std::vector<std::string>& cells) {
        for (std::size_t i = 0; i < cells.size() && i < widths.size(); ++i) {
            widths[i] = std::max(widths[i], displayWidth(cells[i]));
        }
    });
    std::string text;
    eachLine(table, [&](const std::vector<std::string>& cells) {
        std::string line;
        for (std::size_t i = 0; i < cells.size() && i < widths.size(); ++i) {
            if (i > 0) line += "  ";
            // The first pass measured this same cell, so the width is never below it and the
            // unsigned subtraction cannot wrap.
            const std::string padding(widths[i] - displayWidth(cells[i]), ' ');
            if (table.columns[i].numeric) line += padding + cells[i];
            else line += cells[i] + padding;
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        text += line + '\n';
    });
    return text;
}

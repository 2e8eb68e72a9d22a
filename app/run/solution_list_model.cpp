/*
 * Serves the rows of the solutions list from a compact table, building text on request.
 * setSolutions first estimates the widest possible line; if that is short, a row is simply a
 * solution, and otherwise cutIntoPieces records where each row starts and ends within its
 * solution's text. Whether the piece list is empty decides how rowCount, rowText, endsLine and
 * appendCopy read a row number. In pieces, the text comes through a cache of one line, so
 * neighbouring rows do not rebuild it.
 */
#include "app/run/solution_list_model.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <utility>

namespace {

std::size_t digitsOf(std::int32_t value) {
    // The longest value, -2147483648, takes 11 characters, so to_chars cannot run out of room; it
    // writes no terminator, and the distance to its end pointer is the length.
    char buffer[12];
    return static_cast<std::size_t>(std::to_chars(buffer, buffer + sizeof buffer, value).ptr - buffer);
}

}  // namespace

SolutionListModel::SolutionListModel(QObject* parent) : QAbstractListModel(parent) {}

void SolutionListModel::setSolutions(SolutionTable table) {
    beginResetModel();
    m_table = std::move(table);
    // The old pieces and the cached line belong to the previous table. The cache is keyed by
    // solution number alone, so a leftover entry would pass for the new table's line of the same
    // number.
    m_pieces.clear();
    m_cachedSolution = SIZE_MAX;
    m_cachedLine.clear();
    m_widest = widestLine();
    // Only a line that can be long is cut: then every line is built once to find its pieces.
    if (static_cast<std::size_t>(m_widest.size()) > kLongLine) {
        cutIntoPieces();
        // Once lines are cut, no row is as wide as the estimate, so the longest piece replaces it.
        // An estimate this long means the table has rows, hence there is a piece to find.
        const auto widest = std::max_element(m_pieces.begin(), m_pieces.end(),
                                             [](const Piece& a, const Piece& b) { return a.length < b.length; });
        m_widest = rowText(static_cast<int>(widest - m_pieces.begin()));
    }
    endResetModel();
}

void SolutionListModel::cutIntoPieces() {
    for (std::size_t solution = 0; solution < m_table.size(); ++solution) {
        const std::string line = m_table.text(solution);
        const std::string_view text(line);
        if (line.size() <= kLongLine) {
            m_pieces.push_back({static_cast<std::uint32_t>(solution), 0, static_cast<std::uint32_t>(line.size()), true});
            continue;
        }
        for (std::size_t start = 0; start < line.size();) {
            std::size_t end = std::min(start + kPieceLength, line.size());
            if (end < line.size()) {
                // The search starts at end - 2 so that both characters of the separator fit in the
                // piece. With start 0 and end 2000, a last separator at 1990 gives a piece of 1992
                // characters, and the next begins with a name. If a single name=value fills the
                // whole piece, nothing is found after start and the cut stays at 2000, so the loop
                // still advances.
                const std::size_t pair = text.rfind(", ", end - 2);
                if (pair != std::string_view::npos && pair > start) end = pair + 2;  // after a whole name=value
            }
            m_pieces.push_back({static_cast<std::uint32_t>(solution), static_cast<std::uint32_t>(start),
                                static_cast<std::uint32_t>(end - start), end == line.size()});
            start = end;
        }
    }
}

int SolutionListModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return static_cast<int>(inPieces() ? m_pieces.size() : m_table.size());
}

QVariant SolutionListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return rowText(index.row());
    return {};
}

// The reference is good until a call for another solution overwrites the cached line, so callers
// use it at once and do not keep it.
const std::string& SolutionListModel::lineOf(std::size_t solution) const {
    if (solution != m_cachedSolution) {
        m_cachedLine = m_table.text(solution);
        m_cachedSolution = solution;
    }
    return m_cachedLine;
}

QString SolutionListModel::rowText(int row) const {
    const auto at = static_cast<std::size_t>(row);
    if (!inPieces()) {
        const std::string line = m_table.text(at);
        return QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size()));
    }
    const Piece& piece = m_pieces[at];
    return QString::fromLatin1(lineOf(piece.solution).data() + piece.start, piece.length);
}

bool SolutionListModel::endsLine(int row) const { return !inPieces() || m_pieces[static_cast<std::size_t>(row)].last; }

void SolutionListModel::appendCopy(std::string& text, int firstRow, int lastRow) const {
    for (int row = firstRow; row <= lastRow; ++row) {
        const auto at = static_cast<std::size_t>(row);
        if (!inPieces()) {
            appendSolutionText(text, m_table.names(), m_table.row(at));
            text += '\n';
            continue;
        }
        const Piece& piece = m_pieces[at];
        // A piece carries its trailing separator, so plain appending restores the original line.
        text.append(lineOf(piece.solution), piece.start, piece.length);
        if (piece.last) text += '\n';
    }
}

QString SolutionListModel::widestLine() const {
    // Each column's longest value, side by side with the names: no line is longer.
    const std::size_t columns = m_table.names().size();
    // For a column holding 5, -3 and 12, the 5 is kept first, -3 replaces it with two characters,
    // and 12 is no longer than that, so -3 stays. The result mixes values from different solutions
    // and need not be a real one.
    std::vector<std::int32_t> longest(columns, 0);
    std::vector<std::size_t> digits(columns, 0);
    for (std::size_t solution = 0; solution < m_table.size(); ++solution) {
        const auto values = m_table.row(solution);
        for (std::size_t column = 0; column < columns; ++column) {
            const std::int32_t value = values[column];
            // A value's text is at least as long as a smaller magnitude's: test only the larger.
            if (value > -10 && value < 10 && digits[column] >= (value < 0 ? 2u : 1u)) continue;
            const std::size_t length = digitsOf(value);
            if (length > digits[column]) {
                digits[column] = length;
                longest[column] = value;
            }
        }
    }
    if (m_table.empty()) return {};
    std::string line;
    appendSolutionText(line, m_table.names(), longest);
    return QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size()));
}

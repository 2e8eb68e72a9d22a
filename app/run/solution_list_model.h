#pragma once
// The solutions dialog's list: a row for each solution of a table, its text ("x=1, y=2") built
// only when the row is drawn or copied, so that millions of solutions cost no more than the
// table itself. A solution line too long to lay out at once (a problem of a million variables)
// is shown as several rows, its pieces, each ending after a whole name=value.

#include <QAbstractListModel>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "search/solution_table.h"

class SolutionListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    // A line longer than this is shown in pieces of at most kPieceLength characters.
    static constexpr std::size_t kLongLine = 10000;
    static constexpr std::size_t kPieceLength = 2000;

    explicit SolutionListModel(QObject* parent = nullptr);

    void setSolutions(SolutionTable table);
    const SolutionTable& solutions() const { return m_table; }
    // True when some line is shown in pieces.
    bool inPieces() const { return !m_pieces.empty(); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The text of a row, and whether the row ends its solution's line.
    QString rowText(int row) const;
    bool endsLine(int row) const;
    // Appends the rows' text to text as a copy gives it: pieces of one line joined back, and
    // each line that ends there followed by "\n".
    void appendCopy(std::string& text, int firstRow, int lastRow) const;
    // A line at least as wide as any row, for the rows' common size.
    const QString& widestRow() const { return m_widest; }

private:
    struct Piece {
        std::uint32_t solution;
        std::uint32_t start;  // in the solution's text
        std::uint32_t length;
        bool last;
    };
    const std::string& lineOf(std::size_t solution) const;
    QString widestLine() const;
    void cutIntoPieces();

    SolutionTable m_table;
    std::vector<Piece> m_pieces;  // empty when every line is one row
    QString m_widest;
    // The last line built for pieces: the rows on screen mostly belong to one long line.
    mutable std::size_t m_cachedSolution = SIZE_MAX;
    mutable std::string m_cachedLine;
};

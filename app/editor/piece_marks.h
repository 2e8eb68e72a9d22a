#pragma once
// Keeps the marks of a long line's pieces (long_lines.h) true through every edit. When an edit
// starting at the beginning of a paragraph takes away line ends, the document gives the one
// paragraph left the mark of the last one it joined: a line would then run on into the line
// before it, or a piece boundary become a line break. What stands before an edit's start is
// never part of it, so the paragraph holding that start keeps its mark as it was; the marks
// are kept here, as block numbers, to restore it.

#include <vector>

class QTextDocument;

class PieceMarks {
public:
    // After the document's text was set, its blocks listed in breaks continuing their lines.
    void reset(const QTextDocument& document, std::vector<int> breaks);
    // After an edit from position, added characters long: the paragraph holding position gets
    // back its mark (as part of the edit's undo step), the marks of the edit's new paragraphs
    // are read, those after it moved along. Whether the paragraph's mark had to be restored.
    bool follow(QTextDocument& document, int position, int added);

    bool empty() const { return m_breaks.empty(); }
    const std::vector<int>& breaks() const { return m_breaks; }

private:
    std::vector<int> m_breaks;  // the numbers of the blocks that continue a line, ascending
    int m_blockCount = 1;
};

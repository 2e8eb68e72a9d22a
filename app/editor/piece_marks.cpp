#include "app/editor/piece_marks.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

#include "app/editor/long_lines.h"

void PieceMarks::reset(const QTextDocument& document, std::vector<int> breaks) {
    m_breaks = std::move(breaks);
    m_blockCount = document.blockCount();
}

bool PieceMarks::follow(QTextDocument& document, int position, int added) {
    const int count = document.blockCount();
    const int last = std::clamp(position + added, 0, std::max(0, document.characterCount() - 1));
    const QTextBlock first = document.findBlock(position);
    const QTextBlock end = document.findBlock(last);
    if (!first.isValid() || !end.isValid()) {
        reset(document, long_lines::breaksOf(document));
        return false;
    }
    const int start = first.blockNumber();
    const int newEnd = end.blockNumber();
    const int oldEnd = newEnd - (count - m_blockCount);  // the last block the edit touched, before it
    if (oldEnd < start) {  // not an edit told from its start: read every mark
        reset(document, long_lines::breaksOf(document));
        return false;
    }
    const auto from = std::lower_bound(m_breaks.begin(), m_breaks.end(), start);
    const bool marked = from != m_breaks.end() && *from == start;
    const bool restored = long_lines::continues(first) != marked;
    if (restored) {
        QTextCursor cursor(&document);
        cursor.joinPreviousEditBlock();  // undone with the edit that lost the mark
        cursor.setPosition(first.position());
        cursor.setBlockFormat(marked ? long_lines::continuationFormat() : QTextBlockFormat());
        cursor.endEditBlock();
    }
    // Before the edit: as they were; the edit's own blocks: as it left them; after it: moved along.
    std::vector<int> inside;
    if (marked) inside.push_back(start);
    QTextBlock block = first.next();
    for (int number = start + 1; number <= newEnd && block.isValid(); ++number, block = block.next()) {
        if (long_lines::continues(block)) inside.push_back(number);
    }
    const auto after = std::upper_bound(from, m_breaks.end(), oldEnd);
    const int shift = count - m_blockCount;
    for (auto at = after; at != m_breaks.end(); ++at) *at += shift;
    const auto kept = m_breaks.erase(from, after);
    m_breaks.insert(kept, inside.begin(), inside.end());
    m_blockCount = count;
    return restored;
}

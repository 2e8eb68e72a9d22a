/*
 * Cuts over-long lines into pieces, marks the blocks that continue a line, and converts text and
 * positions between the pieced document and the lines as written. The order is cut, then setting
 * the text, then markBreaks, because the breaks are block numbers in the text that cut returns.
 * From then on the mark in the block format tells a piece from a line, and the joining and place
 * functions walk the blocks and ask continues(). A boundary takes up one position in the document
 * and none in the joined text, which is the source of the position arithmetic here.
 */
#include "app/editor/long_lines.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace long_lines {

namespace {

// Kept in the block format, so undo restores it with the format; a block without the property
// reads as false.
constexpr int kContinuation = QTextFormat::UserProperty + 1;

// Where a piece starting at start ends: after a blank or a comma in its last tenth if there is
// one, so that a name stays whole, else at the full length.
qsizetype pieceEnd(QStringView line, qsizetype start) {
    const qsizetype end = start + kPieceLength;
    if (end >= line.size()) return line.size();
    // The blank or comma stays at the end of its piece. From start 0 the ends tried run from 2000
    // down to 1801, so a blank at index 1950 gives 1951.
    for (qsizetype at = end; at > end - kPieceLength / 10; --at) {
        const QChar c = line[at - 1];
        if (c == u' ' || c == u',' || c == u'\t') return at;
    }
    return end;
}

}  // namespace

bool isBreak(QChar c) { return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator; }

bool continues(const QTextBlock& block) { return block.blockFormat().boolProperty(kContinuation); }

bool isPieced(const QTextBlock& block) { return continues(block) || (block.next().isValid() && continues(block.next())); }

QTextBlockFormat continuationFormat() {
    QTextBlockFormat format;
    format.setProperty(kContinuation, true);
    return format;
}

// breaks also tells whether anything has been cut yet: result stays unused until the first long
// line, which first copies in what came before. Block numbers count pieces as blocks. For "ab", a
// line break and 10001 letters, the long line fills blocks 1 to 6, five of 2000 characters and one
// of 1, and breaks is 2, 3, 4, 5, 6.
QString cut(const QString& text, std::vector<int>& breaks) {
    breaks.clear();
    QString result;
    int block = 0;
    qsizetype lineStart = 0;
    while (lineStart <= text.size()) {
        qsizetype lineEnd = lineStart;
        while (lineEnd < text.size() && !isBreak(text[lineEnd])) ++lineEnd;
        const QStringView line = QStringView(text).mid(lineStart, lineEnd - lineStart);
        if (line.size() > kLongLine) {
            if (breaks.empty()) {
                result.reserve(text.size() + text.size() / kPieceLength + 1);
                result += QStringView(text).left(lineStart);
            }
            for (qsizetype start = 0; start < line.size();) {
                const qsizetype end = pieceEnd(line, start);
                if (start > 0) {
                    result += QChar::ParagraphSeparator;
                    breaks.push_back(++block);
                }
                result += line.mid(start, end - start);
                start = end;
            }
        } else if (!breaks.empty()) {
            result += line;
        }
        if (lineEnd >= text.size()) break;
        // As the editor reads a text in: CR LF is one break.
        const qsizetype breakLength = text[lineEnd] == u'\r' && lineEnd + 1 < text.size() && text[lineEnd + 1] == u'\n' ? 2 : 1;
        if (!breaks.empty()) result += QStringView(text).mid(lineEnd, breakLength);
        ++block;
        lineStart = lineEnd + breakLength;
    }
    return breaks.empty() ? text : result;
}

void markBreaks(QTextDocument& document, const std::vector<int>& breaks) {
    QTextCursor cursor(&document);
    for (const int number : breaks) {
        const QTextBlock block = document.findBlockByNumber(number);
        if (!block.isValid()) continue;
        cursor.setPosition(block.position());
        cursor.setBlockFormat(continuationFormat());
    }
}

std::vector<int> breaksOf(const QTextDocument& document) {
    std::vector<int> breaks;
    for (QTextBlock block = document.firstBlock(); block.isValid(); block = block.next()) {
        if (continues(block)) breaks.push_back(block.blockNumber());
    }
    return breaks;
}

// With a first piece of 2000 characters at 0, positions 2000 and 2001 are one place. Equal
// positions give false, which ends the key loop in ProblemEditor::keyPressEvent when the cursor
// cannot move.
bool samePlace(const QTextDocument& document, int first, int second) {
    const int later = std::max(first, second);
    if (later != std::min(first, second) + 1) return false;
    const QTextBlock block = document.findBlock(later);
    return block.position() == later && continues(block);
}

bool copyMarks(const QTextDocument& source, QTextCursor& target, int start, int end) {
    const QTextDocument& document = *target.document();
    if (document.blockCount() != source.blockCount()) return false;
    const QTextBlock last = source.findBlock(end);
    for (QTextBlock block = source.findBlock(start); block.isValid(); block = block.next()) {
        const QTextBlock twin = document.findBlockByNumber(block.blockNumber());
        // Blocks that already agree are left alone, so they add nothing to the undo history.
        if (continues(twin) != continues(block)) {
            target.setPosition(twin.position());
            target.setBlockFormat(continues(block) ? continuationFormat() : QTextBlockFormat());
        }
        if (block == last) break;
    }
    return true;
}

QString joined(const QTextDocument& document) {
    QString text;
    text.reserve(document.characterCount());
    for (QTextBlock block = document.firstBlock(); block.isValid(); block = block.next()) {
        if (block != document.firstBlock() && !continues(block)) text += QChar::ParagraphSeparator;
        text += block.text();
    }
    return text;
}

JoinedText joinedText(const QTextDocument& document) {
    JoinedText joined;
    joined.text.reserve(document.characterCount());
    for (QTextBlock block = document.firstBlock(); block.isValid(); block = block.next()) {
        if (continues(block)) {
            joined.pieceStarts.push_back(block.position());
            // Noted before the piece's own text is added: pieces "abc" and "de" give pieceStarts 4
            // and joins 3.
            joined.joins.push_back(int(joined.text.size()));
        } else if (block != document.firstBlock()) {
            joined.text += QChar::ParagraphSeparator;
        }
        joined.text += block.text();
    }
    return joined;
}

// Takes off one for each piece begun at or before position: with "abc" and "de", both 3 and 4 give
// 3, and 5 gives 4.
int JoinedText::joinedPosition(int position) const {
    return position - int(std::upper_bound(pieceStarts.begin(), pieceStarts.end(), position) - pieceStarts.begin());
}

// Joined position 3 of "abc" and "de" is two places in the editor: upper_bound counts the join
// there and gives 4, the start of "de"; lower_bound leaves it out and gives 3, the end of "abc".
int JoinedText::position(int joinedPosition, bool endOfStretch) const {
    const auto before = endOfStretch ? std::lower_bound(joins.begin(), joins.end(), joinedPosition)
                                     : std::upper_bound(joins.begin(), joins.end(), joinedPosition);
    return joinedPosition + int(before - joins.begin());
}

QString joinedSelection(const QTextCursor& cursor) {
    const QTextDocument& document = *cursor.document();
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    QString text;
    for (QTextBlock block = document.findBlock(start); block.isValid() && block.position() <= end; block = block.next()) {
        if (block.position() > start && !continues(block)) text += u'\n';
        const int from = std::max(start, block.position()) - block.position();
        const int to = std::min(end, block.position() + block.length() - 1) - block.position();
        if (to > from) text += block.text().mid(from, to - from);
    }
    return text;
}

Place placeOf(const QTextDocument& document, int position) {
    const QTextBlock at = document.findBlock(position);
    int line = 0;
    int column = position - at.position();
    bool counting = true;  // still walking the pieces before the cursor's
    for (QTextBlock block = at; block.isValid(); block = block.previous()) {
        if (block != at && counting) column += block.length() - 1;
        if (!continues(block)) {
            ++line;
            counting = false;
        }
    }
    return {line, column + 1};
}

int positionOf(const QTextDocument& document, int line, int column) {
    int seen = 0;
    for (QTextBlock block = document.firstBlock(); block.isValid(); block = block.next()) {
        if (continues(block) || ++seen != line) continue;
        // Along the line's pieces until the column is reached or the line ends.
        int left = std::max(column, 1) - 1;
        for (QTextBlock piece = block;; piece = piece.next()) {
            const int length = piece.length() - 1;
            const QTextBlock next = piece.next();
            // A column on a boundary goes to the start of the next piece; the end of a piece is
            // accepted just for the line's last one. Column 4 of "abc" and "de" gives position 4,
            // not 3.
            if (left <= length && (left < length || !next.isValid() || !continues(next))) return piece.position() + left;
            if (!next.isValid() || !continues(next)) return piece.position() + length;
            left -= length;
        }
    }
    return document.characterCount() - 1;
}

}  // namespace long_lines

#pragma once
// How the editor holds a line too long to lay out in one go. Qt lays a paragraph out whole at
// each edit, so typing in a line of millions of characters would take seconds a key. Such a
// line is held as pieces, each a paragraph of its own whose block carries the continuation
// mark; wrapped at the window's edge, the pieces read as the one line they are. Everything that
// leaves the editor (its text, a copied selection, the cursor's place) joins them back.

#include <QString>
#include <QTextBlockFormat>
#include <vector>

class QTextBlock;
class QTextCursor;
class QTextDocument;

namespace long_lines {

// A line longer than this is held in pieces of about kPieceLength characters.
inline constexpr qsizetype kLongLine = 10000;
inline constexpr qsizetype kPieceLength = 2000;

// Whether the character ends a paragraph when the editor reads a text in (CR LF counts once).
bool isBreak(QChar c);
// Whether the block goes on the line of the block before it.
bool continues(const QTextBlock& block);
// Whether the block's line is held in pieces: it continues one, or the next block continues it.
bool isPieced(const QTextBlock& block);
QTextBlockFormat continuationFormat();

// The text with each long line cut into pieces (at a blank or a comma where one is near),
// paragraph separators between them, the text's own line breaks kept; breaks gets the numbers of the blocks that continue a
// line. Empty breaks: nothing to cut, the text is the same.
QString cut(const QString& text, std::vector<int>& breaks);
// Marks the blocks that continue a line, as cut listed them.
void markBreaks(QTextDocument& document, const std::vector<int>& breaks);
// The numbers of the blocks that continue a line.
std::vector<int> breaksOf(const QTextDocument& document);
// Gives the blocks of target's document that hold the positions start to end the continuation
// marks of the same blocks in source, which holds the same paragraphs; false when the two
// hold different numbers of blocks.
bool copyMarks(const QTextDocument& source, QTextCursor& target, int start, int end);

// Whether two cursor positions are the one place on a line: either side of a piece boundary.
bool samePlace(const QTextDocument& document, int first, int second);

// The text with the pieces joined: line breaks as paragraph separators, as the editor's raw text.
QString joined(const QTextDocument& document);
// The text with the pieces joined, and how its positions stand to the editor's.
struct JoinedText {
    QString text;  // line breaks as paragraph separators
    std::vector<int> pieceStarts;  // the editor positions where a piece begins, ascending
    std::vector<int> joins;        // the same places in the joined text

    int joinedPosition(int position) const;
    // The editor position of a joined position; where a piece begins, the start of that piece,
    // or, for the end of a stretch, the end of the piece before.
    int position(int joinedPosition, bool endOfStretch) const;
};
JoinedText joinedText(const QTextDocument& document);

// The selection's text with the pieces joined, line breaks as '\n'.
QString joinedSelection(const QTextCursor& cursor);

// The place of a cursor position counted as the lines the user wrote: line and column from 1.
struct Place {
    int line;
    int column;
};
Place placeOf(const QTextDocument& document, int position);
// The position of a line (from 1) and column (from 1) written, clamped to the line's end; the
// end of the text past the last line.
int positionOf(const QTextDocument& document, int line, int column);

}  // namespace long_lines

/*
 * Edits problem text while holding over-long lines in pieces: keys, copying, pasting, line numbers
 * and error places treat a pieced line as one. Changes to the document arrive at textEdited, which
 * brings m_marks up to date, drops the old error underline and restarts the live check. The check
 * later reads problemText(), with the pieces joined, and its result comes back through showCheck,
 * which underlines the place and publishes the status text. Setting a pieced text is the
 * exception: m_settingText keeps textEdited out while the marks are put on.
 */
#include "app/editor/problem_editor.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextBlock>
#include <memory>
#include <algorithm>
#include <QRegularExpression>
#include <climits>

#include "app/editor/document_text.h"
#include "app/editor/live_check.h"
#include "app/editor/problem_highlighter.h"
#include "app/common/strings.h"

// Sits in the editor's left viewport margin and hands its painting back to the editor, because the
// block geometry it needs is protected in QPlainTextEdit.
class ProblemEditor::LineNumberArea : public QWidget {
public:
    explicit LineNumberArea(ProblemEditor& editor) : QWidget(&editor), m_editor(editor) {}
    QSize sizeHint() const override { return {m_editor.lineNumberWidth(), 0}; }

protected:
    void paintEvent(QPaintEvent* event) override { m_editor.paintLineNumbers(event); }

private:
    ProblemEditor& m_editor;
};

namespace {

// Larger values become INT_MAX instead of wrapping to a negative line or column.
int clampedInt(std::size_t value) { return static_cast<int>(std::min<std::size_t>(value, INT_MAX)); }

// A red that stands out on light and on dark backgrounds alike.
QColor underlineColour(bool darkBackground) { return QColor(darkBackground ? 0xff6b6b : 0xd50000); }

QString latin1(const std::string& bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace

ProblemEditor::ProblemEditor(QWidget* parent)
    : QPlainTextEdit(parent), m_lineNumbers(new LineNumberArea(*this)),
      m_highlighter(new ProblemHighlighter(document())),
      m_liveCheck(new LiveCheck([this] { return problemText(); }, this)) {
    connect(this, &QPlainTextEdit::blockCountChanged, this, &ProblemEditor::updateMargin);
    // A vertical scroll moves the pixels already drawn; otherwise just the strip beside the
    // changed rectangle is repainted.
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& rect, int dy) {
        if (dy != 0) m_lineNumbers->scroll(0, dy);
        else m_lineNumbers->update(0, rect.y(), m_lineNumbers->width(), rect.height());
    });
    // The current line's number stands out.
    connect(this, &QPlainTextEdit::cursorPositionChanged, m_lineNumbers, qOverload<>(&QWidget::update));
    connect(document(), &QTextDocument::contentsChange, this, &ProblemEditor::textEdited);
    connect(m_liveCheck, &LiveCheck::checked, this, &ProblemEditor::showCheck);
    connect(m_liveCheck, &LiveCheck::skipped, this, [this] {
        clearReadingError();
        setLiveCheckText(strings::textTooLongToCheck(LiveCheck::kLongestText));
    });
    updateMargin();
    followPalette();
}

ProblemEditor::~ProblemEditor() {
    // The text document goes later, with the widget part of the editor; it must not report here.
    disconnect(document(), nullptr, this, nullptr);
}

// The pieces are joined first, so that the lines and columns a reading reports are the user's own;
// positionOf turns them back into editor positions.
std::string ProblemEditor::problemText() const { return commandBytes(joinedText()); }

// ---- Long lines ----

void ProblemEditor::setPlainText(const QString& text) {
    std::vector<int> breaks;
    const QString pieced = long_lines::cut(text, breaks);
    setPiecedText(pieced, breaks);
}

void ProblemEditor::setPiecedText(const QString& pieced, const std::vector<int>& breaks) {
    if (breaks.empty()) {
        QPlainTextEdit::setPlainText(pieced);  // the marks follow as after any edit
        return;
    }
    // Coloured once the pieces are marked, so that they are never coloured as lines.
    m_highlighter->setDocument(nullptr);
    // This still passes through textEdited, so it counts as an edit and starts the check's delay.
    // The timer cannot fire before control returns to the event loop, by which time the marks are
    // in place.
    QPlainTextEdit::setPlainText(pieced);
    // From here the changes are marks, not edits; m_marks takes them from breaks below instead of
    // following them.
    m_settingText = true;
    QTextCursor marking(document());
    marking.beginEditBlock();  // one change for the layout, not one a piece
    long_lines::markBreaks(*document(), breaks);
    marking.endEditBlock();
    // Undoing the marking would turn the pieces into lines of their own.
    document()->clearUndoRedoStacks();  // as setting a text always does
    m_settingText = false;
    const bool before = hasPiecedLines();
    m_marks.reset(*document(), breaks);
    tellPieces(before);
    m_highlighter->setDocument(document());
}

QString ProblemEditor::joinedText() const {
    // Both ways give line ends as U+2029; without pieces each block is a line, so the raw text
    // will do.
    return hasPiecedLines() ? long_lines::joined(*document()) : document()->toRawText();
}

long_lines::Place ProblemEditor::placeOf(int position) const {
    if (hasPiecedLines()) return long_lines::placeOf(*document(), position);
    const QTextBlock block = document()->findBlock(position);
    return {block.blockNumber() + 1, position - block.position() + 1};
}

namespace {

bool movesByCharacterOrWord(const QKeyEvent& event) {
    for (const QKeySequence::StandardKey key :
         {QKeySequence::MoveToNextChar, QKeySequence::MoveToPreviousChar, QKeySequence::SelectNextChar,
          QKeySequence::SelectPreviousChar, QKeySequence::MoveToNextWord, QKeySequence::MoveToPreviousWord,
          QKeySequence::SelectNextWord, QKeySequence::SelectPreviousWord}) {
        if (event.matches(key)) return true;
    }
    return false;
}

}  // namespace

void ProblemEditor::keyPressEvent(QKeyEvent* event) {
    if (hasPiecedLines() && movesByCharacterOrWord(*event)) {
        // Either side of a piece boundary is one place on the line: one press goes past it.
        for (int from = textCursor().position();; from = textCursor().position()) {
            QPlainTextEdit::keyPressEvent(event);
            // From 2000, the end of a piece, Right goes to 2001, the same place, so the key is
            // sent again and reaches 2002. A press that moves nothing, as at the end of the text,
            // leaves equal positions, which samePlace denies, and the loop ends.
            if (!long_lines::samePlace(*document(), from, textCursor().position())) return;
        }
    }
    if (hasPiecedLines() && !textCursor().hasSelection()) {
        QTextCursor cursor = textCursor();
        const QTextBlock block = cursor.block();
        const bool atStart = cursor.position() == block.position();
        // length() counts the block's separator, so one less is the position after its last
        // character.
        const bool atEnd = cursor.position() == block.position() + block.length() - 1;
        const bool nextContinues = block.next().isValid() && long_lines::continues(block.next());
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && long_lines::continues(block)) {
            // Without a format, insertBlock copies the current block's, mark included, and the new
            // line would count as more of the old one. In a line's first piece there is no mark to
            // copy, so the ordinary key handling will do.
            cursor.insertBlock(QTextBlockFormat());  // a line of its own, not a piece
            setTextCursor(cursor);
            ensureCursorVisible();
            return;
        }
        // Backspace and Delete at a piece boundary take the character beyond it.
        if (event->matches(QKeySequence::DeleteStartOfWord) || event->matches(QKeySequence::DeleteEndOfWord)) {
            // word deletion goes as it would
        } else if (event->key() == Qt::Key_Backspace && atStart && long_lines::continues(block)) {
            // Steps over the boundary first: from 2001 the cursor goes to 2000 and the character
            // at 1999 is deleted. Deleting from 2001 would remove just the boundary, and the user
            // would see no character go.
            cursor.setPosition(cursor.position() - 1);
            cursor.deletePreviousChar();
            setTextCursor(cursor);
            return;
        } else if (event->key() == Qt::Key_Delete && atEnd && nextContinues) {
            // The mirror case: from 2000 the cursor goes to 2001 and the character there is
            // deleted.
            cursor.setPosition(cursor.position() + 1);
            cursor.deleteChar();
            setTextCursor(cursor);
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

QMimeData* ProblemEditor::createMimeDataFromSelection() const {
    if (!hasPiecedLines()) return QPlainTextEdit::createMimeDataFromSelection();
    auto data = std::make_unique<QMimeData>();
    // The ordinary copy would put a line break at each piece boundary inside the selection.
    data->setText(long_lines::joinedSelection(textCursor()));
    return data.release();  // the caller owns it
}

void ProblemEditor::insertFromMimeData(const QMimeData* source) {
    if (!source || !source->hasText()) return QPlainTextEdit::insertFromMimeData(source);
    const QString text = source->text();
    std::vector<int> breaks;
    const QString pieced = long_lines::cut(text, breaks);
    // The ordinary paste is kept unless there is a line to cut or the cursor is in a continuing
    // piece; then each new block must be told here whether it is a piece or a line.
    if (breaks.empty() && !(hasPiecedLines() && long_lines::continues(textCursor().block()))) {
        return QPlainTextEdit::insertFromMimeData(source);
    }
    // Line by line, each break a line break or a piece boundary as cut or typed.
    QTextCursor cursor = textCursor();
    // One edit block makes the paste one undo step and one change for textEdited to follow.
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    // CR LF stands first in the pattern so that it splits once. The entries must number the blocks
    // as cut did, or the breaks would fall on the wrong ones.
    const QStringList blocks = pieced.split(QRegularExpression(QStringLiteral(R"(\r\n|[\n\r\x{2029}])")));  // as cut reads breaks
    std::size_t nextBreak = 0;
    for (qsizetype k = 0; k < blocks.size(); ++k) {
        if (k > 0) {
            // breaks counts from the pasted text's first block, as k does, not from the
            // document's. It is ascending, so one index moving forward is enough. Entry 0 goes on
            // the line where the cursor stands and needs no block.
            const bool piece = nextBreak < breaks.size() && breaks[nextBreak] == k;
            if (piece) ++nextBreak;
            cursor.insertBlock(piece ? long_lines::continuationFormat() : QTextBlockFormat());
        }
        cursor.insertText(blocks[k]);
    }
    cursor.endEditBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
}

// ---- Line numbers ----

void ProblemEditor::setLineNumbersVisible(bool visible) {
    if (visible == m_lineNumbersVisible) return;
    m_lineNumbersVisible = visible;
    updateMargin();
}

int ProblemEditor::lineNumberWidth() const {
    int digits = 2;  // room for two digits at least, so that the text does not shift at line 10
    // 99 blocks keep two digits, 100 give three, and 1000 give four, 1000 and then 100 passing the
    // test. Pieces count as blocks, so the width is never too small for the last line's number.
    for (int count = std::max(1, blockCount()); count >= 100; count /= 10) ++digits;
    return 8 + fontMetrics().horizontalAdvance(u'9') * digits;
}

void ProblemEditor::updateMargin() {
    const int width = m_lineNumbersVisible ? lineNumberWidth() : 0;
    setViewportMargins(width, 0, 0, 0);
    const QRect contents = contentsRect();
    // No layout manages the area, so it is fitted to the margin here, again after each resize and
    // when the number of blocks changes.
    m_lineNumbers->setGeometry(contents.left(), contents.top(), width, contents.height());
    m_lineNumbers->setVisible(m_lineNumbersVisible);
}

void ProblemEditor::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    updateMargin();
}

void ProblemEditor::paintLineNumbers(QPaintEvent* event) {
    QPainter painter(m_lineNumbers);
    painter.fillRect(event->rect(), palette().color(QPalette::Window));
    const int current = textCursor().blockNumber();
    const int width = m_lineNumbers->width() - 5;
    const int height = fontMetrics().height();
    QTextBlock block = firstVisibleBlock();
    // The pieces of a long line are one line: numbered once, at its first piece.
    int line = placeOf(block.position()).line;
    const int currentLine = hasPiecedLines() ? placeOf(textCursor().position()).line : current + 1;
    // Moved by contentOffset, the block's top is in viewport coordinates, which the number area
    // shares vertically.
    qreal top = blockBoundingGeometry(block).translated(contentOffset()).top();
    while (block.isValid() && top <= event->rect().bottom()) {
        const qreal bottom = top + blockBoundingRect(block).height();
        if (block.isVisible() && bottom >= event->rect().top() && !long_lines::continues(block)) {
            painter.setPen(palette().color(line == currentLine ? QPalette::WindowText : QPalette::PlaceholderText));
            painter.drawText(0, qRound(top), width, height, Qt::AlignRight, QString::number(line));
        }
        block = block.next();
        if (block.isValid() && !long_lines::continues(block)) ++line;
        top = bottom;
    }
}

// ---- The reading error's place ----

int ProblemEditor::positionOf(const TextPlace& place) const {
    if (hasPiecedLines()) return long_lines::positionOf(*document(), clampedInt(place.line), clampedInt(place.column));
    const QTextBlock block = document()->findBlockByNumber(clampedInt(place.line) - 1);
    if (!block.isValid()) return document()->characterCount() - 1;  // past the last line: the end
    // A column past the line's end is held at the end, before the separator.
    return block.position() + std::min(clampedInt(place.column) - 1, block.length() - 1);
}

void ProblemEditor::markReadingError(const TextPlace& place) {
    const int start = positionOf(place);
    const QTextBlock block = document()->findBlock(start);
    const int lineEnd = block.position() + block.length() - 1;
    int from = start;
    int to = std::min(start + clampedInt(place.length), lineEnd);
    // Nothing to underline at the end of a line or of the text: the character before shows it.
    if (to <= from) {
        // With the error at the end of a 5-character line starting at 0, start and lineEnd are
        // both 5, so 4 to 5 is underlined. On an empty line from and to stay equal and nothing is.
        if (start > block.position()) from = start - 1;
        to = std::min(from + 1, lineEnd);
    }
    QTextCursor mark(document());
    mark.setPosition(from);
    mark.setPosition(std::max(from, to), QTextCursor::KeepAnchor);
    m_mark = mark;

    QTextEdit::ExtraSelection underline;
    underline.cursor = mark;
    underline.format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    underline.format.setUnderlineColor(underlineColour(m_highlighter->darkBackground()));
    // This replaces the editor's whole list of extra selections, as clearReadingError empties it,
    // so a selection set elsewhere would be lost.
    setExtraSelections({underline});
}

void ProblemEditor::goToReadingError(const TextPlace& place) {
    markReadingError(place);
    QTextCursor cursor = textCursor();
    // The cursor goes to the place itself, even where the underline had to fall on the character
    // before.
    cursor.setPosition(positionOf(place));
    setTextCursor(cursor);
    ensureCursorVisible();
    setFocus();
}

void ProblemEditor::clearReadingError() {
    // Runs at each edit, so without a mark the selections are left untouched.
    if (!m_mark) return;
    m_mark.reset();
    setExtraSelections({});
}

// A null cursor when no error is marked.
QTextCursor ProblemEditor::readingErrorMark() const { return m_mark.value_or(QTextCursor()); }

// ---- Edits and the live check ----

void ProblemEditor::textEdited(int position, int removed, int added) {
    if (m_settingText) return;
    const bool before = hasPiecedLines();
    // A restored mark changes whether the paragraph continues a line after it was edited, so it is
    // coloured again.
    if (m_marks.follow(*document(), position, added)) m_highlighter->rehighlightBlock(document()->findBlock(position));
    tellPieces(before);
    // The marks are followed even for a change that neither removes nor adds characters, but it
    // does not count as an edit.
    if (removed == 0 && added == 0) return;
    ++m_editCount;
    clearReadingError();
    // The document's final separator is not part of the text; separators between pieces are still
    // counted in this length.
    m_liveCheck->textChanged(document()->characterCount() - 1);
}

// LiveCheck drops results that an edit made stale, so a place given here belongs to the text as it
// stands.
void ProblemEditor::showCheck(const ReadingCheck& result) {
    if (document()->isEmpty()) {
        setLiveCheckText({});
    } else if (result.error) {
        const ReadingError& error = *result.error;
        if (error.place) {
            markReadingError(*error.place);
            // Told as the cursor pane would tell the place: a line end is the end of its line.
            const long_lines::Place at = placeOf(positionOf(*error.place));
            setLiveCheckText(strings::readingErrorAt(at.line, at.column, latin1(error.message)));
        } else {
            setLiveCheckText(latin1(error.message));
        }
    } else {
        clearReadingError();
        setLiveCheckText(strings::problemChecked(static_cast<qsizetype>(result.variableCount),
                                                 static_cast<qsizetype>(result.constraintCount)));
    }
}

// Callers take before ahead of changing the marks, so the signal goes out just when the first
// pieced line appears or the last one goes.
void ProblemEditor::tellPieces(bool before) {
    if (hasPiecedLines() != before) emit piecedLinesChanged(hasPiecedLines());
}

void ProblemEditor::setLiveCheckText(const QString& text) {
    // A check that comes to the same verdict as the one before sends no signal.
    if (text == m_liveCheckText) return;
    m_liveCheckText = text;
    emit liveCheckTextChanged(text);
}

// ---- Colours that follow the palette ----

void ProblemEditor::printText(QPagedPaintDevice& device) const {
    const bool dark = m_highlighter->darkBackground();
    // Printed with the colours for a light background, whatever the screen uses; print returns
    // when it has finished, so the setting can be put back straight after.
    m_highlighter->setDarkBackground(false);
    QPlainTextEdit::print(&device);
    m_highlighter->setDarkBackground(dark);
}

void ProblemEditor::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    // A new style may bring its own palette, so it is treated like a palette change.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) followPalette();
}

void ProblemEditor::followPalette() {
    // lightness runs from 0 to 255, so a base colour in the lower half counts as dark.
    m_highlighter->setDarkBackground(palette().color(QPalette::Base).lightness() < 128);
    if (m_mark) {
        // extraSelections returns a copy, so the recoloured list has to be set again to show.
        QList<QTextEdit::ExtraSelection> selections = extraSelections();
        for (auto& selection : selections) selection.format.setUnderlineColor(underlineColour(m_highlighter->darkBackground()));
        setExtraSelections(selections);
    }
}

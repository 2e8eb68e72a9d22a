/*
 * A plain text editor for problems that adds a line number strip, syntax colours and a check of
 * the text while it is being written. An edit removes the error underline and notifies LiveCheck;
 * when that reports back, showCheck underlines the place of the error, if it has one, and
 * publishes a one-line result through liveCheckTextChanged. The underline drawn by a live check
 * and the one drawn by goToReadingError are the same single mark, held in m_mark, so a new one
 * replaces the old.
 */
#include "app/problem_editor.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextBlock>
#include <algorithm>
#include <climits>

#include "app/document_text.h"
#include "app/live_check.h"
#include "app/problem_highlighter.h"
#include "app/strings.h"

// A thin child widget that owns no state: its width and its painting come from the editor, which
// alone knows the visible blocks.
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

// A plain cast of a huge value could come out negative; here 3,000,000,000 becomes INT_MAX, which
// positionOf then treats as past the end.
int clampedInt(std::size_t value) { return static_cast<int>(std::min<std::size_t>(value, INT_MAX)); }

// A red that stands out on light and on dark backgrounds alike.
QColor underlineColour(bool darkBackground) { return QColor(darkBackground ? 0xff6b6b : 0xd50000); }

QString latin1(const std::string& bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace

// The highlighter and the live check are made before the signals are connected, since the slots
// use them. LiveCheck gets a function rather than a text, so it fetches the current text when it
// needs it. No signal has fired yet at the end, so the margin and the colours are set once by
// hand.
ProblemEditor::ProblemEditor(QWidget* parent)
    : QPlainTextEdit(parent), m_lineNumbers(new LineNumberArea(*this)),
      m_highlighter(new ProblemHighlighter(document())),
      m_liveCheck(new LiveCheck([this] { return problemText(); }, this)) {
    connect(this, &QPlainTextEdit::blockCountChanged, this, &ProblemEditor::updateMargin);
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& rect, int dy) {
        // The text moved by dy, so the strip's pixels move along with it; otherwise only the rows
        // that changed are repainted.
        if (dy != 0) m_lineNumbers->scroll(0, dy);
        else m_lineNumbers->update(0, rect.y(), m_lineNumbers->width(), rect.height());
    });
    // The current line's number stands out.
    connect(this, &QPlainTextEdit::cursorPositionChanged, m_lineNumbers, qOverload<>(&QWidget::update));
    connect(document(), &QTextDocument::contentsChange, this, &ProblemEditor::textEdited);
    connect(m_liveCheck, &LiveCheck::checked, this, &ProblemEditor::showCheck);
    updateMargin();
    followPalette();
}

ProblemEditor::~ProblemEditor() {
    // The text document goes later, with the widget part of the editor; it must not report here.
    disconnect(document(), nullptr, this, nullptr);
}

// toRawText keeps the paragraph separators and no-break spaces as the document stores them, where
// toPlainText would replace them.
std::string ProblemEditor::problemText() const { return commandBytes(document()->toRawText()); }

// ---- Line numbers ----

void ProblemEditor::setLineNumbersVisible(bool visible) {
    if (visible == m_lineNumbersVisible) return;
    m_lineNumbersVisible = visible;
    updateMargin();
}

int ProblemEditor::lineNumberWidth() const {
    int digits = 2;  // room for two digits at least, so that the text does not shift at line 10
    // One more digit for each further power of ten: 99 lines keep two digits, 100 lines need
    // three, 1000 need four.
    for (int count = std::max(1, blockCount()); count >= 100; count /= 10) ++digits;
    return 8 + fontMetrics().horizontalAdvance(u'9') * digits;
}

void ProblemEditor::updateMargin() {
    const int width = m_lineNumbersVisible ? lineNumberWidth() : 0;
    // The viewport margin keeps the text clear of the strip, which is then laid over that same
    // space. Both use one width, zero when hidden, so they must change together.
    setViewportMargins(width, 0, 0, 0);
    const QRect contents = contentsRect();
    m_lineNumbers->setGeometry(contents.left(), contents.top(), width, contents.height());
    m_lineNumbers->setVisible(m_lineNumbersVisible);
}

void ProblemEditor::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    updateMargin();
}

// The strip and the viewport start at the same height, so a block's top in the viewport is also
// its top here. Painting starts at the first visible block, adds up block heights, and stops below
// the area to repaint.
void ProblemEditor::paintLineNumbers(QPaintEvent* event) {
    QPainter painter(m_lineNumbers);
    painter.fillRect(event->rect(), palette().color(QPalette::Window));
    const int current = textCursor().blockNumber();
    const int width = m_lineNumbers->width() - 5;
    const int height = fontMetrics().height();
    QTextBlock block = firstVisibleBlock();
    qreal top = blockBoundingGeometry(block).translated(contentOffset()).top();
    while (block.isValid() && top <= event->rect().bottom()) {
        const qreal bottom = top + blockBoundingRect(block).height();
        if (block.isVisible() && bottom >= event->rect().top()) {
            painter.setPen(palette().color(block.blockNumber() == current ? QPalette::WindowText : QPalette::PlaceholderText));
            painter.drawText(0, qRound(top), width, height, Qt::AlignRight, QString::number(block.blockNumber() + 1));
        }
        block = block.next();
        top = bottom;
    }
}

// ---- The reading error's place ----

int ProblemEditor::positionOf(const TextPlace& place) const {
    const QTextBlock block = document()->findBlockByNumber(clampedInt(place.line) - 1);
    if (!block.isValid()) return document()->characterCount() - 1;  // past the last line: the end
    return block.position() + std::min(clampedInt(place.column) - 1, block.length() - 1);
}

void ProblemEditor::markReadingError(const TextPlace& place) {
    const int start = positionOf(place);
    const QTextBlock block = document()->findBlock(start);
    // A block's length includes its separator, so this is the position just after the last visible
    // character; the underline stays within one line.
    const int lineEnd = block.position() + block.length() - 1;
    int from = start;
    int to = std::min(start + clampedInt(place.length), lineEnd);
    // Nothing to underline at the end of a line or of the text: the character before shows it.
    if (to <= from) {
        if (start > block.position()) from = start - 1;
        // In "abc", a place at column 4 marks the "c", and one of zero length at column 1 marks
        // the "a". On an empty line the selection stays empty and nothing is drawn.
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
    setExtraSelections({underline});
}

void ProblemEditor::goToReadingError(const TextPlace& place) {
    markReadingError(place);
    QTextCursor cursor = textCursor();
    // The cursor goes to the place itself, not to the start of the mark, which may lie one
    // character earlier.
    cursor.setPosition(positionOf(place));
    setTextCursor(cursor);
    ensureCursorVisible();
    setFocus();
}

void ProblemEditor::clearReadingError() {
    if (!m_mark) return;
    m_mark.reset();
    setExtraSelections({});
}

QTextCursor ProblemEditor::readingErrorMark() const { return m_mark.value_or(QTextCursor()); }

// ---- Edits and the live check ----

void ProblemEditor::textEdited(int, int removed, int added) {
    if (removed == 0 && added == 0) return;
    ++m_editCount;
    // The mark belongs to the text as it was checked, so it goes at once instead of waiting for
    // the next result.
    clearReadingError();
    m_liveCheck->textChanged();
}

void ProblemEditor::showCheck(const ReadingCheck& result) {
    if (document()->isEmpty()) {
        setLiveCheckText({});
    } else if (result.error) {
        const ReadingError& error = *result.error;
        if (error.place) {
            markReadingError(*error.place);
            // Told as the cursor pane would tell the place: a line end is the end of its line.
            QTextCursor at(document());
            // With the line "abc" and an error at column 9, the position is held at the line's end
            // and the message says column 4.
            at.setPosition(positionOf(*error.place));
            setLiveCheckText(strings::readingErrorAt(at.blockNumber() + 1, at.positionInBlock() + 1, latin1(error.message)));
        } else {
            setLiveCheckText(latin1(error.message));
        }
    } else {
        clearReadingError();
        setLiveCheckText(strings::problemChecked(static_cast<qsizetype>(result.variableCount),
                                                 static_cast<qsizetype>(result.constraintCount)));
    }
}

void ProblemEditor::setLiveCheckText(const QString& text) {
    // Listeners hear only of a changed text, not of every check that ends the same way.
    if (text == m_liveCheckText) return;
    m_liveCheckText = text;
    emit liveCheckTextChanged(text);
}

// ---- Colours that follow the palette ----

void ProblemEditor::printText(QPagedPaintDevice& device) const {
    // Printing uses the colours meant for a light background, even when the editor is dark, and
    // then puts the screen's setting back.
    const bool dark = m_highlighter->darkBackground();
    m_highlighter->setDarkBackground(false);
    QPlainTextEdit::print(&device);
    m_highlighter->setDarkBackground(dark);
}

void ProblemEditor::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) followPalette();
}

void ProblemEditor::followPalette() {
    // Lightness runs from 0 to 255: a white base is 255 and counts as light, a #202020 one is 32
    // and counts as dark.
    m_highlighter->setDarkBackground(palette().color(QPalette::Base).lightness() < 128);
    if (m_mark) {
        // extraSelections returns a copy, so the recoloured list has to be set again; the marked
        // range stays as it is.
        QList<QTextEdit::ExtraSelection> selections = extraSelections();
        for (auto& selection : selections) selection.format.setUnderlineColor(underlineColour(m_highlighter->darkBackground()));
        setExtraSelections(selections);
    }
}

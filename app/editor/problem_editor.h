#pragma once
// The editor of problem text, with what helps to write it: line numbers in a margin, syntax
// colours, a live check of the text a short while after typing stops, and the mark of a
// reading error's place (a wavy underline under the token, kept until the text changes).

#include <QPlainTextEdit>
#include <optional>
#include <string>
#include <vector>

#include "app/editor/long_lines.h"
#include "app/editor/piece_marks.h"
#include "commands/problem_reading.h"

class LiveCheck;
class ProblemHighlighter;
class QPagedPaintDevice;

class ProblemEditor : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit ProblemEditor(QWidget* parent = nullptr);
    ~ProblemEditor() override;

    // The text as the problem commands read it; the live check reads the same.
    virtual std::string problemText() const;

    // Long lines (long_lines.h). setPlainText hides QPlainTextEdit's own, which would hold a
    // long line whole; joinedText is the text with the pieces joined, line breaks as paragraph
    // separators, and placeOf a position's line and column as the user wrote them.
    void setPlainText(const QString& text);
    QString joinedText() const;
    bool hasPiecedLines() const { return !m_marks.empty(); }
    long_lines::Place placeOf(int position) const;

    // Line numbers.
    void setLineNumbersVisible(bool visible);
    bool lineNumbersVisible() const { return m_lineNumbersVisible; }
    int lineNumberWidth() const;
    int leftMargin() const { return viewportMargins().left(); }  // where the text starts

    // A reading error's place. goToReadingError also puts the cursor there, at the start of
    // the token, as after a failed command; the live check only marks.
    void goToReadingError(const TextPlace& place);
    void markReadingError(const TextPlace& place);
    void clearReadingError();
    // The characters under the mark, as a selection; null when nothing is marked.
    QTextCursor readingErrorMark() const;
    // The editor position of a place in the text the commands read: its line is a paragraph,
    // its column a character of that paragraph (everything before a token on its line is
    // ASCII, so bytes and characters agree there).
    int positionOf(const TextPlace& place) const;

    // Counts the edits of the text, so a place read from an earlier text can be told stale.
    quint64 editCount() const { return m_editCount; }

    // The live check and its latest result, as the status bar shows it (empty while none).
    LiveCheck& liveCheck() const { return *m_liveCheck; }
    QString liveCheckText() const { return m_liveCheckText; }

    ProblemHighlighter& highlighter() const { return *m_highlighter; }

    // Prints the text in colour, with the colours meant for white paper whatever the screen's.
    void printText(QPagedPaintDevice& device) const;

signals:
    void liveCheckTextChanged(const QString& text);
    void piecedLinesChanged(bool pieced);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Keys and pastes keep the pieces of a long line one line: a line break typed or pasted
    // is a line break, the piece boundary none.
    void keyPressEvent(QKeyEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData* source) override;
    // Holds text already cut, the blocks listed in breaks continuing their lines.
    void setPiecedText(const QString& pieced, const std::vector<int>& breaks);
    // While the pieces are marked: those changes are no edits of the text.
    bool settingText() const { return m_settingText; }

private:
    class LineNumberArea;
    friend class LineNumberArea;

    void paintLineNumbers(QPaintEvent* event);
    void updateMargin();
    void textEdited(int position, int removed, int added);
    void showCheck(const ReadingCheck& result);
    void setLiveCheckText(const QString& text);
    void tellPieces(bool before);
    void followPalette();

    LineNumberArea* m_lineNumbers;
    ProblemHighlighter* m_highlighter;
    LiveCheck* m_liveCheck;
    bool m_lineNumbersVisible = true;
    quint64 m_editCount = 0;
    std::optional<QTextCursor> m_mark;
    QString m_liveCheckText;
    PieceMarks m_marks;  // which blocks continue a line (only ever cut here, never by the user)
    bool m_settingText = false;
};

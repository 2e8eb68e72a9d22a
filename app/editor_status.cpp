/*
 * Keeps three status bar labels in step with one editor at a time. The constructor builds the
 * labels; follow then drops the old editor's connections, connects the new one's signals and fills
 * the labels from its present state. Later changes arrive through those signals, and the editor's
 * destruction empties the panes.
 */
#include "app/editor_status.h"

#include <QLabel>
#include <QStatusBar>

#include "app/problem_editor.h"
#include "app/strings.h"

EditorStatus::EditorStatus(QStatusBar& bar)
    : QObject(&bar), m_check(new QLabel(&bar)), m_longLines(new QLabel(&bar)), m_place(new QLabel(&bar)) {
    m_check->setObjectName(QStringLiteral("liveCheck"));
    m_longLines->setObjectName(QStringLiteral("longLines"));
    m_place->setObjectName(QStringLiteral("cursorPlace"));
    // A long message is cut at the bar's edge rather than widening the window; the tooltip has it all.
    m_check->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_check->setTextFormat(Qt::PlainText);
    bar.addWidget(m_check, 2);
    m_longLines->setTextFormat(Qt::PlainText);
    m_longLines->setText(strings::longLinesShownPlain(long_lines::kLongLine));
    m_longLines->hide();
    bar.addPermanentWidget(m_longLines);
    m_place->setAlignment(Qt::AlignCenter);
    // Room for a five-digit line and a three-digit column plus 12 pixels, so the pane keeps its
    // width while the cursor moves within that range.
    m_place->setMinimumWidth(m_place->fontMetrics().horizontalAdvance(strings::cursorPlace(99999, 999)) + 12);
    bar.addPermanentWidget(m_place);
}

void EditorStatus::follow(ProblemEditor* editor) {
    if (editor == m_editor) return;
    // Also removes the destroyed handler, whose context is this; otherwise closing the old editor
    // would blank panes that show the new one.
    if (m_editor) m_editor->disconnect(this);
    m_editor = editor;
    if (editor) {
        connect(editor, &ProblemEditor::liveCheckTextChanged, this, &EditorStatus::showCheck);
        connect(editor, &ProblemEditor::cursorPositionChanged, this, &EditorStatus::showPlace);
        connect(editor, &ProblemEditor::piecedLinesChanged, this, &EditorStatus::showLongLines);
        connect(editor, &QObject::destroyed, this, [this] {
            showCheck({});
            showLongLines(false);
            m_place->clear();
        });
    }
    // Signals tell only of later changes, so the present state is read here.
    showCheck(editor ? editor->liveCheckText() : QString());
    showLongLines(editor && editor->hasPiecedLines());
    showPlace();
}

void EditorStatus::showCheck(const QString& text) {
    m_check->setText(text);
    m_check->setToolTip(text);
}

void EditorStatus::showLongLines(bool shown) { m_longLines->setVisible(shown); }

void EditorStatus::showPlace() {
    if (!m_editor) {
        m_place->clear();
        return;
    }
    const long_lines::Place place = m_editor->placeOf(m_editor->textCursor().position());
    m_place->setText(strings::cursorPlace(place.line, place.column));
}

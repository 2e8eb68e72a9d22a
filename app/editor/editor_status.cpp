/*
 * Keeps the status bar panes in step with one editor at a time. follow() swaps the signal
 * connections and refreshes the panes at once; after that the editor's signals drive them. Where
 * the long-line note goes depends on the check's text and the bar's width as well as on the
 * editor, so showLongLines() also runs after each new check text and on the bar's resize and
 * layout events.
 */
#include "app/editor/editor_status.h"

#include <QLabel>
#include <QEvent>
#include <QStatusBar>
#include <QStyle>
#include <algorithm>

#include "app/common/elided_label.h"
#include "app/editor/problem_editor.h"
#include "app/common/strings.h"

EditorStatus::EditorStatus(QStatusBar& bar)
    : QObject(&bar), m_check(new ElidedLabel(&bar)), m_longLines(new QLabel(&bar)), m_place(new QLabel(&bar)), m_bar(bar) {
    m_check->setObjectName(QStringLiteral("liveCheck"));
    m_longLines->setObjectName(QStringLiteral("longLines"));
    m_place->setObjectName(QStringLiteral("cursorPlace"));
    // A section of its own that asks for the whole message, which gives way to the summary beside
    // it; only a message longer than the bar is cut short, and the tooltip has it all.
    bar.addPermanentWidget(m_check);
    m_longLines->setTextFormat(Qt::PlainText);
    m_longLines->setText(strings::longLinesShownPlain(long_lines::kLongLine));
    m_longLines->hide();
    bar.addPermanentWidget(m_longLines);
    m_place->setAlignment(Qt::AlignCenter);
    // Reserves room for a five-digit line and a three-digit column, so the pane keeps its width as
    // the cursor moves within those.
    m_place->setMinimumWidth(m_place->fontMetrics().horizontalAdvance(strings::cursorPlace(99999, 999)) + 12);
    bar.addPermanentWidget(m_place);
    bar.installEventFilter(this);  // its width decides where the note goes
}

bool EditorStatus::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_bar && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)) showLongLines();
    return QObject::eventFilter(watched, event);
}

void EditorStatus::follow(ProblemEditor* editor) {
    if (editor == m_editor) return;
    // Drops all connections from the old editor to this object, the destroyed handler included, so
    // its later end cannot clear the new editor's panes.
    if (m_editor) m_editor->disconnect(this);
    m_editor = editor;
    if (editor) {
        connect(editor, &ProblemEditor::liveCheckTextChanged, this, &EditorStatus::showCheck);
        connect(editor, &ProblemEditor::cursorPositionChanged, this, &EditorStatus::showPlace);
        connect(editor, &ProblemEditor::piecedLinesChanged, this, &EditorStatus::showLongLines);
        connect(editor, &QObject::destroyed, this, [this] {
            // Cleared before showCheck(), which reaches showLongLines() and would otherwise
            // question the editor.
            m_editor = nullptr;  // only its QObject part is left: asked nothing more
            showCheck({});
            m_place->clear();
        });
    }
    showCheck(editor ? editor->liveCheckText() : QString());
    showPlace();
}

// The text is set first because showLongLines() measures it and copies it into the tooltip.
void EditorStatus::showCheck(const QString& text) {
    m_check->setText(text);
    showLongLines();
}

void EditorStatus::showLongLines() {
    const bool noted = m_editor && m_editor->hasPiecedLines();
    const bool ownPane = noted && roomForNote();
    m_longLines->setVisible(ownPane);
    const QString text = m_check->text();
    m_check->setToolTip(!noted || ownPane ? text : text.isEmpty() ? m_longLines->text() : text + u'\n' + m_longLines->text());
}

bool EditorStatus::roomForNote() const {
    // What the bar's other panes take, the check's whole text, then the note.
    const int spacing = m_bar.style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing);
    // The note is counted whether or not it is showing. Showing or hiding it can bring another
    // layout request, and this way the answer does not flip back and forth.
    int taken = m_bar.fontMetrics().horizontalAdvance(m_check->text()) + m_longLines->sizeHint().width() + 2 * spacing + 8;
    for (QWidget* pane : m_bar.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (pane == m_check || pane == m_longLines || pane->isWindow() || pane->isHidden()) continue;
        // The minimum width matters for panes such as the cursor's place, whose current text may
        // ask for less than the width reserved for it.
        taken += std::max(pane->sizeHint().width(), pane->minimumWidth()) + std::max(spacing, 4);
    }
    return taken <= m_bar.width();
}

void EditorStatus::showPlace() {
    if (!m_editor) {
        m_place->clear();
        return;
    }
    const long_lines::Place place = m_editor->placeOf(m_editor->textCursor().position());
    m_place->setText(strings::cursorPlace(place.line, place.column));
}

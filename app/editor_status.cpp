#include "app/editor_status.h"

#include <QLabel>
#include <QStatusBar>
#include <QTextBlock>

#include "app/problem_editor.h"
#include "app/strings.h"

EditorStatus::EditorStatus(QStatusBar& bar) : QObject(&bar), m_check(new QLabel(&bar)), m_place(new QLabel(&bar)) {
    m_check->setObjectName(QStringLiteral("liveCheck"));
    m_place->setObjectName(QStringLiteral("cursorPlace"));
    // A long message is cut at the bar's edge rather than widening the window; the tooltip has it all.
    m_check->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_check->setTextFormat(Qt::PlainText);
    bar.addWidget(m_check, 2);
    m_place->setAlignment(Qt::AlignCenter);
    m_place->setMinimumWidth(m_place->fontMetrics().horizontalAdvance(strings::cursorPlace(99999, 999)) + 12);
    bar.addPermanentWidget(m_place);
}

void EditorStatus::follow(ProblemEditor* editor) {
    if (editor == m_editor) return;
    if (m_editor) m_editor->disconnect(this);
    m_editor = editor;
    if (editor) {
        connect(editor, &ProblemEditor::liveCheckTextChanged, this, &EditorStatus::showCheck);
        connect(editor, &ProblemEditor::cursorPositionChanged, this, &EditorStatus::showPlace);
        connect(editor, &QObject::destroyed, this, [this] {
            showCheck({});
            m_place->clear();
        });
    }
    showCheck(editor ? editor->liveCheckText() : QString());
    showPlace();
}

void EditorStatus::showCheck(const QString& text) {
    m_check->setText(text);
    m_check->setToolTip(text);
}

void EditorStatus::showPlace() {
    if (!m_editor) {
        m_place->clear();
        return;
    }
    const QTextCursor cursor = m_editor->textCursor();
    m_place->setText(strings::cursorPlace(cursor.blockNumber() + 1, cursor.positionInBlock() + 1));
}

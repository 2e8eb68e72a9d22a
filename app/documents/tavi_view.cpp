#include "app/documents/tavi_view.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QTextDocument>
#include <algorithm>

#include "app/common/command_table.h"
#include "app/documents/tavi_doc.h"

CTaviView::CTaviView(std::shared_ptr<CTaviDoc> document, QWidget* parent)
    : ProblemEditor(parent), m_document(std::move(document)) {
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_document->attachView(*this);
    connect(QPlainTextEdit::document(), &QTextDocument::contentsChange, this, [this](int position, int removed, int added) {
        if (!settingText()) m_document->viewEdited(*this, position, removed, added);
    });
}

CTaviView::~CTaviView() {
    // The editor's own text document outlives this part of the view; it must not report again.
    disconnect(QPlainTextEdit::document(), nullptr, this, nullptr);
    m_document->detachView(*this);
}

QString CTaviView::rawText() const { return joinedText(); }

void CTaviView::setPlainText(const QString& text) {
    // A second view of a document holds its long lines in the same pieces as the first, so
    // that an edit copied from one to the other lands at the same place.
    const std::vector<CTaviView*>& views = m_document->views();
    const auto first = std::find_if(views.begin(), views.end(), [this](CTaviView* view) { return view != this; });
    if (first != views.end() && (*first)->hasPiecedLines() && (*first)->rawText() == text) return holdTextOf(**first);
    ProblemEditor::setPlainText(text);
}

void CTaviView::holdTextOf(const CTaviView& other) {
    const QTextDocument& shown = *other.QPlainTextEdit::document();
    setPiecedText(shown.toRawText(), long_lines::breaksOf(shown));
}

void CTaviView::print(QPagedPaintDevice& device) const { printText(device); }

std::string CTaviView::problemText() const { return m_document->commandText(); }

bool CTaviView::event(QEvent* event) {
    // The editor claims keys such as Ctrl+A for itself before shortcuts are looked up;
    // leaving the override unaccepted lets the frame's accelerator have them.
    if (event->type() == QEvent::ShortcutOverride &&
        command_table::isFrameKey(static_cast<QKeyEvent*>(event)->keyCombination())) {
        event->ignore();
        return true;
    }
    return ProblemEditor::event(event);
}

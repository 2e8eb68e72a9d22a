#include "app/documents/child_frame.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "app/common/icons.h"
#include "app/common/presenter.h"
#include "app/common/strings.h"
#include "app/documents/tavi_doc.h"
#include "app/documents/tavi_view.h"

CChildFrame::CChildFrame(std::shared_ptr<CTaviDoc> document, Presenter& presenter, QWidget* parent)
    : QMdiSubWindow(parent), m_presenter(presenter) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(icons::document());
    m_view = new CTaviView(std::move(document), this);
    setWidget(m_view);
    connect(&GetDocument(), &CTaviDoc::titleChanged, this, &CChildFrame::updateTitle);
    connect(&GetDocument(), &CTaviDoc::viewsChanged, this, &CChildFrame::updateTitle);
    connect(&GetDocument(), &CTaviDoc::modifiedChanged, this, &CChildFrame::updateModified);
    updateTitle();
}

CChildFrame::~CChildFrame() {
    // The view goes later, with the widget part of the window; the document's news of that
    // must not reach the part already gone.
    disconnect(&GetDocument(), nullptr, this, nullptr);
}

CTaviDoc& CChildFrame::GetDocument() const { return m_view->GetDocument(); }

// The document's title; with several windows on one document each also shows its number.
void CChildFrame::updateTitle() {
    const auto& views = GetDocument().views();
    QString title = GetDocument().title();
    if (views.size() > 1) {
        const auto at = std::find(views.begin(), views.end(), m_view);
        if (at != views.end()) title += QStringLiteral(":%1").arg(at - views.begin() + 1);
    }
    m_title = title;
    setWindowTitle(withModifiedMark(title));
    updateModified();
}

void CChildFrame::updateModified() {
    const bool modified = GetDocument().isModified();
    if (modified == isWindowModified()) return;
    setWindowModified(modified);
    emit windowTitleChanged(windowTitle());  // the frame and the window list show the mark too
}

QString withModifiedMark(QString title) {
    // A "[*]" of the title itself is doubled so that it shows as typed.
    return title.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]")) + QStringLiteral("[*]");
}

bool CChildFrame::save() {
    const QString path = GetDocument().filePath();
    return path.isEmpty() ? saveAs() : writeTo(path);
}

bool CChildFrame::saveAs() {
    const QString proposed = GetDocument().filePath().isEmpty() ? GetDocument().title() : GetDocument().filePath();
    const QString path = m_presenter.saveFileName(this, proposed);
    return !path.isEmpty() && writeTo(path);
}

bool CChildFrame::writeTo(const QString& path) {
    CTaviDoc& document = GetDocument();
    const QString shownPath = QDir::toNativeSeparators(path);
    // Asked before anything is written, so that cancelling leaves the file and the edits as they are.
    if (QFileInfo(path).absoluteFilePath() == document.filePath()) {
        switch (document.diskChange()) {
            case CTaviDoc::DiskChange::None: break;
            case CTaviDoc::DiskChange::Modified:
                if (!m_presenter.confirm(this, strings::askOverwriteChanged(shownPath), strings::overwriteButton())) return false;
                break;
            case CTaviDoc::DiskChange::ReplacedByLink: {
                const QString target = QDir::toNativeSeparators(QFileInfo(path).symLinkTarget());
                if (!m_presenter.confirm(this, strings::askOverwriteLink(shownPath, target), strings::overwriteButton())) return false;
                break;
            }
        }
    }
    if (document.savingEncoding() != document.encoding() &&
        !m_presenter.confirm(this, strings::askSaveAsUtf8(shownPath), strings::saveAsUtf8Button())) {
        return false;
    }
    QString reason;
    if (!document.save(path, &reason)) {
        m_presenter.message(this, strings::saveFailed(shownPath, reason));
        return false;
    }
    emit saved(document.filePath());
    return true;
}

bool CChildFrame::saveModified() {
    if (!GetDocument().isModified()) return true;
    switch (m_presenter.askToSave(this, strings::askToSave(GetDocument().title()))) {
        case QMessageBox::Yes: return save();
        case QMessageBox::No: return true;
        default: return false;
    }
}

void CChildFrame::closeWithoutAsking() {
    m_asked = true;
    close();
}

void CChildFrame::closeEvent(QCloseEvent* event) {
    // Only the last window of a document asks; the others just close.
    const bool lastWindow = GetDocument().views().size() <= 1;
    if (!m_asked && lastWindow && !saveModified()) {
        event->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(event);
}

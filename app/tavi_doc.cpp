/*
 * Holds one problem text that several views may edit, and moves it to and from disk. While no view
 * is attached the text lives in m_pendingText; from the first attachView on, the front view's text
 * is the document's, and viewEdited copies each edit to the other views. load and save also keep
 * the file's bytes beside the text they stand for, so text equal to that is written back byte for
 * byte. m_mirroring is set while attachView or viewEdited copies text into views, so that the
 * changes they report are not taken for the user's.
 */
#include "app/tavi_doc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

#include "app/tavi_view.h"

namespace {

// Clears the flag on every way out, as an edit may throw.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : m_flag(flag) { m_flag = true; }
    // Ends at false rather than at the earlier value, so scopes on one flag must not nest;
    // viewEdited returns before it would open a second one.
    ~FlagScope() { m_flag = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& m_flag;
};

// A missing file also counts as unreadable, so existence is tested first; what none of the tests
// explains is put to the file's own error.
QString readFailure(const QFileInfo& info, const QFile& file) {
    if (!info.exists()) return QStringLiteral("Il file non esiste.");
    if (info.isDir()) return QStringLiteral("È una cartella, non un file.");
    if (!info.isReadable()) return QStringLiteral("Non si hanno i permessi per leggerlo.");
    return QStringLiteral("Errore di lettura: %1.").arg(file.errorString());
}

// A reason found before writing anything, or empty when writing may start.
QString writeObstacle(const QFileInfo& info) {
    // A relative path is resolved against the current directory, so the folder named in a message
    // is a full path.
    const QFileInfo folder(info.absolutePath());
    if (!folder.exists()) return QStringLiteral("La cartella \"%1\" non esiste.").arg(QDir::toNativeSeparators(folder.filePath()));
    if (!folder.isDir()) return QStringLiteral("\"%1\" non è una cartella.").arg(QDir::toNativeSeparators(folder.filePath()));
    if (info.isDir()) return QStringLiteral("È una cartella, non un file.");
    // Replacing the file would succeed even when it is read-only; its protection is respected.
    if (info.exists() && !info.isWritable()) return QStringLiteral("Il file è protetto da scrittura.");
    return {};
}

}  // namespace

void CTaviDoc::setTitle(const QString& title) {
    if (title == m_title) return;
    m_title = title;
    emit titleChanged();
}

void CTaviDoc::setModified(bool modified) {
    if (modified == m_modified) return;
    m_modified = modified;
    emit modifiedChanged(modified);
}

QString CTaviDoc::text() const { return m_views.empty() ? m_pendingText : m_views.front()->rawText(); }

void CTaviDoc::setText(const QString& text) {
    if (m_views.empty()) {
        m_pendingText = text;
        setModified(true);
        return;
    }
    m_views.front()->setPlainText(text);  // the other views follow through viewEdited
}

TextEncoding CTaviDoc::savingEncoding() const {
    // A character the file's encoding cannot hold is never dropped: the file becomes UTF-8.
    const QString current = text();
    // Unchanged text skips the test, since fileBytes then returns the stored bytes and encodes
    // nothing.
    return current == m_fileText || canEncode(current, m_encoding) ? m_encoding : TextEncoding::Utf8;
}

QByteArray CTaviDoc::fileBytes() const {
    const QString current = text();
    // Mixed line ends survive this way, where encodeText is given a single m_lineEnd; an edit that
    // is undone also brings the original bytes back.
    if (current == m_fileText) return m_fileBytes;
    return encodeText(current, m_lineEnd, savingEncoding());
}

std::string CTaviDoc::commandText() const { return commandBytes(text()); }

// Members change only after the whole read has succeeded, so a failed load leaves the document as
// it was. The text goes to m_pendingText, which text() reads while no view is attached, so load
// comes before the first attachView.
bool CTaviDoc::load(const QString& path, QString* reason) {
    const QFileInfo info(path);
    QFile file(path);
    if (info.isDir() || !file.open(QIODevice::ReadOnly)) {
        *reason = readFailure(info, file);
        return false;
    }
    QByteArray bytes = file.readAll();
    // readAll reports no failure through its result, so a read cut short shows up here.
    if (file.error() != QFileDevice::NoError) {
        *reason = readFailure(info, file);
        return false;
    }
    m_fileBytes = std::move(bytes);
    m_lineEnd = dominantLineEnd(m_fileBytes);
    m_encoding = detectEncoding(m_fileBytes);
    m_path = info.absoluteFilePath();
    m_pendingText = decodeBytes(m_fileBytes, m_encoding);
    m_fileText = m_pendingText;  // in the editor's own form once the first view holds it
    setTitle(info.fileName());
    setModified(false);
    return true;
}

bool CTaviDoc::save(const QString& path, QString* reason) {
    const QFileInfo info(path);
    if (QString obstacle = writeObstacle(info); !obstacle.isEmpty()) {
        *reason = obstacle;
        return false;
    }
    // Both are taken before m_fileText changes: once it equals the text, savingEncoding would
    // return the old m_encoding even for a file just written as UTF-8.
    const QByteArray bytes = fileBytes();
    const TextEncoding encoding = savingEncoding();
    // Written beside the old file and renamed over it: a failure leaves the old file whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *reason = QFileInfo(info.absolutePath()).isWritable()
                      ? QStringLiteral("Errore di scrittura: %1.").arg(file.errorString())
                      : QStringLiteral("Non si hanno i permessi per scrivere nella cartella \"%1\".")
                            .arg(QDir::toNativeSeparators(info.absolutePath()));
        return false;
    }
    // Data may still be buffered after write, so an error can surface as late as commit, which
    // does the rename. The members and the modified flag stay untouched on failure.
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        *reason = QStringLiteral("Errore di scrittura: %1.").arg(file.errorString());
        file.cancelWriting();
        return false;
    }
    m_fileBytes = bytes;
    m_fileText = text();
    m_encoding = encoding;
    m_path = QFileInfo(path).absoluteFilePath();
    setTitle(info.fileName());
    setModified(false);
    return true;
}

void CTaviDoc::attachView(CTaviView& view) {
    {
        // The fill would otherwise count as an edit and mark the document modified.
        FlagScope mirroring(m_mirroring);
        view.setPlainText(text());
    }
    if (m_views.empty()) {
        // Unedited since loading: compare later saves with the editor's own form of the file.
        if (m_fileText == m_pendingText) m_fileText = view.rawText();
        m_pendingText.clear();
    }
    // Added after the fill, because text() reads the front view and would find the first view
    // still empty.
    m_views.push_back(&view);
    emit viewsChanged();
}

void CTaviDoc::detachView(CTaviView& view) {
    // Noted before the erase, as the list no longer tells afterwards. The last view to leave hands
    // its text back to m_pendingText; if others remain, the next one becomes the front, with the
    // same text.
    const bool wasFirst = !m_views.empty() && m_views.front() == &view;
    m_views.erase(std::remove(m_views.begin(), m_views.end(), &view), m_views.end());
    if (wasFirst && m_views.empty()) m_pendingText = view.rawText();
    emit viewsChanged();
}

void CTaviDoc::viewEdited(CTaviView& source, int position, int removed, int added) {
    if (m_mirroring) return;
    if (removed > 0 || added > 0) setModified(true);
    if (m_views.size() < 2) return;
    FlagScope mirroring(m_mirroring);
    QTextDocument& from = *source.document();
    // The counts may include the final paragraph separator, which no cursor reaches.
    const int sourceLength = from.characterCount() - 1;
    // For "abc" characterCount is 4 and sourceLength 3, so a report of 4 added at position 0 is
    // cut to 3.
    added = std::clamp(added, 0, std::max(0, sourceLength - position));
    QTextCursor reader(&from);
    reader.setPosition(position);
    reader.setPosition(position + added, QTextCursor::KeepAnchor);
    // Paragraph breaks come out as U+2029, which insertText turns back into new paragraphs.
    const QString inserted = reader.selectedText();
    for (CTaviView* view : m_views) {
        if (view == &source) continue;
        QTextDocument& to = *view->document();
        const int targetLength = to.characterCount() - 1;
        const int cut = std::clamp(removed, 0, std::max(0, targetLength - position));
        // The edit fits if it brings the target to the source's length: typing X into "abc" gives
        // 3 - 0 + 1 = 4, the length of "abXc". The position test keeps the writer within the
        // target.
        if (position > targetLength || targetLength - cut + added != sourceLength) {
            view->setPlainText(from.toRawText());  // out of step: copy the whole text
            continue;
        }
        QTextCursor writer(&to);
        writer.setPosition(position);
        writer.setPosition(position + cut, QTextCursor::KeepAnchor);
        writer.insertText(inserted);
    }
}

#include "app/documents/tavi_doc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <optional>
#include <sys/stat.h>

#include "app/documents/file_reading.h"
#include "app/editor/long_lines.h"
#include "app/documents/tavi_view.h"

namespace {

// Clears the flag on every way out, as an edit may throw.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : m_flag(flag) { m_flag = true; }
    ~FlagScope() { m_flag = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& m_flag;
};

// A reason found before writing anything, or empty when writing may start.
QString writeObstacle(const QFileInfo& info, FileSaver::Link link) {
    const QFileInfo folder(info.absolutePath());
    if (!folder.exists()) return QStringLiteral("La cartella \"%1\" non esiste.").arg(QDir::toNativeSeparators(folder.filePath()));
    if (!folder.isDir()) return QStringLiteral("\"%1\" non è una cartella.").arg(QDir::toNativeSeparators(folder.filePath()));
    // A link that gives way to the saved file says nothing of what it points to.
    if (link == FileSaver::Link::Replace && info.isSymLink()) return {};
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
    return current == m_fileText || canEncode(current, m_encoding) ? m_encoding : TextEncoding::Utf8;
}

QByteArray CTaviDoc::fileBytes() const {
    const QString current = text();
    if (current == m_fileText) return m_fileBytes;
    return encodeText(current, m_lineEnd, savingEncoding());
}

std::string CTaviDoc::commandText() const { return commandBytes(text()); }

bool CTaviDoc::load(const QString& path, QString* reason) {
    std::optional<QByteArray> bytes = readDocumentFile(path, reason);
    if (!bytes) return false;
    const QFileInfo info(path);
    m_fileBytes = std::move(*bytes);
    m_lineEnd = dominantLineEnd(m_fileBytes);
    m_encoding = detectEncoding(m_fileBytes);
    m_path = info.absoluteFilePath();
    m_throughLink = info.isSymLink();
    m_pendingText = decodeBytes(m_fileBytes, m_encoding);
    m_fileText = m_pendingText;  // in the editor's own form once the first view holds it
    setTitle(info.fileName());
    setModified(false);
    return true;
}

CTaviDoc::DiskChange CTaviDoc::diskChange() const {
    if (m_path.isEmpty()) return DiskChange::None;
    const QByteArray name = QFile::encodeName(m_path);
    struct stat entry {};
    if (::lstat(name.constData(), &entry) != 0) return DiskChange::None;  // deleted: nothing to lose
    if (S_ISLNK(entry.st_mode) && !m_throughLink) return DiskChange::ReplacedByLink;
    struct stat file {};
    if (::stat(name.constData(), &file) != 0) return DiskChange::None;  // its link leads to a deleted file
    if (!S_ISREG(file.st_mode) || file.st_size != m_fileBytes.size()) return DiskChange::Modified;
    // The same size: only the bytes tell an edit from a touch.
    QString ignored;
    const std::optional<QByteArray> bytes = readDocumentFile(m_path, &ignored);
    return bytes && *bytes == m_fileBytes ? DiskChange::None : DiskChange::Modified;
}

bool CTaviDoc::save(const QString& path, QString* reason) {
    const QFileInfo info(path);
    const QString absolute = info.absoluteFilePath();
    const bool ownFile = !m_path.isEmpty() && absolute == m_path;
    const QByteArray bytes = fileBytes();
    const TextEncoding encoding = savingEncoding();
    if (!ownFile || bytes != m_fileBytes || diskChange() != DiskChange::None) {
        // The own file is saved over a link that has taken its place; a link chosen to save
        // into leads to its file.
        const FileSaver::Link link = ownFile && !m_throughLink ? FileSaver::Link::Replace : FileSaver::Link::Follow;
        QString failure = writeObstacle(info, link);
        if (failure.isEmpty()) failure = m_saver->save(absolute, bytes, link);
        if (!failure.isEmpty()) {
            *reason = failure;
            return false;
        }
    }
    m_fileBytes = bytes;
    m_fileText = text();
    m_encoding = encoding;
    m_path = absolute;
    m_throughLink = QFileInfo(absolute).isSymLink();
    setTitle(info.fileName());
    setModified(false);
    return true;
}

void CTaviDoc::attachView(CTaviView& view) {
    {
        FlagScope mirroring(m_mirroring);
        view.setPlainText(text());
    }
    if (m_views.empty()) {
        // Unedited since loading: compare later saves with the editor's own form of the file.
        if (m_fileText == m_pendingText) m_fileText = view.rawText();
        m_pendingText.clear();
    }
    m_views.push_back(&view);
    emit viewsChanged();
}

void CTaviDoc::detachView(CTaviView& view) {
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
    added = std::clamp(added, 0, std::max(0, sourceLength - position));
    QTextCursor reader(&from);
    reader.setPosition(position);
    reader.setPosition(position + added, QTextCursor::KeepAnchor);
    const QString inserted = reader.selectedText();
    for (CTaviView* view : m_views) {
        if (view == &source) continue;
        QTextDocument& to = *view->document();
        const int targetLength = to.characterCount() - 1;
        const int cut = std::clamp(removed, 0, std::max(0, targetLength - position));
        if (position > targetLength || targetLength - cut + added != sourceLength) {
            view->holdTextOf(source);  // out of step: copy the whole text
            continue;
        }
        // The text and then the pieces' marks, which the text alone does not carry (a paragraph
        // put in takes the mark of the one it is put in), as one step of the view's undo.
        QTextCursor writer(&to);
        writer.beginEditBlock();
        writer.setPosition(position);
        writer.setPosition(position + cut, QTextCursor::KeepAnchor);
        if (cut != added || writer.selectedText() != inserted) writer.insertText(inserted);
        const bool inStep = long_lines::copyMarks(from, writer, position, position + added);
        writer.endEditBlock();
        if (!inStep || to.characterCount() != from.characterCount()) view->holdTextOf(source);
    }
}
#pragma once
// A problem document: its title, its file, its modified state and the editor views that show
// it. The text lives in the views, which the document keeps in step with each other; the file's
// own bytes are kept so that a document saved without edits is written back byte for byte, and
// its encoding so that one saved after edits keeps it wherever the text allows.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "app/editor/document_text.h"
#include "app/documents/file_saving.h"

class CTaviView;

class CTaviDoc : public QObject {
    Q_OBJECT
public:
    CTaviDoc() = default;

    // Identity.
    QString title() const { return m_title; }
    void setTitle(const QString& title);
    QString filePath() const { return m_path; }  // empty until the document has a file
    bool isModified() const { return m_modified; }
    void setModified(bool modified);

    // Content.
    QString text() const;              // the editor text, line breaks as paragraph separators
    void setText(const QString& text);  // into every view, as an edit of the document
    QByteArray fileBytes() const;      // what saving would write
    std::string commandText() const;   // the text as the commands read it: CRLF line ends
    // The encoding of the document's file: the one it was read or last written in; UTF-8 for a
    // new document.
    TextEncoding encoding() const { return m_encoding; }
    // The one the next save writes: the file's own, or UTF-8 when the text holds a character
    // the file's own cannot.
    TextEncoding savingEncoding() const;

    // Files. Each returns false with an Italian reason when it fails, and then changes nothing.
    // A document is loaded before its first view is made. Only regular files are read. Saving
    // to the document's own file when neither its text nor the file changed writes nothing.
    bool load(const QString& path, QString* reason);
    bool save(const QString& path, QString* reason);

    // What another program did to the document's own file since it was loaded or last saved,
    // told by its size and then its bytes. A file since deleted counts as unchanged: saving
    // only writes it again. A regular file replaced by a symbolic link is saved over the
    // link, never into the file it points to; a file opened through a link is saved into
    // the file it points to, as the link's owner meant.
    enum class DiskChange { None, Modified, ReplacedByLink };
    DiskChange diskChange() const;

    // Where saving writes (tests put a failing disk here).
    void setFileSaver(std::unique_ptr<FileSaver> saver) { m_saver = std::move(saver); }

    const std::vector<CTaviView*>& views() const { return m_views; }

signals:
    void titleChanged();
    void modifiedChanged(bool modified);
    void viewsChanged();

private:
    friend class CTaviView;
    void attachView(CTaviView& view);
    void detachView(CTaviView& view);
    // An edit in one view, repeated in the others.
    void viewEdited(CTaviView& source, int position, int removed, int added);

    QString m_title;
    QString m_path;
    bool m_modified = false;
    LineEnd m_lineEnd = LineEnd::CrLf;  // new documents end lines as the editor does
    TextEncoding m_encoding = TextEncoding::Utf8;
    QByteArray m_fileBytes;  // the bytes last read or written
    QString m_fileText;      // those bytes as the editor holds them
    QString m_pendingText;   // loaded text waiting for the first view
    bool m_throughLink = false;  // the file's path was a symbolic link when last read or written
    std::unique_ptr<FileSaver> m_saver = std::make_unique<FileSaver>();
    std::vector<CTaviView*> m_views;
    bool m_mirroring = false;  // an edit is being copied between views
};

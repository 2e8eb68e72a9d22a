#pragma once
// Keeps the text of the modified documents in a recovery file in the user's data folder, so
// that the edits of a session ended by a signal (the desktop's logout sends SIGTERM), a crash
// or a lost display are not lost. The file is written atomically a moment after each change
// and at once when a signal ends the program; the next start offers to open those documents
// again; a clean end removes it. The user's own files are never written by it.
//
// Each running workbench has a file of its own, held by a lock: a second workbench neither
// overwrites the first one's file nor offers its documents while it runs.

#include <QLockFile>
#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>
#include <optional>
#include <vector>

class CChildFrame;
class CMainFrame;
class Presenter;

class RecoveryStore : public QObject {
    Q_OBJECT
public:
    // What is kept of a modified document.
    struct Document {
        QString title;
        QString path;  // empty for a document without a file
        QString text;  // the editor text, line breaks as paragraph separators
        bool operator==(const Document&) const = default;
    };

    // How long after a change the file is written: edits in a row cost one write.
    static constexpr int kDelayMilliseconds = 2000;

    // Follows the frame's document windows; folder holds the recovery files.
    explicit RecoveryStore(CMainFrame& frame, const QString& folder = defaultFolder());
    ~RecoveryStore() override;

    // The recovery folder inside the application's data folder.
    static QString defaultFolder();
    // This session's recovery file (it exists only while some document is modified).
    QString filePath() const;

    // Start-up: when sessions that no longer run left modified documents, asks whether to
    // open them again ("Recupera documenti non salvati") and does so; their files are removed
    // either way, once what was taken back is in this session's file. Returns how many
    // documents it opened.
    int offerRecovery(Presenter& presenter);

    // Writes at once and stops following the documents: a signal is ending the program, and
    // the windows that close now must not empty the file.
    void writeNow();
    // A clean end: the documents were saved or given up on purpose.
    void discard();

    // The file format, for the store and its tests. Reading gives nothing for a file that is
    // missing, damaged or not a recovery file.
    static bool writeDocuments(const QString& path, const std::vector<Document>& documents);
    static std::optional<std::vector<Document>> readDocuments(const QString& path);

private:
    void follow(CChildFrame* child);
    void scheduleWrite();
    void write();
    std::vector<Document> modifiedDocuments() const;

    CMainFrame& m_frame;
    QString m_folder;
    QString m_session;  // the name of this session's file and lock, without extension
    std::unique_ptr<QLockFile> m_lock;
    QTimer m_timer;
    bool m_frozen = false;
};

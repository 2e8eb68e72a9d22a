#pragma once
// Keeps the text of the modified documents in a recovery file in the user's data folder, so
// that the edits of a session ended by a signal (the desktop's logout sends SIGTERM), a crash
// or a lost display are not lost. The file is written a moment after each change and at once
// when a signal ends the program; the next start offers to open those documents again; a
// clean end removes it. The user's own files are never written by it. When the file cannot be
// written, the status bar says so for as long as it lasts, and a message says it once.
//
// Each running workbench has a file of its own, held by a lock: a second workbench neither
// overwrites the first one's file nor offers its documents while it runs.

#include <QLockFile>
#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>
#include <vector>

#include "app/recovery/recovery_file.h"

class CChildFrame;
class DocumentWindows;
class Presenter;
class QLabel;

class RecoveryStore : public QObject {
    Q_OBJECT
public:
    using Document = recovery_file::Document;

    // How long after a change the file is written: edits in a row cost one write.
    static constexpr int kDelayMilliseconds = 2000;

    // Follows the document windows; folder holds the recovery files.
    RecoveryStore(DocumentWindows& windows, Presenter& presenter, const QString& folder = defaultFolder());
    ~RecoveryStore() override;

    // The recovery folder inside the application's data folder.
    static QString defaultFolder();
    // This session's recovery file (it exists only while some document is modified).
    QString filePath() const;

    // Start-up: when sessions that no longer run left modified documents, asks what to do
    // with them. "Recupera documenti non salvati" opens them again (a file open twice comes
    // back twice, the second as a document of its own) and removes their files once the texts
    // are safe in this session's; "Scarta", confirmed, removes them; anything else, a signal
    // included, leaves them for the next start. A file that cannot be read whole is never
    // removed: the user is told, and a damaged one is set aside once the choice is made.
    // Returns how many documents it opened.
    int offerRecovery();

    // Writes at once and stops following the documents: a signal is ending the program, and
    // the windows that close now must not empty the file.
    void writeNow();
    // A clean end: the documents were saved or given up on purpose.
    void discard();

    // How long after a change the file is written; a write already due is due after the new delay.
    void setDelay(int milliseconds) { m_timer.setInterval(milliseconds); }
    int delay() const { return m_timer.interval(); }
    // Whether a change waits for the delay to be written.
    bool writeDue() const { return m_timer.isActive(); }

    // Why the modified documents are not protected now; empty while they are.
    QString warning() const { return m_warning; }

private:
    void follow(CChildFrame* child);
    void scheduleWrite();
    bool write();
    void report(bool written, const QString& reason);
    void keepLocked();
    std::vector<Document> modifiedDocuments() const;

    struct Found;
    int recover(const std::vector<Document>& documents, const std::vector<Found>& found);
    bool confirmDiscard(size_t documentCount);
    void removeTaken(const std::vector<Found>& found);

    DocumentWindows& m_windows;
    Presenter& m_presenter;
    QString m_folder;
    QString m_session;  // the name of this session's file and lock, without extension
    std::unique_ptr<QLockFile> m_lock;
    QTimer m_timer;
    bool m_frozen = false;  // the program is ending
    QString m_warning;
    bool m_warned = false;    // the message about the present failure has been shown
    QLabel* m_warningLabel;  // in the main window's status bar, which owns it
};

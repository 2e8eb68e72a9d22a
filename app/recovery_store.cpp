/*
 * Keeps unsaved text in a per-session file and brings it back from the files of sessions that have
 * ended. Text, modified-flag, title and window-closing signals reach scheduleWrite(), whose timer
 * leads to write(); that collects the modified documents and either replaces the file or removes
 * it. At start-up offerRecovery() reads the other sessions' files, reopens their documents if the
 * user agrees, and deletes those files. Once writeNow() or discard() has set m_frozen, later
 * signals no longer schedule a write.
 */
#include "app/recovery_store.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>
#include <set>

#include "app/child_frame.h"
#include "app/main_frame.h"
#include "app/presenter.h"
#include "app/strings.h"
#include "app/tavi_doc.h"
#include "app/tavi_view.h"

namespace {

constexpr quint32 kMagic = 0x54415652;  // "TAVR"
// readDocuments() rejects any other number, so a change in the order or types of the stored fields
// needs a new one.
constexpr quint32 kVersion = 1;
const QString kExtension = QStringLiteral(".tavirecovery");

QString recoverButtonText() { return QStringLiteral("Recupera documenti non salvati"); }
QString discardButtonText() { return QStringLiteral("Scarta"); }

QString offerText(const std::vector<RecoveryStore::Document>& documents) {
    QString text = QStringLiteral("Tavi non è stato chiuso regolarmente e questi documenti avevano modifiche "
                                  "non salvate:\n");
    for (const RecoveryStore::Document& document : documents) {
        text += QStringLiteral("\n") + (document.path.isEmpty() ? document.title : QDir::toNativeSeparators(document.path));
    }
    return text;
}

}  // namespace

RecoveryStore::RecoveryStore(CMainFrame& frame, const QString& folder)
    : m_frame(frame), m_folder(folder),
      m_session(QStringLiteral("session-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    // The folder has to exist first: QLockFile cannot create its file in a missing directory.
    QDir().mkpath(m_folder);
    m_lock = std::make_unique<QLockFile>(m_folder + QStringLiteral("/") + m_session + QStringLiteral(".lock"));
    // Held for as long as the store lives, which makes offerRecovery() in another process skip
    // this session. After a crash QLockFile sees that the owning process is gone, and the lock can
    // be taken.
    m_lock->tryLock(0);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &RecoveryStore::write);
    connect(&m_frame, &CMainFrame::childFrameCreated, this, &RecoveryStore::follow);
    // The signal above reports only windows created from now on, so those already open are picked
    // up here.
    for (CChildFrame* child : m_frame.childFrames()) follow(child);
}

// Removes no recovery file: without a call to discard(), what was last written stays for the next
// start.
RecoveryStore::~RecoveryStore() = default;

QString RecoveryStore::defaultFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/recovery");
}

QString RecoveryStore::filePath() const { return m_folder + QStringLiteral("/") + m_session + kExtension; }

void RecoveryStore::follow(CChildFrame* child) {
    connect(child->view(), &QPlainTextEdit::textChanged, this, &RecoveryStore::scheduleWrite);
    connect(&child->GetDocument(), &CTaviDoc::modifiedChanged, this, &RecoveryStore::scheduleWrite);
    connect(&child->GetDocument(), &CTaviDoc::titleChanged, this, &RecoveryStore::scheduleWrite);
    // A closed window can take a modified document with it, so the file has to be brought up to
    // date then too.
    connect(child, &QObject::destroyed, this, &RecoveryStore::scheduleWrite);
    scheduleWrite();
}

// The running timer is not restarted, so steady typing cannot put the write off. With changes at
// 0, 0.5 and 1.9 seconds there is one write at 2 seconds; a change at 2.1 starts the next wait.
void RecoveryStore::scheduleWrite() {
    // The first change starts the clock; the ones that follow are taken along by the same write.
    if (!m_frozen && !m_timer.isActive()) m_timer.start(kDelayMilliseconds);
}

// Does not look at m_frozen, so writeNow() and offerRecovery() can call it directly. If writing
// fails, the previous file stays in place.
void RecoveryStore::write() {
    const std::vector<Document> documents = modifiedDocuments();
    if (documents.empty()) {
        QFile::remove(filePath());
    } else {
        writeDocuments(filePath(), documents);
    }
}

void RecoveryStore::writeNow() {
    // m_frozen only prevents new timer starts; one already running would still call write() as the
    // windows close.
    m_timer.stop();
    write();
    m_frozen = true;
}

void RecoveryStore::discard() {
    // A write still pending would otherwise create the file again after its removal.
    m_timer.stop();
    m_frozen = true;
    QFile::remove(filePath());
}

std::vector<RecoveryStore::Document> RecoveryStore::modifiedDocuments() const {
    std::vector<Document> documents;
    std::set<const CTaviDoc*> seen;
    for (const CChildFrame* child : m_frame.childFrames()) {
        const CTaviDoc& document = child->GetDocument();
        // Windows can share a document, so it is taken once, by address: two windows on A and one
        // on B give A and B, if both are modified.
        if (!seen.insert(&document).second || !document.isModified()) continue;
        documents.push_back(Document{document.title(), document.filePath(), document.text()});
    }
    return documents;
}

int RecoveryStore::offerRecovery(Presenter& presenter) {
    // The files of sessions that no longer run: their locks can be taken. Held until the end,
    // so that a workbench starting meanwhile does not offer them too.
    std::vector<std::unique_ptr<QLockFile>> locks;
    std::vector<QString> files;
    std::vector<Document> documents;
    const QStringList names = QDir(m_folder).entryList({QStringLiteral("*") + kExtension}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        // Cutting the extension gives the base name shared with the lock: "session-x.tavirecovery"
        // leads to "session-x.lock".
        const QString base = m_folder + QStringLiteral("/") + name.chopped(kExtension.size());
        if (base + kExtension == filePath()) continue;
        auto lock = std::make_unique<QLockFile>(base + QStringLiteral(".lock"));
        if (!lock->tryLock(0)) continue;  // that workbench is still running
        locks.push_back(std::move(lock));
        // Listed before it is read: a file that yields no documents is removed at the end as well.
        files.push_back(base + kExtension);
        if (std::optional<std::vector<Document>> kept = readDocuments(files.back())) {
            documents.insert(documents.end(), kept->begin(), kept->end());
        }
    }
    int opened = 0;
    if (!documents.empty()) {
        QMessageBox box(QMessageBox::Question, strings::appTitle(), offerText(documents), QMessageBox::NoButton, &m_frame);
        box.setObjectName(QStringLiteral("recovery"));
        QPushButton* recover = box.addButton(recoverButtonText(), QMessageBox::AcceptRole);
        box.addButton(discardButtonText(), QMessageBox::RejectRole);
        box.setDefaultButton(recover);
        presenter.exec(box);
        // Any other way out of the box, Escape included, opens nothing, and the files are still
        // removed below.
        if (box.clickedButton() == recover) {
            for (const Document& document : documents) {
                CChildFrame* child = document.path.isEmpty() ? nullptr : m_frame.openDocument(document.path);
                if (child == nullptr) child = m_frame.OnFileNew();  // its file is gone: the text still comes back
                child->GetDocument().setText(document.text);
                // Needed for the write() below: modifiedDocuments() passes over unmodified
                // documents, and the text would then be lost with the old file.
                child->GetDocument().setModified(true);
                ++opened;
            }
            write();  // safe in this session's file before the old ones go
        }
    }
    // The locks are still held here and are released only when the function returns.
    for (const QString& file : files) QFile::remove(file);
    return opened;
}

bool RecoveryStore::writeDocuments(const QString& path, const std::vector<Document>& documents) {
    // Written beside the old file and renamed over it: a crash in the middle leaves the old one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    QDataStream out(&file);
    // Fixed so that builds with different Qt versions agree on the encoding; readDocuments() must
    // set the same one.
    out.setVersion(QDataStream::Qt_6_0);
    // The reader takes the count as a quint32, so the width written must not follow the platform's
    // size_t.
    out << kMagic << kVersion << static_cast<quint32>(documents.size());
    for (const Document& document : documents) out << document.title << document.path << document.text;
    if (out.status() != QDataStream::Ok) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

std::optional<std::vector<RecoveryStore::Document>> RecoveryStore::readDocuments(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0;
    quint32 version = 0;
    quint32 count = 0;
    in >> magic >> version >> count;
    if (in.status() != QDataStream::Ok || magic != kMagic || version != kVersion) return std::nullopt;
    std::vector<Document> documents;
    // Nothing is reserved from count, so a damaged value costs little: with 5 announced and 3
    // stored, the fourth read runs past the end and the whole file is refused, including the three
    // already read.
    for (quint32 k = 0; k < count; ++k) {
        Document document;
        in >> document.title >> document.path >> document.text;
        if (in.status() != QDataStream::Ok) return std::nullopt;
        documents.push_back(std::move(document));
    }
    return documents;
}

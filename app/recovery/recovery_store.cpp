#include "app/recovery/recovery_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QStatusBar>
#include <QUuid>
#include <cerrno>
#include <cstdio>
#include <set>
#include <sys/stat.h>

#include "app/documents/child_frame.h"
#include "app/documents/document_windows.h"
#include "app/common/presenter.h"
#include "app/recovery/recovery_offer_dialog.h"
#include "app/common/strings.h"
#include "app/documents/tavi_doc.h"
#include "app/documents/tavi_view.h"

using recovery_file::Reading;

struct RecoveryStore::Found {
    QString path;
    Reading reading;
};

namespace {

const QString kExtension = QStringLiteral(".tavirecovery");
const QString kDamagedExtension = QStringLiteral(".danneggiato");
constexpr int kProblemsInMessage = 20;

QString lockPathOf(const QString& recoveryPath) {
    return recoveryPath.chopped(kExtension.size()) + QStringLiteral(".lock");
}

QString documentLine(const RecoveryStore::Document& document) {
    return document.path.isEmpty() ? document.title : QDir::toNativeSeparators(document.path);
}

QString problemLine(const QString& path, const Reading& reading) {
    return QDir::toNativeSeparators(path) + QStringLiteral(": ") + reading.problem;
}

// A lock path that holds something else than a lock file (a FIFO would hang its reading).
bool holdsOnlyALock(const QString& path) {
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0) return errno == ENOENT;
    return S_ISREG(status.st_mode);
}

// A damaged file stays, under a name that is not offered again.
QString setAside(const QString& path) {
    const QString aside = path.chopped(kExtension.size()) + kDamagedExtension;
    return std::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) == 0 ? aside : path;
}

QString documentsCount(size_t count) {
    return count == 1 ? QStringLiteral("1 documento") : QStringLiteral("%1 documenti").arg(count);
}

}  // namespace

RecoveryStore::RecoveryStore(DocumentWindows& windows, Presenter& presenter, const QString& folder)
    : m_windows(windows), m_presenter(presenter), m_folder(folder),
      m_session(QStringLiteral("session-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    recovery_file::makePrivateFolder(m_folder, nullptr);  // a failure is told at the first write
    keepLocked();
    m_warningLabel = new QLabel(m_windows.mainWindow().statusBar());
    m_warningLabel->setObjectName(QStringLiteral("recoveryWarning"));
    m_warningLabel->hide();
    m_windows.mainWindow().statusBar()->addPermanentWidget(m_warningLabel);
    m_timer.setSingleShot(true);
    m_timer.setInterval(kDelayMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, &RecoveryStore::write);
    m_windows.whenChildFrameCreated(this, [this](CChildFrame* child) { follow(child); });
    for (CChildFrame* child : m_windows.childFrames()) follow(child);
}

RecoveryStore::~RecoveryStore() = default;

QString RecoveryStore::defaultFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/recovery");
}

QString RecoveryStore::filePath() const { return m_folder + QStringLiteral("/") + m_session + kExtension; }

void RecoveryStore::keepLocked() {
    // Taken again when the lock file is gone (the folder was emptied, or could not be made at
    // the start): without it, a workbench starting now would take this one's file for dead.
    const QString path = m_folder + QStringLiteral("/") + m_session + QStringLiteral(".lock");
    if (m_lock && QFileInfo::exists(path)) return;
    m_lock = std::make_unique<QLockFile>(path);
    m_lock->tryLock(0);
}

void RecoveryStore::follow(CChildFrame* child) {
    connect(child->view(), &QPlainTextEdit::textChanged, this, &RecoveryStore::scheduleWrite);
    connect(&child->GetDocument(), &CTaviDoc::modifiedChanged, this, &RecoveryStore::scheduleWrite);
    connect(&child->GetDocument(), &CTaviDoc::titleChanged, this, &RecoveryStore::scheduleWrite);
    connect(child, &QObject::destroyed, this, &RecoveryStore::scheduleWrite);
    scheduleWrite();
}

void RecoveryStore::scheduleWrite() {
    // The first change starts the clock; the ones that follow are taken along by the same write.
    if (!m_frozen && !m_timer.isActive()) m_timer.start();
}

bool RecoveryStore::write() {
    const std::vector<Document> documents = modifiedDocuments();
    if (documents.empty()) {
        QFile::remove(filePath());
        report(true, QString());
        return true;
    }
    QString reason;
    const bool written = recovery_file::makePrivateFolder(m_folder, &reason) &&
                         (keepLocked(), recovery_file::write(filePath(), documents, &reason));
    report(written, reason);
    return written;
}

void RecoveryStore::report(bool written, const QString& reason) {
    if (written) {
        m_warning.clear();
        m_warned = false;
        m_warningLabel->hide();
        return;
    }
    m_warning = reason;
    const QString full = QStringLiteral("Le modifiche non salvate non sono protette: il file di recupero\n%1\n"
                                        "non si può scrivere: %2.\nSe Tavi si chiude all'improvviso, le modifiche "
                                        "non salvate andranno perse: conviene salvare i documenti.")
                             .arg(QDir::toNativeSeparators(filePath()), reason);
    m_warningLabel->setText(QStringLiteral("Modifiche non protette: %1").arg(reason));
    m_warningLabel->setToolTip(full);
    m_warningLabel->show();
    // Once for each failure, not at each keystroke; never while a signal is ending the program.
    // It waits beside the work without taking the keyboard: a box popping up while the user
    // types would swallow the keys, and a space would close it unread.
    if (!m_warned && !m_frozen) {
        m_warned = true;
        auto* box = new QMessageBox(QMessageBox::Warning, strings::appTitle(), full, QMessageBox::Ok, &m_windows.mainWindow());
        box->setObjectName(QStringLiteral("recoveryWarningMessage"));
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setAttribute(Qt::WA_ShowWithoutActivating);
        box->setWindowModality(Qt::NonModal);
        box->show();
    }
}

void RecoveryStore::writeNow() {
    m_timer.stop();
    m_frozen = true;
    write();
}

void RecoveryStore::discard() {
    m_timer.stop();
    m_frozen = true;
    QFile::remove(filePath());
}

std::vector<RecoveryStore::Document> RecoveryStore::modifiedDocuments() const {
    std::vector<Document> documents;
    std::set<const CTaviDoc*> seen;
    for (const CChildFrame* child : m_windows.childFrames()) {
        const CTaviDoc& document = child->GetDocument();
        if (!seen.insert(&document).second || !document.isModified()) continue;
        documents.push_back(Document{document.title(), document.filePath(), document.text()});
    }
    return documents;
}

int RecoveryStore::offerRecovery() {
    // The files of sessions that no longer run: their locks can be taken. Held until the end,
    // so that a workbench starting meanwhile does not offer them too.
    std::vector<std::unique_ptr<QLockFile>> locks;
    std::vector<Found> found;
    const QStringList names =
        QDir(m_folder).entryList({QStringLiteral("*") + kExtension}, QDir::Files | QDir::System, QDir::Name);
    for (const QString& name : names) {
        const QString path = m_folder + QStringLiteral("/") + name;
        if (path == filePath()) continue;
        if (!holdsOnlyALock(lockPathOf(path))) {
            found.push_back({path, recovery_file::unread(QStringLiteral("il suo file di blocco non è un file regolare"))});
            continue;
        }
        auto lock = std::make_unique<QLockFile>(lockPathOf(path));
        if (!lock->tryLock(0)) {
            if (lock->error() == QLockFile::LockFailedError) continue;  // that workbench is still running
            found.push_back({path, recovery_file::unread(QStringLiteral("non si può bloccare (la cartella non si può scrivere)"))});
            continue;
        }
        locks.push_back(std::move(lock));
        found.push_back({path, recovery_file::read(path)});
    }

    std::vector<Document> documents;
    QStringList lines;
    QStringList problems;
    bool damaged = false;
    std::set<QString> paths;
    for (const Found& file : found) {
        for (const Document& document : file.reading.documents) {
            documents.push_back(document);
            lines.append(documentLine(document));
            if (!document.path.isEmpty() && !paths.insert(document.path).second) {
                lines.back() += QStringLiteral(" (un'altra versione: si apre come documento a parte)");
            }
        }
        if (file.reading.outcome == Reading::Outcome::Whole) continue;
        problems.append(problemLine(file.path, file.reading));
        damaged = damaged || file.reading.outcome == Reading::Outcome::Damaged;
    }

    if (documents.empty()) {
        if (problems.isEmpty()) return 0;
        // Nothing to choose: the damaged files go aside at once, and the user learns where.
        QStringList told;
        for (const Found& file : found) {
            if (file.reading.outcome == Reading::Outcome::Whole) continue;
            const QString path =
                file.reading.outcome == Reading::Outcome::Damaged ? setAside(file.path) : file.path;
            if (told.size() < kProblemsInMessage) told.append(problemLine(path, file.reading));
        }
        if (problems.size() > kProblemsInMessage) {
            told.append(QStringLiteral("… e altri %1").arg(problems.size() - kProblemsInMessage));
        }
        m_presenter.message(&m_windows.mainWindow(), QStringLiteral("Questi file di recupero non si possono leggere per intero e "
                                                     "non sono stati cancellati:\n\n") +
                                          told.join(QLatin1Char('\n')));
        return 0;
    }

    for (;;) {
        RecoveryOfferDialog offer(lines, problems, damaged, &m_windows.mainWindow());
        const int choice = m_presenter.exec(offer);
        // A signal ending the program meanwhile is no answer: everything stays for the next start.
        if (m_frozen) return 0;
        if (choice == RecoveryOfferDialog::Recover) return recover(documents, found);
        if (choice != RecoveryOfferDialog::Discard) return 0;  // decided later
        const bool confirmed = confirmDiscard(documents.size());
        if (m_frozen) return 0;
        if (confirmed) {
            removeTaken(found);
            return 0;
        }
    }
}

int RecoveryStore::recover(const std::vector<Document>& documents, const std::vector<Found>& found) {
    std::set<QString> reopened;
    int opened = 0;
    for (const Document& document : documents) {
        // The same file kept by two sessions: the second text comes back beside the first.
        const bool again = !document.path.isEmpty() && !reopened.insert(document.path).second;
        CChildFrame* child = document.path.isEmpty() || again ? nullptr : m_windows.openDocument(document.path);
        if (m_frozen) return opened;
        if (child == nullptr && document.path.isEmpty() && !document.title.isEmpty()) {
            // An untitled document keeps its own title: numbering it anew would give one
            // document's title to another's text.
            auto untitled = std::make_shared<CTaviDoc>();
            untitled->setTitle(document.title);
            child = m_windows.createChildFrame(std::move(untitled));
        }
        if (child == nullptr) {
            child = m_windows.OnFileNew();  // its file is gone, or is open already: the text still comes back
            if (again) {
                child->GetDocument().setTitle(QFileInfo(document.path).fileName() +
                                              QStringLiteral(" (altra versione recuperata)"));
            }
        }
        child->GetDocument().setText(document.text);
        child->GetDocument().setModified(true);
        ++opened;
    }
    // The old files go only once the texts are safe in this session's own.
    if (write()) removeTaken(found);
    return opened;
}

bool RecoveryStore::confirmDiscard(size_t documentCount) {
    QMessageBox box(QMessageBox::Warning, strings::appTitle(),
                    QStringLiteral("Scartare le modifiche non salvate di %1? Non si potranno più recuperare.")
                        .arg(documentsCount(documentCount)),
                    QMessageBox::NoButton, &m_windows.mainWindow());
    box.setObjectName(QStringLiteral("recovery-discard"));
    QPushButton* discard = box.addButton(RecoveryOfferDialog::discardText(), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Annulla"), QMessageBox::RejectRole);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    m_presenter.exec(box);
    return box.clickedButton() == discard;
}

void RecoveryStore::removeTaken(const std::vector<Found>& found) {
    for (const Found& file : found) {
        switch (file.reading.outcome) {
        case Reading::Outcome::Whole:
            QFile::remove(file.path);
            break;
        case Reading::Outcome::Damaged:
            setAside(file.path);
            break;
        case Reading::Outcome::Unread:
            break;  // not ours to touch
        }
    }
}

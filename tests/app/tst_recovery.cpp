// The recovery file: modified documents written a moment after each change and at once on
// SIGTERM, offered back at the next start, removed by a clean end or an explicit, confirmed
// "Scarta"; saved files never touched, a running workbench's documents never offered, a file
// that cannot be read whole never removed, a failed write told, nothing planted in the folder
// followed, waited on or trusted.

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTextCursor>
#include <QtTest>
#include <atomic>
#include <optional>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "app/documents/child_frame.h"
#include "app/shell/main_frame.h"
#include "app/documents/recent_file_list.h"
#include "app/recovery/recovery_file.h"
#include "app/recovery/recovery_store.h"
#include "app/shell/tavi_app.h"
#include "app/documents/tavi_doc.h"
#include "app/documents/tavi_view.h"
#include "tests/app/test_support.h"

namespace {

using Document = RecoveryStore::Document;
using recovery_file::Reading;

// The button texts are compared letter for letter by press(), so they must equal those of the
// dialogs. "Scarta" stands both on the offer and on its confirmation.
const QString kRecover = QStringLiteral("Recupera documenti non salvati");
const QString kDiscard = QStringLiteral("Scarta");
const QString kLater = QStringLiteral("Decidi più tardi");

// Moving the cursor drops any selection, which insertPlainText would otherwise replace. The text
// goes in as an edit, so the document counts as modified; setPlainText would reset that state.
void typeAtEnd(CChildFrame& child, const QString& text) {
    QTextCursor cursor = child.view()->textCursor();
    cursor.movePosition(QTextCursor::End);
    child.view()->setTextCursor(cursor);
    child.view()->insertPlainText(text);
}

// The editor's form of typed text: line breaks are paragraph separators.
QString edited(QString text) { return text.replace(QLatin1Char('\n'), QChar::ParagraphSeparator); }

// Asked anew at each call: the folder depends on the application's names, which initTestCase sets
// after this file's constants are built.
QString folder() { return RecoveryStore::defaultFolder(); }

// The delay after a change, shortened so that the tests wait for the write without sleeping.
constexpr int kShortDelay = 10;
QString inFolder(const QString& name) { return folder() + QStringLiteral("/") + name; }

// Names without their folder. Lock files and files set aside as .danneggiato do not match, and a
// folder that does not exist gives an empty list.
QStringList recoveryFiles() { return QDir(folder()).entryList({QStringLiteral("*.tavirecovery")}, QDir::Files); }

// What a session that no longer runs left behind.
void leaveSession(const QString& name, const std::vector<Document>& documents) {
    // The folder has to exist before the file is written. No lock is made beside the file, so the
    // next start finds nobody holding it. A check that fails here returns from this helper alone,
    // and the calling test goes on.
    QVERIFY(recovery_file::makePrivateFolder(folder(), nullptr));
    QString reason;
    QVERIFY2(recovery_file::write(inFolder(name + QStringLiteral(".tavirecovery")), documents, &reason), qPrintable(reason));
}

// Answers each dialog shown by pressing the next button text in the list.
std::function<int(QDialog&)> press(QStringList texts) {
    // The queue is shared because std::function copies its lambda: the copy in a test data row and
    // the one fetched from it use up the same list. One press() value therefore serves one
    // sequence of dialogs.
    auto queue = std::make_shared<QStringList>(std::move(texts));
    return [queue](QDialog& dialog) {
        // With the answers used up, a further dialog is turned down instead of being left open,
        // and the test sees it in the presenter's list of dialogs.
        if (queue->isEmpty()) return int(QDialog::Rejected);
        const QString text = queue->takeFirst();
        for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
            if (button->text() == text) {
                // The click runs the button's slots before it returns, so the dialog's result is
                // already set when it is read below. If no button has the text, the answer is used
                // up and the result stays as it was.
                button->click();
                break;
            }
        }
        return dialog.result();
    };
}

// A dialog without a list of this name gives no lines, so the caller's check of the count fails
// instead of a null pointer being used.
QStringList documentsOffered(QDialog& dialog) {
    QStringList lines;
    if (auto* list = dialog.findChild<QListWidget*>(QStringLiteral("documents"))) {
        for (int row = 0; row < list->count(); ++row) lines.append(list->item(row)->text());
    }
    return lines;
}

QStringList textsOf(const std::vector<CChildFrame*>& children) {
    QStringList texts;
    for (const CChildFrame* child : children) texts.append(child->GetDocument().text());
    return texts;
}

// Starts a workbench as the program does, and ends it by SIGTERM after typing into its document.
void endBySignalAfterTyping(const QString& typed, const QStringList& arguments = {}) {
    // The presenter is moved into the application, so this workbench owns it and both are gone
    // when the helper returns. The next one started by the test then meets a session that has
    // ended.
    auto owned = std::make_unique<TestPresenter>();
    CTaviApp app(std::move(owned));
    QVERIFY(app.InitInstance(arguments));
    typeAtEnd(*app.mainFrame()->activeChild(), typed);
    // The spy has to listen before the signal is raised, or it could miss the one emission.
    QSignalSpy ended(app.mainFrame(), &CMainFrame::sessionEnded);
    // InitInstance must have taken over SIGTERM by now: with the default action the signal would
    // end the test program itself.
    std::raise(SIGTERM);
    QTRY_COMPARE(ended.size(), 1);
    // Written before the windows closed, without waiting for the delay.
    QCOMPARE(recoveryFiles().size(), 1);
    // Either outcome counts as closed: no document windows left, or a main window that is hidden.
    QVERIFY(app.mainFrame()->childFrames().empty() || !app.mainFrame()->isVisible());
}

// Opens the writing end of a FIFO whenever someone reads it, so that a reader that blocks
// (the fault these tests look for) is let go instead of hanging the suite.
class FifoReleaser {
public:
    explicit FifoReleaser(const QString& path) : m_path(QFile::encodeName(path)) {
        // Started in the constructor's body, when all members are initialised, since the loop
        // reads the path and the stop flag from the other thread.
        m_thread = std::thread([this] {
            while (!m_stop) {
                // Without a reader, a non-blocking open for writing fails at once, as it does for
                // a missing path. A descriptor therefore means that someone has the FIFO open for
                // reading, and closing it gives that reader the end of the file. Without O_TRUNC
                // or O_CREAT, a regular file at the path keeps its contents and none is created.
                const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    m_released = true;
                    ::close(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    }
    ~FifoReleaser() {
        // The flag comes before the join, or the loop would not end. Joining is required, because
        // destroying a std::thread that is still joinable terminates the program. The wait is
        // about one sleep of 20 ms at most.
        m_stop = true;
        m_thread.join();
    }

private:
    QByteArray m_path;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_released{false};
    std::thread m_thread;
};

// Lowers the file size limit for as long as it lives, so that a failing check cannot leave it low.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit lowered = m_saved;
        // Lowering the soft limit alone lets the destructor raise it again without privileges,
        // since a process may move it up to the hard limit. A write beyond the limit also raises
        // SIGXFSZ, whose default action ends the process, so the test depends on that signal not
        // being left at its default.
        lowered.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &m_saved); }

private:
    rlimit m_saved {};
};

// The mask drops the file type and keeps the permission bits. A path that cannot be examined gives
// 0, which equals none of the modes the tests expect. stat follows links.
mode_t modeOf(const QString& path) {
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

}  // namespace

// Most tests start a whole CTaviApp, whose InitInstance looks for files left behind and makes the
// offer, while a TestPresenter records dialogs and messages and answers through onDialog. The
// others attach a RecoveryStore of their own to a bare CMainFrame. They share the recovery folder
// and the profile, so cleanup() empties the folder after each test, and a test that needs an old
// session has to leave one itself.
class RecoveryTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void fileFormatKeepsEveryCharacter();
    void editsAreWrittenAfterTheDelayAndSavedDocumentsLeaveIt();
    void aSignalKeepsTheEditsForTheNextStart();
    void aSignalDuringTheOfferEndsAtOnceAndKeepsTheFiles_data();
    void aSignalDuringTheOfferEndsAtOnceAndKeepsTheFiles();
    void onlyAConfirmedDiscardRemovesTheFiles_data();
    void onlyAConfirmedDiscardRemovesTheFiles();
    void aCleanEndRemovesTheFile();
    void savedFilesAreNeverTouched();
    void aFileKeptByTwoSessionsComesBackTwice();
    void untitledDocumentsComeBackUnderTheirOwnTitles();
    void aRunningWorkbenchIsNotOffered();
    void aRunningWorkbenchKeepsItsFileWhenTheFolderIsEmptied();
    void filesThatCannotBeReadWholeAreKeptAndTold_data();
    void filesThatCannotBeReadWholeAreKeptAndTold();
    void theIntactDocumentsOfADamagedFileAreOffered();
    void aFailedWriteIsToldOnce_data();
    void aFailedWriteIsToldOnce();
    void recoveryFilesAreTheUsersAlone();
    void aLinkPlantedAtTheFileIsReplacedNotFollowed();
    void manyDocumentsFitTheScreen();
    void aProfileThatIsAFifoDoesNotHangTheStart();

private:
    ProfileFolder m_profile;
};

void RecoveryTest::initTestCase() {
    // As the program names itself, so that the recovery folder is the same before its first start.
    QCoreApplication::setOrganizationName(QString::fromLatin1(RecentFileList::kProfileKey));
    QCoreApplication::setApplicationName(QString::fromLatin1(RecentFileList::kProfileKey));
}

void RecoveryTest::cleanup() {
    settle();
    QDir(folder()).removeRecursively();
    // Needed where a test has put a plain file in the folder's place, which removing a folder does
    // not cover. If nothing is there, the call merely fails.
    QFile::remove(folder());
}

void RecoveryTest::fileFormatKeepsEveryCharacter() {
    QTemporaryDir temporary;
    const QString path = temporary.filePath(QStringLiteral("f.tavirecovery"));
    QString everything;
    // Starts at 1 and steps by 7, a sample of 1756 characters from control codes to beyond
    // Latin-1. It includes 1 + 7 * 1176 = 8233 = 0x2029, the paragraph separator that edited text
    // uses for its line breaks.
    for (int code = 1; code < 0x3000; code += 7) everything += QChar(code);
    // Between them the two documents have an empty path and an empty text, so empty strings must
    // survive the round trip too.
    const std::vector<Document> documents{{QStringLiteral("Tavi1"), QString(), everything},
                                          {QStringLiteral("p.tavi"), QStringLiteral("/x/p.tavi"), QString()}};
    QVERIFY(recovery_file::write(path, documents, nullptr));
    const Reading reading = recovery_file::read(path);
    QVERIFY(reading.outcome == Reading::Outcome::Whole);
    QCOMPARE(reading.documents, documents);
    // A missing file has an outcome of its own and does not pass for a whole file without
    // documents.
    QVERIFY(recovery_file::read(temporary.filePath(QStringLiteral("missing"))).outcome == Reading::Outcome::Unread);
}

void RecoveryTest::editsAreWrittenAfterTheDelayAndSavedDocumentsLeaveIt() {
    QTemporaryDir temporary;
    TestPresenter presenter;
    CMainFrame frame(presenter);
    // Declared after the frame and the presenter it refers to, so that it is destroyed before
    // them.
    RecoveryStore store(frame, presenter, temporary.path());
    store.setDelay(kShortDelay);
    CChildFrame* child = frame.OnFileNew();
    typeAtEnd(*child, QStringLiteral("Variables:\nx::[1..3]\n"));
    QVERIFY(!QFile::exists(store.filePath()));  // one write for a run of edits, a moment later
    // The change is noted at once although the file is still missing; writeDue() tells the two
    // moments apart.
    QVERIFY(store.writeDue());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(store.filePath()), 10000);
    QCOMPARE(recovery_file::read(store.filePath()).documents,
             (std::vector<Document>{{QStringLiteral("Tavi1"), QString(), edited(QStringLiteral("Variables:\nx::[1..3]\n"))}}));

    // Saved, nothing is left to recover.
    presenter.saveName = temporary.filePath(QStringLiteral("saved.tavi"));
    QVERIFY(child->saveAs());
    // With its only document saved, the store removes the file instead of leaving one with nothing
    // in it.
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(store.filePath()), 10000);
}

void RecoveryTest::aSignalKeepsTheEditsForTheNextStart() {
    endBySignalAfterTyping(QStringLiteral("x::[1]\n"));

    auto owned = std::make_unique<TestPresenter>();
    // Taken before the move below, which leaves the pointer null. The presenter itself lives on
    // inside the application, so the reference stays good as long as app does.
    TestPresenter& presenter = *owned;
    // Set before InitInstance, because the offer is made and answered inside that call.
    presenter.onDialog = press({kRecover});
    CTaviApp app(std::move(owned));
    QVERIFY(app.InitInstance({}));
    QCOMPARE(presenter.dialogs, QStringList{QStringLiteral("recovery")});
    const std::vector<CChildFrame*> children = app.mainFrame()->childFrames();
    QCOMPARE(children.size(), size_t(1));  // the recovered document, and no empty one besides
    QCOMPARE(children.front()->GetDocument().text(), edited(QStringLiteral("x::[1]\n")));
    // The recovered text is in no saved file yet, so closing the window must still ask about it.
    QVERIFY(children.front()->GetDocument().isModified());
    // The old session's file is gone; the text is safe in this session's own.
    const QStringList files = recoveryFiles();
    QCOMPARE(files.size(), 1);
    QCOMPARE(recovery_file::read(inFolder(files.front())).documents.size(), size_t(1));
}

void RecoveryTest::aSignalDuringTheOfferEndsAtOnceAndKeepsTheFiles_data() {
    QTest::addColumn<QStringList>("dialogs");  // the signal comes during the last one
    QTest::newRow("the offer") << QStringList{QStringLiteral("recovery")};
    QTest::newRow("the confirmation of Scarta")
        << QStringList{QStringLiteral("recovery"), QStringLiteral("recovery-discard")};
}

void RecoveryTest::aSignalDuringTheOfferEndsAtOnceAndKeepsTheFiles() {
    QFETCH(QStringList, dialogs);
    leaveSession(QStringLiteral("session-old"), {{QStringLiteral("Tavi1"), QString(), QStringLiteral("kept")}});
    const QByteArray before = readFile(inFolder(QStringLiteral("session-old.tavirecovery")));

    auto owned = std::make_unique<TestPresenter>();
    TestPresenter& presenter = *owned;
    CTaviApp app(std::move(owned));
    bool ended = false;
    presenter.onDialog = [&, discard = press({kDiscard})](QDialog& dialog) {
        // The list already holds the dialog now being shown. With two expected, the offer gives 1
        // < 2 and "Scarta" is pressed; at the confirmation 2 < 2 fails and the signal is raised.
        // With one expected, the offer itself gets the signal.
        if (presenter.dialogs.size() < dialogs.size()) return discard(dialog);
        // Connected here because the main window comes into being inside InitInstance, which is
        // still running while the dialog is up.
        connect(app.mainFrame(), &CMainFrame::sessionEnded, [&] { ended = true; });
        std::raise(SIGTERM);
        const bool seen = QTest::qWaitFor([&] { return ended; });  // as in the loop the dialog runs
        Q_UNUSED(seen);
        return int(QDialog::Rejected);  // what the dialog's loop gives when the signal ends it
    };
    // The program ends there, without entering an event loop that nothing would end.
    QVERIFY(!app.InitInstance({}));
    QVERIFY(ended);
    QCOMPARE(presenter.dialogs, dialogs);
    // The shell's convention for a program ended by a signal: with SIGTERM as 15 this is 143.
    QCOMPARE(app.exitCode(), 128 + SIGTERM);
    QCOMPARE(readFile(inFolder(QStringLiteral("session-old.tavirecovery"))), before);
    // The interrupted session leaves no file of its own beside the old one.
    QCOMPARE(recoveryFiles(), QStringList{QStringLiteral("session-old.tavirecovery")});
}

void RecoveryTest::onlyAConfirmedDiscardRemovesTheFiles_data() {
    QTest::addColumn<std::function<int(QDialog&)>>("answer");
    QTest::addColumn<QStringList>("dialogs");
    QTest::addColumn<bool>("removed");
    const QStringList offer{QStringLiteral("recovery")};
    const QStringList confirm{QStringLiteral("recovery-discard")};
    // The first "Scarta" answers the offer and the second its confirmation, which is why the same
    // text stands twice.
    QTest::newRow("Scarta, confirmed") << press({kDiscard, kDiscard}) << offer + confirm << true;
    // "Annulla" leads back to the offer, so three answers meet three dialogs and the file stays.
    QTest::newRow("Scarta, then Annulla, then later")
        << press({kDiscard, QStringLiteral("Annulla"), kLater}) << offer + confirm + offer << false;
    QTest::newRow("Decidi più tardi") << press({kLater}) << offer << false;
    QTest::newRow("Escape") << std::function<int(QDialog&)>([](QDialog& dialog) {
        // Escape and the close box both end a QDialog as rejected, which must count as putting the
        // decision off, not as discarding.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        return dialog.result();
    }) << offer << false;
    QTest::newRow("close box") << std::function<int(QDialog&)>([](QDialog& dialog) {
        dialog.close();
        return dialog.result();
    }) << offer << false;
}

void RecoveryTest::onlyAConfirmedDiscardRemovesTheFiles() {
    QFETCH(std::function<int(QDialog&)>, answer);
    QFETCH(QStringList, dialogs);
    QFETCH(bool, removed);
    // The old session is a real one here, ended by the signal, so the file is exactly what the
    // workbench itself leaves.
    endBySignalAfterTyping(QStringLiteral("y::[2]\n"));
    const QString left = inFolder(recoveryFiles().front());
    const QByteArray before = readFile(left);

    {
        // The block destroys this workbench before the next one starts, so the second start meets
        // ended sessions alone.
        auto owned = std::make_unique<TestPresenter>();
        TestPresenter& presenter = *owned;
        presenter.onDialog = answer;
        CTaviApp app(std::move(owned));
        QVERIFY(app.InitInstance({}));
        QCOMPARE(presenter.dialogs, dialogs);
        // Nothing recovered: an empty document, as at any start.
        QCOMPARE(textsOf(app.mainFrame()->childFrames()), QStringList{QString()});
        // The empty document is unmodified and gives this session no file, so the count is that of
        // the old file: 0 after a confirmed discard, otherwise 1.
        QCOMPARE(recoveryFiles().size(), removed ? 0 : 1);
        if (!removed) QCOMPARE(readFile(left), before);
    }
    // Left for later, it is offered again at the next start.
    auto owned = std::make_unique<TestPresenter>();
    TestPresenter& presenter = *owned;
    CTaviApp app(std::move(owned));
    QVERIFY(app.InitInstance({}));
    QCOMPARE(presenter.dialogs.size(), removed ? 0 : 1);
}

void RecoveryTest::aCleanEndRemovesTheFile() {
    {
        auto owned = std::make_unique<TestPresenter>();
        TestPresenter& presenter = *owned;
        CTaviApp app(std::move(owned));
        QVERIFY(app.InitInstance({}));
        app.recoveryStore()->setDelay(kShortDelay);
        typeAtEnd(*app.mainFrame()->activeChild(), QStringLiteral("z::[3]\n"));
        // The file has to be seen first; otherwise its absence at the end could just mean that it
        // had not been written yet.
        QTRY_VERIFY_WITH_TIMEOUT(recoveryFiles().size() == 1, 10000);
        // Closing asks about the modified document. "No" is the user's own decision, so nothing is
        // kept for recovery, unlike an end by signal.
        presenter.saveAnswers = {QMessageBox::No};  // the user gives the edits up
        QVERIFY(app.mainFrame()->close());
    }
    QVERIFY(recoveryFiles().isEmpty());
    auto owned = std::make_unique<TestPresenter>();
    TestPresenter& presenter = *owned;
    CTaviApp app(std::move(owned));
    QVERIFY(app.InitInstance({}));
    QVERIFY(presenter.dialogs.isEmpty());  // nothing offered
}

void RecoveryTest::savedFilesAreNeverTouched() {
    QTemporaryDir temporary;
    const QString path = temporary.filePath(QStringLiteral("p.tavi"));
    const QByteArray bytes("Variables:\nx::[1..2]\nConstraints:\nx>1\n");
    writeFile(path, bytes);
    endBySignalAfterTyping(QStringLiteral("; an edit never saved\n"), {path});
    QCOMPARE(readFile(path), bytes);
    // Hidden files are listed too, so a temporary or backup file left beside the saved one would
    // fail the check.
    QCOMPARE(QDir(temporary.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("p.tavi")});

    auto owned = std::make_unique<TestPresenter>();
    TestPresenter& presenter = *owned;
    presenter.onDialog = press({kRecover});
    CTaviApp app(std::move(owned));
    QVERIFY(app.InitInstance({}));
    // Back in a window on the same file, modified, and still not written.
    CChildFrame* child = app.mainFrame()->activeChild();
    QCOMPARE(child->GetDocument().filePath(), QFileInfo(path).absoluteFilePath());
    // The recovered text is the file's contents with the lost typing after them, in the editor's
    // form, while the file on disk still lacks that typing.
    QCOMPARE(child->GetDocument().text(), edited(QString::fromLatin1(bytes) + QStringLiteral("; an edit never saved\n")));
    QVERIFY(child->GetDocument().isModified());
    QCOMPARE(readFile(path), bytes);
}

void RecoveryTest::aFileKeptByTwoSessionsComesBackTwice() {
    QTemporaryDir temporary;
    // Made absolute because it is compared below with the path the document reports.
    const QString path = QFileInfo(temporary.filePath(QStringLiteral("p.tavi"))).absoluteFilePath();
    writeFile(path, QByteArray("on disk\n"));
    leaveSession(QStringLiteral("session-a"), {{QStringLiteral("p.tavi"), path, QStringLiteral("first")}});
    leaveSession(QStringLiteral("session-b"), {{QStringLiteral("p.tavi"), path, QStringLiteral("second")}});

    auto owned = std::make_unique<TestPresenter>();
    TestPresenter& presenter = *owned;
    QStringList offered;
    presenter.onDialog = [&offered, answer = press({kRecover})](QDialog& dialog) {
        // Read before the answer is given, since the click finishes the dialog.
        offered = documentsOffered(dialog);
        return answer(dialog);
    };
    CTaviApp app(std::move(owned));
    QVERIFY(app.InitInstance({}));
    // Has to hold before offered[1] is used.
    QCOMPARE(offered.size(), 2);
    QVERIFY2(offered[1].contains(QStringLiteral("altra versione")), qPrintable(offered[1]));
    const std::vector<CChildFrame*> children = app.mainFrame()->childFrames();
    QCOMPARE(textsOf(children), (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    // The first text gets the window on the file. The second cannot share that path, so it comes
    // back without one, and saving it cannot overwrite the file unasked.
    QCOMPARE(children[0]->GetDocument().filePath(), path);
    QVERIFY(children[1]->GetDocument().filePath().isEmpty());  // saving it asks where
    QVERIFY(children[1]->GetDocument().title().contains(QStringLiteral("altra versione recuperata")));
    // Both texts are in this session's file before the old ones go.
    const QStringList files = recoveryFiles();
    QCOMPARE(files.size(), 1);
    QCOMPARE(recovery_file::read(inFolder(files.front())).documents.size(), size_t(2));
    QCOMPARE(readFile(path), QByteArray("on disk\n"));
}

// Untitled documents come back under their own titles, each with its own text: not numbered
// anew, which gave "Tavi2"'s text the title "Tavi1" and the reduction the title "Tavi2".
void RecoveryTest::untitledDocumentsComeBackUnderTheirOwnTitles() {
    // An empty path stands for a document that was never saved, so its title is the one name it
    // can be recognised by.
    leaveSession(QStringLiteral("session-old"), {{QStringLiteral("Tavi2"), QString(), QStringLiteral("second")},
                                                 {QStringLiteral("Tavi2 ridotto"), QString(), QStringLiteral("reduced")}});
    auto owned = std::make_unique<TestPresenter>();
    owned->onDialog = press({kRecover});
    CTaviApp app(std::move(owned));
    QVERIFY(app.InitInstance({}));
    const std::vector<CChildFrame*> children = app.mainFrame()->childFrames();
    QCOMPARE(textsOf(children), (QStringList{QStringLiteral("second"), QStringLiteral("reduced")}));
    QStringList titles;
    for (const CChildFrame* child : children) {
        titles.append(child->GetDocument().title());
        QVERIFY(child->GetDocument().filePath().isEmpty());
        QVERIFY(child->GetDocument().isModified());
    }
    QCOMPARE(titles, (QStringList{QStringLiteral("Tavi2"), QStringLiteral("Tavi2 ridotto")}));
    // New documents skip the number a recovered one holds: two windows never share a title.
    QCOMPARE(app.mainFrame()->OnFileNew()->GetDocument().title(), QStringLiteral("Tavi1"));
    QCOMPARE(app.mainFrame()->OnFileNew()->GetDocument().title(), QStringLiteral("Tavi3"));
}

void RecoveryTest::aRunningWorkbenchIsNotOffered() {
    TestPresenter presenter;
    CMainFrame running(presenter);
    // Uses the folder that the application below searches, and stays alive to the end of the test,
    // so its session counts as running. Both workbenches are in one process, so the lock must also
    // hold between two owners there, which fcntl record locks would not do.
    RecoveryStore store(running, presenter, folder());
    typeAtEnd(*running.OnFileNew(), QStringLiteral("w::[4]\n"));
    // Writes at once, so the file is there before the second workbench looks.
    store.writeNow();
    QVERIFY(QFile::exists(store.filePath()));

    auto owned = std::make_unique<TestPresenter>();
    TestPresenter& second = *owned;
    CTaviApp app(std::move(owned));
    QVERIFY(app.InitInstance({}));
    QVERIFY(second.dialogs.isEmpty());
    QVERIFY(QFile::exists(store.filePath()));  // neither offered nor removed
}

void RecoveryTest::aRunningWorkbenchKeepsItsFileWhenTheFolderIsEmptied() {
    TestPresenter presenter;
    CMainFrame running(presenter);
    RecoveryStore store(running, presenter, folder());
    store.setDelay(kShortDelay);
    CChildFrame* child = running.OnFileNew();
    typeAtEnd(*child, QStringLiteral("w::[4]\n"));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(store.filePath()), 10000);
    QVERIFY(QDir(folder()).removeRecursively());  // the lock goes with it
    // A new edit makes the store build up the folder again. The lock must come back with the file:
    // without it the second workbench would take the file for a leftover and offer it.
    typeAtEnd(*child, QStringLiteral("v::[5]\n"));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(store.filePath()), 10000);

    auto owned = std::make_unique<TestPresenter>();
    TestPresenter& second = *owned;
    CTaviApp app(std::move(owned));
    QVERIFY(app.InitInstance({}));
    QVERIFY(second.dialogs.isEmpty());
    QVERIFY(QFile::exists(store.filePath()));
}

void RecoveryTest::filesThatCannotBeReadWholeAreKeptAndTold_data() {
    // How the file is planted, and the name it is kept under afterwards.
    QTest::addColumn<std::function<void(const QString&)>>("plant");
    QTest::addColumn<QString>("keptAs");
    QTest::addColumn<QString>("reason");
    const QString here = QStringLiteral("session-old.tavirecovery");
    // Files whose contents turn out to be damaged are renamed to this. The other rows keep their
    // name, with the suffix by which recovery files are found.
    const QString aside = QStringLiteral("session-old.danneggiato");
    QTest::newRow("not a recovery file") << std::function<void(const QString&)>([](const QString& path) {
        writeFile(path, QByteArray("some other file"));
    }) << aside << QStringLiteral("danneggiato");
    QTest::newRow("a garbled header") << std::function<void(const QString&)>([](const QString& path) {
        writeFile(path, QByteArray("TAVR but not really"));
    }) << aside << QStringLiteral("danneggiato");
    QTest::newRow("newer version") << std::function<void(const QString&)>([](const QString& path) {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << quint32(0x54415652) << quint32(2) << quint32(0);
        writeFile(path, bytes);
    }) << here << QStringLiteral("versione più recente");
    QTest::newRow("FIFO") << std::function<void(const QString&)>([](const QString& path) {
        // A check that fails in one of these lambdas returns from the lambda alone; the test asks
        // for the failure after planting.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    }) << here << QStringLiteral("non è un file regolare");
    QTest::newRow("link to a FIFO") << std::function<void(const QString&)>([](const QString& path) {
        // The name is one that the test's releasers watch, so a reader that follows the link does
        // not block for good.
        const QString fifo = QFileInfo(path).path() + QStringLiteral("/fifo");
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QVERIFY(QFile::link(fifo, path));
    }) << here << QStringLiteral("collegamento simbolico");
    QTest::newRow("link to /dev/zero") << std::function<void(const QString&)>([](const QString& path) {
        // Reading /dev/zero has no end, so following this link would go on until memory ran out.
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    }) << here << QStringLiteral("collegamento simbolico");
    QTest::newRow("larger than any recovery file") << std::function<void(const QString&)>([](const QString& path) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(recovery_file::kMaxBytes + 1));  // sparse: nothing is written
    }) << here << QStringLiteral("troppo grande");
    QTest::newRow("its lock is a FIFO") << std::function<void(const QString&)>([](const QString& path) {
        // The recovery file itself is whole. Its lock is what cannot be used, so nobody can tell
        // whether a session still holds the file, and it is told about instead of offered.
        QVERIFY(recovery_file::write(path, {{QStringLiteral("Tavi1"), QString(), QStringLiteral("x")}}, nullptr));
        // Dropping the 13 characters of the suffix turns session-old.tavirecovery into
        // session-old.lock.
        const QString lock = path.chopped(int(std::strlen(".tavirecovery"))) + QStringLiteral(".lock");
        QCOMPARE(::mkfifo(QFile::encodeName(lock).constData(), 0600), 0);
    }) << here << QStringLiteral("blocco");
}

void RecoveryTest::filesThatCannotBeReadWholeAreKeptAndTold() {
    QFETCH(std::function<void(const QString&)>, plant);
    QFETCH(QString, keptAs);
    QFETCH(QString, reason);
    QVERIFY(recovery_file::makePrivateFolder(folder(), nullptr));
    const QString path = inFolder(QStringLiteral("session-old.tavirecovery"));
    plant(path);
    // Stops the test here if planting failed, since the checks below would then be about something
    // else.
    if (QTest::currentTestFailed()) return;
    // The three places where a row may have put a FIFO: the target of the link, the lock and the
    // file itself. Declared before the application, the releasers outlive it and also cover what
    // it does while ending.
    const FifoReleaser fifo(inFolder(QStringLiteral("fifo")));
    const FifoReleaser lock(inFolder(QStringLiteral("session-old.lock")));
    const FifoReleaser itself(path);

    auto owned = std::make_unique<TestPresenter>();
    TestPresenter& presenter = *owned;
    CTaviApp app(std::move(owned));
    QVERIFY(app.InitInstance({}));
    QVERIFY(presenter.dialogs.isEmpty());  // nothing to offer
    QCOMPARE(presenter.messages.size(), 1);
    QVERIFY2(presenter.messages[0].contains(QDir::toNativeSeparators(inFolder(keptAs))), qPrintable(presenter.messages[0]));
    QVERIFY2(presenter.messages[0].contains(reason), qPrintable(presenter.messages[0]));
    QFileInfo kept(inFolder(keptAs));
    // exists() follows links, so the second test also accepts a link whose target is gone.
    QVERIFY(kept.exists() || kept.isSymLink());
}

void RecoveryTest::theIntactDocumentsOfADamagedFileAreOffered() {
    leaveSession(QStringLiteral("session-old"), {{QStringLiteral("Tavi1"), QString(), QStringLiteral("whole")},
                                                 {QStringLiteral("Tavi2"), QString(), QStringLiteral("cut short here")}});
    const QString path = inFolder(QStringLiteral("session-old.tavirecovery"));
    const QByteArray whole = readFile(path);
    // Six bytes off the end reach only into the second document, whose last text is longer than
    // that, so the first stays readable.
    writeFile(path, whole.chopped(6));

    auto owned = std::make_unique<TestPresenter>();
    TestPresenter& presenter = *owned;
    QStringList problems;
    presenter.onDialog = [&problems, answer = press({kRecover})](QDialog& dialog) {
        if (auto* list = dialog.findChild<QListWidget*>(QStringLiteral("problems"))) {
            for (int row = 0; row < list->count(); ++row) problems.append(list->item(row)->text());
        }
        return answer(dialog);
    };
    CTaviApp app(std::move(owned));
    QVERIFY(app.InitInstance({}));
    QCOMPARE(textsOf(app.mainFrame()->childFrames()), QStringList{QStringLiteral("whole")});
    QCOMPARE(problems.size(), 1);
    // The dialog gives the name the file had when it was read; after the start the same bytes are
    // found under the name for damaged files.
    QVERIFY2(problems[0].contains(QDir::toNativeSeparators(path)), qPrintable(problems[0]));
    // Kept aside, byte for byte, and no longer offered.
    QCOMPARE(readFile(inFolder(QStringLiteral("session-old.danneggiato"))), whole.chopped(6));
    QVERIFY(!QFile::exists(path));
}

void RecoveryTest::aFailedWriteIsToldOnce_data() {
    QTest::addColumn<bool>("sizeLimit");
    QTest::addColumn<QString>("reason");
    QTest::newRow("the folder cannot be made") << false << QStringLiteral("un file occupa il posto di una cartella");
    QTest::newRow("the file size limit") << true << QStringLiteral("il file supera il limite di dimensione");
}

void RecoveryTest::aFailedWriteIsToldOnce() {
    QFETCH(bool, sizeLimit);
    QFETCH(QString, reason);
    CTaviApp app(std::make_unique<TestPresenter>());
    QVERIFY(app.InitInstance({}));
    RecoveryStore& store = *app.recoveryStore();
    store.setDelay(kShortDelay);
    auto* warning = app.mainFrame()->findChild<QLabel*>(QStringLiteral("recoveryWarning"));
    QVERIFY(warning);
    QVERIFY(!warning->isVisible());
    // A closed box may still be a child of the main window, so only visible ones count as shown.
    const auto shownMessages = [&] {
        QStringList texts;
        for (QMessageBox* box : app.mainFrame()->findChildren<QMessageBox*>(QStringLiteral("recoveryWarningMessage"))) {
            if (box->isVisible()) texts.append(box->text());
        }
        return texts;
    };

    // An optional, so that the limit can be lifted in the middle of the test and is still restored
    // if a check returns early.
    std::optional<FileSizeLimit> limit;
    if (sizeLimit) {
        limit.emplace(4096);
    } else {
        QDir(folder()).removeRecursively();
        // With a plain file at this path, the folder cannot be created and every write fails
        // before a recovery file is opened.
        writeFile(folder(), QByteArray("in the way"));
    }
    CChildFrame* child = app.mainFrame()->activeChild();
    // Stored at two bytes a character, the text takes 6000 bytes and passes the limit of 4096. At
    // one byte a character it would fit and the write would succeed.
    typeAtEnd(*child, QString(3000, QLatin1Char('x')));
    QTRY_COMPARE_WITH_TIMEOUT(shownMessages().size(), 1, 10000);
    const QString message = shownMessages().front();
    QVERIFY2(message.contains(reason), qPrintable(message));
    // The typing goes on into the editor: the message does not take the keyboard.
    QVERIFY(app.mainFrame()->findChild<QMessageBox*>(QStringLiteral("recoveryWarningMessage"))
                ->testAttribute(Qt::WA_ShowWithoutActivating));
    // Closed so that a box visible later can only be a new one.
    for (QMessageBox* box : app.mainFrame()->findChildren<QMessageBox*>(QStringLiteral("recoveryWarningMessage"))) {
        box->close();
    }
    typeAtEnd(*child, QStringLiteral("y"));
    QVERIFY(store.writeDue());
    // writeDue() turns false once the write has been tried, even when it failed, so this waits for
    // the second failure.
    QTRY_VERIFY(!store.writeDue());  // written again, and failed again
    limit.reset();
    QVERIFY(shownMessages().isEmpty());  // not again at each keystroke
    // The label stays for as long as writing fails, although the message box is not repeated.
    QVERIFY(warning->isVisible());
    QVERIFY2(warning->text().contains(reason), qPrintable(warning->text()));

    // Once the file can be written again, the warning goes.
    QFile::remove(folder());
    // A write follows a change, so another edit is needed to try again. In the run with the size
    // limit the folder is a real one, which QFile::remove leaves alone; there the lifted limit is
    // what lets the write succeed.
    typeAtEnd(*child, QStringLiteral("z"));
    QTRY_VERIFY_WITH_TIMEOUT(!warning->isVisible(), 10000);
    QCOMPARE(recoveryFiles().size(), 1);
}

void RecoveryTest::recoveryFilesAreTheUsersAlone() {
    // Under this mask new folders would get 0755 and new files 0644, so the private modes checked
    // below cannot come from a strict mask in the tester's environment.
    const mode_t savedMask = ::umask(022);
    QTemporaryDir temporary;
    const QString existing = temporary.filePath(QStringLiteral("old"));
    QVERIFY(QDir().mkpath(existing));
    // Mode 0755: a folder that exists already and is open to others must be narrowed, not just
    // used.
    QVERIFY(QFile::setPermissions(existing, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                                QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    // Two levels are missing, so that the parent made on the way is checked as well, after the
    // loop.
    const QString fresh = temporary.filePath(QStringLiteral("a/b"));
    for (const QString& recoveryFolder : {existing, fresh}) {
        TestPresenter presenter;
        CMainFrame frame(presenter);
        RecoveryStore store(frame, presenter, recoveryFolder);
        typeAtEnd(*frame.OnFileNew(), QStringLiteral("secret\n"));
        store.writeNow();
        QCOMPARE(modeOf(recoveryFolder), mode_t(0700));
        QCOMPARE(modeOf(store.filePath()), mode_t(0600));
    }
    QCOMPARE(modeOf(temporary.filePath(QStringLiteral("a"))), mode_t(0700));
    ::umask(savedMask);
}

void RecoveryTest::aLinkPlantedAtTheFileIsReplacedNotFollowed() {
    QTemporaryDir temporary;
    const QString victim = temporary.filePath(QStringLiteral("victim"));
    writeFile(victim, QByteArray("precious"));
    TestPresenter presenter;
    CMainFrame frame(presenter);
    RecoveryStore store(frame, presenter, folder());
    typeAtEnd(*frame.OnFileNew(), QStringLiteral("edited\n"));
    store.writeNow();
    // The first write settled the file's name; now the link takes its place under that name.
    QVERIFY(QFile::remove(store.filePath()));
    QVERIFY(QFile::link(victim, store.filePath()));
    // Writes again although nothing was typed since. Opening the path for writing would go through
    // the link and overwrite its target, so the new file has to replace the directory entry
    // itself.
    store.writeNow();
    QCOMPARE(readFile(victim), QByteArray("precious"));
    QVERIFY(!QFileInfo(store.filePath()).isSymLink());
    QCOMPARE(recovery_file::read(store.filePath()).documents.size(), size_t(1));
}

void RecoveryTest::manyDocumentsFitTheScreen() {
    std::vector<Document> documents;
    for (int k = 1; k <= 300; ++k) {
        documents.push_back({QStringLiteral("Tavi%1").arg(k), QString(), QStringLiteral("x::[%1]").arg(k)});
    }
    leaveSession(QStringLiteral("session-old"), documents);
    auto owned = std::make_unique<TestPresenter>();
    TestPresenter& presenter = *owned;
    QSize shown;
    QStringList offered;
    presenter.onDialog = [&](QDialog& dialog) {
        // The size the dialog asks for, raised to the least it can take, so the check does not
        // depend on how it was laid out on the screen.
        shown = dialog.sizeHint().expandedTo(dialog.minimumSizeHint());
        offered = documentsOffered(dialog);
        return int(QDialog::Rejected);
    };
    CTaviApp app(std::move(owned));
    QVERIFY(app.InitInstance({}));
    // All 300 rows are in the list, so the dialog does not fit by leaving documents out.
    QCOMPARE(offered.size(), 300);
    const QSize screen = QGuiApplication::primaryScreen()->availableSize();
    QVERIFY2(shown.height() <= screen.height() && shown.width() <= screen.width(),
             qPrintable(QStringLiteral("%1x%2").arg(shown.width()).arg(shown.height())));
}

void RecoveryTest::aProfileThatIsAFifoDoesNotHangTheStart() {
    // The profile's folder may not exist yet, and mkfifo fails where anything already stands at
    // the path, so the folder is made and the file removed first.
    QVERIFY(QDir().mkpath(QFileInfo(m_profile.profileFile()).path()));
    QFile::remove(m_profile.profileFile());
    QCOMPARE(::mkfifo(QFile::encodeName(m_profile.profileFile()).constData(), 0600), 0);
    {
        // Lives around the whole application, so that a blocking read of the profile at the start
        // or at the end is let go and the test fails on its checks instead of hanging.
        const FifoReleaser releaser(m_profile.profileFile());
        auto owned = std::make_unique<TestPresenter>();
        TestPresenter& presenter = *owned;
        CTaviApp app(std::move(owned));
        QVERIFY(app.InitInstance({}));
        QCOMPARE(presenter.messages.size(), 1);
        QVERIFY2(presenter.messages[0].contains(QDir::toNativeSeparators(m_profile.profileFile())),
                 qPrintable(presenter.messages[0]));
    }
    // Checked after the workbench has ended: neither its start nor its end may have removed what
    // stands at the profile's path.
    QVERIFY(QFileInfo(m_profile.profileFile()).exists());
    QFile::remove(m_profile.profileFile());
}

QTEST_MAIN(RecoveryTest)
#include "tst_recovery.moc"

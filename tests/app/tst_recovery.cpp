// The recovery file: modified documents written a moment after each change and at once on
// SIGTERM, offered back at the next start, removed by a clean end; saved files never touched,
// a running workbench's documents never offered, a damaged file never trusted.

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextCursor>
#include <QtTest>
#include <csignal>

#include "app/child_frame.h"
#include "app/main_frame.h"
#include "app/recovery_store.h"
#include "app/tavi_app.h"
#include "app/tavi_doc.h"
#include "app/tavi_view.h"
#include "tests/app/test_support.h"

namespace {

using Document = RecoveryStore::Document;

void typeAtEnd(CChildFrame& child, const QString& text) {
    QTextCursor cursor = child.view()->textCursor();
    cursor.movePosition(QTextCursor::End);
    child.view()->setTextCursor(cursor);
    child.view()->insertPlainText(text);
}

// The editor's form of typed text: line breaks are paragraph separators.
QString edited(QString text) { return text.replace(QLatin1Char('\n'), QChar::ParagraphSeparator); }

QStringList recoveryFiles(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("*.tavirecovery")}, QDir::Files);
}

// Answers the offer by pressing the button with that text.
std::function<int(QDialog&)> press(const QString& text) {
    return [text](QDialog& dialog) {
        for (QAbstractButton* button : static_cast<QMessageBox&>(dialog).buttons()) {
            if (button->text() == text) button->click();
        }
        return dialog.result();
    };
}

// Starts a workbench as the program does, and ends it by SIGTERM after typing into its document.
void endBySignalAfterTyping(const QString& typed, const QStringList& arguments = {}) {
    auto owned = std::make_unique<TestPresenter>();
    CTaviApp app(std::move(owned));
    QVERIFY(app.InitInstance(arguments));
    typeAtEnd(*app.mainFrame()->activeChild(), typed);
    QSignalSpy ended(app.mainFrame(), &CMainFrame::sessionEnded);
    std::raise(SIGTERM);
    QTRY_COMPARE(ended.size(), 1);
    // Written before the windows closed, without waiting for the delay.
    const QStringList files = recoveryFiles(RecoveryStore::defaultFolder());
    QCOMPARE(files.size(), 1);
    QVERIFY(app.mainFrame()->childFrames().empty() || !app.mainFrame()->isVisible());
}

}  // namespace

class RecoveryTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void fileFormatKeepsEveryCharacter();
    void editsAreWrittenAfterTheDelayAndSavedDocumentsLeaveIt();
    void aSignalKeepsTheEditsForTheNextStart();
    void declinedRecoveryOpensAnEmptyDocument();
    void aCleanEndRemovesTheFile();
    void savedFilesAreNeverTouched();
    void aRunningWorkbenchIsNotOffered();
    void aDamagedFileIsNotOffered();

private:
    ProfileFolder m_profile;
};

void RecoveryTest::cleanup() {
    settle();
    QDir(RecoveryStore::defaultFolder()).removeRecursively();
}

void RecoveryTest::fileFormatKeepsEveryCharacter() {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("f.tavirecovery"));
    QString everything;
    for (int code = 1; code < 0x3000; code += 7) everything += QChar(code);
    const std::vector<Document> documents{{QStringLiteral("Tavi1"), QString(), everything},
                                          {QStringLiteral("p.tavi"), QStringLiteral("/x/p.tavi"), QString()}};
    QVERIFY(RecoveryStore::writeDocuments(path, documents));
    QCOMPARE(RecoveryStore::readDocuments(path), std::optional(documents));
    QVERIFY(!RecoveryStore::readDocuments(folder.filePath(QStringLiteral("missing"))));
}

void RecoveryTest::editsAreWrittenAfterTheDelayAndSavedDocumentsLeaveIt() {
    QTemporaryDir folder;
    TestPresenter presenter;
    CMainFrame frame(presenter);
    RecoveryStore store(frame, folder.path());
    CChildFrame* child = frame.OnFileNew();
    typeAtEnd(*child, QStringLiteral("Variables:\nx::[1..3]\n"));
    QVERIFY(!QFile::exists(store.filePath()));  // one write for a run of edits, a moment later
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(store.filePath()), 10000);
    QCOMPARE(RecoveryStore::readDocuments(store.filePath()),
             std::optional(std::vector<Document>{
                 {QStringLiteral("Tavi1"), QString(), edited(QStringLiteral("Variables:\nx::[1..3]\n"))}}));

    // Saved, nothing is left to recover.
    presenter.saveName = folder.filePath(QStringLiteral("saved.tavi"));
    QVERIFY(child->saveAs());
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(store.filePath()), 10000);
}

void RecoveryTest::aSignalKeepsTheEditsForTheNextStart() {
    endBySignalAfterTyping(QStringLiteral("x::[1]\n"));

    auto owned = std::make_unique<TestPresenter>();
    TestPresenter& presenter = *owned;
    presenter.onDialog = press(QStringLiteral("Recupera documenti non salvati"));
    CTaviApp app(std::move(owned));
    QVERIFY(app.InitInstance({}));
    QCOMPARE(presenter.dialogs, QStringList{QStringLiteral("recovery")});
    const std::vector<CChildFrame*> children = app.mainFrame()->childFrames();
    QCOMPARE(children.size(), size_t(1));  // the recovered document, and no empty one besides
    QCOMPARE(children.front()->GetDocument().text(), edited(QStringLiteral("x::[1]\n")));
    QVERIFY(children.front()->GetDocument().isModified());
    // The old session's file is gone; the text is safe in this session's own.
    const QStringList files = recoveryFiles(RecoveryStore::defaultFolder());
    QCOMPARE(files.size(), 1);
    QCOMPARE(RecoveryStore::readDocuments(RecoveryStore::defaultFolder() + QStringLiteral("/") + files.front())->size(),
             size_t(1));
}

void RecoveryTest::declinedRecoveryOpensAnEmptyDocument() {
    endBySignalAfterTyping(QStringLiteral("y::[2]\n"));

    auto owned = std::make_unique<TestPresenter>();
    TestPresenter& presenter = *owned;
    presenter.onDialog = press(QStringLiteral("Scarta"));
    CTaviApp app(std::move(owned));
    QVERIFY(app.InitInstance({}));
    QCOMPARE(presenter.dialogs, QStringList{QStringLiteral("recovery")});
    QCOMPARE(app.mainFrame()->childFrames().size(), size_t(1));
    QCOMPARE(app.mainFrame()->activeChild()->GetDocument().text(), QString());
    QVERIFY(recoveryFiles(RecoveryStore::defaultFolder()).isEmpty());
}

void RecoveryTest::aCleanEndRemovesTheFile() {
    {
        auto owned = std::make_unique<TestPresenter>();
        TestPresenter& presenter = *owned;
        CTaviApp app(std::move(owned));
        QVERIFY(app.InitInstance({}));
        typeAtEnd(*app.mainFrame()->activeChild(), QStringLiteral("z::[3]\n"));
        QTRY_VERIFY_WITH_TIMEOUT(recoveryFiles(RecoveryStore::defaultFolder()).size() == 1, 10000);
        presenter.saveAnswers = {QMessageBox::No};  // the user gives the edits up
        QVERIFY(app.mainFrame()->close());
    }
    QVERIFY(recoveryFiles(RecoveryStore::defaultFolder()).isEmpty());
    auto owned = std::make_unique<TestPresenter>();
    TestPresenter& presenter = *owned;
    CTaviApp app(std::move(owned));
    QVERIFY(app.InitInstance({}));
    QVERIFY(presenter.dialogs.isEmpty());  // nothing offered
}

void RecoveryTest::savedFilesAreNeverTouched() {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("p.tavi"));
    const QByteArray bytes("Variables:\nx::[1..2]\nConstraints:\nx>1\n");
    writeFile(path, bytes);
    endBySignalAfterTyping(QStringLiteral("; an edit never saved\n"), {path});
    QCOMPARE(readFile(path), bytes);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("p.tavi")});

    auto owned = std::make_unique<TestPresenter>();
    TestPresenter& presenter = *owned;
    presenter.onDialog = press(QStringLiteral("Recupera documenti non salvati"));
    CTaviApp app(std::move(owned));
    QVERIFY(app.InitInstance({}));
    // Back in a window on the same file, modified, and still not written.
    CChildFrame* child = app.mainFrame()->activeChild();
    QCOMPARE(child->GetDocument().filePath(), QFileInfo(path).absoluteFilePath());
    QCOMPARE(child->GetDocument().text(), edited(QString::fromLatin1(bytes) + QStringLiteral("; an edit never saved\n")));
    QVERIFY(child->GetDocument().isModified());
    QCOMPARE(readFile(path), bytes);
}

void RecoveryTest::aRunningWorkbenchIsNotOffered() {
    TestPresenter presenter;
    CMainFrame running(presenter);
    RecoveryStore store(running, RecoveryStore::defaultFolder());
    typeAtEnd(*running.OnFileNew(), QStringLiteral("w::[4]\n"));
    store.writeNow();
    QVERIFY(QFile::exists(store.filePath()));

    auto owned = std::make_unique<TestPresenter>();
    TestPresenter& second = *owned;
    CTaviApp app(std::move(owned));
    QVERIFY(app.InitInstance({}));
    QVERIFY(second.dialogs.isEmpty());
    QVERIFY(QFile::exists(store.filePath()));  // neither offered nor removed
}

void RecoveryTest::aDamagedFileIsNotOffered() {
    QDir().mkpath(RecoveryStore::defaultFolder());
    const QString damaged = RecoveryStore::defaultFolder() + QStringLiteral("/session-old.tavirecovery");
    writeFile(damaged, QByteArray("TAVR but not really"));
    auto owned = std::make_unique<TestPresenter>();
    TestPresenter& presenter = *owned;
    CTaviApp app(std::move(owned));
    QVERIFY(app.InitInstance({}));
    QVERIFY(presenter.dialogs.isEmpty());
    QVERIFY(!QFile::exists(damaged));
}

QTEST_MAIN(RecoveryTest)
#include "tst_recovery.moc"

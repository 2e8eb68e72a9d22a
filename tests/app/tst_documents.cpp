// Documents and their windows: byte-exact open and save, the file's own line ends after edits,
// titles, a second window on one document, the save question, the recent-file list and its
// profile, and what a failing disk or an unreadable file leaves behind.

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QSettings>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextCursor>
#include <QAbstractButton>
#include <QMessageBox>
#include <QtTest>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "app/documents/child_frame.h"
#include "app/documents/file_reading.h"
#include "app/documents/file_saving.h"
#include "app/shell/main_frame.h"
#include "app/editor/problem_highlighter.h"
#include "app/documents/recent_file_list.h"
#include "app/documents/tavi_doc.h"
#include "app/documents/tavi_view.h"
#include "commands/problem_reading.h"
#include "tests/app/test_support.h"

namespace {

QByteArray everyNonZeroByte() {
    QByteArray bytes;
    for (int value = 1; value < 256; ++value) bytes.append(char(value));
    return bytes;
}

void typeAtEnd(CChildFrame& child, const QString& text) {
    QTextCursor cursor = child.view()->textCursor();
    cursor.movePosition(QTextCursor::End);
    child.view()->setTextCursor(cursor);
    child.view()->insertPlainText(text);
}

// Lowers the largest file this process may write, so a write beyond it fails as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);  // fail the write instead of ending the process
        rlimit lowered = m_saved;
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_previousHandler);
    }

private:
    rlimit m_saved{};
    void (*m_previousHandler)(int) = nullptr;
};

bool runningAsRoot() { return geteuid() == 0; }

// Sets a file's modification time back, so that only its bytes can tell it changed.
void setModificationTime(const QString& path, const QDateTime& when) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(when, QFileDevice::FileModificationTime));
}

// The file's identity on disk: a rewrite through a temporary file gives it a new one.
ino_t inodeOf(const QString& path) {
    struct stat entry {};
    return ::lstat(QFile::encodeName(path).constData(), &entry) == 0 ? entry.st_ino : 0;
}

// A disk that refuses every byte with the given error, as the system would report it. With
// ENOSPC it is the system's own full device that refuses them.
class RefusingSaver : public FileSaver {
public:
    explicit RefusingSaver(int error) : m_error(error) {}

protected:
    bool writeAll(int fd, const QByteArray& bytes) override {
        if (m_error != ENOSPC) {
            errno = m_error;
            return false;
        }
        const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
        if (full < 0) return FileSaver::writeAll(fd, bytes);  // no such device: the test says so
        const bool written = FileSaver::writeAll(full, bytes);
        const int error = errno;
        ::close(full);
        errno = error;
        return written;
    }

private:
    int m_error;
};

// Opens the FIFO's other end for a moment whenever a reader waits on it, so that a reader that
// blocked in open is let go instead of hanging the test; ends when told or after a few seconds.
class FifoReleaser {
public:
    explicit FifoReleaser(const QString& path)
        : m_thread([this, name = QFile::encodeName(path)] {
              const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
              while (!m_done && std::chrono::steady_clock::now() < deadline) {
                  const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                  if (fd >= 0) ::close(fd);
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
              }
          }) {}
    ~FifoReleaser() {
        m_done = true;
        m_thread.join();
    }

private:
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

}  // namespace

class DocumentsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void unchangedFilesAreWrittenBackByteForByte_data();
    void unchangedFilesAreWrittenBackByteForByte();
    void editedFilesKeepTheirLineEnds_data();
    void editedFilesKeepTheirLineEnds();
    void encodingIsKeptAndNoCharacterIsLost_data();
    void encodingIsKeptAndNoCharacterIsLost();
    void becomingUtf8IsAskedBeforeSaving();
    void loneCarriageReturnIsReadAsTheSolverReadsIt();
    void everyCharacterOfAUtf8FileSurvivesAnEdit();
    void titlesOfNewAndOpenedDocuments();
    void secondWindowStaysInStep();
    void modifiedDocumentsAreMarked();
    void closingAsksOnceForAModifiedDocument();
    void exitAsksOnceForTheModifiedDocuments();
    void recentFilesKeepFourNewestFirst();
    void recentFilesPersistAndReopen();
    void damagedOrForeignProfileFallsBackToAnEmptyList_data();
    void damagedOrForeignProfileFallsBackToAnEmptyList();
    void failedSaveLeavesTheOldFile_data();
    void failedSaveLeavesTheOldFile();
    void fullDiskLeavesTheOldFile();
    void unreadableFileChangesNothing_data();
    void unreadableFileChangesNothing();
    void onlyRegularFilesOfABoundedSizeAreRead_data();
    void onlyRegularFilesOfABoundedSizeAreRead();
    void changesOnDiskAreNotOverwrittenUnasked_data();
    void changesOnDiskAreNotOverwrittenUnasked();
    void anUnchangedDocumentAndFileWriteNothing();
    void aFileReplacedByALinkIsSavedOverTheLink();
    void aFileOpenedThroughALinkIsSavedIntoItsFile();
    void fullDiskAndQuotaAreSaidSo_data();
    void fullDiskAndQuotaAreSaidSo();
    void longRecentEntriesAreShortenedInTheMenu();
    void printingWritesThePages();

private:
    ProfileFolder m_profile;
    std::unique_ptr<QTemporaryDir> m_files;
    QString file(const QString& name) const { return m_files->filePath(name); }
};

void DocumentsTest::init() {
    m_files = std::make_unique<QTemporaryDir>();
    QFile::remove(m_profile.profileFile());
}

void DocumentsTest::unchangedFilesAreWrittenBackByteForByte_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("CRLF") << QByteArray("Variables:\r\nx::[1..3]\r\n");
    QTest::newRow("LF") << QByteArray("Variables:\nx::[1..3]\n");
    QTest::newRow("CR only") << QByteArray("Variables:\rx::[1..3]\r");
    QTest::newRow("mixed") << QByteArray("a\r\nb\nc\rd\n\r\n\r");
    QTest::newRow("no final line end") << QByteArray("Variables:\r\nx::[1]");
    QTest::newRow("bytes 1-255") << everyNonZeroByte();
    QTest::newRow("zero bytes") << QByteArray("x\0y\r\n\0", 6);
    QTest::newRow("trailing blanks and tabs") << QByteArray("x \t\r\n\t\r\n  ");
    QTest::newRow("UTF-8") << QByteArray("; perch\xC3\xA9 caff\xC3\xA8 \xE2\x82\xAC \xF0\x9F\x98\x80\r\n");
    QTest::newRow("UTF-8 with a byte-order mark") << QByteArray("\xEF\xBB\xBFVariables:\n");
    QTest::newRow("UTF-8 line separator") << QByteArray("a\xE2\x80\xA8" "b\xE2\x80\xA9" "c\n");
}

void DocumentsTest::unchangedFilesAreWrittenBackByteForByte() {
    QFETCH(QByteArray, bytes);
    TestPresenter presenter;
    CMainFrame frame(presenter);
    writeFile(file("problem"), bytes);
    CChildFrame* child = frame.openDocument(file("problem"));
    QVERIFY(child);
    // The editor shows each byte as its Latin-1 character.
    if (bytes.contains('\xE9')) QVERIFY(child->view()->rawText().contains(QChar(0xE9)));
    QVERIFY(!child->GetDocument().isModified());

    QVERIFY(child->save());
    QCOMPARE(readFile(file("problem")), bytes);
    presenter.saveName = file("copy");
    QVERIFY(child->saveAs());
    QCOMPARE(readFile(file("copy")), bytes);
    QVERIFY(presenter.messages.isEmpty());
}

void DocumentsTest::editedFilesKeepTheirLineEnds_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("saved");
    QTest::newRow("LF") << QByteArray("a\nb\n") << "c\nd" << QByteArray("a\nb\nc\nd");
    // A carriage return alone ends no line in the problem language: the file had no line end yet.
    QTest::newRow("CR alone") << QByteArray("a\rb") << "\nc" << QByteArray("a\rb\r\nc");
    QTest::newRow("CR alone, LF lines") << QByteArray("a\rb\n") << "c\n" << QByteArray("a\rb\nc\n");
    QTest::newRow("CRLF") << QByteArray("a\r\nb") << "\n" << QByteArray("a\r\nb\r\n");
    QTest::newRow("mixed, LF most") << QByteArray("a\r\nb\nc\n") << "\nd" << QByteArray("a\nb\nc\n\nd");
    QTest::newRow("mixed, tie keeps CRLF") << QByteArray("a\r\nb\n") << "c" << QByteArray("a\r\nb\r\nc");
    QTest::newRow("high bytes survive an edit") << QByteArray("\xE0\xFF\xA0\x80\n") << QString(QChar(0xE8))
                                               << QByteArray("\xE0\xFF\xA0\x80\n\xE8");
    QTest::newRow("zero bytes survive an edit") << QByteArray("x\0y", 3) << "z" << QByteArray("x\0yz", 4);
}

void DocumentsTest::editedFilesKeepTheirLineEnds() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, typed);
    QFETCH(QByteArray, saved);
    TestPresenter presenter;
    CMainFrame frame(presenter);
    writeFile(file("problem"), bytes);
    CChildFrame* child = frame.openDocument(file("problem"));
    QVERIFY(child);
    typeAtEnd(*child, typed);
    QVERIFY(child->GetDocument().isModified());
    QVERIFY(child->save());
    QCOMPARE(readFile(file("problem")), saved);
    QVERIFY(!child->GetDocument().isModified());
}

void DocumentsTest::encodingIsKeptAndNoCharacterIsLost_data() {
    QTest::addColumn<QByteArray>("bytes");   // the file as it was; empty for a new document
    QTest::addColumn<QString>("shown");      // what the editor shows of it
    QTest::addColumn<QString>("typed");      // added at the end
    QTest::addColumn<QByteArray>("saved");   // the file after saving
    QTest::addColumn<bool>("asked");         // the user is asked first whether the file may become UTF-8
    QTest::newRow("UTF-8 stays UTF-8") << QByteArray("; perch\xC3\xA9\n") << QStringLiteral("; perché\u2029")
                                       << QStringLiteral("caffè €") << QByteArray("; perch\xC3\xA9\ncaff\xC3\xA8 \xE2\x82\xAC") << false;
    QTest::newRow("ASCII takes UTF-8") << QByteArray("x") << QStringLiteral("x") << QStringLiteral("\u20AC")
                                       << QByteArray("x\xE2\x82\xAC") << false;
    QTest::newRow("new document") << QByteArray() << QString() << QStringLiteral("; prova \u20AC \u00E8")
                                  << QByteArray("; prova \xE2\x82\xAC \xC3\xA8") << false;
    QTest::newRow("Latin-1 stays Latin-1") << QByteArray("; caff\xE8\n") << QStringLiteral("; caffè\u2029")
                                           << QStringLiteral("perché") << QByteArray("; caff\xE8\nperch\xE9") << false;
    QTest::newRow("Latin-1 that cannot hold a character becomes UTF-8")
        << QByteArray("; caff\xE8\r\n") << QStringLiteral("; caffè\u2029") << QStringLiteral("\u20AC")
        << QByteArray("; caff\xC3\xA8\r\n\xE2\x82\xAC") << true;
    // UTF-8 but for a stray byte, which stands as a mark of its own and is written back as it was.
    QTest::newRow("stray byte in UTF-8") << QByteArray("\xC3\xA9\xC3") << QStringLiteral("é\uF7C3") << QStringLiteral("!")
                                         << QByteArray("\xC3\xA9\xC3!") << false;
    QTest::newRow("UTF-8 with a stray byte takes a euro sign")
        << QByteArray("; gi\xC3\xA0 \xFF\n") << QStringLiteral("; già \uF7FF\u2029") << QStringLiteral("\u20AC")
        << QByteArray("; gi\xC3\xA0 \xFF\n\xE2\x82\xAC") << false;
    QTest::newRow("stray bytes outnumbering UTF-8 make Latin-1")
        << QByteArray("\xC3\xA9\xE8\xE0") << QStringLiteral("Ã©èà") << QStringLiteral("!") << QByteArray("\xC3\xA9\xE8\xE0!") << false;
    QTest::newRow("overlong UTF-8 is Latin-1") << QByteArray("\xC0\xAF") << QStringLiteral("À¯") << QStringLiteral("!")
                                               << QByteArray("\xC0\xAF!") << false;
    QTest::newRow("byte-order mark kept") << QByteArray("\xEF\xBB\xBFx") << QStringLiteral("\uFEFFx") << QStringLiteral("è")
                                          << QByteArray("\xEF\xBB\xBFx\xC3\xA8") << false;
    // The editor would take these for line breaks or frame marks: such a file is read byte by byte.
    QTest::newRow("Unicode separator read as Latin-1")
        << QByteArray("a\xE2\x80\xA8" "b") << QStringLiteral("a\u00E2\u0080\u00A8" "b") << QStringLiteral("c")
        << QByteArray("a\xE2\x80\xA8" "bc") << false;
    QTest::newRow("frame mark read as Latin-1")
        << QByteArray("a\xEF\xB7\x91") << QStringLiteral("a\u00EF\u00B7\u0091") << QStringLiteral("c")
        << QByteArray("a\xEF\xB7\x91" "c") << false;
}

void DocumentsTest::encodingIsKeptAndNoCharacterIsLost() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    QFETCH(QString, typed);
    QFETCH(QByteArray, saved);
    QFETCH(bool, asked);
    TestPresenter presenter;
    CMainFrame frame(presenter);
    CChildFrame* child = nullptr;
    if (bytes.isEmpty()) {
        child = frame.OnFileNew();
    } else {
        writeFile(file("problem"), bytes);
        child = frame.openDocument(file("problem"));
    }
    QVERIFY(child);
    QCOMPARE(child->view()->rawText(), shown);
    typeAtEnd(*child, typed);
    presenter.saveName = file("problem");
    presenter.confirmAnswers = {true};
    QVERIFY(child->save());
    QCOMPARE(readFile(file("problem")), saved);
    QVERIFY2(presenter.messages.isEmpty(), qPrintable(presenter.messages.join(u'|')));
    if (asked) {
        QCOMPARE(presenter.questions.size(), 1);
        QVERIFY2(presenter.questions.front().contains(QStringLiteral("UTF-8")), qPrintable(presenter.questions.front()));
        // Asked once: the file is UTF-8 from now on.
        typeAtEnd(*child, QStringLiteral("\u20AC"));
        QVERIFY(child->save());
        QVERIFY(readFile(file("problem")).endsWith("\xE2\x82\xAC\xE2\x82\xAC"));
        QCOMPARE(presenter.questions.size(), 1);
    } else {
        QVERIFY2(presenter.questions.isEmpty(), qPrintable(presenter.questions.join(u'|')));
    }
    // Read again, the file shows what was typed.
    child->closeWithoutAsking();
    settle();
    CChildFrame* again = frame.openDocument(file("problem"));
    QVERIFY(again);
    QVERIFY(again->view()->rawText().endsWith(asked ? typed + typed : typed));
}

// Turning a Latin-1 file into UTF-8 rewrites its accented letters: asked before anything is
// written, and a "no" leaves the file, the edit and its undo as they were.
void DocumentsTest::becomingUtf8IsAskedBeforeSaving() {
    const QByteArray old = "; caff\xE8\r\n";
    writeFile(file("problem"), old);
    TestPresenter presenter;
    CMainFrame frame(presenter);
    CChildFrame* child = frame.openDocument(file("problem"));
    typeAtEnd(*child, QStringLiteral("\u20AC"));
    presenter.confirmAnswers = {false};
    QVERIFY(!child->save());
    QCOMPARE(presenter.questions.size(), 1);
    QVERIFY2(presenter.questions.front().startsWith(QStringLiteral("Il file \"%1\"").arg(QDir::toNativeSeparators(file("problem")))),
             qPrintable(presenter.questions.front()));
    QVERIFY(presenter.questions.front().endsWith(QStringLiteral("|Salva in UTF-8")));
    QCOMPARE(readFile(file("problem")), old);
    QVERIFY(child->GetDocument().isModified());
    // Undone, the edit leaves nothing Latin-1 cannot hold: saved without a question, as it was.
    child->view()->undo();
    QVERIFY(child->save());
    QCOMPARE(presenter.questions.size(), 1);
    QCOMPARE(readFile(file("problem")), old);
}

// The solver reads a carriage return alone as a blank, so "; nota\ry::[7]" is one comment
// line: the editor shows it as one line, with the return as a mark, and the live check, the
// commands and the saved file all have the byte where the file had it.
void DocumentsTest::loneCarriageReturnIsReadAsTheSolverReadsIt() {
    const QByteArray bytes = "Variables:\r\nx::[1..2]\r\r\n; nota\ry::[7]\r\nConstraints:\r\nx>1\r\n";
    writeFile(file("problem"), bytes);
    TestPresenter presenter;
    CMainFrame frame(presenter);
    CChildFrame* child = frame.openDocument(file("problem"));
    QVERIFY(child);
    settle();
    CTaviView& view = *child->view();
    QCOMPARE(view.document()->blockCount(), 6);
    QCOMPARE(view.document()->findBlockByNumber(2).text(), QStringLiteral("; nota\u240Dy::[7]"));
    QCOMPARE(view.problemText(), bytes.toStdString());
    QCOMPARE(child->GetDocument().commandText(), bytes.toStdString());
    const ReadingCheck check = checkReading(view.problemText());
    QVERIFY(!check.error);
    QCOMPARE(check.variableCount, std::size_t(1));  // y is in the comment
    // Outside a comment the mark is a blank, as the solver has it, not a refused character.
    const QTextBlock declaration = view.document()->findBlockByNumber(1);
    const int mark = int(declaration.text().indexOf(QChar(0x240D)));
    QCOMPARE(mark, 9);
    const QBrush refused = view.highlighter().format(ProblemHighlighter::Kind::Refused).background();
    for (const QTextLayout::FormatRange& range : declaration.layout()->formats()) {
        QVERIFY(!(range.start <= mark && mark < range.start + range.length && range.format.background() == refused));
    }

    typeAtEnd(*child, QStringLiteral("; fine\n"));
    QVERIFY(child->save());
    QCOMPARE(readFile(file("problem")), bytes + "; fine\r\n");
}

// Every character a file can hold, other than the four the editor keeps for itself, comes back
// from the editor unchanged, so an edited UTF-8 file is written back with only the edit changed.
void DocumentsTest::everyCharacterOfAUtf8FileSurvivesAnEdit() {
    QString text;
    int column = 0;
    for (char32_t code = 1; code <= 0x10FFFF; ++code) {
        if ((code >= 0xD800 && code <= 0xDFFF) || code == 0x2028 || code == 0x2029 || code == 0xFDD0 || code == 0xFDD1 ||
            code == u'\n' || code == u'\r') {
            continue;
        }
        text += QString::fromUcs4(&code, 1);
        if (++column == 200) {
            text += u'\n';
            column = 0;
        }
    }
    const QByteArray bytes = text.toUtf8();
    writeFile(file("unicode"), bytes);
    TestPresenter presenter;
    CMainFrame frame(presenter);
    CChildFrame* child = frame.openDocument(file("unicode"));
    QVERIFY(child);
    QCOMPARE(child->GetDocument().encoding(), TextEncoding::Utf8);
    typeAtEnd(*child, QStringLiteral("!"));
    QVERIFY(child->save());
    QVERIFY(readFile(file("unicode")) == bytes + "!");
}

void DocumentsTest::titlesOfNewAndOpenedDocuments() {
    TestPresenter presenter;
    CMainFrame frame(presenter);
    frame.show();
    QCOMPARE(frame.OnFileNew()->title(), QStringLiteral("Tavi1"));
    CChildFrame* second = frame.OnFileNew();
    QCOMPARE(second->title(), QStringLiteral("Tavi2"));
    QCOMPARE(shownTitle(frame), QStringLiteral("Tavi - Tavi2"));
    second->close();
    settle();
    QCOMPARE(frame.OnFileNew()->title(), QStringLiteral("Tavi3"));  // numbers are not reused

    writeFile(file("queens.tavi"), "Variables:\r\n");
    CChildFrame* opened = frame.openDocument(file("queens.tavi"));
    QCOMPARE(opened->title(), QStringLiteral("queens.tavi"));
    // Opening it again shows the window it already has.
    QCOMPARE(frame.openDocument(file("queens.tavi")), opened);
    QCOMPARE(frame.childFrames().size(), size_t(3));

    // An untitled document proposes its title as the file name; saving renames it.
    CChildFrame* untitled = frame.childFrames().front();
    presenter.saveName = file("renamed");
    QVERIFY(untitled->save());
    QCOMPARE(presenter.proposedNames, QStringList{QStringLiteral("Tavi1")});
    QCOMPARE(untitled->title(), QStringLiteral("renamed"));
}

void DocumentsTest::secondWindowStaysInStep() {
    TestPresenter presenter;
    CMainFrame frame(presenter);
    frame.show();
    CChildFrame* first = frame.OnFileNew();
    first->view()->setPlainText(QStringLiteral("Variables:\nx::[1..3]\n"));
    frame.action(57648)->trigger();  // Nuova finestra
    CChildFrame* second = frame.activeChild();
    QVERIFY(second != first);
    QCOMPARE(&second->GetDocument(), &first->GetDocument());
    QCOMPARE(first->title(), QStringLiteral("Tavi1:1"));
    QCOMPARE(second->title(), QStringLiteral("Tavi1:2"));
    QCOMPARE(second->view()->rawText(), first->view()->rawText());

    // Edits anywhere in either window reach the other.
    typeAtEnd(*second, QStringLiteral("y::[0..\u00A09]\nConstraints:\n"));
    QTextCursor cursor(first->view()->document());
    cursor.setPosition(0);
    cursor.setPosition(3, QTextCursor::KeepAnchor);
    cursor.insertText(QStringLiteral("VAR\n"));
    first->view()->undo();
    QCOMPARE(second->view()->rawText(), first->view()->rawText());
    QVERIFY(first->view()->rawText().contains(QStringLiteral("y::[0..\u00A09]")));

    // The window list shows both, marked modified, the active one checked.
    QMenu* windowMenu = nullptr;
    for (QMenu* menu : frame.findChildren<QMenu*>()) {
        if (menu->title() == QStringLiteral("Fi&nestra")) windowMenu = menu;
    }
    QVERIFY(windowMenu);
    emit windowMenu->aboutToShow();
    QStringList listed;
    for (QAction* entry : windowMenu->actions()) {
        if (entry->isVisible() && entry->isCheckable()) listed.append(entry->text() + (entry->isChecked() ? " (checked)" : ""));
    }
    QCOMPARE(listed, (QStringList{"&1 Tavi1:1*", "&2 Tavi1:2* (checked)"}));

    // Closing one window of a modified document does not ask; the other keeps the document.
    QVERIFY(first->GetDocument().isModified());
    second->close();
    settle();
    QVERIFY(presenter.saveQuestions.isEmpty());
    QCOMPARE(first->title(), QStringLiteral("Tavi1"));
}

// A modified document is marked "*" in its window's title, in the main title and in the window
// list, through Qt's placeholder; saving takes the mark away, and a title's own "[*]" shows as
// typed.
void DocumentsTest::modifiedDocumentsAreMarked() {
    TestPresenter presenter;
    CMainFrame frame(presenter);
    frame.show();
    CChildFrame* child = frame.OnFileNew();
    QMenu* windowMenu = nullptr;
    for (QMenu* menu : frame.findChildren<QMenu*>()) {
        if (menu->title() == QStringLiteral("Fi&nestra")) windowMenu = menu;
    }
    QVERIFY(windowMenu);
    const auto listed = [&] {
        emit windowMenu->aboutToShow();
        QStringList entries;
        for (QAction* entry : windowMenu->actions()) {
            if (entry->isVisible() && entry->isCheckable()) entries.append(entry->text());
        }
        return entries;
    };
    const auto check = [&](const QString& document, const QString& main) {
        QCOMPARE(shownTitle(*child), document);
        QCOMPARE(child->shownTitle(), document);
        QCOMPARE(shownTitle(frame), main);
        QCOMPARE(listed(), QStringList{QStringLiteral("&1 ") + document});
    };
    check(QStringLiteral("Tavi1"), QStringLiteral("Tavi - Tavi1"));
    QVERIFY(child->windowTitle().endsWith(QStringLiteral("[*]")));  // the platform's own placeholder
    typeAtEnd(*child, QStringLiteral("x::[1]\n"));
    check(QStringLiteral("Tavi1*"), QStringLiteral("Tavi - Tavi1*"));
    child->showMaximized();
    QTRY_COMPARE(shownTitle(frame), QStringLiteral("Tavi - [Tavi1*]"));
    child->showNormal();

    QTemporaryDir folder;
    presenter.saveName = folder.filePath(QStringLiteral("a[*]b"));
    QVERIFY(child->saveAs());
    QTRY_COMPARE(shownTitle(frame), QStringLiteral("Tavi - a[*]b"));
    check(QStringLiteral("a[*]b"), QStringLiteral("Tavi - a[*]b"));
    child->view()->undo();
    check(QStringLiteral("a[*]b*"), QStringLiteral("Tavi - a[*]b*"));
}

void DocumentsTest::closingAsksOnceForAModifiedDocument() {
    TestPresenter presenter;
    CMainFrame frame(presenter);
    frame.show();
    CChildFrame* child = frame.OnFileNew();
    typeAtEnd(*child, QStringLiteral("Variables:\nx::[1]\n"));
    frame.action(57648)->trigger();

    presenter.saveAnswers = {QMessageBox::Cancel};
    frame.action(57602)->trigger();  // Chiudi: the document with both its windows
    settle();
    QCOMPARE(presenter.saveQuestions, QStringList{QStringLiteral("Salvare le modifiche a Tavi1?")});
    QCOMPARE(frame.childFrames().size(), size_t(2));

    presenter.saveAnswers = {QMessageBox::Yes};
    presenter.saveName = file("kept");
    frame.action(57602)->trigger();
    settle();
    QCOMPARE(presenter.saveQuestions.size(), 2);
    QVERIFY(frame.childFrames().empty());
    QCOMPARE(readFile(file("kept")), QByteArray("Variables:\r\nx::[1]\r\n"));
}

// Ending the program with several modified documents asks once, listing them: cancel keeps
// everything, save all saves each (stopping at the first not saved), discard all ends. A single
// modified document gets its own question, as a closing window does.
void DocumentsTest::exitAsksOnceForTheModifiedDocuments() {
    enum class Then { StaysOpen, Closes };
    const struct {
        const char* button;
        const char* savedAs;  // the name given to the untitled one's save; empty: cancelled
        Then then;
        const char* onDiskA;
    } cases[] = {
        {"Annulla", "", Then::StaysOpen, "a"},
        {"&Salva tutto", "", Then::StaysOpen, "a+"},  // a saved, then the untitled one given up
        {"&Salva tutto", "untitled", Then::Closes, "a+"},
        {"Scarta &tutto", "", Then::Closes, "a"},
    };
    for (const auto& item : cases) {
        writeFile(file("a"), "a");
        QFile::remove(file("untitled"));
        TestPresenter presenter;
        CMainFrame frame(presenter);
        frame.show();
        typeAtEnd(*frame.openDocument(file("a")), QStringLiteral("+"));
        frame.OnFileNew();  // unmodified: not listed
        typeAtEnd(*frame.OnFileNew(), QStringLiteral("c"));
        presenter.saveName = *item.savedAs ? file(item.savedAs) : QString();
        QString asked;
        presenter.onDialog = [&](QDialog& dialog) {
            if (auto* box = qobject_cast<QMessageBox*>(&dialog)) asked = box->text();
            for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
                if (button->text() == QString::fromLatin1(item.button)) button->click();
            }
            return dialog.result();
        };
        QCOMPARE(frame.close(), item.then == Then::Closes);
        QCOMPARE(presenter.dialogs, QStringList{QStringLiteral("save-all")});
        QVERIFY(presenter.saveQuestions.isEmpty());
        QCOMPARE(asked, QStringLiteral("Ci sono modifiche non salvate in 2 documenti:\n\n    a\n    Tavi2\n\n"
                                       "Salvarle prima di uscire?"));
        QCOMPARE(readFile(file("a")), QByteArray(item.onDiskA));
        QCOMPARE(QFile::exists(file("untitled")), *item.savedAs != 0);
        settle();
        QCOMPARE(frame.childFrames().size(), item.then == Then::Closes ? size_t(0) : size_t(3));
    }

    TestPresenter presenter;
    CMainFrame frame(presenter);
    frame.show();
    typeAtEnd(*frame.OnFileNew(), QStringLiteral("a"));
    frame.OnFileNew();
    presenter.saveAnswers = {QMessageBox::Cancel};
    QVERIFY(!frame.close());
    QCOMPARE(presenter.saveQuestions, QStringList{"Salvare le modifiche a Tavi1?"});
    presenter.saveAnswers = {QMessageBox::No};
    QVERIFY(frame.close());
    QVERIFY(presenter.dialogs.isEmpty());
}

void DocumentsTest::recentFilesKeepFourNewestFirst() {
    TestPresenter presenter;
    CMainFrame frame(presenter);
    for (const char* name : {"a", "b", "c", "d", "e"}) {
        writeFile(file(name), "x");
        QVERIFY(frame.openDocument(file(name)));
    }
    QCOMPARE(frame.recentFiles().files(), (QStringList{file("e"), file("d"), file("c"), file("b")}));
    // Opening a listed file again moves it to the top; saving under a new name adds that.
    frame.openDocument(file("c"));
    QCOMPARE(frame.recentFiles().files(), (QStringList{file("c"), file("e"), file("d"), file("b")}));
    presenter.saveName = file("f");
    QVERIFY(frame.activeChild()->saveAs());
    QCOMPARE(frame.recentFiles().files(), (QStringList{file("f"), file("c"), file("e"), file("d")}));

    // The File menu lists them in place of "Ultimo file usato".
    const QStringList files = frame.recentFiles().files();
    for (int index = 0; index < 4; ++index) {
        QAction* entry = frame.action(57616 + index);
        QVERIFY(entry->isVisible());
        QCOMPARE(entry->text(), QStringLiteral("&%1 %2").arg(index + 1).arg(QDir::toNativeSeparators(files[index])));
    }
}

void DocumentsTest::recentFilesPersistAndReopen() {
    {
        TestPresenter presenter;
        CMainFrame frame(presenter);
        writeFile(file("one"), "1");
        writeFile(file("two"), "2");
        frame.openDocument(file("one"));
        frame.openDocument(file("two"));
    }
    TestPresenter presenter;
    CMainFrame frame(presenter);
    QCOMPARE(frame.recentFiles().files(), (QStringList{file("two"), file("one")}));
    QSettings profile(QStringLiteral("Tavi"), QStringLiteral("Tavi"));
    QCOMPARE(profile.value(QStringLiteral("Recent File List/File1")).toString(), file("two"));

    frame.action(57617)->trigger();
    QCOMPARE(frame.activeChild()->view()->rawText(), QStringLiteral("1"));
    QCOMPARE(frame.recentFiles().files().front(), file("one"));
}

void DocumentsTest::damagedOrForeignProfileFallsBackToAnEmptyList_data() {
    QTest::addColumn<QByteArray>("profile");
    QTest::newRow("not a settings file") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe", 18);
    QTest::newRow("unbalanced section") << QByteArray("[Recent File List\nFile1=/x\n");
    QTest::newRow("lists and numbers") << QByteArray("[Recent%20File%20List]\nFile1=a, b, c\nFile2=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)\n");
    QTest::newRow("other keys only") << QByteArray("[General]\ncolour=blue\n[Recent%20File%20List]\nFile9=/far\n");
}

void DocumentsTest::damagedOrForeignProfileFallsBackToAnEmptyList() {
    QFETCH(QByteArray, profile);
    QDir().mkpath(QFileInfo(m_profile.profileFile()).path());
    writeFile(m_profile.profileFile(), profile);
    TestPresenter presenter;
    CMainFrame frame(presenter);
    QVERIFY(frame.recentFiles().files().isEmpty());
    QVERIFY(!frame.action(57616)->isVisible());
    // The list works from there on, and is kept.
    writeFile(file("a"), "x");
    frame.openDocument(file("a"));
    QCOMPARE(frame.recentFiles().files(), QStringList{file("a")});
    TestPresenter later;
    QCOMPARE(CMainFrame(later).recentFiles().files(), QStringList{file("a")});
}

void DocumentsTest::failedSaveLeavesTheOldFile_data() {
    QTest::addColumn<QString>("target");   // relative to the temporary folder
    QTest::addColumn<QString>("reason");   // what the message must say
    QTest::newRow("vanished folder") << "gone/problem" << "non esiste";
    QTest::newRow("a folder in the way") << "folder" << "cartella";
    QTest::newRow("a file in place of the folder") << "plain/problem" << "non è una cartella";
}

void DocumentsTest::failedSaveLeavesTheOldFile() {
    QFETCH(QString, target);
    QFETCH(QString, reason);
    QDir(m_files->path()).mkdir(QStringLiteral("folder"));
    writeFile(file("plain"), "not a folder");
    writeFile(file("problem"), "old contents\r\n");
    TestPresenter presenter;
    CMainFrame frame(presenter);
    CChildFrame* child = frame.openDocument(file("problem"));
    typeAtEnd(*child, QStringLiteral("new"));

    presenter.saveName = file(target);
    QVERIFY(!child->saveAs());
    QCOMPARE(presenter.messages.size(), 1);
    const QString message = presenter.messages.front();
    QVERIFY2(message.startsWith(QStringLiteral("Impossibile salvare il file \"%1\"").arg(QDir::toNativeSeparators(file(target)))), qPrintable(message));
    QVERIFY2(message.contains(reason), qPrintable(message));
    // The document keeps its file, title and unsaved edits; nothing on disk changed.
    QVERIFY(child->GetDocument().isModified());
    QCOMPARE(child->title(), QStringLiteral("problem"));
    QCOMPARE(readFile(file("problem")), QByteArray("old contents\r\n"));
    QCOMPARE(readFile(file("plain")), QByteArray("not a folder"));
    QVERIFY(frame.recentFiles().files() == QStringList{file("problem")});
}

void DocumentsTest::fullDiskLeavesTheOldFile() {
    const QByteArray old = "Variables:\r\nx::[1..3]\r\n";
    writeFile(file("problem"), old);
    TestPresenter presenter;
    CMainFrame frame(presenter);
    CChildFrame* child = frame.openDocument(file("problem"));
    typeAtEnd(*child, QString(64 * 1024, u'y'));
    {
        FileSizeLimit limit(4096);
        QVERIFY(!child->save());
    }
    QCOMPARE(presenter.messages.size(), 1);
    QVERIFY2(presenter.messages.front().contains(QDir::toNativeSeparators(file("problem"))), qPrintable(presenter.messages.front()));
    QVERIFY2(presenter.messages.front().contains(QStringLiteral("dimensione massima")), qPrintable(presenter.messages.front()));
    QCOMPARE(readFile(file("problem")), old);
    // No half-written copy is left beside it.
    QCOMPARE(QDir(m_files->path()).entryList(QDir::Files), QStringList{QStringLiteral("problem")});
    QVERIFY(child->GetDocument().isModified());
    // Once there is room again, the same document saves.
    QVERIFY(child->save());
    QCOMPARE(readFile(file("problem")).size(), old.size() + 64 * 1024);

    // A file protected from writing is not replaced either (permissions do not bind root).
    if (runningAsRoot()) return;
    QFile::setPermissions(file("problem"), QFileDevice::ReadOwner);
    typeAtEnd(*child, QStringLiteral("z"));
    QVERIFY(!child->save());
    QVERIFY(presenter.messages.back().contains(QStringLiteral("protetto")));
    QCOMPARE(readFile(file("problem")).size(), old.size() + 64 * 1024);
}

void DocumentsTest::unreadableFileChangesNothing_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("needsPermissions");
    QTest::newRow("a folder") << "folder" << "È una cartella" << false;
    QTest::newRow("vanished") << "vanished" << "non esiste" << false;
    QTest::newRow("no read permission") << "secret" << "permessi" << true;
}

void DocumentsTest::unreadableFileChangesNothing() {
    QFETCH(QString, name);
    QFETCH(QString, reason);
    QFETCH(bool, needsPermissions);
    if (needsPermissions && runningAsRoot()) QSKIP("permissions do not bind root");
    QDir(m_files->path()).mkdir(QStringLiteral("folder"));
    writeFile(file("secret"), "x");
    QFile::setPermissions(file("secret"), QFileDevice::WriteOwner);
    writeFile(file("vanished"), "x");
    writeFile(file("kept"), "x");

    TestPresenter presenter;
    CMainFrame frame(presenter);
    frame.openDocument(file("vanished"))->closeWithoutAsking();
    frame.openDocument(file("kept"));
    settle();
    QFile::remove(file("vanished"));
    const QStringList recent = frame.recentFiles().files();

    // Through the File menu's list for the vanished file, directly for the others.
    const bool fromList = name == QStringLiteral("vanished");
    if (fromList) frame.action(57617)->trigger();
    else QVERIFY(!frame.openDocument(file(name)));
    QCOMPARE(presenter.messages.size(), 1);
    QVERIFY2(presenter.messages.front().startsWith(QStringLiteral("Impossibile aprire il file \"%1\"").arg(QDir::toNativeSeparators(file(name)))), qPrintable(presenter.messages.front()));
    QVERIFY2(presenter.messages.front().contains(reason), qPrintable(presenter.messages.front()));
    QCOMPARE(frame.childFrames().size(), size_t(1));
    QCOMPARE(frame.activeChild()->title(), QStringLiteral("kept"));
    if (!fromList) {
        QCOMPARE(frame.recentFiles().files(), recent);
        return;
    }
    // The entry that led nowhere leaves the list, the menu and the profile.
    QCOMPARE(frame.recentFiles().files(), QStringList{file("kept")});
    QVERIFY(!frame.action(57617)->isVisible());
    QCOMPARE(frame.action(57616)->text(), QStringLiteral("&1 %1").arg(QDir::toNativeSeparators(file("kept"))));
    RecentFileList stored(4);
    stored.load();
    QCOMPARE(stored.files(), QStringList{file("kept")});
}

void DocumentsTest::onlyRegularFilesOfABoundedSizeAreRead_data() {
    QTest::addColumn<QString>("path");    // "fifo" is made in the temporary folder
    QTest::addColumn<bool>("fromList");   // through the recent-file list rather than directly
    QTest::addColumn<QString>("reason");
    QTest::newRow("a FIFO, directly") << "fifo" << false << "FIFO";
    QTest::newRow("a FIFO, from the recent files") << "fifo" << true << "FIFO";
    QTest::newRow("an endless device") << "/dev/zero" << false << "dispositivo";
}

void DocumentsTest::onlyRegularFilesOfABoundedSizeAreRead() {
    QFETCH(QString, path);
    QFETCH(bool, fromList);
    QFETCH(QString, reason);
    if (path == QStringLiteral("fifo")) {
        path = file(path);
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    }
    if (!QFileInfo::exists(path)) QSKIP("no such device here");
    TestPresenter presenter;
    CMainFrame frame(presenter);
    if (fromList) {
        QSettings profile(QStringLiteral("Tavi"), QStringLiteral("Tavi"));
        profile.setValue(QStringLiteral("Recent File List/File1"), path);
    }
    {
        const FifoReleaser releaser(path);
        if (fromList) {
            CMainFrame listed(presenter);
            listed.action(57616)->trigger();
            QVERIFY(listed.childFrames().empty());
        } else {
            QVERIFY(!frame.openDocument(path));
        }
    }
    QCOMPARE(presenter.messages.size(), 1);
    QVERIFY2(presenter.messages.front().startsWith(QStringLiteral("Impossibile aprire il file")), qPrintable(presenter.messages.front()));
    QVERIFY2(presenter.messages.front().contains(reason), qPrintable(presenter.messages.front()));
    QVERIFY(frame.childFrames().empty());

    // A regular file beyond the limit is refused whole, and says the limit.
    writeFile(file("big"), QByteArray(2 * 1024 * 1024 + 1, 'x'));
    QString why;
    QVERIFY(!readDocumentFile(file("big"), &why, 2 * 1024 * 1024));
    QVERIFY2(why.contains(QStringLiteral("troppo grande")) && why.contains(QStringLiteral("2 MB")), qPrintable(why));
    QCOMPARE(readDocumentFile(file("big"), &why, 3 * 1024 * 1024)->size(), 2 * 1024 * 1024 + 1);
}

void DocumentsTest::changesOnDiskAreNotOverwrittenUnasked_data() {
    QTest::addColumn<QByteArray>("theirs");  // what another program wrote
    QTest::addColumn<bool>("edited");        // the user also edited the document
    QTest::newRow("longer, no edit") << QByteArray("Variables:\r\nx::[1..9]\r\ny::[2]\r\n") << false;
    QTest::newRow("longer, edited") << QByteArray("Variables:\r\nx::[1..9]\r\ny::[2]\r\n") << true;
    // Same size and modification time: only the bytes tell.
    QTest::newRow("same size, no edit") << QByteArray("Variables:\r\nx::[7..9]\r\n") << false;
    QTest::newRow("same size, edited") << QByteArray("Variables:\r\nx::[7..9]\r\n") << true;
}

void DocumentsTest::changesOnDiskAreNotOverwrittenUnasked() {
    QFETCH(QByteArray, theirs);
    QFETCH(bool, edited);
    const QByteArray ours = "Variables:\r\nx::[1..3]\r\n";
    writeFile(file("problem"), ours);
    const QDateTime loaded = QFileInfo(file("problem")).lastModified();
    TestPresenter presenter;
    CMainFrame frame(presenter);
    CChildFrame* child = frame.openDocument(file("problem"));
    if (edited) typeAtEnd(*child, QStringLiteral("; mio"));
    writeFile(file("problem"), theirs);
    if (theirs.size() == ours.size()) setModificationTime(file("problem"), loaded);

    QVERIFY(!child->save());  // the question is answered with Annulla
    QCOMPARE(presenter.questions.size(), 1);
    const QString question = presenter.questions.front();
    QVERIFY2(question.startsWith(QStringLiteral("Il file \"%1\" è stato modificato da un altro programma").arg(QDir::toNativeSeparators(file("problem")))), qPrintable(question));
    QVERIFY(question.endsWith(QStringLiteral("|Sovrascrivi")));
    QCOMPARE(readFile(file("problem")), theirs);
    QCOMPARE(child->GetDocument().isModified(), edited);

    // Told to overwrite, it writes the editor's text; then the file is its own again.
    presenter.confirmAnswers = {true};
    QVERIFY(child->save());
    QCOMPARE(readFile(file("problem")), edited ? ours + "; mio" : ours);
    typeAtEnd(*child, QStringLiteral("!"));
    QVERIFY(child->save());
    QCOMPARE(presenter.questions.size(), 2);
    QVERIFY(presenter.messages.isEmpty());
}

// Saving a document whose text and file are both as last read writes nothing; a file only
// touched by another program counts as unchanged.
void DocumentsTest::anUnchangedDocumentAndFileWriteNothing() {
    const QByteArray bytes = "Variables:\nx::[1..3]\n";
    writeFile(file("problem"), bytes);
    TestPresenter presenter;
    CMainFrame frame(presenter);
    CChildFrame* child = frame.openDocument(file("problem"));
    const QDateTime past = QDateTime::currentDateTime().addDays(-3);
    setModificationTime(file("problem"), past);
    const ino_t inode = inodeOf(file("problem"));

    QVERIFY(child->save());
    QCOMPARE(inodeOf(file("problem")), inode);
    QCOMPARE(QFileInfo(file("problem")).lastModified(), past);
    // An edit undone is no change either.
    typeAtEnd(*child, QStringLiteral("y"));
    child->view()->undo();
    QVERIFY(child->save());
    QCOMPARE(inodeOf(file("problem")), inode);
    QCOMPARE(readFile(file("problem")), bytes);
    QVERIFY(presenter.questions.isEmpty());
    QVERIFY(presenter.messages.isEmpty());
}

void DocumentsTest::aFileReplacedByALinkIsSavedOverTheLink() {
    writeFile(file("problem"), "Variables:\r\n");
    writeFile(file("precious"), "someone else's\r\n");
    TestPresenter presenter;
    CMainFrame frame(presenter);
    CChildFrame* child = frame.openDocument(file("problem"));
    QFile::remove(file("problem"));
    QVERIFY(QFile::link(file("precious"), file("problem")));

    // Even without an edit: saving would have written into the other file.
    QVERIFY(!child->save());
    QCOMPARE(presenter.questions.size(), 1);
    QVERIFY2(presenter.questions.front().contains(QStringLiteral("collegamento simbolico a \"%1\"").arg(QDir::toNativeSeparators(file("precious")))),
             qPrintable(presenter.questions.front()));
    QCOMPARE(readFile(file("precious")), QByteArray("someone else's\r\n"));
    QVERIFY(QFileInfo(file("problem")).isSymLink());

    typeAtEnd(*child, QStringLiteral("x::[1]"));
    presenter.confirmAnswers = {true};
    QVERIFY(child->save());
    QVERIFY(!QFileInfo(file("problem")).isSymLink());
    QCOMPARE(readFile(file("problem")), QByteArray("Variables:\r\nx::[1]"));
    QCOMPARE(readFile(file("precious")), QByteArray("someone else's\r\n"));
}

void DocumentsTest::aFileOpenedThroughALinkIsSavedIntoItsFile() {
    writeFile(file("real"), "Variables:\n");
    QVERIFY(QFile::link(file("real"), file("link")));
    TestPresenter presenter;
    CMainFrame frame(presenter);
    CChildFrame* child = frame.openDocument(file("link"));
    typeAtEnd(*child, QStringLiteral("x::[1]"));
    QVERIFY(child->save());
    QVERIFY(presenter.questions.isEmpty());
    QVERIFY(QFileInfo(file("link")).isSymLink());
    QCOMPARE(readFile(file("real")), QByteArray("Variables:\nx::[1]"));
    // The file it leads to, changed by another program, is asked about as any other.
    writeFile(file("real"), "theirs\n");
    typeAtEnd(*child, QStringLiteral("!"));
    QVERIFY(!child->save());
    QCOMPARE(presenter.questions.size(), 1);
    QCOMPARE(readFile(file("real")), QByteArray("theirs\n"));
}

void DocumentsTest::fullDiskAndQuotaAreSaidSo_data() {
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("reason");
    QTest::newRow("full disk") << ENOSPC << "Il disco è pieno";
    QTest::newRow("quota") << EDQUOT << "quota di spazio su disco";
    QTest::newRow("file too large") << EFBIG << "dimensione massima";
    QTest::newRow("read-only disk") << EROFS << "sola lettura";
}

void DocumentsTest::fullDiskAndQuotaAreSaidSo() {
    QFETCH(int, error);
    QFETCH(QString, reason);
    if (error == ENOSPC && !QFileInfo::exists(QStringLiteral("/dev/full"))) QSKIP("no full device here");
    writeFile(file("problem"), "old\n");
    TestPresenter presenter;
    CMainFrame frame(presenter);
    CChildFrame* child = frame.openDocument(file("problem"));
    child->GetDocument().setFileSaver(std::make_unique<RefusingSaver>(error));
    typeAtEnd(*child, QStringLiteral("new"));
    QVERIFY(!child->save());
    QCOMPARE(presenter.messages.size(), 1);
    const QString message = presenter.messages.front();
    QVERIFY2(message.contains(reason), qPrintable(message));
    QVERIFY2(!message.contains(QStringLiteral("sconosciuto")), qPrintable(message));
    QVERIFY(message.endsWith(QStringLiteral("Il file su disco non è stato modificato.")));
    QCOMPARE(readFile(file("problem")), QByteArray("old\n"));
    QCOMPARE(QDir(m_files->path()).entryList(QDir::Files), QStringList{QStringLiteral("problem")});
    QVERIFY(child->GetDocument().isModified());
}

void DocumentsTest::longRecentEntriesAreShortenedInTheMenu() {
    const QString longName = QStringLiteral("/tmp/") + QString(100000, u'n') + QStringLiteral(".tavi");
    const QString longFolder = QStringLiteral("/") + QString(50000, u'f') + QStringLiteral("/queens.tavi");
    {
        QSettings profile(QStringLiteral("Tavi"), QStringLiteral("Tavi"));
        profile.setValue(QStringLiteral("Recent File List/File1"), longName);
        profile.setValue(QStringLiteral("Recent File List/File2"), longFolder);
    }
    TestPresenter presenter;
    CMainFrame frame(presenter);
    frame.show();
    const QStringList paths{longName, longFolder};
    for (int index = 0; index < 2; ++index) {
        QAction* entry = frame.action(57616 + index);
        QVERIFY2(entry->text().size() < 60, qPrintable(entry->text().left(100)));
        QCOMPARE(entry->toolTip(), paths[index]);
    }
    QVERIFY(frame.action(57616)->text().endsWith(QStringLiteral("nnn.tavi")));
    QVERIFY(frame.action(57617)->text().endsWith(QStringLiteral("/queens.tavi")));
    QMenu* fileMenu = nullptr;
    for (QMenu* menu : frame.findChildren<QMenu*>()) {
        if (menu->actions().contains(frame.action(57616))) fileMenu = menu;
    }
    QVERIFY(fileMenu);
    QVERIFY(fileMenu->toolTipsVisible());
    QVERIFY2(fileMenu->sizeHint().width() < 800, qPrintable(QString::number(fileMenu->sizeHint().width())));
    // The profile keeps the paths whole.
    RecentFileList stored(4);
    stored.load();
    QCOMPARE(stored.files(), paths);
}

void DocumentsTest::printingWritesThePages() {
    TestPresenter presenter;
    CMainFrame frame(presenter);
    CChildFrame* child = frame.OnFileNew();
    QString text;
    for (int line = 0; line < 300; ++line) text += QStringLiteral("x%1::[1..%1]\n").arg(line);
    child->view()->setPlainText(text);
    const QString pdf = file("printed.pdf");
    presenter.onDialog = [&](QDialog& dialog) {
        QPrinter* printer = static_cast<QPrintDialog&>(dialog).printer();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        return int(QDialog::Accepted);
    };
    frame.action(57607)->trigger();
    QCOMPARE(presenter.dialogs.size(), 1);
    const QByteArray printed = readFile(pdf);
    QVERIFY(printed.startsWith("%PDF"));
    // 300 lines do not fit on one page.
    const qsizetype pages = printed.count("/Type /Page") - printed.count("/Type /Pages");
    QVERIFY2(pages > 1, qPrintable(QString::number(pages)));
}

QTEST_MAIN(DocumentsTest)
#include "tst_documents.moc"

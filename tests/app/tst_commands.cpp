// The three problem commands on the active window: what the solutions dialog shows, the two
// error boxes, the reduced document, and ending the program while a long search runs.

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QtTest>
#include <csignal>

#include "app/child_frame.h"
#include "app/main_frame.h"
#include "app/signal_watcher.h"
#include "app/tavi_app.h"
#include "app/tavi_doc.h"
#include "app/tavi_view.h"
#include "tests/app/test_support.h"

namespace {

// What the solutions dialog showed.
struct Shown {
    QString solutions, seconds, count;
};

// Solves the active window's text, reading the solutions dialog if one appears.
std::optional<Shown> solve(CMainFrame& frame, TestPresenter& presenter) {
    std::optional<Shown> shown;
    presenter.onDialog = [&](QDialog& dialog) {
        shown = Shown{dialog.findChild<QPlainTextEdit*>(QStringLiteral("1005"))->toPlainText(),
                      dialog.findChild<QLineEdit*>(QStringLiteral("1006"))->text(),
                      dialog.findChild<QLineEdit*>(QStringLiteral("1007"))->text()};
        return int(QDialog::Accepted);
    };
    frame.OnSolve();
    presenter.onDialog = nullptr;
    return shown;
}

CChildFrame* documentWith(CMainFrame& frame, const QString& text) {
    CChildFrame* child = frame.OnFileNew();
    child->view()->setPlainText(text);
    child->GetDocument().setModified(false);
    return child;
}

// No pigeon-hole arrangement of n pigeons in n - 1 holes exists, and finding that out takes
// the search far longer than any test runs: only a stop request ends it.
QString endlessProblem() {
    const int pigeons = 24;
    QString text = QStringLiteral("Variables:\n");
    for (int p = 0; p < pigeons; ++p) text += QStringLiteral("p%1::[1..%2]\n").arg(p).arg(pigeons - 1);
    text += QStringLiteral("Constraints:\n");
    for (int p = 0; p < pigeons; ++p) {
        for (int q = p + 1; q < pigeons; ++q) text += QStringLiteral("p%1!=p%2\n").arg(p).arg(q);
    }
    return text;
}

const QString kSmallProblem = QStringLiteral("Variables:\nx::[1..3]\ny::[1..3]\nConstraints:\nx<y\n");

}  // namespace

class CommandsTest : public QObject {
    Q_OBJECT
private slots:
    void solvingShowsSolutionsTimeAndCount_data();
    void solvingShowsSolutionsTimeAndCount();
    void errorsShowTheirBoxAndNoDialog_data();
    void errorsShowTheirBoxAndNoDialog();
    void solvingUsesTheActiveWindowAndSettings();
    void applyConsistencyOpensTheReducedProblem();
    void applyConsistencyErrorsOpenNoWindow();
    void startupOpensOneDocument();
    void closingDuringASearchStopsItAndStillAsks();
    void signalDuringASearchEndsWithoutAsking();

private:
    ProfileFolder m_profile;
};

void CommandsTest::solvingShowsSolutionsTimeAndCount_data() {
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QString>("solutions");
    QTest::addColumn<QString>("count");
    QTest::newRow("first solution") << kSmallProblem << "x=1, y=2\n" << "1";
    QTest::newRow("none") << "Variables:\nx::[1..2]\nConstraints:\nx>5\n" << "" << "0";
    QTest::newRow("CR-only text") << "Variables:\rx::[4]\ry::[1..9]\rConstraints:\ry=x*2\r" << "x=4, y=8\n" << "1";
}

void CommandsTest::solvingShowsSolutionsTimeAndCount() {
    QFETCH(QString, problem);
    QFETCH(QString, solutions);
    QFETCH(QString, count);
    TestPresenter presenter;
    CMainFrame frame(presenter);
    CChildFrame* child = documentWith(frame, problem);
    const QString before = child->view()->rawText();

    const std::optional<Shown> shown = solve(frame, presenter);
    QVERIFY(shown);
    QCOMPARE(presenter.dialogs, QStringList{QStringLiteral("133")});
    QCOMPARE(shown->solutions, solutions);
    QCOMPARE(shown->count, count);
    // Whole milliseconds in the shortest form: "0", "0.016", "2.5".
    QVERIFY2(QRegularExpression(QStringLiteral("^(0|[1-9][0-9]*)(\\.[0-9]{1,3})?$")).match(shown->seconds).hasMatch(),
             qPrintable(shown->seconds));
    QVERIFY(!shown->seconds.endsWith(u'0') || shown->seconds == QStringLiteral("0") || !shown->seconds.contains(u'.'));
    // The command reads the text and changes nothing.
    QCOMPARE(child->view()->rawText(), before);
    QVERIFY(!child->GetDocument().isModified());
    QVERIFY(presenter.messages.isEmpty());
}

void CommandsTest::errorsShowTheirBoxAndNoDialog_data() {
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("message");
    QTest::newRow("syntax") << "Variables:\nx::[1..3\n" << "Errore durante la lettura del programma:"
                            << "Missing closing ].";
    QTest::newRow("undeclared") << "Variables:\nx::[1]\nConstraints:\nx<z\n" << "Errore durante la lettura del programma:"
                                << "Variable z not declared in constraint x<z.";
    QTest::newRow("division by zero") << "Variables:\nx::[1]\ny::[0..1]\nConstraints:\nx/y>0\n"
                                      << "Errore durante la risoluzione del programma:" << "Division by zero error.";
}

void CommandsTest::errorsShowTheirBoxAndNoDialog() {
    QFETCH(QString, problem);
    QFETCH(QString, heading);
    QFETCH(QString, message);
    TestPresenter presenter;
    CMainFrame frame(presenter);
    CChildFrame* child = documentWith(frame, problem);
    QVERIFY(!solve(frame, presenter));
    QVERIFY(presenter.dialogs.isEmpty());
    QCOMPARE(presenter.messages.size(), 1);
    // The fixed first line, then the core's message on the second.
    const QStringList lines = presenter.messages.front().split(u'\n');
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], heading);
    QCOMPARE(lines[1], message);
    QCOMPARE(child->view()->rawText(), QString(problem).replace(u'\n', QChar::ParagraphSeparator));
    QVERIFY(!child->GetDocument().isModified());

    // A corrected text then solves normally.
    child->view()->setPlainText(kSmallProblem);
    QVERIFY(solve(frame, presenter));
}

void CommandsTest::solvingUsesTheActiveWindowAndSettings() {
    TestPresenter presenter;
    CMainFrame frame(presenter);
    documentWith(frame, QStringLiteral("Variables:\nx::[1..5]\nConstraints:\n"));
    documentWith(frame, kSmallProblem);
    // "Tutte", decreasing values, standard backtracking.
    presenter.onDialog = [](QDialog& dialog) {
        dialog.findChild<QWidget*>(QStringLiteral("1003"))->setProperty("checked", true);
        dialog.findChild<QWidget*>(QStringLiteral("1002"))->setProperty("currentIndex", 1);
        dialog.findChild<QWidget*>(QStringLiteral("1010"))->setProperty("currentIndex", 1);
        dialog.accept();
        return dialog.result();
    };
    frame.OnSettings();
    QCOMPARE(frame.settings().solutionCount, -1);
    const std::optional<Shown> shown = solve(frame, presenter);
    QVERIFY(shown);
    QCOMPARE(shown->solutions, QStringLiteral("x=2, y=3\nx=1, y=3\nx=1, y=2\n"));
    QCOMPARE(shown->count, QStringLiteral("3"));
}

void CommandsTest::applyConsistencyOpensTheReducedProblem() {
    TestPresenter presenter;
    CMainFrame frame(presenter);
    frame.show();
    CChildFrame* source = documentWith(frame, kSmallProblem);

    frame.OnApplyConsistency();
    CChildFrame* reduced = frame.activeChild();
    QVERIFY(reduced != source);
    QCOMPARE(reduced->windowTitle(), QStringLiteral("Tavi1 ridotto"));
    QCOMPARE(reduced->view()->toPlainText(), QStringLiteral("Variables:\nx::[1..2]\ny::[2..3]\nConstraints:\nx<y\n\n"));
    QVERIFY(reduced->GetDocument().isModified());
    QVERIFY(reduced->GetDocument().filePath().isEmpty());
    QCOMPARE(source->view()->rawText(), QString(kSmallProblem).replace(u'\n', QChar::ParagraphSeparator));
    QVERIFY(!source->GetDocument().isModified());

    // The reduced problem is ready to be solved and reduced again.
    const std::optional<Shown> shown = solve(frame, presenter);
    QVERIFY(shown);
    QCOMPARE(shown->solutions, QStringLiteral("x=1, y=2\n"));
    frame.OnApplyConsistency();
    QCOMPARE(frame.activeChild()->windowTitle(), QStringLiteral("Tavi1 ridotto ridotto"));
    QCOMPARE(frame.childFrames().size(), size_t(3));

    // Saving writes the editor's line ends and asks for a name, proposing the title.
    QTemporaryDir folder;
    presenter.saveName = folder.filePath(QStringLiteral("reduced"));
    QVERIFY(reduced->save());
    QCOMPARE(presenter.proposedNames, QStringList{QStringLiteral("Tavi1 ridotto")});
    QCOMPARE(readFile(presenter.saveName), QByteArray("Variables:\r\nx::[1..2]\r\ny::[2..3]\r\nConstraints:\r\nx<y\r\n\r\n"));
}

void CommandsTest::applyConsistencyErrorsOpenNoWindow() {
    TestPresenter presenter;
    CMainFrame frame(presenter);
    documentWith(frame, QStringLiteral("Variables:\nx::[1..3]\nConstraints:\nx<\n"));
    frame.OnApplyConsistency();
    QCOMPARE(frame.childFrames().size(), size_t(1));
    QCOMPARE(presenter.messages.size(), 1);
    QVERIFY(presenter.messages.front().startsWith(QStringLiteral("Errore durante la lettura del programma:\n")));
}

void CommandsTest::startupOpensOneDocument() {
    {
        auto owned = std::make_unique<TestPresenter>();
        CTaviApp app(std::move(owned));
        QVERIFY(app.InitInstance({}));
        QCOMPARE(app.mainFrame()->childFrames().size(), size_t(1));
        QCOMPARE(app.mainFrame()->activeChild()->windowTitle(), QStringLiteral("Tavi1"));
        QVERIFY(app.mainFrame()->isVisible());
    }
    QTemporaryDir folder;
    writeFile(folder.filePath(QStringLiteral("p")), "Variables:\r\n");
    {
        CTaviApp app(std::make_unique<TestPresenter>());
        QVERIFY(app.InitInstance({folder.filePath(QStringLiteral("p"))}));
        QCOMPARE(app.mainFrame()->childFrames().size(), size_t(1));
        QCOMPARE(app.mainFrame()->activeChild()->windowTitle(), QStringLiteral("p"));
    }
    {
        auto owned = std::make_unique<TestPresenter>();
        TestPresenter& presenter = *owned;
        CTaviApp app(std::move(owned));
        QVERIFY(!app.InitInstance({folder.filePath(QStringLiteral("missing"))}));
        QCOMPARE(presenter.messages.size(), 1);
    }
}

void CommandsTest::closingDuringASearchStopsItAndStillAsks() {
    TestPresenter presenter;
    CMainFrame frame(presenter);
    frame.show();
    CChildFrame* child = documentWith(frame, endlessProblem());
    child->GetDocument().setModified(true);
    presenter.saveAnswers = {QMessageBox::No};
    bool wasRunning = false;
    QTimer::singleShot(0, &frame, [&] {
        wasRunning = frame.isCommandRunning();
        frame.close();  // the close box, while the search runs
    });

    QVERIFY(!solve(frame, presenter));

    QVERIFY(wasRunning);
    QVERIFY(!frame.isCommandRunning());
    QVERIFY(presenter.dialogs.isEmpty());
    QVERIFY(presenter.messages.isEmpty());
    QCOMPARE(presenter.saveQuestions, QStringList{QStringLiteral("Salvare le modifiche a Tavi1?")});
    QVERIFY(!frame.isVisible());
}

void CommandsTest::signalDuringASearchEndsWithoutAsking() {
    TestPresenter presenter;
    CMainFrame frame(presenter);
    SignalWatcher watcher;
    QVERIFY(watcher.isWatching());
    connect(&watcher, &SignalWatcher::signalled, &frame, [&](int number) { frame.endSession(128 + number); });
    QSignalSpy ended(&frame, &CMainFrame::sessionEnded);
    frame.show();
    CChildFrame* child = documentWith(frame, endlessProblem());
    child->GetDocument().setModified(true);
    QTimer::singleShot(0, &frame, [] { std::raise(SIGTERM); });

    QVERIFY(!solve(frame, presenter));

    QCOMPARE(ended.size(), 1);
    QCOMPARE(ended.front().front().toInt(), 128 + SIGTERM);
    QVERIFY(presenter.saveQuestions.isEmpty());
    QVERIFY(presenter.dialogs.isEmpty());
    QVERIFY(!frame.isVisible());
}

QTEST_MAIN(CommandsTest)
#include "tst_commands.moc"

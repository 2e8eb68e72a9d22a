// The three problem commands on the active window: what the solutions dialog shows, the two
// error boxes, the reduced document, and ending the program while a long search runs.

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QStatusBar>
#include <QMdiArea>
#include <QPushButton>
#include <QToolBar>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QtTest>
#include <chrono>
#include <csignal>
#include <stdexcept>
#include <thread>

#include "app/documents/child_frame.h"
#include "app/common/command_ids.h"
#include "app/run/command_runner.h"
#include "app/run/input_hold.h"
#include "app/shell/main_frame.h"
#include "app/run/progress_window.h"
#include "app/run/sol_dialog.h"
#include "app/run/search_texts.h"
#include "app/common/strings.h"
#include "app/search_tree/search_tree_strings.h"
#include "app/shell/signal_watcher.h"
#include "app/shell/tavi_app.h"
#include "app/documents/tavi_doc.h"
#include "app/documents/tavi_view.h"
#include "app/common/elided_label.h"
#include "app/editor/editor_status.h"
#include "app/editor/live_check.h"
#include "tests/app/test_support.h"

namespace {

// What the solutions dialog showed.
struct Shown {
    QString solutions, seconds, count;
};

// Solves the active window's text, reading the solutions dialog if one appears.
std::optional<Shown> solve(CMainFrame& frame, TestPresenter& presenter) {
    // Stays without a value when dialog 133 is not run, which is how the tests tell an error or a
    // dropped search from a solved problem. A problem without solutions still gives a value, with
    // an empty list.
    std::optional<Shown> shown;
    presenter.onDialog = [&](QDialog& dialog) {
        if (dialog.objectName() != QStringLiteral("133")) return int(QDialog::Rejected);
        shown = Shown{copiedSolutions(dialog),
                      dialog.findChild<QLineEdit*>(QStringLiteral("1006"))->text(),
                      dialog.findChild<QLineEdit*>(QStringLiteral("1007"))->text()};
        return int(QDialog::Accepted);
    };
    // Returns when the command has ended. Events are handled while it runs, so a timer that a test
    // starts before calling solve() fires in the middle of the search.
    frame.OnSolve();
    // The callback refers to shown, a local of this call, so it must not stay installed after the
    // return.
    presenter.onDialog = nullptr;
    return shown;
}

CChildFrame* documentWith(CMainFrame& frame, const QString& text) {
    CChildFrame* child = frame.OnFileNew();
    child->view()->setPlainText(text);
    // Cleared after the text is put in, so that a test starts from an unmodified document and a
    // later isModified() speaks of what the test did.
    child->GetDocument().setModified(false);
    return child;
}

// Should a search not stop as it must, this stops it after a while, so the test fails instead
// of running forever.
class Watchdog {
public:
    // The lambda holds this object and the frame by address. The timer is a member and the frame
    // is the connection's context, so the call cannot come after either is gone. It can fire only
    // while events are handled, as they are during a command.
    explicit Watchdog(CMainFrame& frame) {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, &frame, [this, &frame] {
            m_fired = true;
            frame.stopCommand();
        });
        m_timer.start(30'000);
    }
    bool fired() const { return m_fired; }

private:
    QTimer m_timer;
    bool m_fired = false;
};

// Has three solutions: x=1, y=2, then x=1, y=3, then x=2, y=3. With increasing values the first
// one found is x=1, y=2.
const QString kSmallProblem = QStringLiteral("Variables:\nx::[1..3]\ny::[1..3]\nConstraints:\nx<y\n");

}  // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data is called
// first to fill the table of its namesake, which then runs once for each row.
class CommandsTest : public QObject {
    Q_OBJECT
private slots:
    void solvingShowsSolutionsTimeAndCount_data();
    void solvingShowsSolutionsTimeAndCount();
    void errorsShowTheirBoxAndNoDialog_data();
    void errorsShowTheirBoxAndNoDialog();
    void solvingUsesTheActiveWindowAndSettings();
    void applyConsistencyOpensTheReducedProblem();
    void aReductionWithoutSolutionSaysWhichDomainsEmptied();
    void applyConsistencyErrorsOpenNoWindow();
    void startupOpensOneDocument();
    void closingDuringASearchStopsItAndStillAsks();
    void closingADocumentWindowDuringASearchStopsIt();
    void inputWaitsWhileASearchRuns();
    void inputHoldLetsThroughWhatOnlyMovesOrClosesWindows();
    void signalDuringASearchEndsWithoutAsking();
    void interruptingASearchShowsWhatWasFound();
    void interruptingAReductionOpensNothing();
    void aShortSearchShowsNoProgressWindow();
    void theSummaryGivesWayToTheCheckAndThePlace();
    void countsAndTimesAreWrittenAsPeopleReadThem();
    void requestsDuringARunAreDoneByWeightAfterIt_data();
    void requestsDuringARunAreDoneByWeightAfterIt();
    void everyCoreIsAKeptChoiceWithTheSameSolutions();

private:
    // One folder serves all the slots, since they run on the same object. A choice that a frame
    // keeps in the profile therefore reaches the frames that later slots build.
    ProfileFolder m_profile;
};

void CommandsTest::solvingShowsSolutionsTimeAndCount_data() {
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QString>("solutions");
    QTest::addColumn<QString>("count");
    QTest::newRow("first solution") << kSmallProblem << "x=1, y=2\n" << "1";
    // Having no solution is not an error: the dialog still appears, with an empty list and the
    // count 0.
    QTest::newRow("none") << "Variables:\nx::[1..2]\nConstraints:\nx>5\n" << "" << "0";
    // A lone carriage return has to end a line as well. With x fixed at 4, y=x*2 gives 8, which
    // lies within 1..9.
    QTest::newRow("CR-only text") << "Variables:\rx::[4]\ry::[1..9]\rConstraints:\ry=x*2\r" << "x=4, y=8\n" << "1";
    // The comments hold characters outside Latin-1, one of them (U+1F600) taking two UTF-16 units.
    // The problem around them is the small one, so its answer must stay the same.
    QTest::newRow("comments in any script")
        << QStringLiteral("; prova \u20AC \u00E8 perch\u00E9 \U0001F600\nVariables:\nx::[1..3] ; \u00E8\ny::[1..3]\nConstraints:\nx<y ; \u20AC\n")
        << "x=1, y=2\n" << "1";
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
    // Tested before the members are read, as reading through an empty optional is undefined.
    QVERIFY(shown);
    QCOMPARE(presenter.dialogs, QStringList{QStringLiteral("133")});
    QCOMPARE(shown->solutions, solutions);
    QCOMPARE(shown->count, count);
    // Whole milliseconds in the shortest form: "0", "0.016", "2.5".
    QVERIFY2(QRegularExpression(QStringLiteral("^(0|[1-9][0-9]*)(\\.[0-9]{1,3})?$")).match(shown->seconds).hasMatch(),
             qPrintable(shown->seconds));
    // The pattern above accepts "2.50", so it is this line that refuses a padded fraction. A whole
    // number such as "10" ends in a zero too, but has no point and passes.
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
    // This text reads without error. The domain of y holds 0, so x/y fails only once the problem
    // is being solved, which is why the heading differs from the other rows.
    QTest::newRow("division by zero") << "Variables:\nx::[1]\ny::[0..1]\nConstraints:\nx/y>0\n"
                                      << "Errore durante la risoluzione del programma:" << "Division by zero error.";
    // The message quotes the character as the user typed it.
    QTest::newRow("accented letter outside a comment") << QStringLiteral("Variables:\nx::[1] \u00E8\n")
                                                       << "Errore durante la lettura del programma:"
                                                       << QStringLiteral("Not a Token : '\u00E8'");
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
    // The message goes to the presenter once, and the dialog list above stays empty: an error
    // replaces the solutions dialog instead of coming before it.
    QCOMPARE(presenter.messages.size(), 1);
    // The fixed first line, then the core's message on the second.
    const QStringList lines = presenter.messages.front().split(u'\n');
    // The size is settled first, since the two lines are then read by index.
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], heading);
    QCOMPARE(lines[1], message);
    // The raw text holds paragraph separators between lines, so the expected text is converted. It
    // is a copy, because replace() changes the string it is called on.
    QCOMPARE(child->view()->rawText(), QString(problem).replace(u'\n', QChar::ParagraphSeparator));
    QVERIFY(!child->GetDocument().isModified());

    // A corrected text then solves normally.
    child->view()->setPlainText(kSmallProblem);
    QVERIFY(solve(frame, presenter));
}

void CommandsTest::solvingUsesTheActiveWindowAndSettings() {
    TestPresenter presenter;
    CMainFrame frame(presenter);
    // A decoy: this window has five solutions, x=1 to x=5. The window opened after it is the
    // active one, so solving the wrong document would show in the list below.
    documentWith(frame, QStringLiteral("Variables:\nx::[1..5]\nConstraints:\n"));
    documentWith(frame, kSmallProblem);
    // "Tutte", decreasing values, standard backtracking.
    presenter.onDialog = [](QDialog& dialog) {
        // The controls are found by object name and set through Qt properties, so the test does
        // not depend on their classes. A property name the control lacks would merely add a
        // dynamic property, and the choice would not be made; the checks below would then fail.
        dialog.findChild<QWidget*>(QStringLiteral("1003"))->setProperty("checked", true);
        dialog.findChild<QWidget*>(QStringLiteral("1002"))->setProperty("currentIndex", 1);
        dialog.findChild<QWidget*>(QStringLiteral("1010"))->setProperty("currentIndex", 1);
        dialog.accept();
        return dialog.result();
    };
    frame.OnSettings();
    // A count of -1 stands for all solutions.
    QCOMPARE(frame.settings().solutionCount, -1);
    const std::optional<Shown> shown = solve(frame, presenter);
    QVERIFY(shown);
    // Values are tried from the highest down: x=3 leaves no larger y, x=2 leaves y=3, and x=1
    // leaves y=3 and then y=2. Increasing values would give the same three lines in the opposite
    // order.
    QCOMPARE(shown->solutions, QStringLiteral("x=2, y=3\nx=1, y=3\nx=1, y=2\n"));
    QCOMPARE(shown->count, QStringLiteral("3"));
}

// A reduction that empties domains proves there is no solution: the status bar says which
// domains, without a dialog in the way; the reduced document is the usual one.
void CommandsTest::aReductionWithoutSolutionSaysWhichDomainsEmptied() {
    // In the first case x>5 empties x, and y keeps its values as no constraint mentions it. In the
    // second, x>y alone would leave x=2 and y=1, and y>x then takes away both. In the third, four
    // ones add up to 4 and never to 5, so no value has support and all four domains empty; the
    // message names three variables and counts the remaining one.
    const struct {
        const char* problem;
        const char* reduced;
        const char* status;
    } cases[] = {
        {"Variables:\nx::[1..2]\ny::[1..3]\nConstraints:\nx>5\n", "Variables:\nx::[]\ny::[1..3]\nConstraints:\nx>5\n\n",
         "Nessuna soluzione: la consistenza ha svuotato il dominio di x."},
        {"Variables:\nx::[1..2]\ny::[1..3]\nConstraints:\nx>y\ny>x\n",
         "Variables:\nx::[]\ny::[]\nConstraints:\nx>y\ny>x\n\n",
         "Nessuna soluzione: la consistenza ha svuotato i domini di x e y."},
        {"Variables:\na::[1]\nb::[1]\nc::[1]\nd::[1]\nConstraints:\na+b+c+d=5\n",
         "Variables:\na::[]\nb::[]\nc::[]\nd::[]\nConstraints:\na+b+c+d=5\n\n",
         "Nessuna soluzione: la consistenza ha svuotato i domini di a, b, c e di un'altra variabile."},
    };
    for (const auto& item : cases) {
        TestPresenter presenter;
        CMainFrame frame(presenter);
        frame.show();
        documentWith(frame, QString::fromLatin1(item.problem));
        frame.OnApplyConsistency();
        // The reduced document has become the active one. Its text ends with one line end more
        // than the source.
        QCOMPARE(frame.activeChild()->view()->toPlainText(), QString::fromLatin1(item.reduced));
        QCOMPARE(frame.statusBar()->findChild<QLabel*>(QStringLiteral("idle"))->text(), QString::fromLatin1(item.status));
        QVERIFY(presenter.messages.isEmpty());
        QVERIFY(presenter.dialogs.isEmpty());
    }
    // A reduction that leaves every domain some value says nothing of the kind.
    TestPresenter presenter;
    CMainFrame frame(presenter);
    frame.show();
    documentWith(frame, kSmallProblem);
    // The text is compared with itself before and after, so the test does not depend on the
    // wording the bar shows when idle.
    const QString before = frame.statusBar()->findChild<QLabel*>(QStringLiteral("idle"))->text();
    frame.OnApplyConsistency();
    QCOMPARE(frame.statusBar()->findChild<QLabel*>(QStringLiteral("idle"))->text(), before);
}

void CommandsTest::applyConsistencyOpensTheReducedProblem() {
    TestPresenter presenter;
    CMainFrame frame(presenter);
    frame.show();
    CChildFrame* source = documentWith(frame, kSmallProblem);

    frame.OnApplyConsistency();
    CChildFrame* reduced = frame.activeChild();
    QVERIFY(reduced != source);
    QCOMPARE(reduced->title(), QStringLiteral("Tavi1 ridotto"));
    // In x<y the value x=3 has no larger y and y=1 has no smaller x. Those two go, and every value
    // left has a partner: x=1 and x=2 go with y=3, y=2 goes with x=1.
    QCOMPARE(reduced->view()->toPlainText(), QStringLiteral("Variables:\nx::[1..2]\ny::[2..3]\nConstraints:\nx<y\n\n"));
    // A reduction counts as unsaved from the start and has no path, which is why save() below has
    // to ask for a name.
    QVERIFY(reduced->GetDocument().isModified());
    QVERIFY(reduced->GetDocument().filePath().isEmpty());
    QCOMPARE(source->view()->rawText(), QString(kSmallProblem).replace(u'\n', QChar::ParagraphSeparator));
    QVERIFY(!source->GetDocument().isModified());

    // The reduced problem is ready to be solved and reduced again.
    const std::optional<Shown> shown = solve(frame, presenter);
    QVERIFY(shown);
    QCOMPARE(shown->solutions, QStringLiteral("x=1, y=2\n"));
    frame.OnApplyConsistency();
    // Each reduction adds its word to the title of the document it started from. The three windows
    // are the source, its reduction, and the reduction of that one.
    QCOMPARE(frame.activeChild()->title(), QStringLiteral("Tavi1 ridotto ridotto"));
    QCOMPARE(frame.childFrames().size(), size_t(3));

    // Saving writes the editor's line ends and asks for a name, proposing the title.
    QTemporaryDir folder;
    // The presenter hands this name back when save() asks for one; the name proposed to it is
    // recorded on the way.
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
    // Only the heading and its line end are compared; the core's own message follows on the second
    // line.
    QVERIFY(presenter.messages.front().startsWith(QStringLiteral("Errore durante la lettura del programma:\n")));
}

void CommandsTest::startupOpensOneDocument() {
    {
        auto owned = std::make_unique<TestPresenter>();
        CTaviApp app(std::move(owned));
        QVERIFY(app.InitInstance({}));
        // Started without arguments, the application opens a new document of its own.
        QCOMPARE(app.mainFrame()->childFrames().size(), size_t(1));
        QCOMPARE(app.mainFrame()->activeChild()->title(), QStringLiteral("Tavi1"));
        QVERIFY(app.mainFrame()->isVisible());
    }
    QTemporaryDir folder;
    writeFile(folder.filePath(QStringLiteral("p")), "Variables:\r\n");
    {
        CTaviApp app(std::make_unique<TestPresenter>());
        QVERIFY(app.InitInstance({folder.filePath(QStringLiteral("p"))}));
        // A file named on the command line takes the place of the new document instead of being
        // added to it, so there is still one window.
        QCOMPARE(app.mainFrame()->childFrames().size(), size_t(1));
        QCOMPARE(app.mainFrame()->activeChild()->title(), QStringLiteral("p"));
    }
    {
        auto owned = std::make_unique<TestPresenter>();
        // Taken before the move, which leaves owned empty. The presenter then belongs to the
        // application, so the reference may be used only while app lives.
        TestPresenter& presenter = *owned;
        CTaviApp app(std::move(owned));
        // A file that cannot be opened makes the start fail, with one message to say so.
        QVERIFY(!app.InitInstance({folder.filePath(QStringLiteral("missing"))}));
        QCOMPARE(presenter.messages.size(), 1);
    }
}

void CommandsTest::closingDuringASearchStopsItAndStillAsks() {
    TestPresenter presenter;
    CMainFrame frame(presenter);
    frame.show();
    CChildFrame* child = documentWith(frame, endlessProblem());
    // Without the modified mark, closing would have nothing to ask and the save question below
    // would not come.
    child->GetDocument().setModified(true);
    presenter.saveAnswers = {QMessageBox::No};
    bool wasRunning = false;
    // A timer of zero fires as soon as events are handled, and here that first happens inside the
    // command. wasRunning confirms that the close really met a running search.
    QTimer::singleShot(0, &frame, [&] {
        wasRunning = frame.isCommandRunning();
        frame.close();  // the close box, while the search runs
    });

    QVERIFY(!solve(frame, presenter));

    QVERIFY(wasRunning);
    QVERIFY(!frame.isCommandRunning());
    // The stopped search is dropped: neither the solutions dialog nor an error box appears for it.
    QVERIFY(presenter.dialogs.isEmpty());
    QVERIFY(presenter.messages.isEmpty());
    // Exactly one question, though the close was first held back and then carried out after the
    // search.
    QCOMPARE(presenter.saveQuestions, QStringList{QStringLiteral("Salvare le modifiche a Tavi1?")});
    QVERIFY(!frame.isVisible());
}

void CommandsTest::closingADocumentWindowDuringASearchStopsIt() {
    // Closing either window stops the search, also when it is not the window being searched. The
    // answer to the save question then decides whether the window goes, so after Cancel it stays
    // although its search has been given up.
    const struct {
        const char* name;
        bool searchedWindow;  // the window of the search, or another one
        QMessageBox::StandardButton answer;
        bool closes;
    } cases[] = {
        {"the searched window, not saved", true, QMessageBox::No, true},
        {"the searched window, cancelled", true, QMessageBox::Cancel, false},
        {"another window", false, QMessageBox::No, true},
    };
    for (const auto& test : cases) {
        TestPresenter presenter;
        CMainFrame frame(presenter);
        frame.show();
        CChildFrame* other = documentWith(frame, kSmallProblem);
        other->GetDocument().setModified(true);
        CChildFrame* searched = documentWith(frame, endlessProblem());
        searched->GetDocument().setModified(true);
        // A QPointer turns null when its window is destroyed, which is what the check after
        // settle() reads. A plain pointer would dangle there.
        QPointer<CChildFrame> closing = test.searchedWindow ? searched : other;
        presenter.saveAnswers = {test.answer};
        const Watchdog watchdog(frame);
        // Starts as true so that the test fails if the timer below never runs.
        bool closedAtOnce = true;
        QTimer::singleShot(0, &frame, [&] {
            closing->close();  // its close box, while the search runs
            closedAtOnce = closing->isHidden();
        });

        QVERIFY2(!solve(frame, presenter), test.name);

        QVERIFY2(!watchdog.fired(), test.name);
        QVERIFY2(!closedAtOnce, test.name);  // the window waited for the search to stop
        QVERIFY(!frame.isCommandRunning());
        QVERIFY2(presenter.dialogs.isEmpty(), test.name);
        // The searched document was opened second, hence Tavi2; the other one is Tavi1.
        const QString title = test.searchedWindow ? QStringLiteral("Tavi2") : QStringLiteral("Tavi1");
        QCOMPARE(presenter.saveQuestions, QStringList{QStringLiteral("Salvare le modifiche a %1?").arg(title)});
        // A closed window is deleted later, not within close(), so the pointer and the count of
        // windows are right only after the pending deletions have run.
        settle();
        QCOMPARE(closing.isNull(), test.closes);
        QCOMPARE(frame.childFrames().size(), size_t(test.closes ? 1 : 2));
        QVERIFY(frame.isVisible());
    }
}

void CommandsTest::inputWaitsWhileASearchRuns() {
    TestPresenter presenter;
    CMainFrame frame(presenter);
    frame.show();
    // The clicks below are aimed at toolbar buttons, which need a window that is really shown and
    // laid out.
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    CChildFrame* child = documentWith(frame, endlessProblem());
    const QString text = child->view()->rawText();
    // Starts at 0, a count the frame cannot have here, so the value 1 below also proves that the
    // timer ran.
    size_t windows = 0;
    QTimer::singleShot(0, &frame, [&] {
        QTest::keyClicks(child->view(), QStringLiteral("abc"));
        QTest::keyClick(child->view(), Qt::Key_N, Qt::ControlModifier);  // Nuovo
        QTest::mouseClick(frame.toolBar()->widgetForAction(frame.action(57600)), Qt::LeftButton);
        QTest::mouseClick(frame.toolBar()->widgetForAction(frame.action(32771)), Qt::LeftButton);  // Impostazioni
        // Counted while the search still runs, before the stop, so that a window opened by the
        // held input would be seen at once.
        windows = frame.childFrames().size();
        frame.stopCommand();
    });

    QVERIFY(!solve(frame, presenter));

    QCOMPARE(windows, size_t(1));
    // Compared after the command has ended, so it also shows that held keys are discarded and not
    // delivered late.
    QCOMPARE(child->view()->rawText(), text);
    QVERIFY(!child->GetDocument().isModified());
    QVERIFY(presenter.dialogs.isEmpty());
    QVERIFY(presenter.messages.isEmpty());
    // Once the search is over, the same input acts again.
    QTest::keyClick(child->view(), Qt::Key_N, Qt::ControlModifier);
    // The shortcut that did nothing during the search now opens the second window, and the new
    // window takes the typing.
    QCOMPARE(frame.childFrames().size(), size_t(2));
    QTest::keyClicks(frame.activeChild()->view(), QStringLiteral("abc"));
    QCOMPARE(frame.activeChild()->view()->toPlainText(), QStringLiteral("abc"));
}

void CommandsTest::inputHoldLetsThroughWhatOnlyMovesOrClosesWindows() {
    TestPresenter presenter;
    CMainFrame frame(presenter);
    CChildFrame* child = frame.OnFileNew();
    // Its parent is the frame, yet as a dialog it is a window of its own. Input to it has to pass,
    // or a button such as this one could not be pressed during a command.
    QDialog dialog(&frame);  // a window of its own, such as one opened during the command
    auto* button = new QPushButton(QStringLiteral("Interrompi"), &dialog);
    const QPointF at(2, 2);
    // The events are built by hand and only shown to holds(), never sent, so nothing acts on them
    // and one object can serve several receivers.
    QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QWheelEvent wheel(at, at, {}, {0, 120}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QShortcutEvent shortcut(QKeySequence(QStringLiteral("Ctrl+N")), false);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(2, 2), QPoint(2, 2));
    QCloseEvent close;
    QEvent paint(QEvent::Paint);

    const InputHold hold(frame);
    // Receiver and event decide together. The same press is held at the editor's viewport, but
    // passes at the document window's frame and at a button of another window. Close and paint
    // events pass even where clicks are held, so windows can be closed and redrawn during a
    // search.
    const struct {
        const char* what;
        QObject* receiver;
        QEvent* event;
        bool held;
    } cases[] = {
        {"a click in the editor", child->view()->viewport(), &press, true},
        {"a key in the editor", child->view(), &key, true},
        {"the wheel over the editor", child->view()->viewport(), &wheel, true},
        {"the editor's context menu", child->view()->viewport(), &menu, true},
        {"a click on the toolbar", frame.toolBar(), &release, true},
        {"a frame's accelerator", frame.action(57600), &shortcut, true},
        {"a click on a document window's frame", child, &press, false},
        {"the close request of the window manager", &frame, &close, false},
        {"a document window's close", child, &close, false},
        {"painting", child->view()->viewport(), &paint, false},
        {"a click in another window", button, &press, false},
        {"a key in another window", button, &key, false},
    };
    for (const auto& test : cases) QVERIFY2(hold.holds(test.receiver, test.event) == test.held, test.what);
}

void CommandsTest::signalDuringASearchEndsWithoutAsking() {
    TestPresenter presenter;
    CMainFrame frame(presenter);
    SignalWatcher watcher;
    // Checked before the signal is raised: without a handler in place, SIGTERM would end the test
    // program itself.
    QVERIFY(watcher.isWatching());
    // 128 plus the signal's number is the exit status by which shells report a program ended by a
    // signal. SIGTERM is 15, so the status is 143.
    connect(&watcher, &SignalWatcher::signalled, &frame, [&](int number) { frame.endSession(128 + number); });
    QSignalSpy ended(&frame, &CMainFrame::sessionEnded);
    frame.show();
    CChildFrame* child = documentWith(frame, endlessProblem());
    child->GetDocument().setModified(true);
    // Raised from a timer, so that the signal arrives while the search is running and not before
    // it starts.
    QTimer::singleShot(0, &frame, [] { std::raise(SIGTERM); });

    QVERIFY(!solve(frame, presenter));

    QCOMPARE(ended.size(), 1);
    QCOMPARE(ended.front().front().toInt(), 128 + SIGTERM);
    // The document is marked modified, so an ordinary close would have asked; the end of the
    // session does not.
    QVERIFY(presenter.saveQuestions.isEmpty());
    QVERIFY(presenter.dialogs.isEmpty());
    QVERIFY(!frame.isVisible());
}


namespace {

// The progress window open over frame, if any.
ProgressWindow* progressWindow(CMainFrame& frame) { return frame.findChild<ProgressWindow*>(); }

// The progress window shows as soon as a command starts, so that a test waits for no delay.
void showProgressAtOnce(CMainFrame& frame) { frame.commandRunner().setProgressDelay(0); }

// Asks for all solutions through the settings dialog.
void askForAllSolutions(CMainFrame& frame, TestPresenter& presenter) {
    // Only the control for all solutions is touched; the other settings keep the values the dialog
    // opened with.
    presenter.onDialog = [](QDialog& dialog) {
        dialog.findChild<QWidget*>(QStringLiteral("1003"))->setProperty("checked", true);
        dialog.accept();
        return dialog.result();
    };
    frame.OnSettings();
    presenter.onDialog = nullptr;
}

// Far more solutions than any test waits for: every tuple of twenty free variables.
QString endlessEnumeration() {
    QString text = QStringLiteral("Variables:\n");
    // Twenty variables of nine values give 9^20 tuples, about 1.2 * 10^19. The one constraint,
    // v0>0, holds for each value of v0, so it rules none of them out.
    for (int v = 0; v < 20; ++v) text += QStringLiteral("v%1::[1..9]\n").arg(v);
    return text + QStringLiteral("Constraints:\nv0>0\n");
}

}  // namespace

void CommandsTest::interruptingASearchShowsWhatWasFound() {
    TestPresenter presenter;
    CMainFrame frame(presenter);
    frame.show();
    showProgressAtOnce(frame);
    askForAllSolutions(frame, presenter);
    documentWith(frame, endlessEnumeration());
    QString shownWhileRunning;
    // Once the window is up and has counted some solutions, the user presses Interrompi.
    QTimer poll;
    connect(&poll, &QTimer::timeout, &frame, [&] {
        ProgressWindow* window = progressWindow(frame);
        // The window can exist before it is visible, so both are tested, and the poll simply tries
        // again at its next tick.
        if (window == nullptr || !window->isVisible()) return;
        // Brings the label up to date, so that the count read next is the present one.
        window->refresh();
        const QString found = window->findChild<QLabel*>(QStringLiteral("solutions"))->text();
        // Stopping before the first solution would leave the list empty, and the checks below need
        // at least one line.
        if (found.isEmpty() || found == QStringLiteral("0")) return;
        // The title is kept now, as the window is gone when OnSolve returns.
        shownWhileRunning = window->windowTitle();
        window->findChild<QPushButton*>()->click();
        poll.stop();
    });
    poll.start(50);
    QString note, statistics;
    std::optional<Shown> shown;
    // Installed here instead of calling solve(), because the note and the statistics have to be
    // read too while the dialog is alive.
    presenter.onDialog = [&](QDialog& dialog) {
        shown = Shown{copiedSolutions(dialog),
                      dialog.findChild<QLineEdit*>(QStringLiteral("1006"))->text(),
                      dialog.findChild<QLineEdit*>(QStringLiteral("1007"))->text()};
        // The cast is unchecked: it counts on the solutions dialog being the one that OnSolve
        // runs.
        note = static_cast<SolDialog&>(dialog).m_note;
        statistics = dialog.findChild<QLabel*>(QStringLiteral("details"))->text();
        return int(QDialog::Accepted);
    };
    frame.OnSolve();

    QCOMPARE(shownWhileRunning, QStringLiteral("Ricerca in corso"));
    QVERIFY(!frame.isCommandRunning());
    // No settling comes first: the window must have been destroyed by the time the command
    // returns, not just hidden.
    QVERIFY(progressWindow(frame) == nullptr);  // gone with the search
    QVERIFY(shown);
    // The solutions found until the stop: the first ones of the enumeration, as many as counted.
    const QStringList lines = shown->solutions.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY(!lines.isEmpty());
    // The count in the dialog has to agree with the lines listed, wherever the stop fell.
    QCOMPARE(QString::number(lines.size()), shown->count);
    // Names are listed in byte order, so v10 to v19 come between v1 and v2. Each variable has its
    // lowest value, which makes this the first tuple of the enumeration.
    QCOMPARE(lines.front(), QStringLiteral("v0=1, v1=1, v10=1, v11=1, v12=1, v13=1, v14=1, v15=1, v16=1, v17=1, "
                                           "v18=1, v19=1, v2=1, v3=1, v4=1, v5=1, v6=1, v7=1, v8=1, v9=1"));
    QCOMPARE(note, QStringLiteral("Ricerca interrotta: sono elencate le soluzioni trovate fino all'interruzione."));
    QVERIFY(statistics.contains(note));
    QVERIFY(statistics.contains(QStringLiteral("nodi ")));
    // The status bar keeps the counts until the next command.
    const QString idle = frame.statusBar()->findChild<QLabel*>(QStringLiteral("idle"))->text();
    // Grouped as people read it there: the dialog's count is the plain number.
    QVERIFY2(idle.startsWith(QLocale(QLocale::Italian).toString(shown->count.toLongLong()) + QStringLiteral(" soluzioni in ")),
             qPrintable(idle));
    QVERIFY(idle.contains(QStringLiteral("fallimenti ")));
}

void CommandsTest::interruptingAReductionOpensNothing() {
    TestPresenter presenter;
    CMainFrame frame(presenter);
    frame.show();
    // A chain of squares that arc consistency narrows by one value a pass.
    QString text = QStringLiteral("Variables:\n");
    for (int v = 0; v < 60; ++v) text += QStringLiteral("v%1::[1..3000]\n").arg(v);
    text += QStringLiteral("Constraints:\n");
    // On positive numbers squares keep the order of their roots, so the 59 constraints say
    // v0<v1<...<v59. Sixty rising values fit easily into 1..3000, so no domain would empty: left
    // to its end, the reduction would open a document, and the window count below would show it.
    for (int v = 0; v + 1 < 60; ++v) text += QStringLiteral("v%1*v%1<v%2*v%2\n").arg(v).arg(v + 1);
    documentWith(frame, text);
    showProgressAtOnce(frame);
    // Taken before the command, so that the comparison does not depend on how many windows the
    // frame starts with.
    const int windows = frame.findChild<QMdiArea*>()->subWindowList().size();
    QTimer poll;
    connect(&poll, &QTimer::timeout, &frame, [&] {
        if (ProgressWindow* window = progressWindow(frame); window != nullptr && window->isVisible()) {
            // Escape must stop the work just as the button of the progress window does, which the
            // test of the interrupted search presses.
            QTest::keyClick(window, Qt::Key_Escape);
            poll.stop();
        }
    });
    poll.start(50);
    frame.OnApplyConsistency();
    QVERIFY(!frame.isCommandRunning());
    QCOMPARE(frame.findChild<QMdiArea*>()->subWindowList().size(), windows);
    QVERIFY(presenter.messages.isEmpty());
    QCOMPARE(frame.statusBar()->findChild<QLabel*>(QStringLiteral("idle"))->text(),
             QStringLiteral("Applicazione della consistenza interrotta: nessun documento aperto."));
}

void CommandsTest::aShortSearchShowsNoProgressWindow() {
    TestPresenter presenter;
    CMainFrame frame(presenter);
    frame.show();
    documentWith(frame, kSmallProblem);
    // The progress delay keeps its default here, unlike in the tests that want the window at once.
    // The flag can only turn from false to true, so a window that came and went before the end
    // would still be noticed.
    bool appeared = false;
    QTimer poll;
    connect(&poll, &QTimer::timeout, &frame, [&] { appeared = appeared || progressWindow(frame) != nullptr; });
    poll.start(1);
    QVERIFY(solve(frame, presenter));
    QVERIFY(!appeared);
    QVERIFY(frame.statusBar()->findChild<QLabel*>(QStringLiteral("idle"))->text().contains(QStringLiteral(" in ")));
}

void CommandsTest::theSummaryGivesWayToTheCheckAndThePlace() {
    TestPresenter presenter;
    CMainFrame frame(presenter);
    frame.resize(640, 400);
    frame.show();
    CChildFrame* child = documentWith(frame, {});
    // Set before the text goes in, so that the check of this text already uses the short delay.
    child->view()->liveCheck().setDelay(10);
    child->view()->setPlainText(kSmallProblem);
    QLabel* check = frame.editorStatus().checkPane();
    // The live check reports by itself after its delay, so the test waits and lets events run
    // until the pane shows the result. Solving sooner could leave the pane empty or still changing
    // when the widths are measured.
    QTRY_VERIFY(check->text().startsWith(QStringLiteral("Problema corretto")));
    QVERIFY(solve(frame, presenter));
    auto* idle = frame.statusBar()->findChild<ElidedLabel*>(QStringLiteral("idle"));
    QVERIFY(idle->text().contains(QStringLiteral(" in ")));
    // The label may show the summary cut short, so the tooltip has to carry it whole.
    QCOMPARE(idle->toolTip(), idle->text());
    // The new texts change the layout through queued events, which must have run before widths and
    // positions are read.
    settle();

    // The live check and the cursor's place are whole and inside the bar; the summary is what gives way.
    QVERIFY(frame.width() < 700);
    const int barWidth = frame.statusBar()->width();
    for (QLabel* pane : {check, frame.editorStatus().placePane()}) {
        // Two separate conditions: the pane is at least as wide as its text, so nothing is cut,
        // and its right edge lies inside the bar, so nothing is pushed out of sight.
        QVERIFY2(pane->contentsRect().width() >= pane->fontMetrics().horizontalAdvance(pane->text()), qPrintable(pane->text()));
        QVERIFY(pane->geometry().right() < barWidth);
    }
    QVERIFY(idle->isElided());
}

namespace {

QString summary(std::int32_t count, double seconds, const SearchStatistics& statistics) {
    // The members not set here keep their defaults, so the summary describes a search that ran to
    // its end.
    SolveOutcome outcome;
    outcome.count = count;
    outcome.seconds = seconds;
    outcome.statistics = statistics;
    return search_texts::solveSummary(outcome);
}

}  // namespace

void CommandsTest::countsAndTimesAreWrittenAsPeopleReadThem() {
    SearchStatistics counts;
    counts.nodes = 69450430;
    counts.failures = 1234;
    counts.checks = 987654321;
    counts.removals = 0;
    // The rate is nodes divided by seconds: 69450430 / 12.5 = 5556034.4, shown as 5.556.034.
    const ProgressWindow::Lines lines = ProgressWindow::linesFor(counts, 2279184, 12.5);
    // Each pair is a text as written and as expected. Points group thousands and a comma marks the
    // fraction, as in Italian, and a count of one takes the singular: 1 vincolo, 1 soluzione. The
    // time 3.204 appears both ways, with a comma in the status bar and with a point in the
    // solutions dialog.
    const QString grouped[][2] = {
        // The progress window.
        {lines.elapsed, QStringLiteral("12,5 s")},
        {lines.nodes, QStringLiteral("69.450.430")},
        {lines.failures, QStringLiteral("1.234")},
        {lines.solutions, QStringLiteral("2.279.184")},
        {lines.rate, QStringLiteral("5.556.034")},
        // The status bar.
        {summary(2279184, 3.204, counts),
         QStringLiteral("2.279.184 soluzioni in 3,204 s \u2014 nodi 69.450.430, fallimenti 1.234, verifiche 987.654.321, "
                        "rimozioni 0")},
        {strings::problemChecked(50000, 1), QStringLiteral("Problema corretto: 50.000 variabili, 1 vincolo")},
        // The search tree.
        {tree_strings::paneHeader(QStringLiteral("Standard Backtracking"), 69450430, 1, 1234),
         QStringLiteral("Standard Backtracking: 69.450.430 nodi, 1 soluzione, 1.234 fallimenti")},
        {tree_strings::stepPosition(3, 12345), QStringLiteral("Nodo 3 di 12.345")},
        // The solutions dialog's own texts stay as they are.
        {search_texts::seconds(3.204), QStringLiteral("3.204")},
        {search_texts::counts(counts), QStringLiteral("nodi 69450430, fallimenti 1234, verifiche 987654321, rimozioni 0")},
    };
    for (const auto& [shown, expected] : grouped) QCOMPARE(shown, expected);
}

namespace {

// What a user or the system asks of the runner while its work runs.
enum class Request { Stop, UserStop, CloseWindow, CloseMainWindow, EndSession };

// A window that counts the closes that reach it and lets them happen.
template <class Window>
class Counted : public Window {
public:
    int closes = 0;

protected:
    // Accepting without calling the base class lets the close happen whatever the base would
    // decide, so each count is one close carried through.
    void closeEvent(QCloseEvent* event) override {
        ++closes;
        event->accept();
    }
};

}  // namespace

void CommandsTest::requestsDuringARunAreDoneByWeightAfterIt_data() {
    QTest::addColumn<QList<Request>>("requests");
    QTest::addColumn<bool>("workThrows");
    QTest::addColumn<int>("end");  // CommandRunner::End
    QTest::addColumn<int>("windowCloses");
    QTest::addColumn<int>("mainWindowCloses");
    QTest::addColumn<int>("sessionEnds");
    QTest::addColumn<int>("messages");
    using R = Request;
    // The rows rest on a ranking, from light to heavy: a stop, the user's stop, closing a window,
    // closing the main window, ending the session. Only the heaviest request is carried out, in
    // whichever order they came. The two stops keep the result of the work, while the other three
    // drop it.
    const int finished = int(CommandRunner::End::Finished), byUser = int(CommandRunner::End::StoppedByUser),
              dropped = int(CommandRunner::End::Dropped);
    // A plain stop leaves no trace in the result: the work returned normally, so the run counts as
    // finished.
    QTest::newRow("stop") << QList{R::Stop} << false << finished << 0 << 0 << 0 << 0;
    QTest::newRow("user stop") << QList{R::UserStop} << false << byUser << 0 << 0 << 0 << 0;
    QTest::newRow("stop, then user stop") << QList{R::Stop, R::UserStop} << false << byUser << 0 << 0 << 0 << 0;
    QTest::newRow("user stop, then stop") << QList{R::UserStop, R::Stop} << false << byUser << 0 << 0 << 0 << 0;
    QTest::newRow("user stop, then a window closes")
        << QList{R::UserStop, R::CloseWindow} << false << dropped << 1 << 0 << 0 << 0;
    QTest::newRow("a window, then the main window")
        << QList{R::CloseWindow, R::CloseMainWindow} << false << dropped << 0 << 1 << 0 << 0;
    QTest::newRow("the main window, then a window")
        << QList{R::CloseMainWindow, R::CloseWindow} << false << dropped << 0 << 1 << 0 << 0;
    QTest::newRow("the end, then the main window")
        << QList{R::EndSession, R::CloseMainWindow} << false << dropped << 0 << 0 << 1 << 0;
    QTest::newRow("the main window, then the end")
        << QList{R::CloseMainWindow, R::EndSession} << false << dropped << 0 << 0 << 1 << 0;
    // A failure drops the result and is told in one message. In the next row the main window is
    // closing at the same time, and then the close is carried out and the message left out.
    QTest::newRow("a failure") << QList{R::Stop} << true << dropped << 0 << 0 << 0 << 1;
    QTest::newRow("a failure while the main window closes")
        << QList{R::CloseMainWindow} << true << dropped << 0 << 1 << 0 << 0;
}

void CommandsTest::requestsDuringARunAreDoneByWeightAfterIt() {
    QFETCH(QList<Request>, requests);
    QFETCH(bool, workThrows);
    QFETCH(int, end);
    QFETCH(int, windowCloses);
    QFETCH(int, mainWindowCloses);
    QFETCH(int, sessionEnds);
    QFETCH(int, messages);
    TestPresenter presenter;
    // Both windows are declared before the runner, so they are still there when the runner is
    // destroyed.
    Counted<QMainWindow> main;
    Counted<QWidget> other;
    main.show();
    other.show();
    // A value the runner would not set, so that the two later comparisons prove it wrote the busy
    // text at the start and cleared it at the end.
    QString idleText = QStringLiteral("unset");
    CommandRunner runner(main, presenter, [&](const QString& text) { idleText = text; });
    runner.setProgressDelay(0);
    QSignalSpy ended(&runner, &CommandRunner::sessionEndDue);

    // Once the progress window shows, every request in order, as the frame passes them on.
    QTimer poll;
    connect(&poll, &QTimer::timeout, &main, [&] {
        auto* window = main.findChild<ProgressWindow*>();
        // The button that stands for the user's stop belongs to the progress window, so no request
        // is made before the window is on screen.
        if (window == nullptr || !window->isVisible()) return;
        // Stopped before the requests, so that they are made once only. The checks below leave
        // just this lambda when they fail; the work would then get no request, and the timer set
        // up further down ends it.
        poll.stop();
        QCOMPARE(idleText, QStringLiteral("Ricerca in corso..."));
        for (const Request request : requests) {
            switch (request) {
                case Request::Stop: runner.stop(); break;
                case Request::UserStop: window->findChild<QPushButton*>()->click(); break;
                // True means that the runner has taken the close over and will do it after the
                // work. The counter must stay at 0 until then.
                case Request::CloseWindow: QVERIFY(runner.holdClose(other)); break;
                case Request::CloseMainWindow: QVERIFY(runner.holdClose(main)); break;
                // The 3 is an arbitrary exit code that has to come back unchanged in
                // sessionEndDue.
                case Request::EndSession: QVERIFY(runner.holdSessionEnd(3)); break;
            }
        }
    });
    poll.start(10);
    // Should a request go astray, the work still ends and the test fails instead of hanging.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, &main, [&] { runner.stop(); });
    watchdog.start(20'000);
    SearchProgress progress;
    // Does not return until the work has ended, while the timers above go on firing during it.
    const CommandRunner::End result = runner.run([&] {
        // Runs until it is asked to stop, as a search does.
        while (!runner.stopRequest()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Thrown only after a request has arrived, so the runner has a failure and a pending
        // request to settle together.
        if (workThrows) throw std::runtime_error("out of memory");
    }, &progress, QStringLiteral("prova"));

    QCOMPARE(int(result), end);
    QVERIFY(!runner.isRunning());
    QVERIFY(idleText.isEmpty());
    // Counted after run() has returned: the held closes are carried out within it, before the
    // caller gets the result.
    QCOMPARE(other.closes, windowCloses);
    QCOMPARE(main.closes, mainWindowCloses);
    QCOMPARE(int(ended.size()), sessionEnds);
    // The signal's argument is read only when one is expected; the comparison before it has
    // already made sure that it came.
    if (sessionEnds > 0) QCOMPARE(ended.front().front().toInt(), 3);
    QCOMPARE(int(presenter.messages.size()), messages);
    if (messages > 0) QVERIFY2(presenter.messages.front().contains(QStringLiteral("out of memory")), qPrintable(presenter.messages.front()));
    // Idle again, a close goes on at once.
    QVERIFY(!runner.holdClose(main));
    QVERIFY(!runner.holdSessionEnd(0));
}

void CommandsTest::everyCoreIsAKeptChoiceWithTheSameSolutions() {
    // Twelve queens, every solution: long enough on one thread for the others to join.
    const QString problem = queens(12);
    // Declared outside the block, so that the results outlive the frame that produced them.
    std::optional<Shown> onEveryCore;
    std::optional<Shown> onOne;
    {
        TestPresenter presenter;
        CMainFrame frame(presenter);
        QAction* everyCore = frame.action(cmd::ID_PARALLEL_SEARCH);
        QVERIFY(everyCore->isCheckable());
        QVERIFY(everyCore->isChecked());  // the default
        documentWith(frame, problem);
        presenter.onDialog = [](QDialog& dialog) {
            dialog.findChild<QWidget*>(QStringLiteral("1003"))->setProperty("checked", true);  // "Tutte"
            dialog.accept();
            return dialog.result();
        };
        frame.OnSettings();
        onEveryCore = solve(frame, presenter);
        // The same frame solves again with the same settings and text, so the number of threads is
        // the only thing that differs between the two runs.
        everyCore->setChecked(false);
        onOne = solve(frame, presenter);
    }
    QVERIFY(onEveryCore && onOne);
    // Twelve queens have 14200 solutions, so the first run is measured against a known number and
    // not only against the second.
    QCOMPARE(onEveryCore->count, QStringLiteral("14200"));
    QCOMPARE(onEveryCore->count, onOne->count);
    QVERIFY(onEveryCore->solutions == onOne->solutions);  // byte for byte, in the same order

    // The choice outlives the window.
    TestPresenter presenter;
    CMainFrame frame(presenter);
    // The first frame is gone and this one has only just been built, so the unchecked state can
    // have come only from the profile.
    QVERIFY(!frame.action(cmd::ID_PARALLEL_SEARCH)->isChecked());
    frame.action(cmd::ID_PARALLEL_SEARCH)->setChecked(true);
    // Built while the other frame is still open, so the choice must have been stored when it was
    // made and not when its window closes.
    CMainFrame again(presenter);
    QVERIFY(again.action(cmd::ID_PARALLEL_SEARCH)->isChecked());
}

QTEST_MAIN(CommandsTest)
#include "tst_commands.moc"

// The comparison window: its rows against separate solves, the chart, stopping, comparing
// again on another document, the two kinds of error, copying and saving the table.

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QClipboard>
#include <QDoubleSpinBox>
#include <QGuiApplication>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "app/documents/child_frame.h"
#include "app/compare/compare_chart.h"
#include "app/compare/compare_window.h"
#include "app/shell/main_frame.h"
#include "app/documents/tavi_doc.h"
#include "app/documents/tavi_view.h"
#include "commands/problem_commands.h"
#include "search/search_statistics.h"
#include "search/strategy_catalog.h"
#include "tests/search/reference_search.h"
#include "tests/app/test_support.h"

namespace {

// Id by which the frame hands out the action that starts a comparison. Triggering the action
// compares the active document, as the Confronta button does inside the window.
constexpr int kCompare = 32784;
// Zero-based, and the last of the ten columns: 0 Metodo, 1 Algoritmo, 2 Soluzioni, 3 Nodi, 4
// Fallimenti, 5 Verifiche, 6 Rimozioni, 7 Profondità massima, 8 Tempo, 9 Esito. The tests below
// use the others by bare number, so a moved column means changing them too.
constexpr int kOutcomeColumn = 9;

// Backtracking finds a=1, b=1 at once; forward checking first tests each of two thousand
// million values of b, which takes far longer than the test runs.
const QString kSlowForPropagation =
    QStringLiteral("Variables:\na::[1..2000000000] b::[1..2000000000]\nConstraints:\na*b!=0\n");

// The new child becomes the document the next comparison takes. The modified flag is cleared after
// the text goes in, so that filling the view does not leave the document counted as edited.
CChildFrame* documentWith(CMainFrame& frame, const QString& text) {
    CChildFrame* child = frame.OnFileNew();
    child->view()->setPlainText(text);
    child->GetDocument().setModified(false);
    return child;
}

// QTableWidget::item gives null where no item was set, so ask only for cells the window has
// filled, if only with empty text.
QString cell(CompareWindow& window, int row, int column) { return window.table()->item(row, column)->text(); }

// Writes a count as the table shows it, with a dot between thousands: 19744 becomes "19.744".
QString italian(std::uint64_t count) { return QLocale(QLocale::Italian).toString(qulonglong(count)); }

// Finds a button by its exact visible text, so the labels are part of what is tested. With no
// match the result is null, and the callers use it unchecked.
QPushButton* button(CompareWindow& window, const QString& text) {
    for (QPushButton* candidate : window.findChildren<QPushButton*>()) {
        if (candidate->text() == text) return candidate;
    }
    return nullptr;
}

// "Tutte", least constraining variables, decreasing values.
void chooseAllSolutions(CMainFrame& frame, TestPresenter& presenter) {
    // The dialog is driven through object names and Qt properties, which spares the test its
    // class. The handler returns what accept() set, as if the user had confirmed.
    presenter.onDialog = [](QDialog& dialog) {
        dialog.findChild<QWidget*>(QStringLiteral("1003"))->setProperty("checked", true);
        dialog.findChild<QWidget*>(QStringLiteral("1001"))->setProperty("currentIndex", 2);
        dialog.findChild<QWidget*>(QStringLiteral("1002"))->setProperty("currentIndex", 1);
        dialog.accept();
        return dialog.result();
    };
    frame.OnSettings();
    // Taken away again, so that a later dialog is not answered with these choices.
    presenter.onDialog = nullptr;
}

// Values in the order the chart holds them, from the bottom bar up. Each series must be a
// horizontal bar series with at least one set; only its first set is read.
std::vector<double> barValues(QChart* chart) {
    std::vector<double> values;
    for (QAbstractSeries* series : chart->series()) {
        QBarSet* set = static_cast<QHorizontalBarSeries*>(series)->barSets().front();
        for (int i = 0; i < set->count(); ++i) values.push_back(set->at(i));
    }
    return values;
}

}  // namespace

// Each slot is a test on its own: it makes a presenter, then a frame that uses it, opens
// documents, starts a comparison and waits in the event loop until the window stops running. The
// presenter is declared first so that it outlives the frame. Qt Test runs the slots in the order
// declared here.
class CompareTest : public QObject {
    Q_OBJECT
private slots:
    void rowsAreThoseOfSeparateSolvesAndTheChartShowsThem();
    void scaleIsLogarithmicWhereValuesSpanOrdersOfMagnitude();
    void stopKeepsTheRowsThatEndedAndComparingAgainTakesTheActiveDocument();
    void aTimeLimitEndsEachRunWithItsCounts();
    void readingErrorShowsOnceAndSolvingErrorsStayInTheirRows();
    void copyAndSaveWriteTheTableAsShown();

private:
    // A member rather than a local, so that one profile folder lasts through all the tests.
    ProfileFolder m_profile;
};

void CompareTest::rowsAreThoseOfSeparateSolvesAndTheChartShowsThem() {
    TestPresenter presenter;
    CMainFrame frame(presenter);
    CChildFrame* child = documentWith(frame, queens(6));
    chooseAllSolutions(frame, presenter);
    QVERIFY(frame.action(kCompare)->isEnabled());
    frame.action(kCompare)->trigger();
    CompareWindow* window = frame.compareWindow();
    QVERIFY(window && window->isVisible());
    QCOMPARE(window->windowTitle(), QStringLiteral("Confronto degli algoritmi"));
    // The runs go on while the event loop turns; QTRY keeps it turning until they end, and only
    // then are the rows final.
    QTRY_VERIFY_WITH_TIMEOUT(!window->isRunning(), 20000);

    const std::vector<ComparedStrategy> strategies = comparedStrategies();
    QCOMPARE(window->table()->rowCount(), int(strategies.size()));
    // Each row against the plain reference search with the row's method and the settings'
    // heuristics (its checks are counted otherwise, and not compared).
    using search_test::Method;
    // In the order of comparedStrategies(), since one row number picks from both. The size check
    // below keeps methods[row] inside the array but would not notice two entries swapped.
    const Method methods[] = {Method::Backtracking, Method::ForwardChecking, Method::PartialLookAhead,
                              Method::FullLookAhead, Method::ArcConsistency};
    QCOMPARE(strategies.size(), std::size(methods));
    const SolveSettings settings = frame.settings();
    std::vector<double> nodes;
    for (int row = 0; row < int(strategies.size()); ++row) {
        // Parsed anew for each row, as the orderings are made anew, so that no search starts from
        // what the one before left behind.
        CSP problem;
        problem.parse(child->GetDocument().commandText());
        const auto variables = rowOf(variableOrderings(), settings.variableHeuristicIndex).make();
        const auto values = rowOf(valueOrderings(), settings.valueHeuristicIndex).make();
        const reference::Result alone = reference::search(problem, methods[row], *variables, *values, settings.solutionCount);
        QCOMPARE(cell(*window, row, 0), QString::fromUtf8(strategies[row].methodLabel.data(), strategies[row].methodLabel.size()));
        QCOMPARE(cell(*window, row, 2), italian(alone.solutions.size()));
        QCOMPARE(cell(*window, row, 3), italian(alone.counts.nodes));
        QCOMPARE(cell(*window, row, 4), italian(alone.counts.failures));
        QCOMPARE(cell(*window, row, 6), italian(alone.counts.removals));
        QCOMPARE(cell(*window, row, 7), italian(alone.counts.depth));
        QCOMPARE(cell(*window, row, kOutcomeColumn), QStringLiteral("completata"));
        nodes.push_back(double(alone.counts.nodes));
    }
    // Six queens have four solutions. The fixed number also shows that the choice of all solutions
    // reached the runs; with the untouched settings a row stops at 1, as in the other tests.
    QCOMPARE(cell(*window, 0, 2), QStringLiteral("4"));
    QVERIFY(window->warning()->isHidden());

    // One bar a run, the first row's at the top (a horizontal chart lists from the bottom).
    std::vector<double> drawn = barValues(window->chart()->nodesChart());
    std::reverse(drawn.begin(), drawn.end());
    QCOMPARE(drawn, nodes);
    const QList<QAbstractAxis*> axes = window->chart()->nodesChart()->axes(Qt::Horizontal);
    QCOMPARE(axes.size(), 1);
    // The node counts depend on the problem, so the expected kind of axis is worked out from them
    // by the same rule the next test pins down.
    QCOMPARE(axes.front()->type(), wantsLogarithmicScale(nodes) ? QAbstractAxis::AxisTypeLogValue : QAbstractAxis::AxisTypeValue);
    // Times differ from run to run, so only the number of bars is checked.
    QCOMPARE(barValues(window->chart()->timeChart()).size(), strategies.size());
}

void CompareTest::scaleIsLogarithmicWhereValuesSpanOrdersOfMagnitude() {
    // The limit is a ratio of 20 between the largest and the smallest value above zero: 19.9/1
    // stays linear, 20/1 does not. In {0, 3, 59} the zero is passed over and 59/3 is about 19.7,
    // so linear. 876/27 is about 32, so logarithmic; 19744/9798 is about 2, so linear. Empty,
    // all-zero and single-value lists have no spread.
    const struct {
        std::vector<double> values;
        bool logarithmic;
    } cases[] = {
        {{}, false}, {{0, 0}, false}, {{5}, false}, {{1, 19.9}, false}, {{1, 20}, true},
        {{0, 3, 59}, false},  // a zero has no order of magnitude
        {{0.000042, 0.377}, true}, {{876, 75, 44, 27, 48}, true}, {{19744, 13060, 9798, 12926}, false},
    };
    for (const auto& c : cases) QCOMPARE(wantsLogarithmicScale(c.values), c.logarithmic);

    // A zero among values on a logarithmic scale: the bar is empty, and its value still reads 0.
    CompareChart chart;
    // Nodes 500 and 5 are a hundredfold apart, which calls for the logarithmic axis although the
    // zero cannot be placed on it. The categories come out reversed because the chart lists from
    // the bottom.
    chart.setBars({{QStringLiteral("a"), 0, 1}, {QStringLiteral("b"), 500, 1}, {QStringLiteral("c"), 5, 1}});
    QCOMPARE(chart.nodesChart()->axes(Qt::Horizontal).front()->type(), QAbstractAxis::AxisTypeLogValue);
    const QStringList labels = static_cast<QBarCategoryAxis*>(chart.nodesChart()->axes(Qt::Vertical).front())->categories();
    QCOMPARE(labels, (QStringList{QStringLiteral("c: 5"), QStringLiteral("b: 500"), QStringLiteral("a: 0")}));
}

void CompareTest::stopKeepsTheRowsThatEndedAndComparingAgainTakesTheActiveDocument() {
    TestPresenter presenter;
    CMainFrame frame(presenter);
    documentWith(frame, kSlowForPropagation);
    frame.action(kCompare)->trigger();
    CompareWindow* window = frame.compareWindow();
    QTRY_COMPARE_WITH_TIMEOUT(cell(*window, 0, kOutcomeColumn), QStringLiteral("completata"), 20000);
    // Row 1 is forward checking, which is still busy with the values of b; stopping now catches
    // one run finished, one under way and three not begun.
    QTRY_COMPARE(cell(*window, 1, kOutcomeColumn), QStringLiteral("in corso…"));
    QVERIFY(window->isRunning());
    QVERIFY(!button(*window, QStringLiteral("Confronta"))->isEnabled());

    QTest::mouseClick(button(*window, QStringLiteral("Interrompi")), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!window->isRunning(), 10000);
    QCOMPARE(cell(*window, 0, kOutcomeColumn), QStringLiteral("completata"));
    QCOMPARE(cell(*window, 0, 2), QStringLiteral("1"));
    // The stopped run keeps the counts it reached, marked as partial, in the table, the copy and the chart.
    QCOMPARE(cell(*window, 1, kOutcomeColumn), QStringLiteral("interrotta: conteggi parziali"));
    QVERIFY(!cell(*window, 1, 3).isEmpty());
    QVERIFY(window->table()->item(1, 3)->font().italic());
    QVERIFY(!window->table()->item(0, 3)->font().italic());
    const std::vector<std::string> copied = window->shownTable().rows[1];
    // The copied numbers carry no thousands dots, so these are taken out of the cell's text before
    // comparing.
    QCOMPARE(QString::fromStdString(copied[3]), cell(*window, 1, 3).remove(u'.'));
    QVERIFY(!copied[8].empty());
    // The finished run and the stopped one are drawn; runs that never began get no bar.
    QCOMPARE(barValues(window->chart()->nodesChart()).size(), size_t(2));
    for (int row = 2; row < window->table()->rowCount(); ++row) {
        QCOMPARE(cell(*window, row, kOutcomeColumn), QStringLiteral("non eseguita"));
        QCOMPARE(cell(*window, row, 3), QString());
    }
    QVERIFY(!button(*window, QStringLiteral("Interrompi"))->isEnabled());

    // The window stays, and compares again on the document active now.
    CChildFrame* other = documentWith(frame, queens(4));
    QTest::mouseClick(button(*window, QStringLiteral("Confronta")), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!window->isRunning(), 20000);
    for (int row = 0; row < window->table()->rowCount(); ++row) {
        QCOMPARE(cell(*window, row, kOutcomeColumn), QStringLiteral("completata"));
        // Four queens have two solutions, but the settings are untouched here and the search ends
        // at the first.
        QCOMPARE(cell(*window, row, 2), QStringLiteral("1"));
    }
    // Takes the first label found in the window, which has to be the one naming the compared
    // document; a label added ahead of it would break this line.
    QVERIFY(window->findChild<QLabel*>()->text().contains(other->GetDocument().title()));

    // Escape stops as Interrompi does.
    documentWith(frame, kSlowForPropagation);
    frame.action(kCompare)->trigger();
    QTRY_COMPARE(cell(*window, 1, kOutcomeColumn), QStringLiteral("in corso…"));
    // A shortcut fires only in the active window, so the key must wait for activation.
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!window->isRunning(), 10000);
    QCOMPARE(cell(*window, 1, kOutcomeColumn), QStringLiteral("interrotta: conteggi parziali"));

    // Ending the program while a comparison runs stops it: the frame goes without waiting.
    frame.action(kCompare)->trigger();
    // Waits until a long search is really under way, then lets the function end: the frame's
    // destructor has to stop it. A destructor that waited for the search to finish would hang the
    // test here.
    QTRY_COMPARE(cell(*window, 1, kOutcomeColumn), QStringLiteral("in corso…"));
}

void CompareTest::aTimeLimitEndsEachRunWithItsCounts() {
    TestPresenter presenter;
    CMainFrame frame(presenter);
    documentWith(frame, kSlowForPropagation);
    frame.action(kCompare)->trigger();
    CompareWindow* window = frame.compareWindow();
    // The limit box belongs to the window, which the first comparison brings up. That run is
    // stopped at once, and the same window then runs again with the limit.
    window->stop();  // the window is there now, to be given the limit
    QTRY_VERIFY_WITH_TIMEOUT(!window->isRunning(), 10000);

    window->timeLimitBox()->setValue(0.2);
    frame.action(kCompare)->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!window->isRunning(), 20000);
    QCOMPARE(cell(*window, 0, kOutcomeColumn), QStringLiteral("completata"));
    for (int row = 1; row < window->table()->rowCount(); ++row) {
        QCOMPARE(cell(*window, row, kOutcomeColumn), QStringLiteral("limite di tempo raggiunto"));
        QVERIFY(!cell(*window, row, 3).isEmpty());
        // The time in seconds, with a decimal comma, and the limit reached.
        const QString time = cell(*window, row, 8);
        // A limit of 0.2 s should read a little over "0,2"; 0.19 leaves room for rounding and
        // timer grain, and the leading "0," keeps the run under one second.
        QVERIFY2(time.startsWith(QStringLiteral("0,")) && QLocale(QLocale::Italian).toDouble(time) >= 0.19, qPrintable(time));
    }
    // The chart's time in the table's unit.
    const std::vector<double> times = barValues(window->chart()->timeChart());
    QCOMPARE(times.size(), size_t(5));
    // In milliseconds these bars would stand near 200, so staying below 1 shows they are seconds.
    // The size check above also keeps max_element from an empty range.
    QVERIFY(*std::max_element(times.begin(), times.end()) < 1.0);
    QVERIFY(window->chart()->timeChart()->axes(Qt::Horizontal).front()->titleText().contains(QStringLiteral("(s)")));
}

void CompareTest::readingErrorShowsOnceAndSolvingErrorsStayInTheirRows() {
    TestPresenter presenter;
    CMainFrame frame(presenter);
    CChildFrame* unreadable = documentWith(frame, QStringLiteral("Variables:\nx::[1]\nConstraints:\nx<q\n"));
    frame.action(kCompare)->trigger();
    QCOMPARE(presenter.messages,
             QStringList{QStringLiteral("Errore durante la lettura del programma:\nVariable q not declared in constraint x<q.")});
    // A text that cannot be read starts no runs, so the window may be either absent or hidden.
    QVERIFY(!frame.compareWindow() || !frame.compareWindow()->isVisible());
    // Then the cursor at the place, the q of line 4, as after a solve.
    const QTextCursor at = unreadable->view()->textCursor();
    QCOMPARE(at.blockNumber(), 3);
    QCOMPARE(at.positionInBlock(), 2);

    // Backtracking finds x=1, y=-1 before it would divide by y=0; propagation divides at once.
    presenter.messages.clear();
    documentWith(frame, QStringLiteral("Variables:\nx::[1] y::[-1..1]\nConstraints:\nx/y<0\n"));
    frame.action(kCompare)->trigger();
    CompareWindow* window = frame.compareWindow();
    QTRY_VERIFY_WITH_TIMEOUT(!window->isRunning(), 20000);
    QCOMPARE(cell(*window, 0, kOutcomeColumn), QStringLiteral("completata"));
    // The message stands where the counts would, across their columns, and ends the copied row.
    const TextTable shown = window->shownTable();
    for (int row = 1; row < window->table()->rowCount(); ++row) {
        const QString message = QStringLiteral("Errore durante la risoluzione del programma: Division by zero error.");
        QCOMPARE(cell(*window, row, 2), message);
        // A span of 8 from column 2 covers columns 2 to 9, the outcome included. The copied row
        // cannot span, so there the message goes in the last field and the counts stay empty.
        QCOMPARE(window->table()->columnSpan(row, 2), kOutcomeColumn - 1);
        QCOMPARE(QString::fromStdString(shown.rows[row].back()), message);
        QCOMPARE(shown.rows[row][2], std::string());
    }
    QCOMPARE(window->table()->columnSpan(0, 2), 1);
    QVERIFY(presenter.messages.isEmpty());
}

void CompareTest::copyAndSaveWriteTheTableAsShown() {
    TestPresenter presenter;
    CMainFrame frame(presenter);
    CChildFrame* child = documentWith(frame, queens(5));
    frame.action(kCompare)->trigger();
    CompareWindow* window = frame.compareWindow();
    QTRY_VERIFY_WITH_TIMEOUT(!window->isRunning(), 20000);

    QTest::mouseClick(button(*window, QStringLiteral("Copia")), Qt::LeftButton);
    const QStringList lines = QGuiApplication::clipboard()->text().split(u'\n');
    QCOMPARE(lines.size(), 7);  // titles, five rows, and the empty text after the last line end
    QCOMPARE(lines[0], QStringLiteral("Metodo\tAlgoritmo\tSoluzioni\tNodi\tFallimenti\tVerifiche\tRimozioni\t"
                                      "Profondità massima\tTempo di ricerca (s)\tEsito"));
    // Backtracking has no name in the Algoritmo column, hence the two tabs in a row. The node cell
    // is compared as shown, which holds while the count is too small for a thousands dot.
    QVERIFY2(lines[1].startsWith(QStringLiteral("Standard Backtracking\t\t1\t") + cell(*window, 0, 3) + u'\t'),
             qPrintable(lines[1]));
    QVERIFY(lines[2].startsWith(QStringLiteral("Propagation\tForward Checking\t1\t")));

    QTemporaryDir folder;
    // The name the presenter answers with when asked where to save; the name proposed to it is
    // recorded separately and checked below.
    presenter.saveName = folder.filePath(QStringLiteral("confronto.csv"));
    QTest::mouseClick(button(*window, QStringLiteral("Salva…")), Qt::LeftButton);
    QCOMPARE(presenter.proposedNames, QStringList{child->GetDocument().title() + QStringLiteral(" confronto.csv")});
    const std::string csv = commaSeparated(window->shownTable());
    QCOMPARE(readFile(presenter.saveName), QByteArray::fromStdString(csv));
    QVERIFY(csv.starts_with("Metodo,Algoritmo,Soluzioni,Nodi,"));

    // A file that cannot be written says why.
    presenter.saveName = folder.filePath(QStringLiteral("missing/confronto.csv"));
    QTest::mouseClick(button(*window, QStringLiteral("Salva…")), Qt::LeftButton);
    // Exactly one message also proves that the successful save before it reported nothing.
    QCOMPARE(presenter.messages.size(), 1);
    QVERIFY2(presenter.messages.front().contains(QStringLiteral("missing/confronto.csv")), qPrintable(presenter.messages.front()));
}

// Supplies main() with the application object the widgets need. The moc output is included after
// it because the Q_OBJECT class is declared in a source file, not a header.
QTEST_MAIN(CompareTest)
#include "tst_compare.moc"

// The search tree window: the layout keeps nodes apart, clicks reach the nodes drawn, the
// window's counts are the search's, stepping reveals the search node by node, a second setting
// draws beside the first, the panel names what failed, the drawing exports, and a long
// recording shows its progress and can be stopped.

#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QMouseEvent>
#include <QTextBrowser>
#include <QFileInfo>
#include <QSpinBox>
#include <QtTest>
#include <cerrno>
#include <cstring>
#include <algorithm>
#include <map>

#include "app/documents/child_frame.h"
#include "app/run/command_runner.h"
#include "app/shell/main_frame.h"
#include "app/run/progress_window.h"
#include "app/search_tree/search_tree_layout.h"
#include "app/search_tree/search_tree_view.h"
#include "app/search_tree/search_tree_window.h"
#include "app/documents/tavi_doc.h"
#include "app/documents/tavi_view.h"
#include "commands/search_tree_command.h"
#include "search/search_tree_recorder.h"
#include "tests/app/test_support.h"

namespace {

std::shared_ptr<const SearchTree> record(const QString& text, PropagationChoice propagation, std::int32_t limit) {
    SolveSettings settings;
    settings.propagationIndex = propagation;
    settings.solutionCount = limit;
    SearchTreeOutcome outcome = recordSearchTree(text.toStdString(), settings, {}, 200000);
    return std::make_shared<const SearchTree>(std::move(outcome.tree));
}

// No two things drawn on one level overlap: nodes take a slot, a triangle three on the level
// below its node.
void expectNoOverlap(const SearchTreeLayout& layout) {
    std::map<std::uint32_t, std::vector<std::pair<double, double>>> levels;
    const SearchTree& tree = layout.tree();
    for (std::uint32_t i = 0; i < tree.size(); ++i) {
        if (!layout.shows(i)) continue;
        const std::uint32_t depth = tree.node(i).depth;
        levels[depth].emplace_back(layout.x(i) - 0.5, layout.x(i) + 0.5);
        if (layout.hidesChildren(i)) {
            const double half = SearchTreeLayout::kTriangleSlots / 2;
            levels[depth + 1].emplace_back(layout.x(i) - half, layout.x(i) + half);
        }
        if (i > 0) {
            const std::uint32_t parent = tree.node(i).parent;
            QVERIFY(layout.shows(parent));
            QVERIFY(layout.left(parent) <= layout.left(i) + 1e-9 && layout.right(i) <= layout.right(parent) + 1e-9);
        }
        const std::uint32_t first = layout.firstChild(i);
        if (first == kNoTreeNode || layout.hidesChildren(i)) continue;
        std::uint32_t last = first;
        for (std::uint32_t c = first; c != kNoTreeNode; c = layout.nextSibling(c)) last = c;
        QCOMPARE(layout.x(i), (layout.x(first) + layout.x(last)) / 2);
    }
    for (auto& [depth, spans] : levels) {
        std::sort(spans.begin(), spans.end());
        for (std::size_t k = 1; k < spans.size(); ++k) {
            QVERIFY2(spans[k].first >= spans[k - 1].second - 1e-9, qPrintable(QStringLiteral("level %1").arg(depth)));
        }
    }
}

void click(QWidget& widget, QPointF at) {
    QTest::mouseClick(&widget, Qt::LeftButton, Qt::NoModifier, at.toPoint());
}

template <class Window>
Window* openedWindow(QObject& parent) {
    const QList<Window*> windows = parent.findChildren<Window*>();
    return windows.isEmpty() ? nullptr : windows.back();
}

// Three names over wide domains: forward checking revises 200000 values a node, so that the
// recording runs far longer than any test waits.
const QString kSlowRecording =
    QStringLiteral("Variables:\nx::[1..200000] y::[1..200000] z::[1..200000]\nConstraints:\nx*y+z*z<3\n");

// Acts on the progress window once it shows, which it does at once rather than after the
// delay; a stop after a while should it never show, so that the test fails instead of running
// for minutes.
class WhenProgressShows {
public:
    WhenProgressShows(CMainFrame& frame, std::function<void(ProgressWindow&)> act) {
        frame.commandRunner().setProgressDelay(0);
        QObject::connect(&m_poll, &QTimer::timeout, &frame, [this, &frame, act] {
            ProgressWindow* window = frame.findChild<ProgressWindow*>();
            if (window == nullptr || !window->isVisible()) return;
            m_title = window->windowTitle();
            m_poll.stop();
            act(*window);
        });
        m_poll.start(50);
        m_watchdog.setSingleShot(true);
        QObject::connect(&m_watchdog, &QTimer::timeout, &frame, [this, &frame] {
            m_watchdogFired = true;
            frame.stopCommand();
        });
        m_watchdog.start(20'000);
    }
    QString title() const { return m_title; }
    bool watchdogFired() const { return m_watchdogFired; }

private:
    QTimer m_poll, m_watchdog;
    QString m_title;
    bool m_watchdogFired = false;
};

}  // namespace

class SearchTreeTest : public QObject {
    Q_OBJECT
private slots:
    void layoutKeepsNodesApartAndParentsOverTheirChildren();
    void openingLevelsStaysWithinTheWidthGiven();
    void clicksReachTheNodesDrawnAndOpenTriangles();
    void theWindowCountsStepsAndComparesTwoSettings();
    void exportsWriteThePictureOrSayWhyNot();
    void theKeyboardWalksFromNodeToNode();
    void aLongRecordingShowsProgressAndStopsWithWhatItRecorded();

private:
    ProfileFolder m_profile;
};

void SearchTreeTest::layoutKeepsNodesApartAndParentsOverTheirChildren() {
    const auto tree = record(queens(6), PropagationChoice::ForwardChecking, -1);
    SearchTreeLayout layout(*tree);
    expectNoOverlap(layout);
    QCOMPARE(layout.shownCount(), tree->size());
    QCOMPARE(layout.height(), 6u);
    // Collapsed here and there, triangles keep their room too.
    for (std::uint32_t i = 1; i < tree->size(); i += 5) layout.setCollapsed(i, true);
    layout.update();
    expectNoOverlap(layout);
    QVERIFY(layout.shownCount() < tree->size());
    // Stepping: only the nodes the search has entered so far show.
    layout.expandAll();
    layout.setRevealed(10);
    layout.update();
    expectNoOverlap(layout);
    for (std::uint32_t i = 0; i < tree->size(); ++i) QCOMPARE(layout.shows(i), i < 10);
}

void SearchTreeTest::openingLevelsStaysWithinTheWidthGiven() {
    const auto tree = record(queens(8), PropagationChoice::ForwardChecking, -1);
    SearchTreeLayout layout(*tree);
    for (const double across : {10.0, 30.0, 200.0}) {
        layout.openLevels(0, across);
        layout.update();
        QVERIFY(!layout.isCollapsed(0));
        // What shows at the bottom (leaves and triangles) is the width of the drawing.
        QVERIFY2(layout.width() <= std::max(across, 8 * SearchTreeLayout::kTriangleSlots), qPrintable(QString::number(across)));
        expectNoOverlap(layout);
    }
    // Opening a triangle opens it, and its own levels as far as they fit.
    layout.openLevels(0, 10);
    layout.update();
    const std::uint32_t triangle = layout.firstChild(0);
    QVERIFY(layout.hidesChildren(triangle));
    layout.openLevels(triangle, 30);
    layout.update();
    QVERIFY(!layout.isCollapsed(triangle));
    QVERIFY(layout.shows(layout.firstChild(triangle)));
}

void SearchTreeTest::clicksReachTheNodesDrawnAndOpenTriangles() {
    SearchTreeView small(record(queens(5), PropagationChoice::ForwardChecking, -1));
    small.resize(900, 600);
    small.show();
    small.fitToWindow();
    for (std::uint32_t i = 0; i < small.tree().size(); ++i) {
        QCOMPARE(small.nodeAt(small.pixelOf(i)), i);
    }
    QCOMPARE(small.nodeAt(QPointF(2, 2)), kNoTreeNode);

    SearchTreeView view(record(queens(8), PropagationChoice::ForwardChecking, -1));
    view.resize(900, 600);
    view.show();
    view.showAll();
    QSignalSpy selected(&view, &SearchTreeView::nodeSelected);
    const std::uint32_t triangle = view.layout().firstChild(0);
    QVERIFY(view.layout().hidesChildren(triangle));
    const QPointF before = view.pixelOf(triangle);
    click(view, before + QPointF(0, SearchTreeView::kLevel * view.scale() * 0.5));  // inside the triangle
    QCOMPARE(view.selected(), triangle);
    QCOMPARE(selected.count(), 1);
    QVERIFY(!view.layout().isCollapsed(triangle));
    QVERIFY(view.layout().shows(view.layout().firstChild(triangle)));
    QVERIFY((view.pixelOf(triangle) - before).manhattanLength() < 1);  // it stays where it was clicked

    // A drag pans and selects nothing.
    const QPointF root = view.pixelOf(0);
    const QPoint from(450, 300);
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(60, 25)), view.mapToGlobal(QPointF(from + QPoint(60, 25))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &move);
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, from + QPoint(60, 25));
    QCOMPARE(view.pixelOf(0), root + QPointF(60, 25));
    QCOMPARE(selected.count(), 1);

    // Keys zoom and fit.
    const double scale = view.scale();
    QTest::keyClick(&view, Qt::Key_Plus);
    QVERIFY(view.scale() > scale);
    QTest::keyClick(&view, Qt::Key_0);
    QVERIFY(view.scale() < scale * 1.2);
}

void SearchTreeTest::theWindowCountsStepsAndComparesTwoSettings() {
    TestPresenter presenter;
    CMainFrame frame(presenter);
    CChildFrame* child = frame.OnFileNew();
    child->view()->setPlainText(queens(6));
    child->GetDocument().setModified(false);
    const std::string text = queens(6).toStdString();

    frame.OnSearchTree();
    SearchTreeWindow* window = openedWindow<SearchTreeWindow>(frame);
    QVERIFY(window);
    const SolveOutcome fc = runSolveCommand(text, frame.settings());
    QCOMPARE(window->views().size(), std::size_t(1));
    QVERIFY2(window->header(0).contains(QStringLiteral(": %1 nodi, 1 soluzione, %2 fallimenti")
                                            .arg(fc.statistics.nodes)
                                            .arg(fc.statistics.failures)),
             qPrintable(window->header(0)));

    // Back to the root, then the search one node at a time, each shown in the panel.
    SearchTreeView* view = window->views().front();
    // The drawing has the keys, not the speed box, which would keep Ctrl+E for its own text.
    QCOMPARE(window->focusWidget(), static_cast<QWidget*>(view));
    window->restartAction()->trigger();
    QCOMPARE(view->revealed(), 1u);
    QVERIFY(window->panel()->toPlainText().contains(QStringLiteral("Radice")));
    for (std::uint32_t node = 1; node <= 3; ++node) {
        window->stepAction()->trigger();
        QCOMPARE(view->revealed(), node + 1);
        QCOMPARE(view->selected(), node);
        QVERIFY(window->panel()->toPlainText().contains(QStringLiteral("Nodo %1").arg(node)));
    }
    QVERIFY(window->header(0).contains(QStringLiteral("Nodo 3 di %1").arg(fc.statistics.nodes)));
    // Esegui plays node by node at the speed chosen, not all at once, and pauses when pressed again.
    const std::uint32_t before = view->revealed();
    window->speedBox()->setValue(50);
    window->runAction()->trigger();
    QVERIFY(window->isPlaying());
    QCOMPARE(view->revealed(), before);
    QTRY_VERIFY(view->revealed() > before);
    window->runAction()->trigger();
    QVERIFY(!window->isPlaying());
    const std::uint32_t paused = view->revealed();
    QTest::qWait(100);
    QCOMPARE(view->revealed(), paused);
    window->speedBox()->setValue(1000);
    window->runAction()->trigger();
    QTRY_VERIFY(view->atEnd());
    QVERIFY(!window->isPlaying());
    QVERIFY(!window->stepAction()->isEnabled());

    // A failure names the domain its propagation emptied, and shows it emptied.
    const SearchTree& tree = view->tree();
    std::uint32_t failure = kNoTreeNode;
    for (std::uint32_t i = 1; i < tree.size() && failure == kNoTreeNode; ++i) {
        if (tree.node(i).cause == FailureCause::WipeOut) failure = i;
    }
    QVERIFY(failure != kNoTreeNode);
    view->select(failure);
    const QString emptied = QString::fromStdString(tree.variableName(tree.node(failure).causeIndex));
    QVERIFY(window->panel()->toPlainText().contains(QStringLiteral("svuotato il dominio di %1").arg(emptied)));
    QVERIFY(window->panel()->toHtml().contains(QStringLiteral("#f6d5d1")));  // its row stands out

    // A second setting, full look-ahead, draws beside the first with its own counts.
    presenter.onDialog = [](QDialog& dialog) {
        dialog.findChild<QWidget*>(QStringLiteral("1000"))->setProperty("currentIndex", 2);
        dialog.accept();
        return dialog.result();
    };
    window->compare();
    SolveSettings fullLookAhead = frame.settings();
    fullLookAhead.propagationIndex = PropagationChoice::FullLookAhead;
    const SolveOutcome fla = runSolveCommand(text, fullLookAhead);
    QCOMPARE(window->views().size(), std::size_t(2));
    QVERIFY2(window->header(1).startsWith(QStringLiteral("Full Look Ahead, First Fail, Growing Order: %1 nodi")
                                              .arg(fla.statistics.nodes)),
             qPrintable(window->header(1)));

    // The export holds both trees under their headings, and is named after the document, not its file.
    QCOMPARE(window->exportName(false), QFileInfo(child->GetDocument().title()).completeBaseName() + QStringLiteral(" albero.png"));
    QTemporaryDir folder;
    QString reason;
    QVERIFY(window->writePicture(folder.filePath(QStringLiteral("both.svg")), true, &reason));
    const QByteArray svg = readFile(folder.filePath(QStringLiteral("both.svg")));
    for (const QString& heading : {window->header(0), window->header(1)}) {
        QVERIFY2(svg.contains(heading.section(u':', 0, 0).toUtf8()), qPrintable(heading));
    }
    QVERIFY(window->writePicture(folder.filePath(QStringLiteral("both.png")), false, &reason));
    const QImage both(folder.filePath(QStringLiteral("both.png")));
    QVERIFY(both.width() >= 2 * (window->views()[0]->pictureSize({}).width() + window->views()[1]->pictureSize({}).width()) - 4);

    // The second tree can be put away; the first stays as it was.
    const QString first = window->header(0);
    QVERIFY(window->closeSecondAction()->isEnabled());
    window->closeSecondAction()->trigger();
    QCOMPARE(window->views().size(), std::size_t(1));
    QCOMPARE(window->header(0), first);
    QVERIFY(!window->closeSecondAction()->isEnabled());

    // A text that cannot be read opens no window.
    child->view()->setPlainText(QStringLiteral("Variables:\nx::[1..\n"));
    const int windows = frame.findChildren<SearchTreeWindow*>().size();
    frame.OnSearchTree();
    QCOMPARE(frame.findChildren<SearchTreeWindow*>().size(), windows);
    QVERIFY(presenter.messages.back().startsWith(QStringLiteral("Errore durante la lettura del programma:")));
}

void SearchTreeTest::exportsWriteThePictureOrSayWhyNot() {
    SearchTreeView view(record(queens(4), PropagationChoice::ForwardChecking, 1));
    view.resize(640, 420);
    view.show();
    QTemporaryDir folder;
    QString reason;
    QVERIFY(view.exportPng(folder.filePath(QStringLiteral("tree.png")), &reason));
    const QImage picture(folder.filePath(QStringLiteral("tree.png")));
    // Cut round the tree: narrower than the window, which the one path of a first solution leaves mostly empty.
    QVERIFY2(picture.width() < 1280 * 3 / 4, qPrintable(QString::number(picture.width())));
    QCOMPARE(picture.size() / 2, view.pictureSize({}).toSize());
    // The selection is the window's, not the picture's.
    view.select(1);
    QVERIFY(view.exportPng(folder.filePath(QStringLiteral("selected.png")), &reason));
    QCOMPARE(QImage(folder.filePath(QStringLiteral("selected.png"))), picture);
    QVERIFY(view.exportSvg(folder.filePath(QStringLiteral("tree.svg")), QStringLiteral("4 regine"), &reason));
    const QByteArray svg = readFile(folder.filePath(QStringLiteral("tree.svg")));
    QVERIFY(svg.contains("<svg"));
    QVERIFY(svg.contains("<title>4 regine</title>"));
    QVERIFY(svg.contains("q1=2"));  // the edge labels are text
    QVERIFY(svg.contains("sottoalbero chiuso"));  // the legend, without the hint for the mouse
    QVERIFY(!svg.contains("clic per aprire"));

    // A folder that is not there: the system's own reason, in its language.
    const QString missing = QString::fromLocal8Bit(std::strerror(ENOENT));
    QVERIFY(!view.exportPng(folder.filePath(QStringLiteral("missing/tree.png")), &reason));
    QCOMPARE(reason, missing);
    reason.clear();
    QVERIFY(!view.exportSvg(folder.filePath(QStringLiteral("missing/tree.svg")), QString(), &reason));
    QCOMPARE(reason, missing);
}

void SearchTreeTest::theKeyboardWalksFromNodeToNode() {
    SearchTreeView view(record(queens(5), PropagationChoice::ForwardChecking, -1));
    view.resize(900, 600);
    view.show();
    view.expandAll();
    QSignalSpy selections(&view, &SearchTreeView::nodeSelected);
    const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
        QTest::keyClick(&view, key, modifiers);
        return view.selected();
    };
    // From no selection to the root; down to its first child, across its siblings and back.
    QCOMPARE(press(Qt::Key_Up), 0u);
    const std::uint32_t first = view.layout().firstChild(0);
    const std::uint32_t second = view.layout().nextSibling(first);
    QVERIFY(second != kNoTreeNode);
    QCOMPARE(press(Qt::Key_Down), first);
    QCOMPARE(press(Qt::Key_Left), first);  // nothing before the first
    QCOMPARE(press(Qt::Key_Right), second);
    QCOMPARE(press(Qt::Key_Left), first);
    QCOMPARE(press(Qt::Key_Up), 0u);
    QVERIFY(selections.count() >= 5);  // the panel follows each

    // Enter closes the selected subtree and opens it again.
    press(Qt::Key_Down);
    QTest::keyClick(&view, Qt::Key_Return);
    QVERIFY(view.layout().hidesChildren(first));
    QTest::keyClick(&view, Qt::Key_Return);
    QVERIFY(!view.layout().hidesChildren(first));
}

void SearchTreeTest::aLongRecordingShowsProgressAndStopsWithWhatItRecorded() {
    TestPresenter presenter;
    CMainFrame frame(presenter);
    frame.show();
    CChildFrame* child = frame.OnFileNew();
    child->view()->setPlainText(kSlowRecording);
    child->GetDocument().setModified(false);

    // Escape in the progress window stops the recording; the tree so far opens, and says so.
    {
        WhenProgressShows escape(frame, [](ProgressWindow& window) { QTest::keyClick(&window, Qt::Key_Escape); });
        frame.OnSearchTree();
        QCOMPARE(escape.title(), QStringLiteral("Ricerca in corso"));
    }
    QVERIFY(!frame.isCommandRunning());
    QVERIFY(frame.findChild<ProgressWindow*>() == nullptr);
    QPointer<SearchTreeWindow> window = openedWindow<SearchTreeWindow>(frame);
    QVERIFY(window);
    const SearchTree& first = window->views().front()->tree();
    QCOMPARE(first.truncation(), TreeTruncation::Stopped);
    QVERIFY(first.nodeCount() < SearchTreeRecorder::kDefaultNodeBound);
    QCOMPARE(window->views().front()->note(),
             QStringLiteral("Ricerca interrotta a %1 %2: albero parziale.")
                 .arg(first.nodeCount())
                 .arg(first.nodeCount() == 1 ? QStringLiteral("nodo") : QStringLiteral("nodi")));

    // The second tree of Confronta... is recorded the same way: Interrompi stops it.
    presenter.onDialog = [](QDialog& dialog) {
        dialog.accept();
        return dialog.result();
    };
    {
        WhenProgressShows stop(frame, [](ProgressWindow& progress) { progress.findChild<QPushButton*>()->click(); });
        window->compare();
        QCOMPARE(stop.title(), QStringLiteral("Ricerca in corso"));
    }
    QCOMPARE(window->views().size(), std::size_t(2));
    QCOMPARE(window->views().back()->tree().truncation(), TreeTruncation::Stopped);

    // Closing the window while it records stops the recording, and the window goes.
    {
        WhenProgressShows closing(frame, [&](ProgressWindow&) { window->close(); });
        window->compare();
        QVERIFY(!closing.title().isEmpty());
        QVERIFY(!closing.watchdogFired());  // the close stopped it
    }
    QVERIFY(!frame.isCommandRunning());
    settle();
    QVERIFY(window.isNull());
}

QTEST_MAIN(SearchTreeTest)
#include "tst_search_tree.moc"

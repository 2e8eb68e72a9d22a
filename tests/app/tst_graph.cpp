// The constraint graph and the step-by-step view: the graph has a node per variable, an edge
// per constraint over two, a node of its own for a constraint over more; the layout keeps the
// boxes apart; exports write pictures that read back; the step view walks a trace revision by
// revision, with the queue, the marks and the struck values the trace gives, back to the start
// and on to the reduction's domains.

#include <QAction>
#include <QGraphicsItem>
#include <QImage>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QWheelEvent>
#include <QListWidget>
#include <QSvgRenderer>
#include <QTextBrowser>
#include <QtTest>
#include <set>
#include <tuple>

#include "app/documents/child_frame.h"
#include "app/documents/tavi_doc.h"
#include "app/documents/tavi_view.h"
#include "app/graph/constraint_graph.h"
#include "app/graph/graph_commands.h"
#include "app/graph/graph_panel.h"
#include "app/graph/graph_scene.h"
#include "app/graph/graph_view.h"
#include "app/graph/graph_window.h"
#include "app/graph/propagation_replay.h"
#include "app/graph/propagation_steps_window.h"
#include "app/shell/main_frame.h"
#include "commands/problem_commands.h"
#include "commands/problem_reading.h"
#include "search/search_control.h"
#include "search/strategy_catalog.h"
#include "model/csp.h"
#include "tests/app/test_support.h"

namespace {

// Parses a problem for a test and hands its ownership to the caller. A text that doesn't parse
// ends the whole run through qFatal, so callers dereference the result without checking it.
std::unique_ptr<CSP> read(const QString& text) {
    auto problem = std::make_unique<CSP>();
    const auto error = readProblemText(*problem, text.toStdString());
    if (error) qFatal("unreadable test problem: %s", error->message.c_str());
    return problem;
}

using Kind = PropagationStep::Kind;
// These builders set only the fields their kind of step uses and leave the rest at their defaults.
// Constraints and variables are given by their index in the problem, counted from 0.
PropagationStep queued(std::uint32_t c) { return {.kind = Kind::Queued, .constraint = c}; }
PropagationStep revision(std::uint32_t c, std::uint32_t x) { return {.kind = Kind::Revision, .constraint = c, .position = x}; }
// Both bounds are inclusive: removal(2, 1, 2) takes 1 and 2 from the third variable, and a single
// value is written with low equal to high.
PropagationStep removal(std::uint32_t x, std::int32_t low, std::int32_t high) {
    return {.kind = Kind::Removal, .position = x, .low = low, .high = high};
}
PropagationStep wipeOut(std::uint32_t x) { return {.kind = Kind::WipeOut, .position = x}; }

// x<y, y<z over [1..3], revised as arc consistency revises it: x<y's first revision leaves x
// over [1..2] and y over [2..3]; y<z then takes 3 from y and puts x<y back, whose second
// revision takes 2 from x.
const QString kChain = QStringLiteral("Variables:\nx::[1..3] y::[1..3] z::[1..3]\nConstraints:\nx<y y<z\n");
// Constraint 0 is x<y and constraint 1 is y<z; variables 0, 1 and 2 are x, y and z. Order carries
// meaning: a removal belongs to the revision before it, the two leading queued steps form the
// starting queue, and the later queued(0) is x<y coming back after y lost 3.
PropagationTrace chainTrace() {
    PropagationTrace trace;
    trace.steps = {queued(0),     queued(1),     revision(0, 0), removal(0, 3, 3), revision(0, 1), removal(1, 1, 1),
                   revision(1, 1), removal(1, 3, 3), queued(0),    revision(1, 2), removal(2, 1, 2), revision(0, 0),
                   removal(0, 2, 2), revision(0, 1)};
    return trace;
}

// Reads the rows from top to bottom, so the head of the queue comes first. An empty queue still
// gives one text, because the list then shows a "(vuota)" row.
QStringList queueTexts(const QListWidget& list) {
    QStringList texts;
    for (int i = 0; i < list.count(); ++i) texts << list.item(i)->text();
    return texts;
}

// The domains as they stand at the replay's current step, in the order of the variables.
QStringList domainTexts(const PropagationReplay& replay) {
    QStringList texts;
    for (const CompoundDomain& domain : replay.domains()) texts << QString::fromStdString(domain.toString());
    return texts;
}

// A press, a move and a release of the left button, as a drag with the mouse sends them.
void drag(QWidget& widget, QPoint from, QPoint to) {
    // sendEvent delivers at once, so the widget has handled each event before the next is built.
    // The buttons argument is the state after the event, which is why the release passes NoButton.
    auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(at), widget.mapToGlobal(QPointF(at)), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(&widget, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    // The move comes in two halves, so a pan has to add up: a drag by (60, 40) arrives as (30, 20)
    // twice.
    send(QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
}

// The folder is a string literal supplied by the build, joined to the slash at compile time. The
// file is decoded as Latin-1, one character per byte.
QString example(const char* name) {
    return QString::fromLatin1(readFile(QStringLiteral(TAVI_EXAMPLES_DIR "/") + QString::fromLatin1(name)));
}

// Searches the children at every depth and takes the last in child order, which is the newest
// among windows added directly to the parent. Null means that no such window is open, and tests
// use that to check that a command opened nothing.
template <class Window>
Window* lastWindow(QObject& parent) {
    const QList<Window*> windows = parent.findChildren<Window*>();
    return windows.isEmpty() ? nullptr : windows.back();
}

}  // namespace

// Qt Test runs each private slot as a test of its own, in the order of declaration. All of them
// share the one object.
class GraphTest : public QObject {
    Q_OBJECT
private slots:
    void theGraphHasANodePerVariableAndAPlacePerConstraint();
    void theLayoutKeepsTheBoxesApartAndBigGraphsAreRefused();
    void exportsWritePicturesThatReadBack();
    void theCommandDrawsTheActiveProblemOrShowsTheReadingError();
    void stepsFollowTheTraceWithItsQueueAndMarks();
    void dallInizioGoesBackAndEseguiPlaysToTheEnd();
    void aWipeOutSaysWhichDomainAndWhichConstraint();
    void theEnginesTraceEndsWithTheReductionsDomains();
    void theCommandStepsThroughTheActiveProblemAndOpensItsReduction();
    void aNodesPropagationOpensInAWindowOfItsOwn();
    void aNodesWipeOutFailsTheNodeAndOnlyArcConsistencySpeaksOfAQueue();

private:
    // A member rather than a local, so it is built before the first test and lasts until after the
    // last.
    ProfileFolder m_profile;
};

// Compares edges and unary lists exactly, order included. In every case here an edge joining two
// variables runs from the lower index to the higher, whichever side of the constraint each is
// written on.
void GraphTest::theGraphHasANodePerVariableAndAPlacePerConstraint() {
    using Edge = std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>;  // from, to, constraint
    struct Case {
        const char* problem;
        std::size_t hubs;                   // nodes of constraints over more than two variables
        std::vector<Edge> edges;
        // Indices of the constraints over that variable alone.
        std::vector<std::vector<std::uint32_t>> unary;  // per variable
    };
    // In the last case 1<2 is constraint 0 and appears nowhere, x*x>y is constraint 1 and joins x
    // to y, and x+x=2 is constraint 2, listed under x because x is its only variable.
    const Case cases[] = {
        // Over one variable: on its node, no edge.
        {"Variables:\nx::[1..5]\nConstraints:\nx>3\n", 0, {}, {{0}}},
        // Over two, in either order of declaration; two over the same pair are two edges.
        {"Variables:\ny::[1..3] x::[1..3]\nConstraints:\nx<y x-y!=1\n", 0, {{0, 1, 0}, {0, 1, 1}}, {{}, {}}},
        // Over three: a node of its own (after the variables) with an edge to each.
        {"Variables:\nx::[0..1] y::[0..1] z::[5..9]\nConstraints:\nx+y=z z>x\n", 1,
         {{0, 3, 0}, {1, 3, 0}, {2, 3, 0}, {0, 2, 1}}, {{}, {}, {}}},
        // No variable at all: not in the graph; one named twice counts once.
        {"Variables:\nx::[1..3] y::[1..3]\nConstraints:\n1<2 x*x>y x+x=2\n", 0, {{0, 1, 1}}, {{2}, {}}},
    };
    for (const Case& item : cases) {
        const ConstraintGraph graph = buildConstraintGraph(*read(QString::fromLatin1(item.problem)));
        QCOMPARE(graph.nodes.size(), graph.variableCount + item.hubs);
        std::vector<Edge> edges;
        for (const GraphEdge& edge : graph.edges) edges.emplace_back(edge.from, edge.to, edge.constraint);
        QVERIFY2(edges == item.edges, item.problem);
        QVERIFY2(graph.unary == item.unary, item.problem);
        // Nodes from variableCount on stand for constraints, and the two lookups must agree. For
        // x+y=z, node 3 has index 0 and constraintNode[0] is 3.
        for (std::uint32_t n = graph.variableCount; n < graph.nodes.size(); ++n) {
            QCOMPARE(graph.nodes[n].kind, GraphNode::Kind::Constraint);
            QCOMPARE(graph.constraintNode[graph.nodes[n].index], n);
        }
    }
    // The boxes say what the program prints: the name, the domain, the constraints over it alone.
    const auto problem = read(QStringLiteral("Variables:\nx::[1..3, 5] y::[]\nConstraints:\nx>1 x<y\n"));
    // Node texts can be read without any layout. x<y shows in neither box, since it is over two
    // variables, and the empty domain of y still prints as [].
    GraphScene scene(*problem, buildConstraintGraph(*problem));
    QCOMPARE(scene.nodeText(0), QStringLiteral("x\n[1..3, 5]\nx>1"));
    QCOMPARE(scene.nodeText(1), QStringLiteral("y\n[]"));
}

// Each problem goes through a real panel. The third has four variables and two constraints over
// three of them, so six boxes must stay apart.
void GraphTest::theLayoutKeepsTheBoxesApartAndBigGraphsAreRefused() {
    for (const QString& text : {kChain, queens(8),
                                QStringLiteral("Variables:\na::[1..9] b::[1..9] c::[1..9] d::[1..9]\nConstraints:\n"
                                               "a+b+c=15 b+c+d=15 a!=d a>2\n")}) {
        const auto problem = read(text);
        GraphPanel panel(*problem);
        panel.resize(800, 600);
        panel.show();
        QVERIFY(!panel.note().isEmpty());  // what goes on while Graphviz works
        // The layout finishes only once the event loop runs, which QTRY_VERIFY does while it
        // waits; the note above is therefore checked before this line.
        QTRY_VERIFY(panel.isLaidOut());
        QVERIFY(panel.note().isEmpty());
        std::vector<QRectF> boxes;
        for (QGraphicsItem* item : panel.scene()->items()) {
            // The z value of 2 tells the node boxes from the other items. Shrinking each by one
            // unit per side lets borders meet: spans 0 to 50 and 49 to 100 become 1 to 49 and 50
            // to 99, which don't intersect.
            if (item->zValue() == 2) boxes.push_back(item->sceneBoundingRect().adjusted(1, 1, -1, -1));
        }
        // Without this count, a z value that matched nothing would leave the overlap loop with no
        // pairs and the test would pass without checking any.
        QCOMPARE(boxes.size(), panel.scene()->graph().nodes.size());
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            for (std::size_t j = i + 1; j < boxes.size(); ++j) QVERIFY(!boxes[i].intersects(boxes[j]));
        }
    }
    // Above the bound nothing is laid out: the window says why.
    QString large = QStringLiteral("Variables:\n");
    // The loop includes kMaxNodes itself, so the problem has exactly one variable more than the
    // bound.
    for (std::size_t i = 0; i <= GraphPanel::kMaxNodes; ++i) large += QStringLiteral("v%1::[1..2]\n").arg(i);
    large += QStringLiteral("Constraints:\nv0<v1\n");
    GraphPanel panel(*read(large));
    QVERIFY(panel.isTooLarge());
    // A refused graph has no scene, so code using a panel must allow for a null one.
    QVERIFY(panel.scene() == nullptr);
    QVERIFY(panel.note().contains(QStringLiteral("troppo grande")));
}

// The presenter stands in for the file dialog: it answers with saveName and records the names
// proposed and the messages shown.
void GraphTest::exportsWritePicturesThatReadBack() {
    TestPresenter presenter;
    const auto problem = read(kChain);
    GraphWindow window(presenter, QStringLiteral("catena.tavi"), *problem);
    window.show();
    // The picture is drawn from the laid out scene, so the export waits for the layout.
    QTRY_VERIFY(window.panel()->isLaidOut());
    QTemporaryDir folder;
    presenter.saveName = folder.filePath(QStringLiteral("g.png"));
    QVERIFY(exportGraph(window, *window.panel(), presenter, QStringLiteral("catena.tavi"), false));
    const QImage image(presenter.saveName);
    QVERIFY(!image.isNull());
    QVERIFY(image.width() > 100 && image.height() > 50);
    presenter.saveName = folder.filePath(QStringLiteral("g.svg"));
    QVERIFY(exportGraph(window, *window.panel(), presenter, QStringLiteral("catena.tavi"), true));
    QSvgRenderer svg(presenter.saveName);
    QVERIFY(svg.isValid());
    const QByteArray bytes = readFile(presenter.saveName);
    // The labels must be in the SVG as text, not as outlines, and the less-than sign of x<y must
    // be escaped as XML requires.
    for (const char* text : {">x<", ">y<", ">z<", "x&lt;y"}) QVERIFY2(bytes.contains(text), text);
    // The proposed name drops the .tavi suffix and adds " grafo" with the extension of the format:
    // .png when the last argument is false, .svg when it is true.
    QCOMPARE(presenter.proposedNames, (QStringList{QStringLiteral("catena grafo.png"), QStringLiteral("catena grafo.svg")}));
    QVERIFY(presenter.messages.isEmpty());
    // A file that cannot be written is said, with the reason.
    presenter.saveName = folder.filePath(QStringLiteral("missing/g.png"));
    // The folder "missing" was never created inside the temporary one, so the file can't be opened
    // for writing.
    QVERIFY(!exportGraph(window, *window.panel(), presenter, QStringLiteral("catena.tavi"), false));
    QCOMPARE(presenter.messages.size(), 1);
}

// Runs the command twice on one document, first with a domain lacking its closing bracket, then
// with a problem that reads.
void GraphTest::theCommandDrawsTheActiveProblemOrShowsTheReadingError() {
    TestPresenter presenter;
    CMainFrame frame(presenter);
    frame.show();
    CChildFrame* child = frame.OnFileNew();
    child->view()->setPlainText(QStringLiteral("Variables:\nx::[1..3\nConstraints:\nx<2\n"));
    QAction* graph = frame.action(32840);
    QVERIFY(graph->isEnabled());
    graph->trigger();
    // Comparing the whole list also checks that the error is shown once only.
    QCOMPARE(presenter.messages, QStringList{QStringLiteral("Errore durante la lettura del programma:\nMissing closing ].")});
    QVERIFY(lastWindow<GraphWindow>(frame) == nullptr);
    child->view()->setPlainText(kChain);
    graph->trigger();
    GraphWindow* window = lastWindow<GraphWindow>(frame);
    QVERIFY(window != nullptr);
    QCOMPARE(window->windowTitle(), QStringLiteral("Grafo dei vincoli - Tavi1"));
    QTRY_VERIFY(window->panel()->isLaidOut());
    QCOMPARE(window->panel()->scene()->graph().edges.size(), 2u);
    // The fitted graph still moves with the mouse: a drag pans it, the wheel zooms it.
    GraphView& view = *window->panel()->view();
    QWidget* viewport = view.viewport();
    // The scene point at the centre of the viewport, kept to measure how far the drag shifts the
    // view.
    const QPointF middle = view.mapToScene(viewport->rect().center());
    drag(*viewport, viewport->rect().center(), viewport->rect().center() + QPoint(60, 40));
    // Dragging right brings a point further left to the centre, so old minus new is positive. The
    // difference is in scene units: at a zoom of 0.5 a drag of 60 pixels shifts it by 120, and
    // multiplying by the zoom gives 60 again. Two pixels of tolerance absorb rounding.
    const QPointF moved = middle - view.mapToScene(viewport->rect().center());
    QVERIFY2(std::abs(moved.x() * view.zoom() - 60) < 2 && std::abs(moved.y() * view.zoom() - 40) < 2,
             qPrintable(QStringLiteral("%1 %2").arg(moved.x()).arg(moved.y())));
    const double zoom = view.zoom();
    // An angle delta of 120 is one notch of an ordinary wheel, which must multiply the zoom by
    // 1.2.
    QWheelEvent wheel(QPointF(viewport->rect().center()), view.mapToGlobal(viewport->rect().center()), {}, {0, 120},
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(viewport, &wheel);
    QCOMPARE(view.zoom(), zoom * 1.2);
    window->findChild<QAction*>(QStringLiteral("fit"))->trigger();
    // The window opened already fitted, so fitting again must return to the zoom saved before the
    // wheel turned.
    QCOMPARE(view.zoom(), zoom);
    window->close();
}

// Drives the window with the trace written by hand, so every queue, mark and struck value is known
// in advance.
void GraphTest::stepsFollowTheTraceWithItsQueueAndMarks() {
    TestPresenter presenter;
    const auto problem = read(kChain);
    std::string opened;
    PropagationStepsWindow window(presenter, QStringLiteral("passi"), QStringLiteral("catena"), *problem, chainTrace(),
                                  [&](const std::string& text) {
                                      opened = text;
                                      return QStringLiteral("catena ridotto");
                                  });
    window.show();
    QTRY_VERIFY(window.panel()->isLaidOut());
    GraphScene& scene = *window.panel()->scene();
    const PropagationReplay& replay = window.replay();
    // Only revisions count as steps: the trace has 14 entries but six revisions, and removals and
    // queue changes are shown with the revision they follow.
    QCOMPARE(replay.stepCount(), 6u);
    QCOMPARE(queueTexts(*window.queueList()), (QStringList{QStringLiteral("x<y"), QStringLiteral("y<z")}));
    // The reduction can be opened only from the end of the walk, where the domains are final.
    QVERIFY(!window.openReducedAction()->isEnabled());

    // What the window must show after one call to step.
    struct Expected {
        std::uint32_t constraint, variable;
        QStringList queue;
        const char* struck;  // in the revised variable's box, or null
    };
    // A constraint stays at the head of the queue through all its revisions and leaves when the
    // next one's begin. x<y is thus still listed in the second step, and in the third y<z heads
    // the queue with x<y behind it.
    const Expected steps[] = {
        {0, 0, {QStringLiteral("x<y"), QStringLiteral("y<z")}, "3"},
        {0, 1, {QStringLiteral("x<y"), QStringLiteral("y<z")}, "1"},
        {1, 1, {QStringLiteral("y<z"), QStringLiteral("x<y")}, "3"},  // x<y is back on the queue
        {1, 2, {QStringLiteral("y<z"), QStringLiteral("x<y")}, "1..2"},
        {0, 0, {QStringLiteral("x<y")}, "2"},
        {0, 1, {QStringLiteral("x<y")}, nullptr},
    };
    for (const Expected& step : steps) {
        window.step();
        QVERIFY(scene.isMarked(step.constraint));
        QVERIFY(scene.isVariableMarked(step.variable));
        QCOMPARE(queueTexts(*window.queueList()), step.queue);
        const QString html = scene.nodeHtml(step.variable);
        if (step.struck) {
            QVERIFY2(html.contains(QStringLiteral(">%1</s>").arg(QString::fromLatin1(step.struck))), qPrintable(html));
        } else {
            // The last revision takes nothing from y, as its only value 2 is supported by x=1, so
            // no strike may be left over from earlier steps.
            QVERIFY2(!html.contains(QStringLiteral("<s")), qPrintable(html));
        }
    }
    QVERIFY(window.stepPanel()->toPlainText().contains(QStringLiteral("nessun valore tolto")));
    // The end is a position of its own after the sixth revision, so it takes a seventh step to
    // reach it and empty the queue.
    window.step();
    QVERIFY(replay.atEnd());
    QCOMPARE(queueTexts(*window.queueList()), QStringList{QStringLiteral("(vuota)")});
    QCOMPARE(domainTexts(replay), (QStringList{QStringLiteral("[1]"), QStringLiteral("[2]"), QStringLiteral("[3]")}));
    QCOMPARE(scene.nodeText(0), QStringLiteral("x\n[1]"));
    QVERIFY(!window.stepAction()->isEnabled());
    // The end's problem is the reduction's, as Applica Consistenza writes it.
    window.openReducedAction()->trigger();
    // The texts must match character for character, so the step view and the command have to
    // reduce and print alike.
    QCOMPARE(opened, runApplyConsistencyCommand(kChain.toStdString()).problemText);
    QVERIFY(window.stepPanel()->toPlainText().contains(QStringLiteral("aperto nel documento catena ridotto")));
}

// No callback is given here, which is how a window is opened for a propagation with no reduced
// problem to show.
void GraphTest::dallInizioGoesBackAndEseguiPlaysToTheEnd() {
    TestPresenter presenter;
    const auto problem = read(kChain);
    PropagationStepsWindow window(presenter, QStringLiteral("passi"), QStringLiteral("catena"), *problem, chainTrace());
    window.show();
    QTRY_VERIFY(window.panel()->isLaidOut());
    QVERIFY(window.openReducedAction() == nullptr);  // a node's propagation has nothing to open
    const QStringList start = domainTexts(window.replay());
    const QStringList startQueue = queueTexts(*window.queueList());
    // Four steps leave x over [1..2], y at [2] and z at [3], so going back has something to undo
    // in every domain.
    for (int i = 0; i < 4; ++i) window.step();
    QVERIFY(domainTexts(window.replay()) != start);
    window.restartAction()->trigger();
    QVERIFY(window.replay().atStart());
    QCOMPARE(domainTexts(window.replay()), start);
    QCOMPARE(queueTexts(*window.queueList()), startQueue);
    // The scene must be redrawn too, not just the replay reset: the box of y shows its full domain
    // again and no constraint stays marked.
    QCOMPARE(window.panel()->scene()->nodeText(1), QStringLiteral("y\n[1..3]"));
    QVERIFY(!window.panel()->scene()->isMarked(0) && !window.panel()->scene()->isMarked(1));

    // Esegui goes step by step at its pace, not all at once; pressed again, it pauses.
    window.setPace(60'000);
    window.runAction()->trigger();
    QVERIFY(window.isPlaying());
    QVERIFY(window.replay().atStart());
    window.runAction()->trigger();
    QVERIFY(!window.isPlaying());
    // With no pause between steps the play still needs the event loop, and it must stop by itself
    // at the end.
    window.setPace(0);
    window.runAction()->trigger();
    QTRY_VERIFY(window.replay().atEnd());
    QVERIFY(!window.isPlaying());
    QCOMPARE(domainTexts(window.replay()), (QStringList{QStringLiteral("[1]"), QStringLiteral("[2]"), QStringLiteral("[3]")}));
}

// Walks a trace that goes on revising after a domain has been emptied.
void GraphTest::aWipeOutSaysWhichDomainAndWhichConstraint() {
    TestPresenter presenter;
    const auto problem = read(QStringLiteral("Variables:\nx::[5..6] y::[1..3]\nConstraints:\nx<y\n"));
    PropagationTrace trace;
    // x loses its whole domain and has a wipe-out entry; y loses all of 1 to 3 without one. The
    // closing message must name both, so it can't rest on the wipe-out entries alone.
    trace.steps = {queued(0), revision(0, 0), removal(0, 5, 6), wipeOut(0), revision(0, 1), removal(1, 1, 3)};
    PropagationStepsWindow window(presenter, QStringLiteral("passi"), QStringLiteral("vuoto"), *problem, trace);
    window.show();
    QTRY_VERIFY(window.panel()->isLaidOut());
    window.step();
    QVERIFY(window.stepPanel()->toPlainText().contains(
        QStringLiteral("Il dominio di x è vuoto, svuotato dal vincolo x<y: il problema non ha soluzioni.")));
    QVERIFY(window.panel()->scene()->isEmptiedMarked(0));
    window.step();
    // The mark belongs to the step that emptied the domain: it goes once the next revision begins,
    // although x is still empty.
    QVERIFY(!window.panel()->scene()->isEmptiedMarked(0));
    window.step();
    QVERIFY(window.stepPanel()->toPlainText().contains(QStringLiteral("Domini vuoti: x, y. Il problema non ha soluzioni.")));
}

// Ties three results together on real traces: the replayed removals, the final domains stored in
// the trace and the text of the reduction command.
void GraphTest::theEnginesTraceEndsWithTheReductionsDomains() {
    // Besides the shipped examples, the list covers a wipe-out, a constraint over three variables,
    // one over a single variable and one with no variables at all.
    const QString problems[] = {
        kChain,
        QStringLiteral("Variables:\nx::[5..6] y::[1..3]\nConstraints:\nx<y\n"),
        QStringLiteral("Variables:\nx::[0..1] y::[0..1] z::[5..9]\nConstraints:\nx+y=z\n"),
        QStringLiteral("Variables:\nx::[1..5]\nConstraints:\nx>3 1<2\n"),
        example("australia.tavi"), example("magic3.tavi"), example("queens8.tavi"), example("sendmore.tavi"),
        example("schedule.tavi"),
    };
    for (const QString& text : problems) {
        const auto problem = read(text);
        SearchControl control;
        PropagationTrace trace = traceArcConsistency(*problem, control);
        const std::string reduction = runApplyConsistencyCommand(text.toStdString()).problemText;
        // The removals alone, replayed, give the reduction; so do the domains the trace ends with.
        PropagationTrace removalsOnly = trace;
        // With the stored final domains gone, the replay has only the removals to work from, so a
        // removal missing from the trace shows up as a wrong reduction.
        removalsOnly.domains.clear();
        for (const PropagationTrace* walked : {&removalsOnly, &trace}) {
            PropagationReplay replay(*problem, *walked);
            std::vector<std::uint32_t> everyConstraint(problem->constraints->size());
            for (std::uint32_t c = 0; c < everyConstraint.size(); ++c) everyConstraint[c] = c;
            QVERIFY(replay.initialQueue() == everyConstraint);  // the pass begins with all of them
            while (replay.advance()) {
                // There may be no current step, and a step may be of another kind than a revision;
                // the rule about the head of the queue holds for revisions only.
                if (const ReplayStep* step = replay.current(); step && step->kind == ReplayStep::Kind::Revision) {
                    // The constraint under revision heads the queue.
                    QVERIFY(!replay.queue().empty() && replay.queue().front() == step->constraint);
                }
            }
            QCOMPARE(replay.reducedProblem()->toString(), reduction);
            // Writes the replayed domains into a second problem, so that domains() is checked on
            // its own and not only through reducedProblem().
            auto reduced = std::make_unique<CSP>(*problem);
            for (std::size_t v = 0; v < replay.domains().size(); ++v) (*reduced->variables)[v]->domain() = replay.domains()[v];
            QCOMPARE(reduced->toString(), reduction);
        }
    }
}

// Goes through the main frame's actions from start to end, then checks that the two kinds of error
// open no window.
void GraphTest::theCommandStepsThroughTheActiveProblemAndOpensItsReduction() {
    TestPresenter presenter;
    CMainFrame frame(presenter);
    frame.show();
    CChildFrame* source = frame.OnFileNew();
    // T is narrowed to 1 and two constraints over one variable are appended. The replacement
    // changes nothing, without warning, if the example no longer contains T::[1..3] in exactly
    // this form.
    source->view()->setPlainText(example("australia.tavi").replace(QStringLiteral("T::[1..3]"), QStringLiteral("T::[1]")) +
                                 QStringLiteral("WA=1 NT<3\n"));
    frame.OnApplyConsistency();
    const QString reduction = frame.activeChild()->view()->toPlainText();
    // The reduction just opened is now the active document, and the command works on the active
    // one, so the source must come forward again first.
    frame.activate(source);
    QAction* steps = frame.action(32841);
    QVERIFY(steps->isEnabled());
    steps->trigger();
    auto* window = lastWindow<PropagationStepsWindow>(frame);
    QVERIFY(window != nullptr);
    QCOMPARE(window->windowTitle(), QStringLiteral("Consistenza passo passo - Tavi1"));
    QVERIFY(window->replay().stepCount() > 0);
    window->setPace(0);
    window->runAction()->trigger();
    QTRY_VERIFY(window->replay().atEnd());
    // Counted before opening, to show that exactly one document is added.
    const std::size_t documents = frame.childFrames().size();
    window->openReducedAction()->trigger();
    QCOMPARE(frame.childFrames().size(), documents + 1);
    QCOMPARE(frame.activeChild()->title(), QStringLiteral("Tavi1 ridotto"));
    QCOMPARE(frame.activeChild()->view()->toPlainText(), reduction);
    QVERIFY(frame.activeChild()->GetDocument().isModified());
    window->close();

    // Errors as Applica Consistenza shows them: of reading, and of the pass.
    frame.activate(source);
    // This text reads correctly; the error arises only in the pass, because the domain of x
    // contains the divisor 0. The next text fails in reading, and the two messages differ in their
    // first line.
    source->view()->setPlainText(QStringLiteral("Variables:\nx::[0..1] y::[1]\nConstraints:\ny/x>0\n"));
    steps->trigger();
    source->view()->setPlainText(QStringLiteral("Variables:\nx::[1..3\n"));
    steps->trigger();
    QCOMPARE(presenter.messages, (QStringList{QStringLiteral("Errore durante la risoluzione del programma:\nDivision by zero error."),
                                              QStringLiteral("Errore durante la lettura del programma:\nMissing closing ].")}));
    settle();
    // The window closed above must be gone by now, and neither failed command may have left one
    // behind.
    QCOMPARE(frame.findChildren<PropagationStepsWindow*>().size(), 0);
}

// Here the trace comes from assigning a value in a search node, not from reducing the whole
// problem.
void GraphTest::aNodesPropagationOpensInAWindowOfItsOwn() {
    TestPresenter presenter;
    QWidget parent;
    const auto problem = read(queens(4));
    SearchControl control;
    PropagationTrace trace = traceAssignment(*problem, 0, 1, 0, control);  // q1=1 under forward checking
    // The final domains are copied first, because the trace is moved into the window below.
    const std::vector<CompoundDomain> after = trace.domains;
    openPropagationSteps(presenter, &parent, *problem, std::move(trace), QStringLiteral("Propagazione di q1=1"));
    auto* window = lastWindow<PropagationStepsWindow>(parent);
    QVERIFY(window != nullptr);
    QCOMPARE(window->windowTitle(), QStringLiteral("Propagazione di q1=1"));
    QVERIFY(window->openReducedAction() == nullptr);
    QVERIFY(window->queueList()->isHidden());  // forward checking keeps no queue
    // Makes sure there is something to walk: with no revisions the comparison at the end would say
    // little about the steps.
    QVERIFY(std::any_of(window->replay().steps().begin(), window->replay().steps().end(),
                        [](const ReplayStep& step) { return step.kind == ReplayStep::Kind::Revision; }));
    while (!window->replay().atEnd()) window->step();
    QVERIFY(window->replay().domains() == after);
    window->close();
}

// Runs the same failing assignment under every propagation algorithm in the catalogue, since the
// wording depends on which one made the trace.
void GraphTest::aNodesWipeOutFailsTheNodeAndOnlyArcConsistencySpeaksOfAQueue() {
    TestPresenter presenter;
    QWidget parent;
    // x=2 leaves y nothing under every algorithm; the problem itself has the solution x=1, y=2.
    const auto problem = read(QStringLiteral("Variables:\nx::[1..2] y::[1..2]\nConstraints:\nx<y\n"));
    for (std::size_t algorithm = 0; algorithm < propagationAlgorithms().size(); ++algorithm) {
        const bool arcConsistency = propagationAlgorithms()[algorithm].choice == PropagationChoice::ArcConsistency;
        SearchControl control;
        // Assigns 2 to variable 0, which is x: x<y then needs a y above 2, and y has only 1 and 2.
        PropagationTrace trace = traceAssignment(*problem, 0, 2, algorithm, control);
        QVERIFY(trace.wipedOut);
        openPropagationSteps(presenter, &parent, *problem, std::move(trace), QStringLiteral("Propagazione di x=2"));
        auto* window = lastWindow<PropagationStepsWindow>(parent);
        QVERIFY(window != nullptr);
        const QString start = window->stepPanel()->toPlainText();
        // The word for the queue must appear in the opening text under arc consistency and be
        // absent under the others; the restart tooltip and the closing text follow the same rule.
        QCOMPARE(start.contains(QStringLiteral("coda")), arcConsistency);
        QCOMPARE(window->restartAction()->toolTip().contains(QStringLiteral("coda")), arcConsistency);
        // The panel shows one step at a time, so the texts are collected along the way: the
        // emptied domain and the closing verdict are told at different steps.
        QString walked;
        while (!window->replay().atEnd()) {
            window->step();
            walked += window->stepPanel()->toPlainText() + QLatin1Char('\n');
        }
        // Arc consistency empties x first (2 has no support in y), the others y.
        QVERIFY2(walked.contains(QStringLiteral("è vuoto, svuotato dal vincolo x<y: questo nodo fallisce.")),
                 qPrintable(walked));
        // The pattern accepts x, y or both, because the algorithms don't all empty the same
        // domains.
        QVERIFY2(walked.contains(QRegularExpression(QStringLiteral("Domini vuoti: [xy, ]+\\. Questo nodo fallisce\\."))),
                 qPrintable(walked));
        // A failed node says nothing about the whole problem, which x=1, y=2 solves, so the
        // wording used for a reduction must not appear.
        QVERIFY2(!walked.contains(QStringLiteral("non ha soluzioni")), qPrintable(walked));
        QCOMPARE(window->stepPanel()->toPlainText().contains(QStringLiteral("la coda è vuota")), arcConsistency);
        window->close();
        settle();
    }
}

// Supplies main with the application object that widgets need. The moc output is included below
// because the class with Q_OBJECT is defined in a source file, not in a header.
QTEST_MAIN(GraphTest)
#include "tst_graph.moc"

// Why values went, in the search tree's panel: beside each struck value the constraint that
// removed it and the assignment whose propagation did, for a wipe-out the chain of removals
// that emptied the domain, and a constraint selected from the panel marks what it removed.

#include <QTextBrowser>
#include <QtTest>

#include "app/documents/child_frame.h"
#include "app/documents/tavi_doc.h"
#include "app/documents/tavi_view.h"
#include "app/graph/propagation_replay.h"
#include "app/graph/propagation_steps_window.h"
#include "app/search_tree/search_tree_panel.h"
#include "app/shell/main_frame.h"
#include "app/search_tree/search_tree_reasons_html.h"
#include "app/search_tree/search_tree_view.h"
#include "app/search_tree/search_tree_window.h"
#include "commands/search_tree_command.h"
#include "model/csp.h"
#include "search/search_tree_recorder.h"
#include "tests/app/test_support.h"

namespace {

// The panel's text as read, one line per paragraph, row or list item.
QString plain(const QString& html) {
    // Loading the HTML into a document decodes its entities, so names such as y<3 can be compared
    // as the user reads them.
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

// x::[1..2] y::[1..3] under x!=y, x<y, y<3, searched by hand: the pass before the first node
// takes 3 from y; x=1 takes 1 (x!=y), then y=2 solves; x=2 takes 2 (x!=y), then 1 (x<y),
// emptying y.
SearchTree handDrivenTree() {
    // The recorder is fed as a search would feed it, so callers know every node by number: 0 is
    // the root, 1 is x=1, 2 is y=2 under it and 3 is x=2. The tree is read after problem and y are
    // gone.
    CSP problem;
    problem.parse("Variables:\nx::[1..2] y::[1..3]\nConstraints:\nx!=y x<y y<3\n");
    Variable& y = *problem.findVariable("y");
    SearchTreeRecorder recorder;
    // A removal takes three steps in this order: onRevision names the constraint at work, the
    // domain loses the value, and onRemoval reports it. onRemoval is not told the constraint, so
    // the reason comes from the revision before it. Constraints count from 0 in the order of the
    // text: 0 is x!=y, 1 is x<y, 2 is y<3.
    auto remove = [&](std::uint32_t constraint, std::int32_t value) {
        recorder.onRevision(constraint, y.position());
        y.domain().removeValue(value);
        recorder.onRemoval(y, value, value);
    };
    // What is removed between onBegin and the first onNode counts as the pass before the search,
    // which the panel words as "prima della ricerca".
    recorder.onBegin(problem);
    remove(2, 3);
    recorder.onNode(0, 1, 1);
    remove(0, 1);
    recorder.onNode(1, 2, 2);
    recorder.onSolution(false);
    recorder.onBacktrack();
    recorder.onBacktrack();
    // Leaving x=1 gives y back the 1 lost there, so x=2 starts from y={1,2}. The 3 stays out
    // because it went before the search. The domain has to be mended by hand here, since the
    // recorder is only told of the backtracking.
    y.domain().addValue(1);
    recorder.onNode(0, 2, 1);
    remove(0, 2);
    remove(1, 1);
    recorder.onWipeOut();
    recorder.onBacktrack();
    return recorder.finish();
}

// The lines of text, each found after the one before.
void expectInOrder(const QString& text, const QStringList& lines) {
    // The search resumes past the end of the last match, so a line that occurs only earlier in the
    // text fails, and a line listed twice would need two occurrences. A failed QVERIFY2 returns
    // from this helper alone; a caller with more to do must ask QTest::currentTestFailed().
    qsizetype at = 0;
    for (const QString& line : lines) {
        const qsizetype found = text.indexOf(line, at);
        QVERIFY2(found >= 0, qPrintable(line + QStringLiteral("\n---\n") + text));
        at = found + line.size();
    }
}

}  // namespace

// Qt Test runs the private slots one by one. The class has no fields: each slot builds the tree or
// the windows it needs, so none relies on what another left behind.
class SearchTreeReasonsTest : public QObject {
    Q_OBJECT
private slots:
    void eachStruckValueSaysWhatRemovedIt();
    void realSearchesExplainTheirFailures();
    void aSelectedConstraintMarksWhatItRemovedAlongThePath();
    void aLongChainKeepsItsBeginningAndItsEnd();
    void propagationStepsOpenOnTheNodeShown();
    void aFailedNodesPropagationOpensStepByStep();
};

// Reads the details of the hand-driven tree at the root and at the failed node, then those of a
// tree recorded without reasons.
void SearchTreeReasonsTest::eachStruckValueSaysWhatRemovedIt() {
    const SearchTree tree = handDrivenTree();
    // Four nodes entered, the root included, so 0 to 3 are valid numbers below.
    QCOMPARE(tree.enteredEnd(), 4u);
    const QString root = plain(nodeDetailsHtml(tree, 0));
    QVERIFY2(root.contains(QStringLiteral("3 tolto da y<3 prima della ricerca")), qPrintable(root));

    const QString failure = plain(nodeDetailsHtml(tree, 3));
    // The chain for x=2 begins with the 3 lost before the search, since that also helped to empty
    // y, and leaves out the 1 that x!=y took under x=1, which is another branch. The constraints
    // at the end are listed by their first removal on the path, hence 2, 0, 1 and not 0, 1, 2.
    const QStringList expected{
        QStringLiteral("Fallimento: la propagazione ha svuotato il dominio di y."),
        QStringLiteral("L'ultimo valore di y è stato tolto da x<y."),
        QStringLiteral("Come si è svuotato il dominio di y, in ordine:"),
        QStringLiteral("3 tolto da y<3 prima della ricerca"),
        QStringLiteral("2 tolto da x!=y dopo x=2"),
        QStringLiteral("1 tolto da x<y dopo x=2"),
        QStringLiteral("Vincoli che hanno tolto valori lungo il percorso (clic per evidenziarli):\ny<3\nx!=y\nx<y"),
    };
    // In this order; the chain's items are the removals in the order the search made them.
    expectInOrder(failure, expected);
    // Under y's row, what this node's propagation removed, and nothing of the pass before.
    const QString rows = failure.mid(failure.indexOf(QStringLiteral("Domini dopo")));
    // The text is cut at the domain table first, because the chain above it also holds these lines
    // and would satisfy the first check and break the second.
    QVERIFY2(rows.contains(QStringLiteral("2 tolto da x!=y dopo x=2")), qPrintable(rows));
    QVERIFY(!rows.contains(QStringLiteral("prima della ricerca")));

    // Without reasons the panel reads as it always has.
    SearchTreeRecorder plainRecorder(SearchTreeRecorder::kDefaultNodeBound, SearchTreeRecorder::AtBound::StopSearch,
                                     SearchTreeRecorder::Reasons::Skip);
    CSP problem;
    problem.parse("Variables:\nx::[1..2]\nConstraints:\nx<3\n");
    // finish() is called while x=1 is still entered, with no onBacktrack before it, and node 1
    // must still give its details.
    plainRecorder.onBegin(problem);
    plainRecorder.onNode(0, 1, 1);
    plainRecorder.onSolution(false);
    const QString before = plain(nodeDetailsHtml(plainRecorder.finish(), 1));
    QVERIFY(!before.contains(QStringLiteral("tolto")));
    QVERIFY(!before.contains(QStringLiteral("Vincoli")));
}

// Runs true searches over small problems and checks one node of each, so the recorded reasons are
// tested against what the propagation really does and not against removals scripted by the test.
void SearchTreeReasonsTest::realSearchesExplainTheirFailures() {
    // For each pair of queens, one constraint forbids the same value and two forbid the shared
    // diagonals, one for each sign of the difference. For q1 and q3, two columns apart, these are
    // q1-q3!=2 and q3-q1!=2.
    const QString queens4 = QStringLiteral(
        "Variables:\nq1::[1..4] q2::[1..4] q3::[1..4] q4::[1..4]\nConstraints:\n"
        "q1!=q2 q1-q2!=1 q2-q1!=1 q1!=q3 q1-q3!=2 q3-q1!=2 q1!=q4 q1-q4!=3 q4-q1!=3\n"
        "q2!=q3 q2-q3!=1 q3-q2!=1 q2!=q4 q2-q4!=2 q4-q2!=2 q3!=q4 q3-q4!=1 q4-q3!=1\n");
    // In the arc consistency case b=2a-1 first leaves a in 1..5, and c>9 then cuts it to 3..5.
    // With a=3 the sum needs b of at least 7, so b loses 5, the one value a*2=b+1 allows, and a is
    // emptied. In the case of the joint constraints x=1 and y=2 force z=3, but 1*2>3 is false;
    // x*y>z alone would accept z=1, so the three constraints are named together.
    const struct {
        const char* name;
        QString text;
        // The level decides which removals can appear. In the last case 4 leaves x because no y in
        // 1..4 exceeds it, with neither x nor y assigned; forward checking would revise against w
        // alone.
        PropagationChoice propagation;
        // Nodes are numbered in the order the search enters them. In the first case q1=1 leaves
        // q2={3,4}, so node 2 is q2=3. A problem that fails before any assignment has just the
        // root, 0.
        std::uint32_t node;
        QStringList lines;  // in this order
    } cases[] = {
        {"forward checking: q1=1, then q2=3 empties q3", queens4, PropagationChoice::ForwardChecking, 2,
         {QStringLiteral("Fallimento: la propagazione ha svuotato il dominio di q3."),
          QStringLiteral("L'ultimo valore di q3 è stato tolto da q3-q2!=1."),
          QStringLiteral("Come si è svuotato il dominio di q3, in ordine:"),
          QStringLiteral("1 tolto da q1!=q3 dopo q1=1"), QStringLiteral("3 tolto da q3-q1!=2 dopo q1=1"),
          QStringLiteral("2 tolto da q2-q3!=1 dopo q2=3"), QStringLiteral("4 tolto da q3-q2!=1 dopo q2=3"),
          QStringLiteral("Domini dopo"), QStringLiteral("3 tolto da q2!=q4 dopo q2=3")}},
        {"arc consistency: the pass before the search leaves a [3..5]; a=3 empties it",
         QStringLiteral("Variables:\na::[0..9] b::[0..9] c::[0..18]\nConstraints:\na+b=c a*2=b+1 c>9\n"),
         PropagationChoice::ArcConsistency, 1,
         {QStringLiteral("L'ultimo valore di a è stato tolto da a*2=b+1."),
          QStringLiteral("0, 6..9 tolti da a*2=b+1 prima della ricerca"),
          QStringLiteral("1..2 tolti da a*2=b+1 prima della ricerca"), QStringLiteral("3 tolto da a*2=b+1 dopo a=3"),
          QStringLiteral("Domini dopo"), QStringLiteral("5 tolto da a+b=c dopo a=3"),
          QStringLiteral("7, 9 tolti da a*2=b+1 dopo a=3"), QStringLiteral("10..14 tolti da a+b=c dopo a=3")}},
        {"the pass before the search empties x", QStringLiteral("Variables:\nx::[1..3] y::[1..2]\nConstraints:\nx>5 x<y\n"),
         PropagationChoice::ForwardChecking, 0,
         {QStringLiteral("La ricerca fallisce subito: il dominio di x è vuoto."),
          QStringLiteral("L'ultimo valore di x è stato tolto da x>5."), QStringLiteral("1..3 tolti da x>5 prima della ricerca")}},
        {"forward checking: y=2 has no support under the pair's constraints together",
         QStringLiteral("Variables:\nx::[1..3] y::[1..3] z::[1..3]\nConstraints:\nx+y+z=6 x!=y x*y>z\n"),
         PropagationChoice::ForwardChecking, 1,
         {QStringLiteral("1 tolto da x+y+z=6 dopo x=1"), QStringLiteral("2 tolto da x+y+z=6, x!=y e x*y>z insieme dopo x=1")}},
        {"partial look-ahead: w=1 also revises x against y",
         QStringLiteral("Variables:\nw::[1..4] x::[1..4] y::[1..4] z::[1..4]\nConstraints:\nw<x x<y y<z w+z=5\n"),
         PropagationChoice::PartialLookAhead, 1,
         {QStringLiteral("1 tolto da w<x dopo w=1"), QStringLiteral("4 tolto da x<y dopo w=1"),
          QStringLiteral("4 tolto da y<z dopo w=1"), QStringLiteral("1..3 tolti da w+z=5 dopo w=1")}},
    };
    for (const auto& c : cases) {
        SolveSettings settings;
        settings.propagationIndex = c.propagation;
        // The expected lines name nodes by number and by assignment, so they hold only while the
        // variables are tried in this order, q1 before q2. A different ordering would change both.
        settings.variableHeuristicIndex = VariableOrdering::DefaultOrder;
        settings.solutionCount = -1;
        const SearchTreeOutcome outcome = recordSearchTree(c.text.toStdString(), settings, {}, 1000);
        // Checked before the details are asked for, so a search that stops short is reported by
        // the case's name and no number past the last node is used.
        QVERIFY2(c.node < outcome.tree.enteredEnd(), c.name);
        const QString panel = plain(nodeDetailsHtml(outcome.tree, c.node));
        expectInOrder(panel, c.lines);
        // expectInOrder returns here even when it failed. Without this test the loop would go on
        // to the next case, and the report would not say which one broke.
        if (QTest::currentTestFailed()) QFAIL(c.name);
    }
}

void SearchTreeReasonsTest::aSelectedConstraintMarksWhatItRemovedAlongThePath() {
    // Declared before the window, which is given a reference to it, and therefore destroyed after
    // it.
    TestPresenter presenter;
    SearchTreeOutcome outcome;
    outcome.tree = handDrivenTree();
    SearchTreeWindow window(presenter, QStringLiteral("xy"), SolveSettings{}, std::move(outcome),
                            [](const SolveSettings&) { return std::optional<SearchTreeOutcome>(); });
    SearchTreeView* view = window.views().front();
    view->select(2);  // y=2, under x=1
    const QString html = window.panel()->toHtml();
    // This background colour stands for the highlight in all the checks below; with no constraint
    // selected it must be absent.
    QVERIFY(!html.contains(QStringLiteral("#ffe08a")));
    QVERIFY(html.contains(QStringLiteral("href=\"%1\"").arg(constraintLink(0))));

    // x!=y: what it took at x=1 is listed, and at the failure what it took there.
    emit window.panel()->anchorClicked(QUrl(constraintLink(0)));
    QString text = window.panel()->toPlainText();
    QVERIFY2(text.contains(QStringLiteral("Valori tolti da x!=y lungo il percorso:\ny: 1 dopo x=1")), qPrintable(text));
    view->select(3);  // the selection stays from node to node
    text = window.panel()->toPlainText();
    QVERIFY2(text.contains(QStringLiteral("Valori tolti da x!=y lungo il percorso:\ny: 2 dopo x=2")), qPrintable(text));
    // The path to node 3 is the root and x=2. What x!=y took under x=1 lies on a sibling branch
    // and must drop out, though the same constraint is still selected.
    QVERIFY(!text.contains(QStringLiteral("y: 1 dopo x=1")));
    QVERIFY(window.panel()->toHtml().contains(QStringLiteral("#ffe08a")));

    // y<3 took 3 before the search: at x=2 it stands out in y's domain, struck in grey.
    emit window.panel()->anchorClicked(QUrl(constraintLink(2)));
    QVERIFY(window.panel()->toPlainText().contains(QStringLiteral("y: 3 prima della ricerca")));
    QVERIFY(window.panel()->toHtml().contains(QStringLiteral("#8a8a8a")));
    // Clicked again, it lets go.
    emit window.panel()->anchorClicked(QUrl(constraintLink(2)));
    QVERIFY(!window.panel()->toHtml().contains(QStringLiteral("#ffe08a")));
    QVERIFY(!window.panel()->toPlainText().contains(QStringLiteral("Valori tolti da")));
}

// Checks how long lists are shortened. The chain shows its first 20 and last 30 removals, so 21 to
// 70 become "altre 50 rimozioni"; a domain row shows 12 of the 30 constraints and counts the other
// 18.
void SearchTreeReasonsTest::aLongChainKeepsItsBeginningAndItsEnd() {
    // y=1 empties x one value at a time, thirty constraints x!=y+k in turn: a hundred removals.
    std::string text = "Variables:\nx::[1..100] y::[1..2]\nConstraints:\n";
    // Constraint x!=y+k gets the number k-1, which the remainder below relies on.
    for (int k = 1; k <= 30; ++k) text += "x!=y+" + std::to_string(k) + "\n";
    CSP problem;
    problem.parse(text);
    Variable& x = *problem.findVariable("x");
    SearchTreeRecorder recorder;
    recorder.onBegin(problem);
    recorder.onNode(1, 1, 1);
    for (std::int32_t value = 1; value <= 100; ++value) {
        // The constraints take turns: value 71 gives 70 % 30 = 10, which is x!=y+11, and x!=y+12
        // gets 12, 42 and 72. The recorder takes this on trust; with y=1, x!=y+12 would itself
        // forbid just 13.
        recorder.onRevision(static_cast<std::uint32_t>((value - 1) % 30), x.position());
        x.domain().removeValue(value);
        recorder.onRemoval(x, value, value);
    }
    recorder.onWipeOut();
    const QString panel = plain(nodeDetailsHtml(recorder.finish(), 1));
    const qsizetype chain = panel.indexOf(QStringLiteral("Come si è svuotato"));
    const qsizetype rows = panel.indexOf(QStringLiteral("Domini dopo"));
    QVERIFY(chain >= 0 && rows > chain);
    // Chain and domain table name the same constraints, so each is searched in its own stretch of
    // the text.
    const QString chainText = panel.mid(chain, rows - chain);
    QVERIFY2(chainText.contains(
                 QStringLiteral("20 tolto da x!=y+20 dopo y=1\n... e altre 50 rimozioni\n71 tolto da x!=y+11 dopo y=1")),
             qPrintable(chainText));
    // The heading that follows is part of the match, which proves that 100 closes the chain.
    QVERIFY(chainText.contains(QStringLiteral("100 tolto da x!=y+10 dopo y=1\nPercorso dalla radice")));  // its last
    QVERIFY(!chainText.contains(QStringLiteral("21 tolto")));
    // Under the row, one line for each constraint: the first ones, and how many more.
    QVERIFY2(panel.mid(rows).contains(QStringLiteral("12, 42, 72 tolti da x!=y+12 dopo y=1\n... e altri 18 vincoli")),
             qPrintable(panel.mid(rows)));
}

// The same tree is shown under two search methods, so a difference in the link can come only from
// the settings.
void SearchTreeReasonsTest::propagationStepsOpenOnTheNodeShown() {
    const auto stepsLinkShown = [](SearchTreeWindow& window) {
        return window.panel()->toHtml().contains(QStringLiteral("href=\"steps:\""));
    };
    for (const SearchMethod method : {SearchMethod::Propagation, SearchMethod::Backtracking}) {
        TestPresenter presenter;
        SearchTreeOutcome outcome;
        outcome.tree = handDrivenTree();
        SolveSettings settings;
        settings.methodIndex = method;
        settings.propagationIndex = PropagationChoice::FullLookAhead;
        SearchTreeWindow window(presenter, QStringLiteral("xy"), settings, std::move(outcome),
                                [](const SolveSettings&) { return std::optional<SearchTreeOutcome>(); });
        std::vector<std::pair<std::uint32_t, PropagationChoice>> opened;
        // Takes the place of the code that opens the steps window, so the test sees the node and
        // the settings handed over without a second window appearing.
        window.setStepOpener([&](QWidget*, const SearchTree&, std::uint32_t node, const SolveSettings& with) {
            opened.emplace_back(node, with.propagationIndex);
        });
        SearchTreeView* view = window.views().front();
        const bool propagates = method == SearchMethod::Propagation;
        view->select(3);
        QCOMPARE(stepsLinkShown(window), propagates);
        QCOMPARE(window.hasPropagationSteps(view, 3), propagates);
        // Sent in both rounds, even when the panel shows no such link: under backtracking the
        // window itself has to ignore it.
        emit window.panel()->anchorClicked(QUrl(QStringLiteral("steps:")));
        if (propagates) {
            // One call, for the node shown, with the propagation the window was given.
            QCOMPARE(opened, (std::vector<std::pair<std::uint32_t, PropagationChoice>>{{3, PropagationChoice::FullLookAhead}}));
        } else {
            QVERIFY(opened.empty());  // backtracking has no propagation to show
        }
        view->select(0);  // the root: no assignment of its own
        QVERIFY(!stepsLinkShown(window));
        QVERIFY(!window.hasPropagationSteps(view, 0));
    }
}

// Goes the whole way from a document through the menu command to the steps window, with the real
// opener in place, and checks the replay against what the search recorded.
void SearchTreeReasonsTest::aFailedNodesPropagationOpensStepByStep() {
    TestPresenter presenter;
    CMainFrame frame(presenter);
    CChildFrame* child = frame.OnFileNew();
    child->view()->setPlainText(queens(6));
    child->GetDocument().setModified(false);
    frame.OnSearchTree();
    const QList<SearchTreeWindow*> windows = frame.findChildren<SearchTreeWindow*>();
    QCOMPARE(windows.size(), 1);
    SearchTreeWindow& window = *windows.front();
    SearchTreeView* view = window.views().front();
    const SearchTree& tree = view->tree();
    std::uint32_t failure = kNoTreeNode;
    // Finds the first node whose propagation emptied a domain. Node 0 is skipped because the root
    // has no assignment to replay.
    for (std::uint32_t i = 1; i < tree.enteredEnd() && failure == kNoTreeNode; ++i) {
        if (tree.node(i).cause == FailureCause::WipeOut) failure = i;
    }
    QVERIFY(failure != kNoTreeNode);
    view->select(failure);
    emit window.panel()->anchorClicked(QUrl(QStringLiteral("steps:")));
    const QList<PropagationStepsWindow*> opened = window.findChildren<PropagationStepsWindow*>();
    QCOMPARE(opened.size(), 1);
    PropagationStepsWindow& steps = *opened.front();
    // Variables count from 0 and the queens from 1, so variable 0 appears as q1.
    const QString assignment = QStringLiteral("q%1=%2").arg(tree.node(failure).variable + 1).arg(tree.node(failure).value);
    QCOMPARE(steps.windowTitle(), QStringLiteral("Propagazione passo passo - %1 - %2").arg(assignment, child->GetDocument().title()));
    // From the domains the node found, its variable assigned, step by step to those the search
    // recorded after it.
    const PropagationReplay& replay = steps.replay();
    // The expected start is the domains recorded before the node, with its own variable narrowed
    // to the one value assigned. It is compared before the first step, since the replay's domains
    // change as it advances.
    std::vector<CompoundDomain> start = tree.domainsBefore(failure).domains;
    start[tree.node(failure).variable] = CompoundDomain();
    start[tree.node(failure).variable].addValue(tree.node(failure).value);
    QCOMPARE(replay.domains(), start);
    QVERIFY(replay.stepCount() > 0);
    // Forward checking, the workbench's default, keeps no queue to speak of.
    QVERIFY2(!steps.stepPanel()->toPlainText().contains(QStringLiteral("coda")), qPrintable(steps.stepPanel()->toPlainText()));
    bool emptied = false;
    // The loop also ends if the action is disabled early, so that a stuck window cannot hang the
    // test; the check of atEnd() below then tells the two endings apart.
    while (steps.stepAction()->isEnabled() && !replay.atEnd()) {
        steps.step();
        if (replay.current() != nullptr && replay.current()->emptied) {
            emptied = true;
            // Only this branch fails: the problem has solutions.
            const QString text = steps.stepPanel()->toPlainText();
            QVERIFY2(text.contains(QStringLiteral("questo nodo fallisce")) && !text.contains(QStringLiteral("soluzioni")),
                     qPrintable(text));
        }
    }
    QVERIFY(replay.atEnd());
    QVERIFY(emptied);
    // Replaying every step must give the very domains the search stored, the emptied one included.
    QCOMPARE(replay.domains(), tree.domainsAt(failure).domains);
}

// Supplies main() with a QApplication, which the widgets need. The .moc include below is needed
// because a class with Q_OBJECT is declared in this source and not in a header.
QTEST_MAIN(SearchTreeReasonsTest)
#include "tst_search_tree_reasons.moc"

// Document windows in the workspace: where new ones open, whichever command opens them, and
// how Sovrapponi stacks them.

#include <QMdiArea>
#include <QStyle>
#include <QtTest>

#include "app/documents/child_frame.h"
#include "app/shell/main_frame.h"
#include "app/shell/tavi_app.h"
#include "app/documents/tavi_doc.h"
#include "app/documents/tavi_view.h"
#include "app/documents/window_sizes.h"
#include "app/compare/compare_window.h"
#include "app/dialogs/language_guide.h"
#include <QScreen>
#include <QTextBrowser>
#include "tests/app/test_support.h"

namespace {

// Subwindow positions are relative to the viewport of the MDI area, so the rectangle starts at (0,
// 0) and can be compared directly with a child's geometry.
QRect workspace(const CMainFrame& frame) { return QRect(QPoint(0, 0), frame.mdiArea()->viewport()->size()); }

// The window lies inside the workspace and is at least half as large in each direction.
void checkUsable(const CMainFrame& frame, const CChildFrame& child, const QString& what) {
    // Doubling the child's size avoids the rounding of a halved odd number: in a workspace 501
    // wide, 250 fails and 251 passes. A failure here ends the helper, not the test that called it.
    const QRect area = workspace(frame);
    QVERIFY2(area.contains(child.geometry()), qPrintable(what));
    QVERIFY2(child.width() * 2 >= area.width() && child.height() * 2 >= area.height(), qPrintable(what));
}

// Asked of the window's own style, because the height depends on the style in use.
int titleBarHeight(const QWidget& window) { return window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window); }

const QString kSmallProblem = QStringLiteral("Variables:\nx::[1..3]\ny::[1..3]\nConstraints:\nx<y\n");

}  // namespace

class WindowsTest : public QObject {
    Q_OBJECT
private slots:
    void newWindowsOpenInsideTheWorkspaceOneStepApart();
    void cascadeKeepsWindowsLargeEnoughToWorkIn();
    void theFirstWindowFitsTheWorkspaceAtStartUp();
    void aMaximisedWindowsTitleStandsInBrackets();
    // Qt Test calls the slot ending in _data first and then runs the one of the same name once for
    // each row, so the two names must stay paired.
    void windowsOpenWithinTheScreenAndGrowWithIt_data();
    void windowsOpenWithinTheScreenAndGrowWithIt();
    void theComparisonFitsTheScreen();
    void aWindowKeepsTheSizeItWasGivenBetweenRuns();

private:
    // Built with the test object, so it is in place before the first slot runs and lasts until the
    // last one has finished.
    ProfileFolder m_profile;
};

void WindowsTest::newWindowsOpenInsideTheWorkspaceOneStepApart() {
    TestPresenter presenter;
    CMainFrame frame(presenter);
    // A fixed size, small enough for twelve windows to reach the far edge and start again from the
    // corner.
    frame.resize(1000, 760);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QTemporaryDir folder;
    writeFile(folder.filePath(QStringLiteral("p")), kSmallProblem.toLatin1());

    // Each command that opens a window, then enough new documents to fill the workspace.
    const std::vector<std::pair<QString, std::function<void()>>> openers = {
        {QStringLiteral("Nuovo"), [&] { frame.OnFileNew(); }},
        {QStringLiteral("Apri"), [&] { QVERIFY(frame.openDocument(folder.filePath(QStringLiteral("p")))); }},
        {QStringLiteral("Nuova finestra"), [&] { frame.action(57648)->trigger(); }},
        {QStringLiteral("Applica Consistenza"), [&] { frame.OnApplyConsistency(); }},
    };
    std::vector<QPoint> places;
    // Zero means not yet known: the first window that moves sets the step, and the later ones must
    // repeat it.
    int step = 0;
    bool restarted = false;
    for (int round = 0; round < 12; ++round) {
        // Rounds 0 to 3 use each command once; from round 4 on, new documents fill up the space.
        const auto& [what, open] = openers[round < int(openers.size()) ? size_t(round) : 0];
        const size_t before = frame.childFrames().size();
        open();
        QCOMPARE(frame.childFrames().size(), before + 1);
        CChildFrame* child = frame.activeChild();
        checkUsable(frame, *child, what);
        const QPoint place = child->pos();
        if (!places.empty()) {
            const QPoint moved = place - places.back();
            if (place == QPoint(0, 0)) {
                restarted = true;  // the next step would not have fitted
                // A return to the corner is accepted only if one more step would have passed the
                // bottom or the right edge. With a step of 30, a last window at y=240 and a height
                // of 500, the sum is 770, too much for a workspace 740 high. A second window left
                // at the corner fails here, as the step is still 0 and the window fits.
                QVERIFY2(places.back().y() + step + child->height() > workspace(frame).height() ||
                             places.back().x() + step + child->width() > workspace(frame).width(),
                         qPrintable(what));
            } else {
                if (step == 0) step = moved.x();
                // Both coordinates must move by the same amount, also for the first window after a
                // restart.
                QCOMPARE(moved, QPoint(step, step));
            }
        } else {
            QCOMPARE(place, QPoint(0, 0));
        }
        places.push_back(place);
    }
    // A step shows the whole title bar of the window beneath.
    QVERIFY2(step >= titleBarHeight(*frame.activeChild()), qPrintable(QString::number(step)));
    // Without a restart in the twelve rounds, the check on the edge above would not have run at
    // all.
    QVERIFY(restarted);
}

void WindowsTest::cascadeKeepsWindowsLargeEnoughToWorkIn() {
    TestPresenter presenter;
    CMainFrame frame(presenter);
    frame.resize(1000, 760);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    for (int index = 0; index < 5; ++index) frame.OnFileNew();
    // Of the five windows one is minimised and another is active and maximised, so the command
    // meets the three states at once and has four windows to stack.
    CChildFrame* minimised = frame.childFrames()[1];
    minimised->showMinimized();
    frame.mdiArea()->setActiveSubWindow(frame.childFrames()[3]);
    frame.activeChild()->showMaximized();
    CChildFrame* active = frame.activeChild();

    frame.action(57650)->trigger();  // Sovrapponi

    std::vector<CChildFrame*> stacked;
    // Stacking order runs from the bottom window to the top one, so neighbours in the list overlap
    // on the screen and the last entry is the top of the stack.
    for (QMdiSubWindow* window : frame.mdiArea()->subWindowList(QMdiArea::StackingOrder)) {
        auto* child = qobject_cast<CChildFrame*>(window);
        if (child && !child->isMinimized()) stacked.push_back(child);
    }
    QCOMPARE(stacked.size(), size_t(4));
    QVERIFY(minimised->isMinimized());
    // The maximised window has to return to normal size to take its place in the stack, yet stay
    // the active one.
    QVERIFY(!active->isMaximized());
    QCOMPARE(frame.activeChild(), active);
    for (size_t index = 0; index < stacked.size(); ++index) {
        const QString what = stacked[index]->title();
        checkUsable(frame, *stacked[index], what);
        QCOMPARE(stacked[index]->size(), stacked.front()->size());
        if (index > 0) {
            const QPoint moved = stacked[index]->pos() - stacked[index - 1]->pos();
            QCOMPARE(moved.x(), moved.y());
            QVERIFY2(moved.x() >= titleBarHeight(*stacked[index]), qPrintable(what));
        }
    }
    // The stack fills the workspace: the top window reaches its far corner.
    QCOMPARE(stacked.back()->geometry().bottomRight(), workspace(frame).bottomRight());
}

void WindowsTest::theFirstWindowFitsTheWorkspaceAtStartUp() {
    CTaviApp app(std::make_unique<TestPresenter>());
    // Starts with no arguments. The test does not show the frame itself, so the wait below
    // succeeds only if InitInstance has done so.
    QVERIFY(app.InitInstance({}));
    CMainFrame& frame = *app.mainFrame();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QCOMPARE(frame.childFrames().size(), size_t(1));
    checkUsable(frame, *frame.activeChild(), QStringLiteral("Tavi1"));
    QCOMPARE(frame.activeChild()->pos(), QPoint(0, 0));
}

void WindowsTest::aMaximisedWindowsTitleStandsInBrackets() {
    TestPresenter presenter;
    CMainFrame frame(presenter);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    CChildFrame* first = frame.OnFileNew();
    QCOMPARE(shownTitle(frame), QStringLiteral("Tavi - Tavi1"));
    first->showMaximized();
    // The title follows the change of window state through events, so the comparison is retried
    // until it holds or times out.
    QTRY_COMPARE(shownTitle(frame), QStringLiteral("Tavi - [Tavi1]"));
    frame.OnFileNew();  // opens maximised too, as the one before it is
    QTRY_COMPARE(shownTitle(frame), QStringLiteral("Tavi - [Tavi2]"));
    QTemporaryDir folder;
    presenter.saveName = folder.filePath(QStringLiteral("renamed"));
    // Saving under a new name changes the title while the window stays maximised, so the brackets
    // must survive the renaming.
    QVERIFY(frame.activeChild()->saveAs());
    QTRY_COMPARE(shownTitle(frame), QStringLiteral("Tavi - [renamed]"));
    frame.activeChild()->showNormal();
    QTRY_COMPARE(shownTitle(frame), QStringLiteral("Tavi - renamed"));
    frame.activeChild()->close();
    settle();
    // Tavi1 becomes active again and, though it was maximised earlier, is shown without brackets.
    QTRY_COMPARE(shownTitle(frame), QStringLiteral("Tavi - Tavi1"));
}

void WindowsTest::windowsOpenWithinTheScreenAndGrowWithIt_data() {
    // QFETCH looks the columns up by name and type, so both must match those in the test.
    QTest::addColumn<QSizeF>("share");
    QTest::addColumn<QSize>("least");
    QTest::newRow("comparison") << QSizeF(0.85, 0.85) << QSize(1080, 660);
    QTest::newRow("search tree") << QSizeF(0.9, 0.9) << QSize(800, 560);
    QTest::newRow("solutions") << QSizeF(0.3, 0.45) << QSize(386, 252);
    // A least size that neither room can hold, so the screen's limit has to win over it.
    QTest::newRow("larger than any screen") << QSizeF(1.0, 1.0) << QSize(4000, 3000);
}

void WindowsTest::windowsOpenWithinTheScreenAndGrowWithIt() {
    QFETCH(QSizeF, share);
    QFETCH(QSize, least);
    // A room is the available area and the space the window's frame adds around its contents. Here
    // the contents can be at most 1014x670, and 2550x1410 in the large one.
    const window_sizes::Room small{QRect(0, 0, 1024, 700), QSize(10, 30)};
    const window_sizes::Room large{QRect(0, 0, 2560, 1440), QSize(10, 30)};
    for (const window_sizes::Room& room : {small, large}) {
        const QSize size = window_sizes::opening(room, share, least);
        // The whole frame on the screen, wherever the window stands over its parent.
        for (const QRect over : {QRect(), QRect(0, 0, 200, 100), QRect(room.available.bottomRight(), QSize(300, 300))}) {
            // The size excludes the frame, so the frame is added before checking. The three
            // parents are none, one smaller than the window in the corner, and one that starts at
            // the far corner and lies mostly off the screen.
            const QRect frame(window_sizes::placed(room, size, over), size + room.frame);
            QVERIFY2(room.available.contains(frame), qPrintable(QStringLiteral("%1x%2").arg(frame.width()).arg(frame.height())));
        }
    }
    const QSize onSmall = window_sizes::opening(small, share, least), onLarge = window_sizes::opening(large, share, least);
    // The size must grow with the screen unless the least size already decides it.
    QVERIFY(onLarge.width() > onSmall.width() || onLarge.width() >= least.width());
    QVERIFY(onLarge.height() > onSmall.height() || onLarge.height() >= least.height());
    QVERIFY(onLarge.width() >= std::min(least.width(), 2550) && onLarge.height() >= std::min(least.height(), 1410));
}

void WindowsTest::theComparisonFitsTheScreen() {
    TestPresenter presenter;
    CMainFrame frame(presenter);
    frame.show();
    CompareWindow window(presenter, &frame);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QRect screen = window.screen()->availableGeometry();
    // frameGeometry() includes the title bar and borders, which must fit on the screen as well.
    QVERIFY2(screen.contains(window.frameGeometry()), qPrintable(QStringLiteral("%1x%2 at %3,%4 on %5x%6")
                                                                     .arg(window.width()).arg(window.height())
                                                                     .arg(window.x()).arg(window.y())
                                                                     .arg(screen.width()).arg(screen.height())));
}

void WindowsTest::aWindowKeepsTheSizeItWasGivenBetweenRuns() {
    TestPresenter presenter;
    CMainFrame frame(presenter);
    frame.show();
    const QSize screen = frame.screen()->availableGeometry().size();
    QTextBrowser* guide = showLanguageGuide(&frame);
    QVERIFY(QTest::qWaitForWindowExposed(guide));
    // Made different from the opening size on purpose; otherwise a guide that forgot its size
    // would pass too.
    const QSize given = guide->size() - QSize(37, 23);
    guide->resize(given);
    QTRY_COMPARE(guide->size(), given);
    guide->close();
    delete guide;  // as at the end of a run
    // With the old window deleted, this one is built anew, so its size can come only from what was
    // kept.
    guide = showLanguageGuide(&frame);
    QCOMPARE(guide->size(), given);
    guide->close();
    delete guide;

    // Kept on a larger screen than this one: opens no larger than this one holds.
    guide = showLanguageGuide(&frame);
    // Twice the screen stands for a size kept on a larger one; reopening must cut it to what this
    // screen holds.
    guide->resize(screen * 2);
    guide->close();
    delete guide;
    guide = showLanguageGuide(&frame);
    QVERIFY(guide->width() <= screen.width() && guide->height() <= screen.height());
}

QTEST_MAIN(WindowsTest)
#include "tst_windows.moc"

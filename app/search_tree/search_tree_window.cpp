/*
 * Shows one or two recorded searches side by side and lets the user step, play, compare and export
 * them. Each recording becomes a pane, a header above a view, and commands such as stepping work
 * on all panes while fitting works on the active one. Selecting a node in the active view fills
 * the details panel, whose links come back here to highlight a constraint or open the propagation
 * steps. The panes and the list of views run in parallel by index, and the first pane stays for
 * the window's whole life. Closing while a comparison is being recorded is put off until the
 * recorder returns.
 */
#include "app/search_tree/search_tree_window.h"

#include <QSvgGenerator>
#include <QSaveFile>
#include <QPainter>
#include <QImage>
#include <QFileInfo>
#include <QAction>
#include <QCloseEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QSpinBox>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "app/dialogs/imp_dialog.h"
#include "app/documents/window_sizes.h"
#include "app/common/presenter.h"
#include "app/search_tree/search_tree_panel.h"
#include "app/search_tree/search_tree_reasons_html.h"
#include "app/search_tree/search_tree_strings.h"
#include "app/search_tree/search_tree_view.h"
#include "app/common/strings.h"
#include "search/strategy_catalog.h"

namespace {

QString latin1(const std::string& bytes) { return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size())); }

// The panel's link to the step-by-step view of its node.
QString stepsLink() { return QStringLiteral("steps:"); }

// What a comparison proposes first: forward checking against full look-ahead, and the other
// way round.
SolveSettings proposedSecond(const SolveSettings& first) {
    // Everything but the method and its propagation is copied, so the two searches differ in
    // nothing else that is set here.
    SolveSettings second = first;
    second.methodIndex = SearchMethod::Propagation;
    // The method is tested too, because the propagation field can hold forward checking while
    // another method is in use. Propagation with forward checking gives full look-ahead; any other
    // start gives forward checking.
    second.propagationIndex = first.propagationIndex == PropagationChoice::ForwardChecking &&
                                      first.methodIndex == SearchMethod::Propagation
                                  ? PropagationChoice::FullLookAhead
                                  : PropagationChoice::ForwardChecking;
    return second;
}

}  // namespace

// The recorder is kept for later comparisons, while the first outcome's tree is moved straight
// into pane 0. The two splitter and panel widgets start without a parent and get one when they are
// put into the layout below.
SearchTreeWindow::SearchTreeWindow(Presenter& presenter, const QString& documentTitle, const SolveSettings& settings,
                                   SearchTreeOutcome first, Recorder recorder, QWidget* parent)
    : QWidget(parent, Qt::Window),
      m_presenter(presenter),
      m_documentTitle(documentTitle),
      m_recorder(std::move(recorder)),
      m_drawings(new QSplitter(Qt::Horizontal)),
      m_panel(new QTextBrowser) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tree_strings::windowTitle(documentTitle));
    // Most of the screen: a search tree is wide.
    window_sizes::manage(*this, QStringLiteral("AlberoDiRicerca"), {0.9, 0.9}, {800, 560});

    auto* bar = new QToolBar(this);
    // Builds one toolbar action with its shortcut and returns it, so that those switched on and
    // off later can be kept in members. The tooltip joins tip and key, as in "tip (F10)".
    auto command = [&](const QString& text, const QString& tip, const QKeySequence& key, const char* name,
                       void (SearchTreeWindow::*slot)()) {
        QAction* action = bar->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        action->setStatusTip(tip);
        action->setToolTip(QStringLiteral("%1 (%2)").arg(tip, key.toString(QKeySequence::NativeText)));
        action->setShortcut(key);
        // The shortcut works whichever child of this window has the focus, a view or the panel
        // alike.
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    m_restart = command(tree_strings::restartText(), tree_strings::restartTip(), QKeySequence(Qt::SHIFT | Qt::Key_F5),
                        "restart", &SearchTreeWindow::restart);
    m_step = command(tree_strings::stepText(), tree_strings::stepTip(), QKeySequence(Qt::Key_F10), "step",
                     &SearchTreeWindow::step);
    m_run = command(tree_strings::runText(), tree_strings::runTip(), QKeySequence(Qt::Key_F5), "run",
                    &SearchTreeWindow::runToEnd);
    // Esegui plays the search at a pace a person can follow, this many nodes a second.
    m_speed = new QSpinBox(bar);
    m_speed->setObjectName(QStringLiteral("speed"));
    // The lower bound of 1 also keeps the divisions of 1000 by this value defined.
    m_speed->setRange(1, 1000);
    m_speed->setValue(4);
    m_speed->setSuffix(QStringLiteral(" nodi/s"));
    m_speed->setAccelerated(true);
    // Reached by a click or its label's mnemonic: with the focus it would keep the window's keys
    // (Ctrl+E moves to the end of a line there).
    m_speed->setFocusPolicy(Qt::ClickFocus);
    m_speed->setToolTip(tree_strings::speedTip());
    auto* speedLabel = new QLabel(tree_strings::speedText(), bar);
    speedLabel->setBuddy(m_speed);
    speedLabel->setContentsMargins(8, 0, 4, 0);
    bar->addWidget(speedLabel);
    bar->addWidget(m_speed);
    m_player = new QTimer(this);
    connect(m_player, &QTimer::timeout, this, &SearchTreeWindow::playStep);
    // A change of speed takes effect during playback. The division is whole: 4 nodes a second
    // gives 250 ms, and 300 gives 3 ms, so high speeds are only approximate.
    connect(m_speed, &QSpinBox::valueChanged, this, [this](int perSecond) { m_player->setInterval(1000 / perSecond); });
    bar->addSeparator();
    command(tree_strings::fitText(), tree_strings::fitTip(), QKeySequence(Qt::CTRL | Qt::Key_0), "fit",
            &SearchTreeWindow::fitToWindow);
    bar->addSeparator();
    command(tree_strings::compareText(), tree_strings::compareTip(), QKeySequence(Qt::CTRL | Qt::Key_K), "compare",
            &SearchTreeWindow::compare);
    m_closeSecond = command(tree_strings::closeSecondText(), tree_strings::closeSecondTip(),
                            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K), "closeSecond", &SearchTreeWindow::closeSecondPane);
    bar->addSeparator();
    command(tree_strings::exportPngText(), tree_strings::exportPngTip(), QKeySequence(Qt::CTRL | Qt::Key_E), "exportPng",
            &SearchTreeWindow::exportPng);
    command(tree_strings::exportSvgText(), tree_strings::exportSvgTip(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E),
            "exportSvg", &SearchTreeWindow::exportSvg);

    m_panel->setObjectName(QStringLiteral("nodePanel"));
    // The browser would otherwise try to load a clicked link as a document. The click is still
    // reported through anchorClicked, which followLink handles.
    m_panel->setOpenLinks(false);
    m_panel->setMinimumWidth(260);
    m_panel->setHtml(tree_strings::panelHint());
    connect(m_panel, &QTextBrowser::anchorClicked, this, &SearchTreeWindow::followLink);

    auto* sides = new QSplitter(Qt::Horizontal);
    sides->addWidget(m_drawings);
    sides->addWidget(m_panel);
    sides->setStretchFactor(0, 3);
    sides->setStretchFactor(1, 1);
    sides->setSizes({880, 320});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(sides, 1);

    // Has to come after the toolbar and the panel are built: setPane resets the panel and
    // refreshes the headers, which switches the step and close-second actions.
    setPane(0, settings, std::move(first.tree));
    // This is a window of its own, so it learns that its parent has gone by watching the parent's
    // events.
    if (parent) parent->installEventFilter(this);
}

bool SearchTreeWindow::eventFilter(QObject* watched, QEvent* event) {
    // A spontaneous hide comes from the window system, as when the parent is minimised, and leaves
    // this window open. A hide made by the program closes it. The event itself is passed on either
    // way.
    if (watched == parentWidget() && event->type() == QEvent::Hide && !event->spontaneous()) close();
    return QWidget::eventFilter(watched, event);
}

void SearchTreeWindow::closeEvent(QCloseEvent* event) {
    if (m_recording) {
        // Going now would leave the recording without its window: it stops first.
        m_closePending = true;
        // Asks whoever runs the recording to end it. Once the recorder has returned, compare sees
        // the pending flag and calls close again, this time with no recording to hold it back.
        emit stopRequested();
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

// Puts a tree into the pane at index, replacing the one there or adding a new one at the end. The
// constructor uses 0 and compare uses 1, so a first comparison appends and later ones replace it.
void SearchTreeWindow::setPane(std::size_t index, const SolveSettings& settings, SearchTree tree) {
    auto* view = new SearchTreeView(std::make_shared<const SearchTree>(std::move(tree)));
    // The lambdas carry the view itself and not its index, so a signal is matched to the right
    // pane by pointer.
    connect(view, &SearchTreeView::activated, this, [this, view] { activate(view); });
    connect(view, &SearchTreeView::nodeSelected, this, [this, view](std::uint32_t node) { showNode(view, node); });
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint& at) { showNodeMenu(view, at); });
    auto* box = new QWidget;
    auto* header = new QLabel;
    header->setObjectName(QStringLiteral("paneHeader"));
    header->setWordWrap(true);
    header->setContentsMargins(8, 4, 8, 4);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header);
    // Adding header and view to this layout makes them children of the box, so deleting the box
    // disposes of both.
    column->addWidget(view, 1);

    if (index < m_panes.size()) {
        Pane& old = m_panes[index];
        // The splitter gives up the old box without deleting it, hence the deleteLater that
        // follows. It must run before the entry is overwritten, since old refers to that same
        // entry.
        m_drawings->replaceWidget(static_cast<int>(index), box);
        old.box->deleteLater();
        m_panes[index] = Pane{settings, box, header, view};
        m_views[index] = view;
    } else {
        m_drawings->addWidget(box);
        m_panes.push_back(Pane{settings, box, header, view});
        m_views.push_back(view);
    }
    activate(view);
    view->setFocus();
    // The node shown so far may belong to the view just replaced. Clearing the pointer keeps
    // renderPanel and the steps command from reaching into it.
    m_shownView = nullptr;
    m_panel->setHtml(tree_strings::panelHint());
    updateHeaders();
}

// The index must be that of an existing pane; it isn't checked.
QString SearchTreeWindow::header(std::size_t pane) const { return m_panes[pane].header->text(); }

// Makes view the one whose selections the panel follows and whose header is bold. It leaves the
// panel's content alone until a node is next selected.
void SearchTreeWindow::activate(SearchTreeView* view) {
    if (m_active == view) return;
    m_active = view;
    updateHeaders();
}

void SearchTreeWindow::showNode(SearchTreeView* view, std::uint32_t node) {
    // Both panes select as they step; the panel follows the one the user turned to.
    if (view != m_active) return;
    m_shownView = view;
    m_shownNode = node;
    renderPanel(false);
}

void SearchTreeWindow::followLink(const QUrl& link) {
    if (link == QUrl(stepsLink())) {
        showPropagationSteps();
        return;
    }
    const std::optional<std::uint32_t> constraint = linkedConstraint(link);
    if (!constraint) return;
    // A second click on the same constraint clears the highlight: with 3 selected, a click on 3
    // gives kNoConstraint and a click on 5 gives 5. The choice outlives a change of node, as
    // showNode doesn't reset it.
    m_selectedConstraint = *constraint == m_selectedConstraint ? kNoConstraint : *constraint;
    renderPanel(true);
}

void SearchTreeWindow::renderPanel(bool keepPlace) {
    if (m_shownView == nullptr) return;
    // Read before setHtml, which puts the panel back to the top. It is restored only when the same
    // node is drawn again, not when a new one is selected.
    const int scrolled = m_panel->verticalScrollBar()->value();
    QString html = nodeDetailsHtml(m_shownView->tree(), m_shownNode, m_selectedConstraint);
    if (hasPropagationSteps(m_shownView, m_shownNode)) {
        html += QStringLiteral("<p><a href=\"%1\">%2</a></p>").arg(stepsLink(), tree_strings::stepsText().toHtmlEscaped());
    }
    m_panel->setHtml(html);
    if (keepPlace) m_panel->verticalScrollBar()->setValue(scrolled);
}

// Finds the pane by its view and falls back on the first pane for an unknown one. The result
// refers into the pane list, so it mustn't be kept across a change of panes.
const SolveSettings& SearchTreeWindow::settingsOf(const SearchTreeView* view) const {
    for (const Pane& pane : m_panes) {
        if (pane.view == view) return pane.settings;
    }
    return m_panes.front().settings;
}

// Decides for the panel's link, the context menu and the command itself whether a node has steps
// to show. It needs an opener to be set, a node other than the root and below the tree's entered
// end, and a method that propagates.
bool SearchTreeWindow::hasPropagationSteps(const SearchTreeView* view, std::uint32_t node) const {
    if (!m_stepOpener || view == nullptr || node == 0 || node >= view->tree().enteredEnd()) return false;
    return rowOf(searchMethods(), settingsOf(view).methodIndex).usesPropagation;
}

void SearchTreeWindow::showPropagationSteps() {
    if (!hasPropagationSteps(m_shownView, m_shownNode)) return;
    // Playback would go on selecting nodes and move the panel away from the one being explained.
    m_player->stop();
    m_stepOpener(this, m_shownView->tree(), m_shownNode, settingsOf(m_shownView));
}

void SearchTreeWindow::showNodeMenu(SearchTreeView* view, const QPoint& at) {
    const std::uint32_t node = view->nodeAt(at);
    if (node == kNoTreeNode) return;
    // Activation comes before selection, because showNode ignores nodes from a view that isn't
    // active. The menu's command then works on the node shown in the panel, which is this one.
    activate(view);
    view->select(node);
    QMenu menu(this);
    QAction* steps = menu.addAction(tree_strings::stepsText(), this, &SearchTreeWindow::showPropagationSteps);
    steps->setStatusTip(tree_strings::stepsTip());
    steps->setEnabled(hasPropagationSteps(view, node));
    menu.exec(view->mapToGlobal(at));
}

// Rewrites each header and sets the actions that depend on the panes. It has to run after every
// step, restart or change of panes, since playback reads the step action's state to know when to
// stop.
void SearchTreeWindow::updateHeaders() {
    for (const Pane& pane : m_panes) {
        const SearchTree& tree = pane.view->tree();
        QString text = tree_strings::paneHeader(latin1(settingsDescription(pane.settings)), tree.nodeCount(),
                                                tree.solutionsIn(0, static_cast<std::uint32_t>(tree.size())),
                                                tree.failuresIn(0, static_cast<std::uint32_t>(tree.size())));
        if (!pane.view->atEnd()) {
            // The root counts as revealed but not as a step: just after a restart 1 is revealed
            // and the position reads 0. The minimum keeps the position from passing the total.
            const std::uint64_t shown = std::min<std::uint64_t>(pane.view->revealed() - 1, tree.nodeCount());
            text += QStringLiteral(" \u2014 ") + tree_strings::stepPosition(shown, tree.nodeCount());
        }
        pane.header->setText(text);
        QFont font = pane.header->font();
        // Bold marks the active pane only when there are two to tell apart.
        font.setBold(m_panes.size() > 1 && pane.view == m_active);
        pane.header->setFont(font);
    }
    // One unfinished tree is enough: with trees of 40 and 100 nodes, stepping goes on after the
    // shorter one is complete.
    m_step->setEnabled(std::any_of(m_views.begin(), m_views.end(), [](const SearchTreeView* v) { return !v->atEnd(); }));
    m_closeSecond->setEnabled(m_panes.size() > 1);
}

// ---- Commands ----

void SearchTreeWindow::restart() {
    // A running timer would start revealing nodes again from the root at its next tick.
    m_player->stop();
    for (SearchTreeView* view : m_views) view->restart();
    updateHeaders();
}

void SearchTreeWindow::step() {
    // Both trees move together, so that a class sees the two searches side by side.
    for (SearchTreeView* view : m_views) view->step();
    updateHeaders();
}

void SearchTreeWindow::runToEnd() {
    // A second Esegui pauses; the tree stays where it is.
    if (m_player->isActive()) {
        m_player->stop();
        return;
    }
    // At the end of every tree there is nothing to play, so the command does nothing until a
    // restart.
    if (!m_step->isEnabled()) return;
    m_player->start(1000 / m_speed->value());
}

void SearchTreeWindow::playStep() {
    step();
    // The step just made has refreshed the action through updateHeaders, so a disabled action here
    // means that all trees are complete.
    if (!m_step->isEnabled()) m_player->stop();
}

void SearchTreeWindow::fitToWindow() {
    if (m_active) m_active->fitToWindow();
}

void SearchTreeWindow::compare() {
    // The last accepted choice is proposed again; only before the first comparison is one derived
    // from the first pane.
    const SolveSettings proposal = m_compared.value_or(proposedSecond(m_panes.front().settings));
    ImpDialog dialog(m_presenter, this);
    dialog.load(proposal);
    if (m_presenter.exec(dialog) != QDialog::Accepted) return;
    const SolveSettings chosen = dialog.applied(proposal);
    // Stored before recording, so the choice is proposed next time even if this recording yields
    // no tree.
    m_compared = chosen;

    // Set only around the recorder call. A close request arriving in that time is turned by
    // closeEvent into a pending one.
    m_recording = true;
    std::optional<SearchTreeOutcome> second = m_recorder(chosen);
    m_recording = false;
    if (m_closePending) {
        close();
        return;
    }
    // Without an outcome the panes stay as they were, an earlier comparison included.
    if (!second) return;
    setPane(1, chosen, std::move(second->tree));
}

void SearchTreeWindow::closeSecondPane() {
    if (m_panes.size() < 2) return;
    m_panes.back().box->deleteLater();
    m_panes.pop_back();
    m_views.pop_back();
    // The active view may be the one being removed. With null here activate always takes the first
    // view, and the lists are already shortened when it refreshes the headers.
    m_active = nullptr;
    activate(m_views.front());
    m_shownView = nullptr;
    m_panel->setHtml(tree_strings::panelHint());
    updateHeaders();
}

void SearchTreeWindow::exportPng() { exportDrawing(false); }
void SearchTreeWindow::exportSvg() { exportDrawing(true); }

QString SearchTreeWindow::exportName(bool svg) const {
    // "q6 albero.png" for q6.tavi: the source's extension is no part of the picture's name.
    const QString base = QFileInfo(m_documentTitle).completeBaseName();
    // Only the last suffix is dropped, so "a.b.tavi" gives "a.b albero.png". A title such as
    // ".tavi" has an empty base and is used whole.
    return (base.isEmpty() ? m_documentTitle : base) + QStringLiteral(" albero") +
           (svg ? QStringLiteral(".svg") : QStringLiteral(".png"));
}

void SearchTreeWindow::exportDrawing(bool svg) {
    if (m_panes.empty()) return;
    const QString path = m_presenter.saveFileName(this, exportName(svg));
    // An empty path means no file was chosen, and nothing is written or reported.
    if (path.isEmpty()) return;
    QString reason;
    if (!writePicture(path, svg, &reason)) m_presenter.message(this, strings::saveFailed(path, reason));
}

// Draws all panes into one file and returns false with a reason if it can't be opened, drawn or
// committed. The headings are the header texts, so a partly stepped search is exported with its
// position.
bool SearchTreeWindow::writePicture(const QString& path, bool svg, QString* reason) const {
    // What the window shows: every pane side by side, each under its heading.
    std::vector<QSizeF> sizes;
    QSizeF whole;
    for (const Pane& pane : m_panes) {
        sizes.push_back(pane.view->pictureSize(pane.header->text()));
        whole = QSizeF(whole.width() + sizes.back().width(), std::max(whole.height(), sizes.back().height()));
    }
    auto paint = [&](QPainter& painter) {
        double x = 0;
        // Uses the sizes measured above, so each picture starts where the one before it ends.
        for (std::size_t i = 0; i < m_panes.size(); ++i) {
            m_panes[i].view->paintPicture(painter, QPointF(x, 0), m_panes[i].header->text());
            x += sizes[i].width();
        }
    };
    // Output goes to a temporary file that takes the target's place only on commit. Any return
    // before that leaves an existing file at path as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *reason = file.errorString();
        return false;
    }
    bool drawn = true;
    if (svg) {
        QSvgGenerator generator;
        generator.setOutputDevice(&file);
        generator.setSize(whole.toSize());
        generator.setViewBox(QRectF(QPointF(0, 0), whole));
        generator.setTitle(windowTitle());
        // Declared after the generator, so it ends first and the drawing is complete in the file
        // before the commit below.
        QPainter painter(&generator);
        drawn = painter.isActive();
        if (drawn) paint(painter);
    } else {
        // Twice the screen's resolution, so that the picture stays sharp in print.
        QImage image(whole.toSize() * 2, QImage::Format_ARGB32_Premultiplied);
        // Lets the painter work in the same units as for SVG while each unit covers two pixels
        // both ways.
        image.setDevicePixelRatio(2);
        // A new image holds undefined pixels until it is filled.
        image.fill(Qt::white);
        {
            // The inner block ends the painter before the image is saved.
            QPainter painter(&image);
            paint(painter);
        }
        drawn = image.save(&file, "PNG");
    }
    // A failed drawing skips the commit, and the temporary file is then discarded with the
    // QSaveFile.
    if (!drawn || !file.commit()) {
        *reason = file.errorString();
        return false;
    }
    return true;
}

bool SearchTreeWindow::isPlaying() const { return m_player->isActive(); }

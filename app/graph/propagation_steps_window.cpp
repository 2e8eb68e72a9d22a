/*
 * Shows a recorded propagation one step at a time: the graph on one side, the step's explanation
 * and, where there is one, the queue on the other. The replay holds the position, the domains and
 * the queue; the window only reads them. A toolbar command or a tick of the timer moves the replay
 * first, then redraws the boxes whose domains changed, then calls showState, which refreshes the
 * actions, the text, the queue and the marks in the graph. The scene can still be absent while
 * this happens, so each use of it is checked.
 */
#include "app/graph/propagation_steps_window.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QSpinBox>
#include <QSplitter>
#include <QStringList>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/common/reader_numbers.h"
#include "app/documents/window_sizes.h"
#include "app/graph/graph_commands.h"
#include "app/graph/graph_panel.h"
#include "app/graph/graph_scene.h"
#include "app/graph/graph_strings.h"
#include "app/graph/propagation_replay.h"
#include "model/csp.h"

namespace {

// The model's strings are bytes, turned one by one into characters; the size is passed along, so
// the conversion does not depend on a terminating zero.
QString latin1(const std::string& bytes) { return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size())); }

// A single value is written without dots: the ranges 1..3 and 5..5 give 1..3, 5.
QString valuesText(const std::vector<Interval>& ranges) {
    QStringList pieces;
    for (const Interval& range : ranges) {
        pieces << (range.low == range.high ? QString::number(range.low)
                                           : QStringLiteral("%1..%2").arg(range.low).arg(range.high));
    }
    return pieces.join(QStringLiteral(", "));
}

// Row colours used by showQueue: this one for the front constraint while it is revised, the next
// for those the shown step put back.
const QColor kUnderRevision(0xff, 0xf3, 0xd6);
const QColor kPutBack(0xe8, 0xef, 0xfa);

}  // namespace

// The replay is built first among the members' uses, since hasQueue decides which tips and widgets
// appear below. Widgets made here without a parent get one when they are added to a layout or to
// the splitter. The actions must exist before showState runs at the end, because it enables and
// disables them.
PropagationStepsWindow::PropagationStepsWindow(Presenter& presenter, const QString& title, const QString& documentTitle,
                                               const CSP& problem, const PropagationTrace& trace,
                                               OpenReduced openReduced, QWidget* parent)
    : QWidget(parent, Qt::Window),
      m_replay(std::make_unique<PropagationReplay>(problem, trace)),
      m_openReduced(std::move(openReduced)),
      m_panel(new GraphPanel(problem)),
      m_position(new QLabel),
      m_step(new QTextBrowser),
      m_queue(new QListWidget),
      m_player(new QTimer(this)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(title);
    window_sizes::manage(*this, QStringLiteral("ConsistenzaPassoPasso"), {0.85, 0.85}, {760, 520});

    auto* bar = new QToolBar(this);
    auto command = [&](const QString& text, const QString& tip, const QKeySequence& key, const char* name,
                       void (PropagationStepsWindow::*slot)()) {
        QAction* action = bar->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        action->setStatusTip(tip);
        // The key is added to the tip in the platform's own notation, so it follows any change of
        // shortcut made here.
        action->setToolTip(key.isEmpty() ? tip : QStringLiteral("%1 (%2)").arg(tip, key.toString(QKeySequence::NativeText)));
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    const bool queued = m_replay->hasQueue();
    m_restartAction = command(graph_strings::restartText(),
                              queued ? graph_strings::restartTip() : graph_strings::restartTipWithoutQueue(),
                              QKeySequence(Qt::SHIFT | Qt::Key_F5), "restart", &PropagationStepsWindow::restart);
    m_stepAction = command(graph_strings::stepText(), graph_strings::stepTip(), QKeySequence(Qt::Key_F10), "step",
                           &PropagationStepsWindow::step);
    m_runAction = command(graph_strings::runText(), graph_strings::runTip(), QKeySequence(Qt::Key_F5), "run",
                          &PropagationStepsWindow::run);
    // Esegui goes at a pace a person can follow, this many steps a second.
    m_speed = new QSpinBox(bar);
    m_speed->setObjectName(QStringLiteral("speed"));
    m_speed->setRange(1, 100);
    m_speed->setValue(2);
    m_speed->setSuffix(graph_strings::speedSuffix());
    m_speed->setFocusPolicy(Qt::ClickFocus);  // the window's keys stay the window's
    m_speed->setToolTip(graph_strings::speedTip());
    auto* speedLabel = new QLabel(graph_strings::speedText(), bar);
    speedLabel->setBuddy(m_speed);
    speedLabel->setContentsMargins(8, 0, 4, 0);
    bar->addWidget(speedLabel);
    bar->addWidget(m_speed);
    // A new speed reaches the timer at once, so it also counts while the steps are running.
    connect(m_speed, &QSpinBox::valueChanged, this, [this] { m_player->setInterval(interval()); });
    // The stop comes right after the step that reaches the end. If the reader gets there first
    // with the step command, the next tick finds nothing to advance and stops the timer as well.
    connect(m_player, &QTimer::timeout, this, [this] {
        step();
        if (m_replay->atEnd()) m_player->stop();
    });
    bar->addSeparator();
    addGraphCommands(*bar, *this, *m_panel, presenter, documentTitle);
    if (m_openReduced) {
        // Beside the step it ends with, where the toolbar's overflow cannot hide it.
        m_openReducedAction = new QAction(graph_strings::openReducedText(), this);
        m_openReducedAction->setObjectName(QStringLiteral("openReduced"));
        m_openReducedAction->setToolTip(graph_strings::openReducedTip());
        connect(m_openReducedAction, &QAction::triggered, this, &PropagationStepsWindow::openReduced);
    }

    m_position->setObjectName(QStringLiteral("stepPosition"));
    m_position->setContentsMargins(8, 4, 8, 4);
    m_step->setObjectName(QStringLiteral("stepPanel"));
    // Keeps the browser from leaving the step's text to load a link's target.
    m_step->setOpenLinks(false);
    m_queue->setObjectName(QStringLiteral("queue"));
    m_queue->setSelectionMode(QAbstractItemView::NoSelection);
    // Without focus the list cannot take keys away from the window's shortcuts.
    m_queue->setFocusPolicy(Qt::NoFocus);

    auto* side = new QWidget;
    auto* column = new QVBoxLayout(side);
    column->setContentsMargins(4, 4, 4, 4);
    column->addWidget(m_position);
    auto* stepHeading = new QLabel(QStringLiteral("<b>%1</b>").arg(graph_strings::stepHeading()));
    column->addWidget(stepHeading);
    column->addWidget(m_step, 2);
    if (m_openReducedAction) {
        auto* open = new QToolButton;
        open->setDefaultAction(m_openReducedAction);
        open->setToolButtonStyle(Qt::ToolButtonTextOnly);
        column->addWidget(open, 0, Qt::AlignLeft);
    }
    auto* queueHeading = new QLabel(QStringLiteral("<b>%1</b>").arg(graph_strings::queueHeading()));
    column->addWidget(queueHeading);
    column->addWidget(m_queue, 3);
    // Forward checking and the look-aheads keep no queue: their steps need no list of one.
    queueHeading->setVisible(queued);
    m_queue->setVisible(queued);
    side->setMinimumWidth(240);

    auto* sides = new QSplitter(Qt::Horizontal);
    sides->addWidget(m_panel);
    sides->addWidget(side);
    // When the window grows, the graph takes three parts of the new width and the side column one;
    // setSizes gives only the starting proportion.
    sides->setStretchFactor(0, 3);
    sides->setStretchFactor(1, 1);
    sides->setSizes({760, 320});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(sides, 1);

    // markGraph returns at once while the panel has no scene, so the call from showState below may
    // mark nothing; this signal marks the graph when the layout is there.
    connect(m_panel, &GraphPanel::laidOut, this, &PropagationStepsWindow::markGraph);
    showState();
    if (parent) parent->installEventFilter(this);
}

// Defined where PropagationReplay is complete, as the unique_ptr that owns it requires.
PropagationStepsWindow::~PropagationStepsWindow() = default;

bool PropagationStepsWindow::eventFilter(QObject* watched, QEvent* event) {
    // Closing deletes this window through WA_DeleteOnClose, but only once control is back in the
    // event loop, so the base class can still be called below. Hides made by the window system,
    // such as minimising the parent, do not count.
    if (watched == parentWidget() && event->type() == QEvent::Hide && !event->spontaneous()) close();
    return QWidget::eventFilter(watched, event);
}

bool PropagationStepsWindow::isPlaying() const { return m_player->isActive(); }

// Overrides the speed box with a fixed delay, 0 included; a negative value hands the pace back to
// the box.
void PropagationStepsWindow::setPace(int milliseconds) {
    m_pace = milliseconds;
    m_player->setInterval(interval());
}

// 2 steps a second give 500 ms, 3 give 333 by integer division, 100 give 10. The box's minimum of
// 1 keeps the divisor from being 0.
int PropagationStepsWindow::interval() const { return m_pace >= 0 ? m_pace : 1000 / m_speed->value(); }

void PropagationStepsWindow::restart() {
    // Stopped first, or the next tick would move on from the start just restored.
    m_player->stop();
    m_replay->restart();
    // Every box back to the domain the propagation began with.
    if (GraphScene* scene = m_panel->scene()) {
        for (std::uint32_t v = 0; v < m_replay->domains().size(); ++v) scene->setDomain(v, m_replay->domains()[v]);
    }
    // The loop above has redrawn the boxes without removed values, so no box is left for markGraph
    // to put right.
    m_struck = UINT32_MAX;
    showState();
}

void PropagationStepsWindow::step() {
    if (!m_replay->advance()) return;
    if (GraphScene* scene = m_panel->scene()) {
        // changed holds the variable of the step just applied and, at the end of a truncated
        // trace, those corrected to the final domains. These boxes must be redrawn before
        // showState: markGraph may draw the same box again with the new step's removed values, and
        // a later setDomain would wipe them out.
        for (const std::uint32_t v : m_replay->changed()) scene->setDomain(v, m_replay->domains()[v]);
    }
    showState();
}

void PropagationStepsWindow::run() {
    // The same command starts and stops: a second press while playing only halts the timer and
    // keeps the position.
    if (m_player->isActive()) {
        m_player->stop();
        return;
    }
    if (m_replay->atEnd()) return;
    m_player->start(interval());
}

void PropagationStepsWindow::openReduced() {
    // The reduced problem stands for the whole propagation, so it is offered only once the end has
    // been reached.
    if (!m_openReduced || !m_replay->atEnd()) return;
    // The callback receives the problem as text and returns the title of the document it opened;
    // an empty title adds no line. The line lasts until the next showState, which writes the panel
    // anew.
    const QString opened = m_openReduced(m_replay->reducedProblem()->toString());
    // The new document opens in the main window, which may well be behind this one.
    if (!opened.isEmpty()) m_step->append(graph_strings::openedAs(opened));
}

void PropagationStepsWindow::showState() {
    const std::size_t steps = m_replay->stepCount();
    // The replay has two positions more than steps: with 5 steps it goes from 0 to 6, and 6 is
    // shown as 5 di 5, like the last step.
    m_position->setText(m_replay->atStart() ? graph_strings::position(0, steps)
                        : m_replay->atEnd() ? graph_strings::position(steps, steps)
                                            : graph_strings::position(m_replay->position(), steps));
    m_stepAction->setEnabled(!m_replay->atEnd());
    m_runAction->setEnabled(!m_replay->atEnd());
    m_restartAction->setEnabled(!m_replay->atStart());
    if (m_openReducedAction) m_openReducedAction->setEnabled(m_replay->atEnd());
    showStep();
    showQueue();
    markGraph();
}

void PropagationStepsWindow::showStep() {
    const ReplayStep* step = m_replay->current();
    const auto constraintText = [this](std::uint32_t c) {
        const ConstraintList& constraints = *m_replay->problem().constraints;
        // An index outside the problem's list gives an empty text instead of reading past its end.
        return c < constraints.size() ? latin1(constraints[c]->toString()) : QString();
    };
    const auto variableName = [this](std::uint32_t v) {
        const auto& variables = *m_replay->problem().variables;
        return v < variables.size() ? latin1(variables[v]->getName()) : QString();
    };
    QStringList lines;
    const bool queued = m_replay->hasQueue();
    const bool ofOneNode = m_replay->isOfOneNode();
    // The start and the end are handled first because current is null in both; the branches after
    // them dereference step.
    if (m_replay->atStart()) {
        lines << (queued ? graph_strings::atStart(m_replay->initialQueue().size()) : graph_strings::atStartWithoutQueue());
    } else if (m_replay->atEnd()) {
        const std::size_t revisions = m_replay->revisionCount();
        const std::uint64_t removed = m_replay->removedValueCount();
        // The escape is applied here because this sentence is built as plain text. finishedEmpty
        // below must not get the same treatment, since it carries its own tags.
        lines << (queued ? graph_strings::finished(revisions, removed) : graph_strings::finishedWithoutQueue(revisions, removed))
                     .toHtmlEscaped();
        QStringList empty;
        const auto& variables = *m_replay->problem().variables;
        for (std::size_t v = 0; v < variables.size(); ++v) {
            // At the end the replay's domains are the final ones, in the same order as the
            // problem's variables, so one index serves both.
            if (m_replay->domains()[v].isEmpty()) empty << latin1(variables[v]->getName());
        }
        if (!empty.isEmpty()) lines << graph_strings::finishedEmpty(empty.join(QStringLiteral(", ")), ofOneNode);
        if (m_replay->isTruncated()) lines << graph_strings::truncated(m_replay->stepCount());
    } else if (step->kind == ReplayStep::Kind::Revision) {
        QStringList together;
        // joined begins with the step's own constraint, so a plain revision lists one constraint
        // and a joint one lists them together.
        for (const std::uint32_t c : step->joined) together << constraintText(c);
        lines << graph_strings::revision(variableName(step->variable), together.join(QStringLiteral(", ")));
        lines << (step->removed.empty() ? graph_strings::removesNothing() : graph_strings::removes(valuesText(step->removed)));
        if (!step->requeued.empty()) {
            QStringList back;
            for (const std::uint32_t c : step->requeued) back << constraintText(c);
            lines << graph_strings::requeues(back.join(QStringLiteral(", ")));
        }
        if (step->emptied) {
            lines << graph_strings::emptied(variableName(step->variable), constraintText(step->constraint), ofOneNode);
        }
    } else if (step->kind == ReplayStep::Kind::CheckFailed) {
        lines << graph_strings::checkFailed(constraintText(step->constraint));
    } else {
        lines << graph_strings::removedWithoutRevision(variableName(step->variable), valuesText(step->removed));
    }
    // Each line becomes a paragraph: the join closes one and opens the next, and the outer pieces
    // supply the first opening and the last closing.
    m_step->setHtml(QStringLiteral("<p>") + lines.join(QStringLiteral("</p><p>")) + QStringLiteral("</p>"));
}

void PropagationStepsWindow::showQueue() {
    m_queue->clear();
    const std::deque<std::uint32_t>& queue = m_replay->queue();
    if (queue.empty()) {
        m_queue->addItem(graph_strings::emptyQueue());
        return;
    }
    const ReplayStep* step = m_replay->current();
    // The front row counts as under revision only if it is the shown step's constraint; a failed
    // check or a lone removal highlights none.
    const bool revising = step && step->kind == ReplayStep::Kind::Revision && queue.front() == step->constraint;
    const std::size_t putBack = step ? step->requeued.size() : 0;
    const ConstraintList& constraints = *m_replay->problem().constraints;
    // The list is cut at kShownQueue rows, so a very long queue does not cost an item per
    // constraint at each step.
    const int shown = static_cast<int>(std::min<std::size_t>(queue.size(), kShownQueue));
    for (int i = 0; i < shown; ++i) {
        const std::uint32_t c = queue[static_cast<std::size_t>(i)];
        auto* item = new QListWidgetItem(c < constraints.size() ? latin1(constraints[c]->toString()) : QString());
        if (i == 0 && revising) {
            item->setBackground(kUnderRevision);
            QFont bold = item->font();
            bold.setBold(true);
            item->setFont(bold);
        } else if (queue.size() - static_cast<std::size_t>(i) <= putBack) {
            item->setBackground(kPutBack);
        }
        m_queue->addItem(item);
    }
    if (queue.size() > kShownQueue) {
        m_queue->addItem(QStringLiteral("... e altri %1").arg(reader_numbers::count(queue.size() - kShownQueue)));
    }
}

void PropagationStepsWindow::markGraph() {
    GraphScene* scene = m_panel->scene();
    if (!scene) return;
    const ReplayStep* step = m_replay->current();
    // m_struck is the variable whose box was last drawn with removed values, or UINT32_MAX for
    // none. Once the shown step is about another variable, or there is no step, that box is drawn
    // again with its domain alone.
    if (m_struck != UINT32_MAX && (!step || step->variable != m_struck)) {
        scene->setDomain(m_struck, m_replay->domains()[m_struck]);
        m_struck = UINT32_MAX;
    }
    if (!step) {
        scene->mark({}, std::nullopt);
    } else {
        const auto variable = step->variable == ReplayStep::kNone ? std::nullopt : std::optional(step->variable);
        // A failed check has a constraint but no variable, and a removal without revision has a
        // variable but an empty joined list, so either part may be missing.
        scene->mark(step->joined, variable, step->emptied);
        if (variable && !step->removed.empty()) {
            // The replay applies a step only on the next advance, so the domain passed here still
            // contains the values being removed. With 1..5 and 4..5 removed, the box gets both;
            // after the next advance it gets 1..3.
            scene->setDomain(*variable, m_replay->domains()[*variable], step->removed);
            m_struck = *variable;
        }
    }
    // The whole queue is passed, the constraint under revision included, and not just the rows
    // that showQueue lists.
    std::vector<std::uint32_t> waiting(m_replay->queue().begin(), m_replay->queue().end());
    scene->markQueued(waiting);
}

// Opens the steps of one node's propagation. The empty callback leaves out the command that opens
// the reduced problem, and title serves both as window title and as document title. The window
// deletes itself when closed, so no pointer is kept, and trace may end with this call because the
// replay has copied what it needs.
void openPropagationSteps(Presenter& presenter, QWidget* parent, const CSP& problemAtNode, PropagationTrace trace,
                          const QString& title) {
    auto* window = new PropagationStepsWindow(presenter, title, title, problemAtNode, trace, {}, parent);
    window->show();
}

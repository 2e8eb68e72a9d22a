/*
 * Carries out the commands that work on the active document's problem: solving, reducing by
 * consistency, comparing algorithms, and opening the tree, graph and step windows. The longer ones
 * share one path: copy the text, note the view and its edit count, run the work through the shared
 * runner with a stop request and a progress record, then act on how the run ended and on the
 * outcome's status. A dropped run ends the command without its outcome being read. A reading error
 * is reported first and then shown in the editor, provided the text has not changed since. The
 * settings kept here serve solving, comparing and the first search tree.
 */
#include "app/run/solve_commands.h"

#include <QAction>
#include <QMainWindow>
#include <QPointer>
#include <memory>
#include <utility>

#include "app/common/presenter.h"
#include "app/compare/compare_window.h"
#include "app/dialogs/imp_dialog.h"
#include "app/documents/child_frame.h"
#include "app/documents/document_windows.h"
#include "app/documents/tavi_doc.h"
#include "app/documents/tavi_view.h"
#include "app/editor/document_text.h"
#include "app/run/command_runner.h"
#include "app/run/freed_memory.h"
#include "app/run/node_steps.h"
#include "app/run/search_texts.h"
#include "app/run/sol_dialog.h"
#include "app/graph/graph_strings.h"
#include "app/graph/graph_window.h"
#include "app/graph/propagation_steps_window.h"
#include "app/search_tree/search_tree_window.h"
#include "commands/problem_commands.h"
#include "commands/problem_reading.h"
#include "model/csp.h"
#include "search/search_tree_recorder.h"

namespace {

QString latin1(const std::string& bytes) { return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size())); }

// What a command the runner runs is handed: the runner's stop request, and where to publish
// progress.
CommandControl runnerControl(CommandRunner& runner, SearchProgress& progress) {
    CommandControl control;
    // The control holds pointers, not copies: the runner and the progress record must both outlive
    // the command that uses it.
    control.stopRequest = &runner.stopRequest();
    control.progress = &progress;
    return control;
}

}  // namespace

// The references are kept for later commands, so the windows, presenter, runner and actions must
// live at least as long as this object.
SolveCommands::SolveCommands(DocumentWindows& windows, Presenter& presenter, CommandRunner& runner,
                             const QAction& everyCore, QAction& compare)
    : m_windows(windows), m_presenter(presenter), m_runner(runner), m_everyCore(everyCore), m_compare(compare) {}

void SolveCommands::editSettings() {
    ImpDialog dialog(m_presenter, &m_windows.mainWindow());
    dialog.load(m_settings);
    if (m_presenter.exec(dialog) != QDialog::Accepted) return;
    // Reached on acceptance alone, so a cancelled dialog leaves the settings as they were. The
    // current settings are passed in as the base for the dialog's values.
    m_settings = dialog.applied(m_settings);
}

void SolveCommands::solve() {
    CChildFrame* child = m_windows.activeChild();
    if (!child || m_runner.isRunning()) return;
    // Text and settings are copied before the run, so the search works on the problem as it stood
    // when the command was given, whatever changes meanwhile.
    const std::string text = child->GetDocument().commandText();
    const SolveSettings settings = m_settings;
    // The pointer turns null if the view is destroyed during the run, and the edit count tells
    // whether its text was changed. showReadingPlace tests both.
    const QPointer<CTaviView> view = child->view();
    const quint64 editCount = view->editCount();
    SolveOutcome outcome;
    SearchProgress progress;
    CommandControl control = runnerControl(m_runner, progress);
    if (m_everyCore.isChecked()) useEveryCore(control, settings);
    // The job writes to and reads from this function's locals by reference, so run must not return
    // while the job can still touch them.
    const CommandRunner::End end = m_runner.run([&] { outcome = runSolveCommand(text, settings, control); }, &progress,
                                                search_texts::methodOf(settings));
    if (end == CommandRunner::End::Dropped) return;
    QWidget* window = &m_windows.mainWindow();
    switch (outcome.status) {
        case CommandStatus::Done:
        // A stop from any other source than the user leaves the switch at once, with neither
        // dialog nor status text.
        case CommandStatus::Stopped: {
            // Stopped from the progress window: what was found until then is shown as a result.
            if (outcome.status == CommandStatus::Stopped && end != CommandRunner::End::StoppedByUser) break;
            {
                SolDialog dialog(window);
                // Sent before the dialog runs, so the status bar already has the summary while the
                // dialog is open.
                emit idleTextChanged(search_texts::solveSummary(outcome));
                // The table is moved, not copied, so a large result exists once; outcome.solutions
                // must not be used after this. The members are filled before exec because the
                // dialog reads them as it is shown.
                dialog.m_solutions = std::move(outcome.solutions);
                dialog.m_seconds = outcome.seconds;
                dialog.m_count = outcome.count;
                if (outcome.status == CommandStatus::Stopped) dialog.m_note = search_texts::interrupted();
                dialog.m_statistics = search_texts::counts(outcome.statistics);
                m_presenter.exec(dialog);
            }
            // The inner block has already destroyed the dialog, and with it the solutions moved
            // into it, so their memory is free by the time of this call.
            returnFreedMemory();
            break;
        }
        case CommandStatus::ReadingError:
            m_presenter.message(window, latin1(outcome.errorText));
            showReadingPlace(view, editCount, outcome.place);
            break;
        case CommandStatus::SolvingError: m_presenter.message(window, latin1(outcome.errorText)); break;
    }
}

void SolveCommands::showReadingPlace(CTaviView* view, quint64 editCount, const std::optional<TextPlace>& place) {
    // A place is a position in the text that was read. After an edit it could point at something
    // else, so the cursor is then left alone, as it is when the view is gone or the error has no
    // place.
    if (!view || !place || view->editCount() != editCount) return;
    for (CChildFrame* child : m_windows.childFrames()) {
        // The user may have switched documents since the command began; the window that owns the
        // view is brought forward before the cursor moves in it.
        if (child->view() == view && child != m_windows.activeChild()) m_windows.activate(child);
    }
    view->goToReadingError(*place);
}

void SolveCommands::applyConsistency() {
    CChildFrame* child = m_windows.activeChild();
    if (!child || m_runner.isRunning()) return;
    const std::string text = child->GetDocument().commandText();
    // The title is taken before the run, so the child window is not needed afterwards.
    const QString sourceTitle = child->GetDocument().title();
    const QPointer<CTaviView> view = child->view();
    const quint64 editCount = view->editCount();
    ReductionOutcome outcome;
    SearchProgress progress;
    // The every-core choice is not consulted here, unlike in solve.
    CommandControl control = runnerControl(m_runner, progress);
    if (m_runner.run([&] { outcome = runApplyConsistencyCommand(text, control); }, &progress, search_texts::reduction()) ==
        CommandRunner::End::Dropped) {
        return;
    }
    QWidget* window = &m_windows.mainWindow();
    switch (outcome.status) {
        case CommandStatus::Done: {
            openReduced(sourceTitle, outcome.problemText);
            // Said where it does not stop the user: the reduced document shows the empty domain.
            if (!outcome.emptiedDomains.empty()) {
                emit idleTextChanged(search_texts::reductionFoundNoSolution(outcome.emptiedDomains));
            }
            break;
        }
        case CommandStatus::ReadingError:
            m_presenter.message(window, latin1(outcome.errorText));
            showReadingPlace(view, editCount, outcome.place);
            break;
        case CommandStatus::SolvingError: m_presenter.message(window, latin1(outcome.errorText)); break;
        // A partly reduced problem is not opened: the outcome's text is used for a finished
        // reduction alone.
        case CommandStatus::Stopped: emit idleTextChanged(search_texts::reductionInterrupted()); break;
    }
}

// Opens the reduced text as a new document and returns its title, which the steps window's
// callback passes on. Reducing "A" gives "A ridotto", and reducing that gives "A ridotto ridotto".
// The document is marked modified although nobody has typed in it.
QString SolveCommands::openReduced(const QString& sourceTitle, const std::string& problemText) {
    auto reduced = std::make_shared<CTaviDoc>();
    const QString title = sourceTitle + QStringLiteral(" ridotto");
    reduced->setTitle(title);
    reduced->setText(latin1(toEditorLineEnds(problemText)));
    reduced->setModified(true);
    m_windows.createChildFrame(std::move(reduced));
    return title;
}

void SolveCommands::compareAlgorithms() {
    CChildFrame* child = m_windows.activeChild();
    if (!child) return;
    // The window is created once and reused. Connecting inside this branch keeps one request from
    // the window to one comparison; it comes back to this same method, so it compares whichever
    // document is active by then.
    if (!m_compareWindow) {
        m_compareWindow = new CompareWindow(m_presenter, &m_windows.mainWindow());
        connect(m_compareWindow, &CompareWindow::compareRequested, this, &SolveCommands::compareAlgorithms);
        m_compareWindow->addAction(&m_compare);  // its shortcut works there too
    }
    const QPointer<CTaviView> view = child->view();
    const quint64 editCount = view->editCount();
    const std::optional<TextPlace> readingError =
        m_compareWindow->compare(child->GetDocument().title(), child->GetDocument().commandText(), m_settings);
    // With no reading error the optional is empty and the call returns at once.
    showReadingPlace(view, editCount, readingError);
}

void SolveCommands::searchTree() {
    CChildFrame* child = m_windows.activeChild();
    if (!child || m_runner.isRunning()) return;
    const std::string text = child->GetDocument().commandText();
    // The window records a second tree the same way, for as long as the commands live.
    auto record = [this, text](const SolveSettings& settings) -> std::optional<SearchTreeOutcome> {
        if (m_runner.isRunning()) return std::nullopt;
        SearchTreeOutcome outcome;
        SearchProgress progress;
        CommandControl control = runnerControl(m_runner, progress);
        const CommandRunner::End end = m_runner.run(
            [&] { outcome = recordSearchTree(text, settings, control, SearchTreeRecorder::kDefaultNodeBound); },
            &progress, search_texts::methodOf(settings));
        if (end == CommandRunner::End::Dropped) return std::nullopt;
        const CommandStatus status = outcome.solve.status;
        if (status == CommandStatus::ReadingError || status == CommandStatus::SolvingError) {
            m_presenter.message(&m_windows.mainWindow(), latin1(outcome.solve.errorText));
            return std::nullopt;
        }
        // Stopped from the progress window, the tree recorded until then is shown, and says so.
        if (outcome.tree.truncation() == TreeTruncation::Stopped && end != CommandRunner::End::StoppedByUser) {
            return std::nullopt;
        }
        return outcome;
    };
    // The first tree takes the same route as later ones; if it yields nothing, no window is
    // opened.
    std::optional<SearchTreeOutcome> first = record(m_settings);
    if (!first) return;
    auto* window = new SearchTreeWindow(m_presenter, child->GetDocument().title(), m_settings, std::move(*first), record,
                                        &m_windows.mainWindow());
    connect(window, &SearchTreeWindow::stopRequested, &m_runner, &CommandRunner::stop);
    // The step opener gets the text copied at the start, so its steps and the tree describe the
    // same problem.
    window->setStepOpener(nodeStepsOpener(m_presenter, text, child->GetDocument().title()));
    window->show();
}

// Reads the problem directly, without the runner. Null means either that no document is active or
// that reading failed; the failure has then been reported here, so a caller can just return.
std::unique_ptr<CSP> SolveCommands::readActiveProblem() {
    CChildFrame* child = m_windows.activeChild();
    if (!child) return nullptr;
    auto problem = std::make_unique<CSP>();
    const QPointer<CTaviView> view = child->view();
    const quint64 editCount = view->editCount();
    if (const std::optional<ReadingError> error = readProblemText(*problem, child->GetDocument().commandText())) {
        m_presenter.message(&m_windows.mainWindow(), latin1(kReadingErrorHeading + error->message));
        showReadingPlace(view, editCount, error->place);
        return nullptr;
    }
    return problem;
}

void SolveCommands::constraintGraph() {
    CChildFrame* child = m_windows.activeChild();
    if (!child) return;
    const QString title = child->GetDocument().title();
    const std::unique_ptr<CSP> problem = readActiveProblem();
    if (!problem) return;
    // The problem is destroyed when this function returns, while the window stays open, so the
    // window cannot rely on the reference after its construction.
    auto* window = new GraphWindow(m_presenter, title, *problem, &m_windows.mainWindow());
    window->show();
}

void SolveCommands::consistencySteps() {
    CChildFrame* child = m_windows.activeChild();
    if (!child || m_runner.isRunning()) return;
    const QString title = child->GetDocument().title();
    const std::string text = child->GetDocument().commandText();
    const QPointer<CTaviView> view = child->view();
    const quint64 editCount = view->editCount();
    // The pass is the reduction's, run as Applica Consistenza runs it, with its progress and stop.
    ConsistencyStepsOutcome outcome;
    SearchProgress progress;
    const CommandControl control = runnerControl(m_runner, progress);
    if (m_runner.run([&] { outcome = runConsistencyStepsCommand(text, control); }, &progress,
                     search_texts::reduction()) == CommandRunner::End::Dropped) {
        return;
    }
    // Every status but Done returns from inside the switch, so the problem and trace below are
    // read after a finished pass only.
    switch (outcome.status) {
        case CommandStatus::Done: break;
        case CommandStatus::ReadingError:
            m_presenter.message(&m_windows.mainWindow(), latin1(outcome.errorText));
            showReadingPlace(view, editCount, outcome.place);
            return;
        case CommandStatus::SolvingError: m_presenter.message(&m_windows.mainWindow(), latin1(outcome.errorText)); return;
        case CommandStatus::Stopped: emit idleTextChanged(search_texts::reductionInterrupted()); return;
    }
    auto* window = new PropagationStepsWindow(
        m_presenter, graph_strings::stepsWindowTitle(title), title, *outcome.problem, outcome.trace,
        [this, title](const std::string& text) {
            // The reduced document opens in the main window, which is brought in front of the
            // steps window first. The title was captured by value, so the name still follows the
            // source document as it was when the command ran.
            m_windows.mainWindow().activateWindow();
            return openReduced(title, text);
        },
        &m_windows.mainWindow());
    window->show();
}

/*
 * Builds and runs the main window: one set of actions feeds the menus, the toolbar and the
 * shortcuts, and the document windows live in an MDI workspace. A triggered command goes to the
 * active document window, to the solve commands or to a handler of the frame. Document windows and
 * the clipboard report their changes to updateFrame() and updateCommandStates(), which work out
 * the menus, title and enabled states anew from activeChild(). Closing first lets a running
 * command end, then asks about unsaved documents.
 */
#include "app/shell/main_frame.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QMdiArea>
#include <QMenuBar>
#include <QMimeData>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <set>
#include <utility>

#include "app/common/command_ids.h"
#include "app/common/command_table.h"
#include "app/common/elided_label.h"
#include "app/common/icons.h"
#include "app/common/presenter.h"
#include "app/common/strings.h"
#include "app/dialogs/language_guide.h"
#include "app/documents/child_frame.h"
#include "app/documents/examples.h"
#include "app/documents/save_all_prompt.h"
#include "app/documents/tavi_doc.h"
#include "app/documents/tavi_view.h"
#include "app/editor/editor_status.h"
#include "app/editor/find_dialog.h"
#include "app/run/command_runner.h"
#include "app/run/search_preference.h"
#include "app/run/solve_commands.h"
#include "app/shell/lock_state.h"
#include "app/shell/window_cascade.h"

using namespace cmd;

namespace {

// Every command the frame offers; menus, accelerators and the toolbar refer to these.
constexpr int kCommands[] = {
    ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_CLOSE, ID_FILE_SAVE, ID_FILE_SAVE_AS, ID_FILE_PRINT,
    ID_FILE_PRINT_PREVIEW, ID_FILE_PRINT_SETUP, ID_APP_EXIT, ID_EDIT_UNDO, ID_EDIT_CUT, ID_EDIT_COPY,
    ID_EDIT_PASTE, ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, ID_SETTINGS, ID_SOLVE, ID_APPLY_CONSISTENCY,
    ID_COMPARE_ALGORITHMS, ID_WINDOW_NEW, ID_WINDOW_CASCADE, ID_WINDOW_TILE_HORZ, ID_WINDOW_ARRANGE, ID_APP_ABOUT,
    ID_NEXT_PANE, ID_PREV_PANE,
    ID_EDIT_REDO, ID_EDIT_SELECT_ALL, ID_EDIT_FIND, ID_EDIT_REPEAT, ID_EDIT_REPLACE, ID_VIEW_LINE_NUMBERS,
    ID_HELP_LANGUAGE, ID_SEARCH_TREE, ID_PARALLEL_SEARCH, ID_FILE_IMPORT_MINIZINC, ID_FILE_EXPORT_MINIZINC,
    ID_CONSTRAINT_GRAPH, ID_CONSISTENCY_STEPS,
};

// The text a command shows in the menus: the document menu's entry, else its tooltip.
QString menuText(int id) {
    // The document menus are searched first, so the main menu's wording counts only for a command
    // that has no text there. Entries without a text are passed over.
    for (const auto* menus : {&command_table::documentMenu(), &command_table::mainMenu()}) {
        for (const command_table::Menu& menu : *menus) {
            for (const command_table::MenuItem& item : menu.items) {
                if (item.id == id && item.text) return QString::fromUtf8(item.text);
            }
        }
    }
    return strings::commandTip(id);
}

// One step of a cascade: a document window's title bar with the frame above it.
int cascadeStep(const QWidget& window) {
    return window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window) +
           window.style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, &window);
}

}  // namespace

CMainFrame::CMainFrame(Presenter& presenter, QWidget* parent)
    : QMainWindow(parent), m_presenter(presenter), m_mdiArea(new QMdiArea(this)),
      m_recentFiles(kRecentFileCount),
      m_runner(std::make_unique<CommandRunner>(*this, presenter, [this](const QString& text) { setIdleText(text); })) {
    setWindowTitle(strings::appTitle());
    setWindowIcon(icons::application());
    m_mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdiArea);
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, &CMainFrame::updateFrame);

    connect(m_runner.get(), &CommandRunner::sessionEndDue, this, &CMainFrame::finishSession);
    m_recentFiles.load();
    // The order matters: createActions() fills m_actions, the examples menu and the recent-file
    // slots, which the menus, toolbar and status bar then look up. The recent files were loaded
    // before their slots existed, so they show only after updateRecentFileActions(), and
    // updateFrame() comes last because it uses the finished menus and the editor status.
    createActions();
    createMenus();
    createToolBar();
    createStatusBar();
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &CMainFrame::updateCommandStates);
    updateRecentFileActions();
    updateFrame();
}

CMainFrame::~CMainFrame() {
    // The document windows go later, with the widget part of the frame; what they report
    // while going must not reach the part already gone.
    m_mdiArea->disconnect(this);
    // The line above cuts only the workspace's own signals. Each document window and its view were
    // connected to the frame separately in createChildFrame(), so they are cut one by one, the
    // hidden ones too.
    for (QMdiSubWindow* window : m_mdiArea->subWindowList()) {
        window->disconnect(this);
        if (auto* child = qobject_cast<CChildFrame*>(window)) child->view()->disconnect(this);
    }
}

// ---- Building the window ----

void CMainFrame::createActions() {
    // A command may have several accelerators in the table. They are gathered by id first because
    // setShortcuts() replaces the whole list; a command with none gets an empty one.
    std::map<int, QList<QKeySequence>> keys;
    for (const command_table::Accelerator& accelerator : command_table::accelerators()) {
        keys[accelerator.id].append(QKeySequence(accelerator.key));
    }
    for (const int id : kCommands) {
        auto* command = new QAction(menuText(id), this);
        command->setObjectName(QString::number(id));
        command->setData(id);
        command->setStatusTip(strings::commandPrompt(id));
        command->setToolTip(strings::commandTip(id));
        command->setIcon(icons::command(id));
        command->setIconVisibleInMenu(false);
        command->setShortcuts(keys[id]);
        addAction(command);  // its accelerators work whichever menu is shown
        m_actions.emplace_back(id, command);
    }
    // Comes after the loop because it takes two of the actions by reference. action() gives null
    // for an id it does not know, so both ids must stay in kCommands, as must those connected
    // below.
    m_solveCommands = std::make_unique<SolveCommands>(*this, m_presenter, *m_runner, *action(ID_PARALLEL_SEARCH),
                                                      *action(ID_COMPARE_ALGORITHMS));
    connect(m_solveCommands.get(), &SolveCommands::idleTextChanged, this, &CMainFrame::setIdleText);
    auto on = [this](int id, auto handler) { connect(action(id), &QAction::triggered, this, handler); };
    on(ID_FILE_NEW, [this] { OnFileNew(); });
    on(ID_FILE_OPEN, &CMainFrame::OnFileOpen);
    on(ID_FILE_CLOSE, &CMainFrame::OnFileClose);
    on(ID_FILE_SAVE, [this] { if (CChildFrame* child = activeChild()) child->save(); });
    on(ID_FILE_SAVE_AS, [this] { if (CChildFrame* child = activeChild()) child->saveAs(); });
    on(ID_FILE_PRINT, &CMainFrame::OnFilePrint);
    on(ID_FILE_PRINT_PREVIEW, &CMainFrame::OnFilePrintPreview);
    on(ID_FILE_PRINT_SETUP, &CMainFrame::OnFilePrintSetup);
    on(ID_APP_EXIT, &QWidget::close);
    on(ID_EDIT_UNDO, [this] { if (CChildFrame* child = activeChild()) child->view()->undo(); });
    on(ID_EDIT_CUT, [this] { if (CChildFrame* child = activeChild()) child->view()->cut(); });
    on(ID_EDIT_COPY, [this] { if (CChildFrame* child = activeChild()) child->view()->copy(); });
    on(ID_EDIT_PASTE, [this] { if (CChildFrame* child = activeChild()) child->view()->paste(); });
    on(ID_EDIT_REDO, [this] { if (CChildFrame* child = activeChild()) child->view()->redo(); });
    on(ID_EDIT_SELECT_ALL, [this] { if (CChildFrame* child = activeChild()) child->view()->selectAll(); });
    // Find and Replace go through lambdas because triggered() carries a bool of its own, the
    // checked state, which would otherwise arrive as the replacing argument of OnFind().
    on(ID_EDIT_FIND, [this] { OnFind(false); });
    on(ID_EDIT_REPLACE, [this] { OnFind(true); });
    on(ID_EDIT_REPEAT, &CMainFrame::OnFindNext);
    on(ID_HELP_LANGUAGE, &CMainFrame::OnLanguageGuide);
    on(ID_SETTINGS, &CMainFrame::OnSettings);
    on(ID_SOLVE, &CMainFrame::OnSolve);
    on(ID_APPLY_CONSISTENCY, &CMainFrame::OnApplyConsistency);
    on(ID_COMPARE_ALGORITHMS, &CMainFrame::OnCompareAlgorithms);
    on(ID_SEARCH_TREE, &CMainFrame::OnSearchTree);
    on(ID_CONSTRAINT_GRAPH, [this] { m_solveCommands->constraintGraph(); });
    on(ID_CONSISTENCY_STEPS, [this] { m_solveCommands->consistencySteps(); });
    on(ID_FILE_IMPORT_MINIZINC, &CMainFrame::OnImportMiniZinc);
    on(ID_FILE_EXPORT_MINIZINC, &CMainFrame::OnExportMiniZinc);
    on(ID_WINDOW_NEW, &CMainFrame::OnWindowNew);
    on(ID_WINDOW_CASCADE, &CMainFrame::cascadeWindows);
    on(ID_WINDOW_TILE_HORZ, [this] { m_mdiArea->tileSubWindows(); });
    on(ID_WINDOW_ARRANGE, &CMainFrame::arrangeIcons);
    // Without split windows, the next and previous pane are the next and previous window.
    on(ID_NEXT_PANE, [this] { m_mdiArea->activateNextSubWindow(); });
    on(ID_PREV_PANE, [this] { m_mdiArea->activatePreviousSubWindow(); });

    action(ID_VIEW_TOOLBAR)->setCheckable(true);
    action(ID_VIEW_STATUS_BAR)->setCheckable(true);
    // Line numbers are shown by default, in every editor alike.
    QAction* lineNumbers = action(ID_VIEW_LINE_NUMBERS);
    lineNumbers->setCheckable(true);
    lineNumbers->setChecked(true);
    // This reaches the windows open now; one opened later takes the action's state in
    // createChildFrame().
    connect(lineNumbers, &QAction::toggled, this, [this](bool shown) {
        for (CChildFrame* child : childFrames()) child->view()->setLineNumbersVisible(shown);
    });

    QAction* everyCore = action(ID_PARALLEL_SEARCH);
    everyCore->setCheckable(true);
    // Set before the connection is made, so that reading the preference does not write it back.
    everyCore->setChecked(search_preference::everyCore());
    connect(everyCore, &QAction::toggled, this, [](bool on) { search_preference::setEveryCore(on); });

    m_examplesMenu = examples::createMenu(menuText(ID_FILE_EXAMPLES), examples::folder(),
                                          [this](const QString& path) { openExample(path); }, this);
    m_examplesMenu->menuAction()->setStatusTip(strings::commandPrompt(ID_FILE_EXAMPLES));

    // The placeholder that stands in the File menu while the recent-file list is empty.
    m_recentPlaceholder = new QAction(menuText(ID_FILE_MRU_FILE1), this);
    m_recentPlaceholder->setData(ID_FILE_MRU_FILE1);
    m_recentPlaceholder->setEnabled(false);
    // The slots are made once, with consecutive ids that action() turns back into an index. Each
    // handler captures its index and not a path, so updateRecentFileActions() can give a slot
    // another file without connecting it again.
    for (int index = 0; index < kRecentFileCount; ++index) {
        auto* recent = new QAction(this);
        recent->setObjectName(QString::number(ID_FILE_MRU_FILE1 + index));
        recent->setData(ID_FILE_MRU_FILE1 + index);
        recent->setStatusTip(strings::commandPrompt(ID_FILE_MRU_FILE1 + index));
        connect(recent, &QAction::triggered, this, [this, index] { openRecentFile(index); });
        m_recentActions.push_back(recent);
    }
}

// Turns one menu of the table into a QMenu. Id 0 stands for a separator, and the ids of the
// examples and of the first recent file mark where a submenu and the whole recent list go; any
// other id must be known to action(). The actions are shared and not copied, so enabling or
// renaming one shows in every menu that has it.
QMenu* CMainFrame::createMenu(const command_table::Menu& entries) {
    auto* menu = new QMenu(QString::fromUtf8(entries.title), this);
    for (const command_table::MenuItem& item : entries.items) {
        if (item.id == 0) {
            menu->addSeparator();
        } else if (item.id == ID_FILE_EXAMPLES) {
            menu->addMenu(m_examplesMenu);
        } else if (item.id == ID_FILE_MRU_FILE1) {
            menu->addAction(m_recentPlaceholder);
            // All slots go in, used or not; updateRecentFileActions() hides those without a file.
            for (QAction* recent : m_recentActions) menu->addAction(recent);
            menu->setToolTipsVisible(true);  // a shortened recent file shows its whole path
        } else {
            menu->addAction(action(item.id));
        }
    }
    return menu;
}

void CMainFrame::createMenus() {
    for (const command_table::Menu& entries : command_table::mainMenu()) m_mainMenus.push_back(createMenu(entries));
    for (const command_table::Menu& entries : command_table::documentMenu()) {
        m_documentMenus.push_back(createMenu(entries));
        // The window menu is known by its first entry. Since m_windowMenu is used right after the
        // loop, one document menu must begin with ID_WINDOW_NEW, and front() needs at least one
        // entry in each.
        if (entries.items.front().id == ID_WINDOW_NEW) m_windowMenu = m_documentMenus.back();
    }
    // The window list follows the window commands, as it stands when the menu opens.
    m_windowMenu->addSeparator();
    connect(m_windowMenu, &QMenu::aboutToShow, this, &CMainFrame::updateWindowList);
}

void CMainFrame::createToolBar() {
    m_toolBar = new QToolBar(QStringLiteral("Barra degli strumenti"), this);
    m_toolBar->setObjectName(QString::number(IDR_MAINFRAME));
    m_toolBar->setMovable(true);
    m_toolBar->setIconSize(QSize(16, 16));
    // As in the menus, 0 stands for a separator.
    for (const int id : command_table::toolbarSlots()) {
        if (id == 0) m_toolBar->addSeparator();
        else m_toolBar->addAction(action(id));
    }
    addToolBar(Qt::TopToolBarArea, m_toolBar);
    QAction* toggle = action(ID_VIEW_TOOLBAR);
    toggle->setChecked(true);
    // The two connections keep the menu tick and the bar in step from either side, since the bar
    // can also be hidden without this command. They do not chase each other: setChecked() emits
    // toggled() only when the state really changes.
    connect(toggle, &QAction::toggled, m_toolBar, &QToolBar::setVisible);
    connect(m_toolBar, &QToolBar::visibilityChanged, toggle, &QAction::setChecked);
}

void CMainFrame::createStatusBar() {
    QStatusBar* bar = statusBar();
    m_idleLabel = new ElidedLabel(strings::load(AFX_IDS_IDLEMESSAGE), bar);
    m_idleLabel->setObjectName(QStringLiteral("idle"));
    // What the permanent panes leave, the summary cut short there; its tooltip has it all.
    m_idleLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    bar->addWidget(m_idleLabel, 1);  // hidden while a prompt shows
    m_editorStatus = new EditorStatus(*bar);  // the live check and the cursor's place
    for (const int id : {ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL}) {
        auto* pane = new QLabel(bar);
        pane->setObjectName(QString::number(id));
        pane->setAlignment(Qt::AlignCenter);
        // The width is reserved for the text plus 12 pixels, so the bar does not shift when a lock
        // goes on or off: a text 30 pixels wide gives a pane of at least 42, also while it is
        // empty.
        pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(strings::load(id)) + 12);
        bar->addPermanentWidget(pane);
        // The order Caps, Num, Scroll is a rule: updateLockPanes() matches panes and states by
        // position.
        m_lockPanes.push_back(pane);
    }
    QAction* toggle = action(ID_VIEW_STATUS_BAR);
    toggle->setChecked(true);
    connect(toggle, &QAction::toggled, bar, &QStatusBar::setVisible);

    // Lock keys change without telling the program: look again now and then, where they can be read.
    const LockState lock = queryLockState();
    // Decided once, here: if none of the three can be read, no timer is made and the single update
    // below leaves the panes empty. If at least one can, all are read again every 250
    // milliseconds, four times a second.
    if (lock.capsLock || lock.numLock || lock.scrollLock) {
        auto* poll = new QTimer(this);
        connect(poll, &QTimer::timeout, this, &CMainFrame::updateLockPanes);
        poll->start(250);
    }
    updateLockPanes();
}

// ---- Keeping it up to date ----

QAction* CMainFrame::action(int commandId) const {
    for (const auto& [id, command] : m_actions) {
        if (id == commandId) return command;
    }
    // Recent-file ids are not in m_actions; their distance from the first one is the slot, so
    // ID_FILE_MRU_FILE1 + 2 gives m_recentActions[2]. This works only after createActions() has
    // filled the slots. An id outside both ranges gives null, which most callers here do not test
    // for.
    const int recent = commandId - ID_FILE_MRU_FILE1;
    if (recent >= 0 && recent < kRecentFileCount) return m_recentActions[recent];
    return nullptr;
}

CChildFrame* CMainFrame::activeChild() const {
    // The current window, also while a dialog has the focus; a closed one no longer counts.
    auto* child = qobject_cast<CChildFrame*>(m_mdiArea->currentSubWindow());
    return child && !child->isHidden() ? child : nullptr;
}

// Creation order, not stacking order, keeps the numbers of the window list steady while the user
// switches windows, and puts the newest window last for createChildFrame(). Hidden windows, which
// count as closed, are left out. The list is a copy, so callers may close windows while going
// through it.
std::vector<CChildFrame*> CMainFrame::childFrames() const {
    std::vector<CChildFrame*> frames;
    for (QMdiSubWindow* window : m_mdiArea->subWindowList(QMdiArea::CreationOrder)) {
        if (auto* child = qobject_cast<CChildFrame*>(window); child && !child->isHidden()) frames.push_back(child);
    }
    return frames;
}

void CMainFrame::activate(CChildFrame* child) { m_mdiArea->setActiveSubWindow(child); }

// The connection ends when context is destroyed, or earlier through the handle returned.
QMetaObject::Connection CMainFrame::whenChildFrameCreated(QObject* context, std::function<void(CChildFrame*)> slot) {
    return connect(this, &CMainFrame::childFrameCreated, context, std::move(slot));
}

// Works everything out from the present state, so it may be called at any time and more than once
// for the same change, as happens when a window is opened.
void CMainFrame::updateFrame() {
    CChildFrame* child = activeChild();
    const bool documentMenus = child != nullptr;
    // The bar is refilled only when the kind of menu changes, not at each switch between
    // documents. clear() merely takes the menus off the bar; they belong to the frame and are put
    // back later.
    if (m_showingDocumentMenus != documentMenus) {
        m_showingDocumentMenus = documentMenus;
        menuBar()->clear();
        for (QMenu* menu : documentMenus ? m_documentMenus : m_mainMenus) menuBar()->addMenu(menu);
    }
    // A maximised document window shares the frame's title bar: its title then stands in brackets.
    QString title = strings::appTitle();
    if (child) {
        const QString document = withModifiedMark(child->title());
        title += child->isMaximized() ? QStringLiteral(" - [%1]").arg(document) : QStringLiteral(" - ") + document;
    }
    setWindowTitle(title);
    setWindowModified(child != nullptr && child->isWindowModified());
    m_editorStatus->follow(child ? child->view() : nullptr);
    updateCommandStates();
}

void CMainFrame::OnUpdateSettings() { action(ID_SETTINGS)->setEnabled(true); }

// Asks only whether a document window is active. Whether its text is a valid problem, or whether a
// command is already running, plays no part here.
void CMainFrame::OnUpdateProblemCommand() {
    const bool documentActive = activeChild() != nullptr;
    action(ID_SOLVE)->setEnabled(documentActive);
    action(ID_APPLY_CONSISTENCY)->setEnabled(documentActive);
    action(ID_COMPARE_ALGORITHMS)->setEnabled(documentActive);
    action(ID_SEARCH_TREE)->setEnabled(documentActive);
    action(ID_CONSTRAINT_GRAPH)->setEnabled(documentActive);
    action(ID_CONSISTENCY_STEPS)->setEnabled(documentActive);
    action(ID_FILE_EXPORT_MINIZINC)->setEnabled(documentActive);
}

// Also the slot for the copy, undo and redo signals of every view. Their bool is not used, because
// the sender may be a view in the background: what counts is asked of the active view each time.
void CMainFrame::updateCommandStates() {
    OnUpdateSettings();
    OnUpdateProblemCommand();
    CChildFrame* child = activeChild();
    const bool documentActive = child != nullptr;
    for (const int id : {ID_FILE_CLOSE, ID_FILE_SAVE, ID_FILE_SAVE_AS, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW,
                         ID_WINDOW_NEW, ID_WINDOW_CASCADE, ID_WINDOW_TILE_HORZ, ID_WINDOW_ARRANGE, ID_NEXT_PANE,
                         ID_PREV_PANE, ID_EDIT_SELECT_ALL, ID_EDIT_FIND, ID_EDIT_REPEAT, ID_EDIT_REPLACE}) {
        action(id)->setEnabled(documentActive);
    }
    CTaviView* view = documentActive ? child->view() : nullptr;
    const bool selection = view && view->textCursor().hasSelection();
    // The clipboard may have no data object to give, hence the null test before hasText() below.
    const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
    action(ID_EDIT_UNDO)->setEnabled(view && view->document()->isUndoAvailable());
    action(ID_EDIT_REDO)->setEnabled(view && view->document()->isRedoAvailable());
    action(ID_EDIT_CUT)->setEnabled(selection);
    action(ID_EDIT_COPY)->setEnabled(selection);
    action(ID_EDIT_PASTE)->setEnabled(view && clipboard && clipboard->hasText());
}

// Shows one slot for each file and hides the rest: with two files, slots 0 and 1 are visible and
// the placeholder is not. A hidden slot keeps its old text, which is replaced before it is shown
// again.
void CMainFrame::updateRecentFileActions() {
    const QStringList& files = m_recentFiles.files();
    m_recentPlaceholder->setVisible(files.isEmpty());
    for (int index = 0; index < kRecentFileCount; ++index) {
        QAction* recent = m_recentActions[index];
        recent->setVisible(index < files.size());
        if (index < files.size()) {
            recent->setText(RecentFileList::menuText(index, files[index]));
            recent->setToolTip(QDir::toNativeSeparators(files[index]));
        }
    }
}

// Entries are added when there are more windows than ever before, and are then reused, not
// deleted. After five windows, two of them closed since, the first three entries are filled in
// again and the last two hidden.
void CMainFrame::updateWindowList() {
    const std::vector<CChildFrame*> frames = childFrames();
    while (m_windowActions.size() < frames.size()) {
        auto* entry = new QAction(this);
        entry->setCheckable(true);
        m_windowMenu->addAction(entry);
        const size_t index = m_windowActions.size();
        // The entry remembers a position, not a window, since the window it stood for may be gone.
        // The list is asked again when the entry is chosen, and a position past its end does
        // nothing.
        connect(entry, &QAction::triggered, this, [this, index] {
            const std::vector<CChildFrame*> now = childFrames();
            if (index < now.size()) m_mdiArea->setActiveSubWindow(now[index]);
        });
        m_windowActions.push_back(entry);
    }
    for (size_t index = 0; index < m_windowActions.size(); ++index) {
        QAction* entry = m_windowActions[index];
        entry->setVisible(index < frames.size());
        if (index >= frames.size()) continue;
        QString title = frames[index]->shownTitle();
        // A single & in an action's text marks the access key, so one in a title is doubled: "A&B"
        // is written "A&&B" and appears as "A&B".
        title.replace(u'&', QStringLiteral("&&"));
        // The first nine windows get their digit as access key: index 0 gives "&1", index 8 gives
        // "&9", and index 9 a plain "10". The title is put in last, so that a "%1" within it is
        // not taken for a place to fill.
        entry->setText(index < 9 ? QStringLiteral("&%1 %2").arg(index + 1).arg(title)
                                 : QStringLiteral("%1 %2").arg(index + 1).arg(title));
        // Ticking by program does not emit triggered(), so no window is activated by it.
        entry->setChecked(frames[index] == activeChild());
    }
}

void CMainFrame::updateLockPanes() {
    const LockState lock = queryLockState();
    // States, ids and panes go by the same order. A lock that is unknown looks like one that is
    // off: both leave the pane empty.
    const std::optional<bool> states[] = {lock.capsLock, lock.numLock, lock.scrollLock};
    const int ids[] = {ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
    for (size_t pane = 0; pane < m_lockPanes.size(); ++pane) {
        m_lockPanes[pane]->setText(states[pane].value_or(false) ? strings::load(ids[pane]) : QString());
    }
}

// ---- Documents ----

CChildFrame* CMainFrame::createChildFrame(std::shared_ptr<CTaviDoc> document) {
    // A step below and to the right of the window opened last, fully inside the workspace.
    std::optional<QPoint> previous;
    // The last window that is neither minimised nor maximised wins, as only such a window has a
    // position that the next step can start from. Without one, previous stays empty and the
    // placement is left to window_cascade.
    for (CChildFrame* frame : childFrames()) {
        if (!frame->isMinimized() && !frame->isMaximized()) previous = frame->pos();
    }
    auto* child = new CChildFrame(std::move(document), m_presenter);
    // Lets eventFilter() hold back the closing of this window while a command runs.
    child->installEventFilter(this);
    m_mdiArea->addSubWindow(child);
    const QSize area = workspaceSize();
    child->resize(window_cascade::newWindowSize(area));
    // Placed explicitly, the workspace does not move it to where it has the most room.
    child->move(window_cascade::newWindowPosition(area, child->size(), previous, cascadeStep(*child)));
    connect(child, &CChildFrame::saved, this, &CMainFrame::addRecentFile);
    connect(child, &QWidget::windowTitleChanged, this, &CMainFrame::updateFrame);
    // Queued: the workspace puts its own title on the frame when a window is maximised or restored.
    connect(child, &QMdiSubWindow::windowStateChanged, this, &CMainFrame::updateFrame, Qt::QueuedConnection);
    // After the window is gone, the frame shows what remains.
    connect(child, &QObject::destroyed, this, [this] { QMetaObject::invokeMethod(this, &CMainFrame::updateFrame, Qt::QueuedConnection); });
    CTaviView* view = child->view();
    connect(view, &QPlainTextEdit::copyAvailable, this, &CMainFrame::updateCommandStates);
    connect(view, &QPlainTextEdit::undoAvailable, this, &CMainFrame::updateCommandStates);
    connect(view, &QPlainTextEdit::redoAvailable, this, &CMainFrame::updateCommandStates);
    view->setLineNumbersVisible(action(ID_VIEW_LINE_NUMBERS)->isChecked());
    child->show();
    m_mdiArea->setActiveSubWindow(child);
    view->setFocus();
    updateFrame();
    // Comes last, so that a listener finds the window placed, connected, shown and set active.
    emit childFrameCreated(child);
    return child;
}

// Each new document takes the next number, and the counter is not turned back when a window
// closes. If it stands at 2 and an open untitled window already holds number 3, the loop passes
// over 3 and gives 4. Documents with a file are not compared, whatever their title.
CChildFrame* CMainFrame::OnFileNew() {
    auto document = std::make_shared<CTaviDoc>();
    // A number a recovered document holds is passed over, so that no two windows share a title.
    const auto taken = [this](const QString& title) {
        for (const CChildFrame* child : childFrames()) {
            if (child->GetDocument().filePath().isEmpty() && child->GetDocument().title() == title) return true;
        }
        return false;
    };
    QString title;
    do {
        title = strings::documentBaseName() + QString::number(++m_untitledCount);
    } while (taken(title));
    document->setTitle(title);
    return createChildFrame(std::move(document));
}

// A file that is already open is brought to the front and not loaded a second time; the match is
// on the absolute path. When loading fails, the reason is shown here and null returned, so a
// caller need not report it again. Only a file that opened enters the recent list.
CChildFrame* CMainFrame::openDocument(const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    for (CChildFrame* child : childFrames()) {
        if (child->GetDocument().filePath() == absolute) {
            m_mdiArea->setActiveSubWindow(child);
            addRecentFile(absolute);
            return child;
        }
    }
    auto document = std::make_shared<CTaviDoc>();
    QString reason;
    if (!document->load(path, &reason)) {
        m_presenter.message(this, strings::openFailed(QDir::toNativeSeparators(path), reason));
        return nullptr;
    }
    CChildFrame* child = createChildFrame(std::move(document));
    addRecentFile(absolute);
    return child;
}

CChildFrame* CMainFrame::openExample(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_presenter.message(this, strings::openFailed(QDir::toNativeSeparators(path), file.errorString()));
        return nullptr;
    }
    // Untitled, named after the example: saving asks where, and the installed file stays as it is.
    auto document = std::make_shared<CTaviDoc>();
    // No path is set, so the example neither enters the recent list here nor is matched by
    // openDocument(); choosing it again opens another window.
    document->setTitle(QFileInfo(path).completeBaseName());
    const QByteArray bytes = file.readAll();
    document->setText(decodeBytes(bytes, detectEncoding(bytes)));
    // Comes after the text, so that the document starts out unmodified whatever setText() did to
    // the mark.
    document->setModified(false);
    return createChildFrame(std::move(document));
}

void CMainFrame::OnFileOpen() {
    const QString path = m_presenter.openFileName(this);
    if (!path.isEmpty()) openDocument(path);
}

// The question about unsaved changes is put once for the document, and then every window that
// shows it closes without asking. A refusal leaves them all open. The document pointer serves only
// for comparison, so it does not matter if the document goes with its last window.
void CMainFrame::OnFileClose() {
    CChildFrame* child = activeChild();
    if (!child || !child->saveModified()) return;
    const CTaviDoc* document = &child->GetDocument();
    for (CChildFrame* frame : childFrames()) {
        if (&frame->GetDocument() == document) frame->closeWithoutAsking();
    }
}

void CMainFrame::openRecentFile(int index) {
    if (index >= m_recentFiles.files().size()) return;
    // A copy, not a reference: openDocument() changes the list through addRecentFile(), and the
    // path is still needed afterwards to remove the entry.
    const QString path = m_recentFiles.files()[index];
    if (openDocument(path)) return;
    // Said why already; the entry goes, as it leads nowhere.
    m_recentFiles.remove(path);
    m_recentFiles.save();
    updateRecentFileActions();
}

void CMainFrame::addRecentFile(const QString& path) {
    m_recentFiles.add(path);
    m_recentFiles.save();
    updateRecentFileActions();
}

// The second window shares the document of the active one instead of loading its own, which is why
// OnFileClose() looks for every window of a document.
void CMainFrame::OnWindowNew() {
    if (CChildFrame* child = activeChild()) createChildFrame(child->view()->sharedDocument());
}

QSize CMainFrame::workspaceSize() {
    // Before the frame is first shown, its layout has not placed the workspace yet.
    if (!m_mdiArea->isVisible() && layout()) layout()->activate();
    // The size the viewport would have without scroll bars, so the result does not depend on
    // whether a window now sticks out of the workspace.
    return m_mdiArea->maximumViewportSize();
}

// Stacking order runs from the bottom window to the top one, so the top window gets the last place
// and each window lies over the one before it. Minimised windows keep their place.
void CMainFrame::cascadeWindows() {
    std::vector<CChildFrame*> windows;
    for (QMdiSubWindow* window : m_mdiArea->subWindowList(QMdiArea::StackingOrder)) {
        auto* child = qobject_cast<CChildFrame*>(window);
        if (child && !child->isHidden() && !child->isMinimized()) windows.push_back(child);
    }
    if (windows.empty()) return;
    // A place in the cascade is the geometry of a normal window, so maximised ones are restored
    // before any is moved.
    for (CChildFrame* child : windows) {
        if (child->isMaximized()) child->showNormal();
    }
    // One step, taken from the first window, serves for all. The places are used by index below,
    // so cascade() has to return at least as many as there are windows.
    const std::vector<QRect> places =
        window_cascade::cascade(workspaceSize(), static_cast<int>(windows.size()), cascadeStep(*windows.front()));
    for (size_t index = 0; index < windows.size(); ++index) windows[index]->setGeometry(places[index]);
}

void CMainFrame::arrangeIcons() {
    // Minimised windows in a row along the bottom edge, as icons are arranged.
    int left = 0;
    // Each window is set beside the one before it, with its lower edge on the bottom: in a
    // viewport 600 pixels high, two windows of 160 by 30 go to (0, 570) and (160, 570).
    const int bottom = m_mdiArea->viewport()->height();
    for (CChildFrame* child : childFrames()) {
        if (!child->isMinimized()) continue;
        child->move(left, bottom - child->height());
        left += child->width();
    }
}

// ---- Find, replace and the language guide ----

FindDialog& CMainFrame::findDialog() {
    // One dialog, made when first needed, serves every document. It is given a function and not an
    // editor, so it can ask for the active view each time and gets null when no document is open.
    if (!m_findDialog) {
        m_findDialog = new FindDialog([this]() -> QPlainTextEdit* {
            CChildFrame* child = activeChild();
            return child ? child->view() : nullptr;
        }, this);
    }
    return *m_findDialog;
}

void CMainFrame::OnFind(bool replacing) {
    if (!activeChild()) return;
    if (replacing) findDialog().showReplace();
    else findDialog().showFind();
}

void CMainFrame::OnFindNext() {
    if (!activeChild()) return;
    // With nothing to repeat yet, the command opens the dialog instead. Later, a search without a
    // result shows the dialog's note in the status bar for four seconds, as the dialog itself may
    // be closed.
    if (!findDialog().hasSearchText()) {
        findDialog().showFind();
        return;
    }
    if (!findDialog().findNext()) statusBar()->showMessage(findDialog().note(), 4000);
}

void CMainFrame::OnLanguageGuide() { showLanguageGuide(this); }

// ---- Printing ----

QPrinter& CMainFrame::printer() {
    // Made at first use and then kept, so that what the user sets in page setup or in one print
    // dialog still holds for the next print or preview.
    if (!m_printer) m_printer = std::make_unique<QPrinter>();
    return *m_printer;
}

void CMainFrame::OnFilePrint() {
    CChildFrame* child = activeChild();
    if (!child) return;
    QPrinter& target = printer();
    target.setDocName(child->GetDocument().title());
    QPrintDialog dialog(&target, this);
    if (m_presenter.exec(dialog) == QDialog::Accepted) child->view()->print(target);
}

void CMainFrame::OnFilePrintPreview() {
    CChildFrame* child = activeChild();
    if (!child) return;
    QPrinter& target = printer();
    target.setDocName(child->GetDocument().title());
    QPrintPreviewDialog preview(&target, this);
    CTaviView* view = child->view();
    // The preview asks for the pages whenever it has to draw them anew, for instance after a
    // change of paper, and hands over the printer to draw on. With the view as context, the
    // connection cannot outlive it.
    connect(&preview, &QPrintPreviewDialog::paintRequested, view, [view](QPrinter* page) { view->print(*page); });
    m_presenter.exec(preview);
}

void CMainFrame::OnFilePrintSetup() {
    QPageSetupDialog dialog(&printer(), this);
    m_presenter.exec(dialog);
}

// ---- The problem commands ----

void CMainFrame::OnSettings() { m_solveCommands->editSettings(); }
void CMainFrame::OnSolve() { m_solveCommands->solve(); }
void CMainFrame::OnApplyConsistency() { m_solveCommands->applyConsistency(); }
void CMainFrame::OnCompareAlgorithms() { m_solveCommands->compareAlgorithms(); }
void CMainFrame::OnSearchTree() { m_solveCommands->searchTree(); }

const SolveSettings& CMainFrame::settings() const { return m_solveCommands->settings(); }
CompareWindow* CMainFrame::compareWindow() const { return m_solveCommands->compareWindow(); }
bool CMainFrame::isCommandRunning() const { return m_runner->isRunning(); }
void CMainFrame::stopCommand() { m_runner->stop(); }

void CMainFrame::setIdleText(const QString& text) {
    // An empty text brings back the standing idle message and removes the tooltip, which otherwise
    // holds the text in full.
    m_idleLabel->setText(text.isEmpty() ? strings::load(AFX_IDS_IDLEMESSAGE) : text);
    m_idleLabel->setToolTip(text);
}

// ---- Ending ----

void CMainFrame::endSession(int exitCode) {
    // When the runner holds the end back, finishSession() is reached later, through the
    // sessionEndDue signal connected in the constructor; otherwise the session ends at once.
    if (!m_runner->holdSessionEnd(exitCode)) finishSession(exitCode);
}

void CMainFrame::finishSession(int exitCode) {
    // Set before close(), because closeEvent() reads it to leave out the question about unsaved
    // documents. sessionEnded goes out while the document windows are still there.
    m_ending = true;
    emit sessionEnded(exitCode);
    close();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (m_runner->holdClose(*this)) {
        // The search ends first; the window closes when it has.
        event->ignore();
        return;
    }
    const std::vector<CChildFrame*> frames = childFrames();
    // At the end of a session m_ending skips the prompt altogether. Otherwise a refusal there
    // cancels the closing before any document window has been touched.
    if (!m_ending && !save_all_prompt::saveBeforeEnding(m_presenter, this, frames)) {
        event->ignore();
        return;
    }
    // The prompt has dealt with all documents together, so no window may ask again.
    for (CChildFrame* frame : frames) frame->closeWithoutAsking();
    event->accept();
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Close) {
        // As with the main window: the command stops, then the window closes.
        auto* child = qobject_cast<CChildFrame*>(watched);
        // Returning true keeps the event from the window, and ignoring it tells the caller of
        // close() that the window stays. Other events, and closings that the runner does not hold,
        // go on as usual.
        if (child && m_runner->holdClose(*child)) {
            event->ignore();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

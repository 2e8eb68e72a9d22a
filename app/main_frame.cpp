/*
 * Builds and runs the main window: an MDI area of document windows with shared menus, toolbar and
 * status bar. Commands are QActions created from tables and looked up by id; their handlers mostly
 * work on the window activeChild() returns. Windows may share one document, so closing goes by
 * document rather than by window. Signals from the area, the windows, their views and the
 * clipboard lead to updateFrame or updateCommandStates, which read the current state afresh.
 * Solving and reduction go through runCommand, which runs one command at a time and holds back a
 * close or session end until the work has stopped.
 */
#include "app/main_frame.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QMimeData>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <set>

#include "app/background_run.h"
#include "app/child_frame.h"
#include "app/command_ids.h"
#include "app/command_table.h"
#include "commands/problem_commands.h"
#include "app/icons.h"
#include "app/imp_dialog.h"
#include "app/lock_state.h"
#include "app/presenter.h"
#include "app/sol_dialog.h"
#include "app/strings.h"
#include "app/tavi_doc.h"
#include "app/tavi_view.h"

using namespace cmd;

namespace {

// Every command the frame offers; menus, accelerators and the toolbar refer to these.
constexpr int kCommands[] = {
    ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_CLOSE, ID_FILE_SAVE, ID_FILE_SAVE_AS, ID_FILE_PRINT,
    ID_FILE_PRINT_PREVIEW, ID_FILE_PRINT_SETUP, ID_APP_EXIT, ID_EDIT_UNDO, ID_EDIT_CUT, ID_EDIT_COPY,
    ID_EDIT_PASTE, ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, ID_SETTINGS, ID_SOLVE, ID_APPLY_CONSISTENCY,
    ID_WINDOW_NEW, ID_WINDOW_CASCADE, ID_WINDOW_TILE_HORZ, ID_WINDOW_ARRANGE, ID_APP_ABOUT,
    ID_NEXT_PANE, ID_PREV_PANE,
};

// The text a command shows in the menus: the document menu's entry, else its tooltip.
QString menuText(int id) {
    // An item without a text does not end the search; a later item with the same id may still
    // supply one.
    for (const auto* menus : {&commands::documentMenu(), &commands::mainMenu()}) {
        for (const commands::Menu& menu : *menus) {
            for (const commands::MenuItem& item : menu.items) {
                if (item.id == id && item.text) return QString::fromUtf8(item.text);
            }
        }
    }
    return strings::commandTip(id);
}

// The wait cursor, for as long as a command runs.
class WaitCursor {
public:
    // Qt keeps override cursors on a stack, so each set needs exactly one restore. Tying the pair
    // to a scope restores the cursor also when the command throws.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    // A copy would restore the cursor a second time and take away one set by somebody else.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Turns each byte into one character, so no byte value can fail to convert. The length is passed
// along, so a zero byte does not cut the text short.
QString latin1(const std::string& bytes) { return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size())); }

}  // namespace

// The order of the steps matters: menus and toolbar look up their actions by id, so createActions
// comes first, and the two update calls at the end use actions and menus without checking that
// they exist.
CMainFrame::CMainFrame(Presenter& presenter, QWidget* parent)
    : QMainWindow(parent), m_presenter(presenter), m_mdiArea(new QMdiArea(this)),
      m_recentFiles(kRecentFileCount) {
    setWindowTitle(strings::appTitle());
    setWindowIcon(icons::application());
    m_mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdiArea);
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, &CMainFrame::updateFrame);

    m_recentFiles.load();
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
    for (QMdiSubWindow* window : m_mdiArea->subWindowList()) {
        window->disconnect(this);
        if (auto* child = qobject_cast<CChildFrame*>(window)) child->view()->disconnect(this);
    }
}

// ---- Building the window ----

void CMainFrame::createActions() {
    // One command may have several accelerators, so they are gathered per id first. A command
    // without any gets an empty list from keys[id], which setShortcuts accepts.
    std::map<int, QList<QKeySequence>> keys;
    for (const commands::Accelerator& accelerator : commands::accelerators()) {
        keys[accelerator.id].append(QKeySequence(accelerator.key));
    }
    for (const int id : kCommands) {
        auto* command = new QAction(menuText(id), this);
        command->setObjectName(QString::number(id));
        command->setData(id);
        command->setStatusTip(strings::commandPrompt(id));
        command->setToolTip(strings::commandTip(id));
        command->setIcon(icons::command(id));
        // The icon is meant for the toolbar; the menus show the text alone.
        command->setIconVisibleInMenu(false);
        command->setShortcuts(keys[id]);
        addAction(command);  // its accelerators work whichever menu is shown
        m_actions.emplace_back(id, command);
    }
    // Connects a command to its handler. The id must be in kCommands, or action() finds nothing to
    // connect to.
    auto on = [this](int id, auto handler) { connect(action(id), &QAction::triggered, this, handler); };
    on(ID_FILE_NEW, [this] { OnFileNew(); });
    on(ID_FILE_OPEN, &CMainFrame::OnFileOpen);
    on(ID_FILE_CLOSE, &CMainFrame::OnFileClose);
    on(ID_FILE_SAVE, [this] { if (CChildFrame* child = activeChild()) child->save(); });
    on(ID_FILE_SAVE_AS, [this] { if (CChildFrame* child = activeChild()) child->saveAs(); });
    on(ID_FILE_PRINT, &CMainFrame::OnFilePrint);
    on(ID_FILE_PRINT_PREVIEW, &CMainFrame::OnFilePrintPreview);
    on(ID_FILE_PRINT_SETUP, &CMainFrame::OnFilePrintSetup);
    // Leaving by the menu goes through closeEvent like the window's own close button, so modified
    // documents are asked about here too.
    on(ID_APP_EXIT, &QWidget::close);
    on(ID_EDIT_UNDO, [this] { if (CChildFrame* child = activeChild()) child->view()->undo(); });
    on(ID_EDIT_CUT, [this] { if (CChildFrame* child = activeChild()) child->view()->cut(); });
    on(ID_EDIT_COPY, [this] { if (CChildFrame* child = activeChild()) child->view()->copy(); });
    on(ID_EDIT_PASTE, [this] { if (CChildFrame* child = activeChild()) child->view()->paste(); });
    on(ID_SETTINGS, &CMainFrame::OnSettings);
    on(ID_SOLVE, &CMainFrame::OnSolve);
    on(ID_APPLY_CONSISTENCY, &CMainFrame::OnApplyConsistency);
    on(ID_WINDOW_NEW, &CMainFrame::OnWindowNew);
    on(ID_WINDOW_CASCADE, [this] { m_mdiArea->cascadeSubWindows(); });
    on(ID_WINDOW_TILE_HORZ, [this] { m_mdiArea->tileSubWindows(); });
    on(ID_WINDOW_ARRANGE, &CMainFrame::arrangeIcons);
    // Without split windows, the next and previous pane are the next and previous window.
    on(ID_NEXT_PANE, [this] { m_mdiArea->activateNextSubWindow(); });
    on(ID_PREV_PANE, [this] { m_mdiArea->activatePreviousSubWindow(); });

    // Only a checkable action can report toggled. createToolBar and createStatusBar set the
    // starting state and tie these two to their bars.
    action(ID_VIEW_TOOLBAR)->setCheckable(true);
    action(ID_VIEW_STATUS_BAR)->setCheckable(true);

    // The placeholder that stands in the File menu while the recent-file list is empty.
    m_recentPlaceholder = new QAction(menuText(ID_FILE_MRU_FILE1), this);
    m_recentPlaceholder->setData(ID_FILE_MRU_FILE1);
    m_recentPlaceholder->setEnabled(false);
    // All entries are made once, with consecutive ids, and only shown, hidden or renamed later.
    // Each handler keeps its own index, so it opens whatever file stands at that position when it
    // is chosen.
    for (int index = 0; index < kRecentFileCount; ++index) {
        auto* recent = new QAction(this);
        recent->setObjectName(QString::number(ID_FILE_MRU_FILE1 + index));
        recent->setData(ID_FILE_MRU_FILE1 + index);
        recent->setStatusTip(strings::commandPrompt(ID_FILE_MRU_FILE1 + index));
        connect(recent, &QAction::triggered, this, [this, index] { openRecentFile(index); });
        m_recentActions.push_back(recent);
    }
}

// Makes a menu from its table. Id 0 gives a separator, and the first recent-file id stands for the
// whole list: the placeholder and all the recent entries go in, with updateRecentFileActions
// deciding which are visible. Every other id must be one that action() knows.
QMenu* CMainFrame::createMenu(const commands::Menu& entries) {
    auto* menu = new QMenu(QString::fromUtf8(entries.title), this);
    for (const commands::MenuItem& item : entries.items) {
        if (item.id == 0) {
            menu->addSeparator();
        } else if (item.id == ID_FILE_MRU_FILE1) {
            menu->addAction(m_recentPlaceholder);
            for (QAction* recent : m_recentActions) menu->addAction(recent);
        } else {
            menu->addAction(action(item.id));
        }
    }
    return menu;
}

void CMainFrame::createMenus() {
    for (const commands::Menu& entries : commands::mainMenu()) m_mainMenus.push_back(createMenu(entries));
    for (const commands::Menu& entries : commands::documentMenu()) {
        m_documentMenus.push_back(createMenu(entries));
        // The window menu is recognised by its first entry. One document menu has to begin with
        // ID_WINDOW_NEW, because m_windowMenu is used below without a check, and none may be
        // empty, because front() needs an entry.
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
    for (const int id : commands::toolbarSlots()) {
        if (id == 0) m_toolBar->addSeparator();
        else m_toolBar->addAction(action(id));
    }
    addToolBar(Qt::TopToolBarArea, m_toolBar);
    QAction* toggle = action(ID_VIEW_TOOLBAR);
    toggle->setChecked(true);
    // The two connections keep the check mark and the toolbar in step, whichever changes first.
    // They do not chase each other, since setting a state that already holds sends no signal.
    connect(toggle, &QAction::toggled, m_toolBar, &QToolBar::setVisible);
    connect(m_toolBar, &QToolBar::visibilityChanged, toggle, &QAction::setChecked);
}

void CMainFrame::createStatusBar() {
    QStatusBar* bar = statusBar();
    bar->addWidget(new QLabel(strings::load(AFX_IDS_IDLEMESSAGE), bar), 1);  // hidden while a prompt shows
    for (const int id : {ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL}) {
        auto* pane = new QLabel(bar);
        pane->setObjectName(QString::number(id));
        pane->setAlignment(Qt::AlignCenter);
        // The width is reserved for the full text plus a margin, so the panes keep their place
        // when a lock goes off and its text is emptied.
        pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(strings::load(id)) + 12);
        bar->addPermanentWidget(pane);
        m_lockPanes.push_back(pane);
    }
    QAction* toggle = action(ID_VIEW_STATUS_BAR);
    toggle->setChecked(true);
    connect(toggle, &QAction::toggled, bar, &QStatusBar::setVisible);

    // Lock keys change without telling the program: look again now and then, where they can be read.
    const LockState lock = queryLockState();
    // The test asks whether a state could be read, not whether the lock is on: each is an
    // optional. Where none of the three can be read, no timer is started.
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
    const int recent = commandId - ID_FILE_MRU_FILE1;
    if (recent >= 0 && recent < kRecentFileCount) return m_recentActions[recent];
    return nullptr;
}

CChildFrame* CMainFrame::activeChild() const {
    // The current window, also while a dialog has the focus; a closed one no longer counts.
    auto* child = qobject_cast<CChildFrame*>(m_mdiArea->currentSubWindow());
    return child && !child->isHidden() ? child : nullptr;
}

// Creation order, unlike stacking order, does not change when another window is activated, so the
// numbers in the window list stay put. Hidden windows are left out because they count as closed.
std::vector<CChildFrame*> CMainFrame::childFrames() const {
    std::vector<CChildFrame*> frames;
    for (QMdiSubWindow* window : m_mdiArea->subWindowList(QMdiArea::CreationOrder)) {
        if (auto* child = qobject_cast<CChildFrame*>(window); child && !child->isHidden()) frames.push_back(child);
    }
    return frames;
}

// Brings menus, title and command states in line with the active window. The menu bar is refilled
// only on a change between having a document window and having none, not at each switch between
// two documents.
void CMainFrame::updateFrame() {
    CChildFrame* child = activeChild();
    const bool documentMenus = child != nullptr;
    if (m_showingDocumentMenus != documentMenus) {
        m_showingDocumentMenus = documentMenus;
        menuBar()->clear();
        for (QMenu* menu : documentMenus ? m_documentMenus : m_mainMenus) menuBar()->addMenu(menu);
    }
    setWindowTitle(child ? strings::appTitle() + QStringLiteral(" - ") + child->windowTitle() : strings::appTitle());
    updateCommandStates();
}

// The settings belong to the frame and not to a document, so they can be changed with no window
// open.
void CMainFrame::OnUpdateSettings() { action(ID_SETTINGS)->setEnabled(true); }

void CMainFrame::OnUpdateProblemCommand() {
    const bool documentActive = activeChild() != nullptr;
    action(ID_SOLVE)->setEnabled(documentActive);
    action(ID_APPLY_CONSISTENCY)->setEnabled(documentActive);
}

// Works everything out from the current view and clipboard, so any signal may be connected here
// whatever arguments it carries. Without a document window, view is null and the commands on
// documents and text are disabled.
void CMainFrame::updateCommandStates() {
    OnUpdateSettings();
    OnUpdateProblemCommand();
    CChildFrame* child = activeChild();
    const bool documentActive = child != nullptr;
    for (const int id : {ID_FILE_CLOSE, ID_FILE_SAVE, ID_FILE_SAVE_AS, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW,
                         ID_WINDOW_NEW, ID_WINDOW_CASCADE, ID_WINDOW_TILE_HORZ, ID_WINDOW_ARRANGE, ID_NEXT_PANE,
                         ID_PREV_PANE}) {
        action(id)->setEnabled(documentActive);
    }
    CTaviView* view = documentActive ? child->view() : nullptr;
    const bool selection = view && view->textCursor().hasSelection();
    const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
    action(ID_EDIT_UNDO)->setEnabled(view && view->document()->isUndoAvailable());
    action(ID_EDIT_CUT)->setEnabled(selection);
    action(ID_EDIT_COPY)->setEnabled(selection);
    action(ID_EDIT_PASTE)->setEnabled(view && clipboard && clipboard->hasText());
}

// With three files in the list, entries 0 to 2 are named and shown and the rest hidden. The
// placeholder shows only when there are no files.
void CMainFrame::updateRecentFileActions() {
    const QStringList& files = m_recentFiles.files();
    m_recentPlaceholder->setVisible(files.isEmpty());
    for (int index = 0; index < kRecentFileCount; ++index) {
        QAction* recent = m_recentActions[index];
        recent->setVisible(index < files.size());
        if (index < files.size()) recent->setText(RecentFileList::menuText(index, files[index]));
    }
}

void CMainFrame::updateWindowList() {
    const std::vector<CChildFrame*> frames = childFrames();
    // Entries are added when there are more windows than ever before and are never removed;
    // surplus ones are hidden below. Each handler holds a position rather than a window, and looks
    // the window up when chosen, so no pointer to a closed window is kept.
    while (m_windowActions.size() < frames.size()) {
        auto* entry = new QAction(this);
        entry->setCheckable(true);
        m_windowMenu->addAction(entry);
        const size_t index = m_windowActions.size();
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
        QString title = frames[index]->windowTitle();
        // A single & in a menu text marks the shortcut letter, so the title "A&B" must become
        // "A&&B" to show as written.
        title.replace(u'&', QStringLiteral("&&"));
        // The first nine windows get their digit as shortcut: index 0 gives "&1 title", index 9
        // gives "10 title" without one. The title is put in last, so a "%1" inside it is not taken
        // for a place to fill.
        entry->setText(index < 9 ? QStringLiteral("&%1 %2").arg(index + 1).arg(title)
                                 : QStringLiteral("%1 %2").arg(index + 1).arg(title));
        entry->setChecked(frames[index] == activeChild());
    }
}

void CMainFrame::updateLockPanes() {
    const LockState lock = queryLockState();
    // The states and ids stand in the order in which createStatusBar made the panes; the three
    // must change together. A state that cannot be read shows as off.
    const std::optional<bool> states[] = {lock.capsLock, lock.numLock, lock.scrollLock};
    const int ids[] = {ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
    for (size_t pane = 0; pane < m_lockPanes.size(); ++pane) {
        m_lockPanes[pane]->setText(states[pane].value_or(false) ? strings::load(ids[pane]) : QString());
    }
}

// ---- Documents ----

CChildFrame* CMainFrame::createChildFrame(std::shared_ptr<CTaviDoc> document) {
    // The window shares ownership of the document, which is how OnWindowNew can give a second
    // window the same one.
    auto* child = new CChildFrame(std::move(document), m_presenter);
    m_mdiArea->addSubWindow(child);
    // Three quarters of the area, or of the frame while it is not laid out yet.
    const QSize area = m_mdiArea->isVisible() ? m_mdiArea->viewport()->size() : size();
    // An area of 1000 by 600 gives a window of 750 by 450. One of 400 by 240 would give 300 by
    // 180, so the lower limits apply: 320 by 200.
    child->resize(std::max(area.width() * 3 / 4, 320), std::max(area.height() * 3 / 4, 200));
    connect(child, &CChildFrame::saved, this, &CMainFrame::addRecentFile);
    connect(child, &QWidget::windowTitleChanged, this, &CMainFrame::updateFrame);
    // After the window is gone, the frame shows what remains.
    connect(child, &QObject::destroyed, this, [this] { QMetaObject::invokeMethod(this, &CMainFrame::updateFrame, Qt::QueuedConnection); });
    CTaviView* view = child->view();
    connect(view, &QPlainTextEdit::copyAvailable, this, &CMainFrame::updateCommandStates);
    connect(view, &QPlainTextEdit::undoAvailable, this, &CMainFrame::updateCommandStates);
    child->show();
    m_mdiArea->setActiveSubWindow(child);
    view->setFocus();
    updateFrame();
    // Sent last, so a receiver finds the window shown, active and with the frame already up to
    // date.
    emit childFrameCreated(child);
    return child;
}

CChildFrame* CMainFrame::OnFileNew() {
    auto document = std::make_shared<CTaviDoc>();
    document->setTitle(strings::documentBaseName() + QString::number(++m_untitledCount));
    return createChildFrame(std::move(document));
}

// Opens a file, or brings its window forward if one is already open, so the same path is not
// loaded into two separate documents. Returns null after a failed load; the reason has then been
// shown, no window was made and the recent list is unchanged.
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

void CMainFrame::OnFileOpen() {
    const QString path = m_presenter.openFileName(this);
    if (!path.isEmpty()) openDocument(path);
}

// Closes the document, and so every window on it. The question about changes is asked once,
// through the active window; if it is declined, all windows stay.
void CMainFrame::OnFileClose() {
    CChildFrame* child = activeChild();
    if (!child || !child->saveModified()) return;
    const CTaviDoc* document = &child->GetDocument();
    for (CChildFrame* frame : childFrames()) {
        if (&frame->GetDocument() == document) frame->closeWithoutAsking();
    }
}

void CMainFrame::openRecentFile(int index) {
    if (index < m_recentFiles.files().size()) openDocument(m_recentFiles.files()[index]);
}

void CMainFrame::addRecentFile(const QString& path) {
    m_recentFiles.add(path);
    m_recentFiles.save();
    updateRecentFileActions();
}

void CMainFrame::OnWindowNew() {
    if (CChildFrame* child = activeChild()) createChildFrame(child->view()->sharedDocument());
}

// Each window starts where the last one ended: with widths of 160 they stand at 0, 160 and 320. In
// an area 600 high, a window 30 high is placed at 570.
void CMainFrame::arrangeIcons() {
    // Minimised windows in a row along the bottom edge, as icons are arranged.
    int left = 0;
    const int bottom = m_mdiArea->viewport()->height();
    for (CChildFrame* child : childFrames()) {
        if (!child->isMinimized()) continue;
        child->move(left, bottom - child->height());
        left += child->width();
    }
}

// ---- Printing ----

QPrinter& CMainFrame::printer() {
    // Made at first use and then kept, so what is chosen in the page setup still holds for later
    // printing and previews.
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
    // The preview asks for its pages again whenever its settings change, so the view prints anew
    // for each request instead of once beforehand.
    connect(&preview, &QPrintPreviewDialog::paintRequested, view, [view](QPrinter* page) { view->print(*page); });
    m_presenter.exec(preview);
}

void CMainFrame::OnFilePrintSetup() {
    QPageSetupDialog dialog(&printer(), this);
    m_presenter.exec(dialog);
}

// ---- The problem commands ----

void CMainFrame::OnSettings() {
    ImpDialog dialog(m_presenter, this);
    dialog.m_algorithm = m_settings.propagationIndex;
    dialog.m_variableHeuristic = m_settings.variableHeuristicIndex;
    dialog.m_valueHeuristic = m_settings.valueHeuristicIndex;
    // A stored count of -1 corresponds to choice 0, and the dialog then offers 1 as its number. A
    // stored 5 becomes choice 1 with number 5. On the way back, choice 0 stores -1 whatever number
    // was entered.
    dialog.m_solutionsChoice = m_settings.solutionCount != -1 ? 1 : 0;
    dialog.m_solutionCount = m_settings.solutionCount != -1 ? m_settings.solutionCount : 1;
    dialog.m_method = m_settings.methodIndex;
    // The settings are written only after this point, so a cancelled dialog changes none of them.
    if (m_presenter.exec(dialog) != QDialog::Accepted) return;
    m_settings.propagationIndex = dialog.m_algorithm;
    m_settings.variableHeuristicIndex = dialog.m_variableHeuristic;
    m_settings.valueHeuristicIndex = dialog.m_valueHeuristic;
    m_settings.solutionCount = dialog.m_solutionsChoice != 0 ? dialog.m_solutionCount : -1;
    m_settings.methodIndex = dialog.m_method;
}

void CMainFrame::OnSolve() {
    CChildFrame* child = activeChild();
    if (!child || m_commandRunning) return;
    // Text and settings are copied before the run, so the work in the background does not read the
    // document or m_settings while the window still handles events.
    const std::string text = child->GetDocument().commandText();
    const SolveSettings settings = m_settings;
    SolveOutcome outcome;
    // The outcome may be used only when runCommand returns true; otherwise the work failed, or the
    // frame is closing.
    if (!runCommand([&] { outcome = runSolveCommand(text, settings, &m_stopRequest); })) return;
    switch (outcome.status) {
        case CommandStatus::Done: {
            SolDialog dialog(this);
            dialog.m_solutions = latin1(outcome.solutionsText);
            dialog.m_seconds = outcome.seconds;
            dialog.m_count = outcome.count;
            m_presenter.exec(dialog);
            break;
        }
        case CommandStatus::ReadingError:
        case CommandStatus::SolvingError: m_presenter.message(this, latin1(outcome.errorText)); break;
        case CommandStatus::Stopped: break;
    }
}

void CMainFrame::OnApplyConsistency() {
    CChildFrame* child = activeChild();
    if (!child || m_commandRunning) return;
    const std::string text = child->GetDocument().commandText();
    // The title is taken before the run, so child is not needed again once the work has ended.
    const QString sourceTitle = child->GetDocument().title();
    ReductionOutcome outcome;
    if (!runCommand([&] { outcome = runApplyConsistencyCommand(text, &m_stopRequest); })) return;
    switch (outcome.status) {
        case CommandStatus::Done: {
            auto reduced = std::make_shared<CTaviDoc>();
            reduced->setTitle(sourceTitle + QStringLiteral(" ridotto"));
            reduced->setText(latin1(toEditorLineEnds(outcome.problemText)));
            // The reduced problem has not been written to a file, so it is marked as modified and
            // counts as unsaved work.
            reduced->setModified(true);
            createChildFrame(std::move(reduced));
            break;
        }
        case CommandStatus::ReadingError:
        case CommandStatus::SolvingError: m_presenter.message(this, latin1(outcome.errorText)); break;
        case CommandStatus::Stopped: break;
    }
}

// Runs work and returns true only if it ended without an exception and nobody asked to leave
// meanwhile. A pending session end comes before a pending close, and both before the failure
// message, which is then dropped. A stopped command can still return true; its outcome then
// carries the status Stopped.
bool CMainFrame::runCommand(const std::function<void()>& work) {
    m_commandRunning = true;
    // Must be cleared for each run. If a close stopped the last command and the user then chose to
    // keep the window, the request is still set and would stop the next command as well.
    m_stopRequest = false;
    QString failure;
    {
        // The inner block ends before any message or question appears, so those are shown with the
        // normal cursor.
        WaitCursor wait;
        try {
            runInBackground(work, m_stopRequest);
        } catch (const std::exception& error) {
            failure = QString::fromLocal8Bit(error.what());
        }
    }
    // Must come before the calls below: they lead to closeEvent, which refuses to close as long as
    // a command counts as running.
    m_commandRunning = false;
    // Tests whether an exit code is waiting, not its value, so a code of 0 ends the session too.
    if (m_pendingExit) {
        finishSession(*m_pendingExit);
        return false;
    }
    if (m_closePending) {
        // Cleared before closing, so that if the user declines, the end of the next command does
        // not try to close the window again.
        m_closePending = false;
        close();  // asks about modified documents as any close does
        return false;
    }
    if (!failure.isEmpty()) {
        m_presenter.message(this, strings::solvingFailed(failure));
        return false;
    }
    return true;
}

// ---- Ending ----

void CMainFrame::endSession(int exitCode) {
    if (m_commandRunning) {
        m_pendingExit = exitCode;
        m_stopRequest = true;
        return;
    }
    finishSession(exitCode);
}

void CMainFrame::finishSession(int exitCode) {
    m_pendingExit.reset();
    // Has to be set before close(), since it is what makes closeEvent skip its questions. The exit
    // code is announced before the window goes.
    m_ending = true;
    emit sessionEnded(exitCode);
    close();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (m_commandRunning) {
        // The search ends first; the window closes when it has.
        m_closePending = true;
        m_stopRequest = true;
        event->ignore();
        return;
    }
    const std::vector<CChildFrame*> frames = childFrames();
    if (!m_ending) {
        std::set<const CTaviDoc*> asked;
        for (CChildFrame* frame : frames) {
            // A document is asked about once however many windows show it: two windows on one
            // document and a third on another give two questions.
            if (!asked.insert(&frame->GetDocument()).second) continue;
            if (!frame->saveModified()) {
                event->ignore();
                return;
            }
        }
    }
    // No window closes until all questions are answered, so declining at the last one still leaves
    // every document open.
    for (CChildFrame* frame : frames) frame->closeWithoutAsking();
    event->accept();
}

#pragma once
// The main window: the MDI area with the document windows, the commands with their menus,
// accelerators, toolbar and status bar, and the recent-file list. The problem commands and
// the runner they go through are their own (run/); the frame routes its menus to them and
// holds back its closes while a command runs.

#include <QMainWindow>
#include <memory>
#include <optional>
#include <vector>

#include "commands/solve_settings.h"
#include "app/documents/document_windows.h"
#include "app/documents/recent_file_list.h"

namespace command_table {
struct Menu;
}
class CChildFrame;
class CommandRunner;
class CompareWindow;
class CTaviDoc;
class EditorStatus;
class FindDialog;
class Presenter;
class QLabel;
class QMdiArea;
class QMenu;
class QPrinter;
class QToolBar;
class SolveCommands;

class CMainFrame : public QMainWindow, public DocumentWindows {
    Q_OBJECT
public:
    explicit CMainFrame(Presenter& presenter, QWidget* parent = nullptr);
    ~CMainFrame() override;

    // Documents and their windows.
    QMainWindow& mainWindow() override { return *this; }
    CChildFrame* OnFileNew() override;
    // Opens the file in a new window, or activates its window when it is open already;
    // null, after saying why, when it cannot be read.
    CChildFrame* openDocument(const QString& path) override;
    // Opens a copy of an example as a new untitled document, so that saving asks for a name.
    CChildFrame* openExample(const QString& path);
    CChildFrame* activeChild() const override;  // the active document window, or null
    std::vector<CChildFrame*> childFrames() const override;
    void activate(CChildFrame* child) override;
    CChildFrame* createChildFrame(std::shared_ptr<CTaviDoc> document) override;
    QMetaObject::Connection whenChildFrameCreated(QObject* context, std::function<void(CChildFrame*)> slot) override;
    QMdiArea* mdiArea() const { return m_mdiArea; }
    CompareWindow* compareWindow() const;  // null until first used

    // Commands and the bars that show them.
    QAction* action(int commandId) const;
    QToolBar* toolBar() const { return m_toolBar; }
    const RecentFileList& recentFiles() const { return m_recentFiles; }
    QMenu* examplesMenu() const { return m_examplesMenu; }
    EditorStatus& editorStatus() const { return *m_editorStatus; }
    FindDialog& findDialog();

    // The solve settings, kept for the session only.
    const SolveSettings& settings() const;

    // The runner of the problem commands, and whether a search or reduction is running now.
    CommandRunner& commandRunner() const { return *m_runner; }
    bool isCommandRunning() const;
    // Asks the running command to stop; it then ends within a fraction of a second, showing
    // nothing. Closing a window during a command stops it this way before the window closes.
    void stopCommand();
    // Ends the program (a signal asked): stops a running command, then closes every window
    // without the save question and reports sessionEnded.
    void endSession(int exitCode);

public slots:
    // The problem commands and their enabling.
    void OnSettings();
    void OnSolve();
    void OnApplyConsistency();
    void OnCompareAlgorithms();
    void OnSearchTree();
    // File > Importa modello MiniZinc and Esporta come MiniZinc (app/minizinc/).
    void OnImportMiniZinc();
    void OnExportMiniZinc();
    void OnUpdateSettings();
    void OnUpdateProblemCommand();

signals:
    void sessionEnded(int exitCode);
    // A document window has been made and shown.
    void childFrameCreated(CChildFrame* child);

protected:
    void closeEvent(QCloseEvent* event) override;
    // Holds back the close of a document window while a command runs.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Building the window.
    void createActions();
    void createMenus();
    QMenu* createMenu(const command_table::Menu& menu);
    void createToolBar();
    void createStatusBar();

    // Keeping it up to date.
    void updateFrame();  // menus, title and command states after a window change
    void updateCommandStates();
    void updateRecentFileActions();
    void updateWindowList();
    void updateLockPanes();

    // Edit commands beyond the editor's own.
    void OnFind(bool replacing);
    void OnFindNext();
    void OnLanguageGuide();

    // File, window and print commands.
    void OnFileOpen();
    void OnFileClose();
    void openRecentFile(int index);
    void addRecentFile(const QString& path);
    void OnWindowNew();
    void cascadeWindows();
    void arrangeIcons();
    QSize workspaceSize();  // the part of the workspace windows stand in
    void OnFilePrint();
    void OnFilePrintPreview();
    void OnFilePrintSetup();
    QPrinter& printer();

    // The status bar's resting text: text, or "Pronto" when it is empty.
    void setIdleText(const QString& text);
    void finishSession(int exitCode);

    Presenter& m_presenter;
    QMdiArea* m_mdiArea;
    QToolBar* m_toolBar = nullptr;
    std::vector<QLabel*> m_lockPanes;  // caps, num, scroll
    std::vector<QMenu*> m_mainMenus;      // while no document window is open
    std::vector<QMenu*> m_documentMenus;  // while one is active
    QMenu* m_windowMenu = nullptr;
    std::vector<QAction*> m_windowActions;  // the window list, grown as needed
    std::optional<bool> m_showingDocumentMenus;
    std::vector<std::pair<int, QAction*>> m_actions;
    QAction* m_recentPlaceholder = nullptr;
    std::vector<QAction*> m_recentActions;
    RecentFileList m_recentFiles;
    std::unique_ptr<QPrinter> m_printer;
    QMenu* m_examplesMenu = nullptr;
    EditorStatus* m_editorStatus = nullptr;
    FindDialog* m_findDialog = nullptr;
    int m_untitledCount = 0;
    QLabel* m_idleLabel = nullptr;
    bool m_ending = false;  // closing without the save question

    std::unique_ptr<CommandRunner> m_runner;
    std::unique_ptr<SolveCommands> m_solveCommands;
};

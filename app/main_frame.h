#pragma once
// The main window: the MDI area with the document windows, the commands with their menus,
// accelerators, toolbar and status bar, the recent-file list, and the solve settings of the
// session. It runs the three problem commands on the active document window.

#include <QMainWindow>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "commands/solve_settings.h"
#include "app/recent_file_list.h"

namespace commands {
struct Menu;
}
class CChildFrame;
class CTaviDoc;
class Presenter;
class QLabel;
class QMdiArea;
class QMenu;
class QPrinter;
class QToolBar;

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit CMainFrame(Presenter& presenter, QWidget* parent = nullptr);
    ~CMainFrame() override;

    // Documents and their windows.
    CChildFrame* OnFileNew();
    // Opens the file in a new window, or activates its window when it is open already;
    // null, after saying why, when it cannot be read.
    CChildFrame* openDocument(const QString& path);
    CChildFrame* activeChild() const;  // the active document window, or null
    std::vector<CChildFrame*> childFrames() const;
    QMdiArea* mdiArea() const { return m_mdiArea; }

    // Commands and the bars that show them.
    QAction* action(int commandId) const;
    QToolBar* toolBar() const { return m_toolBar; }
    const RecentFileList& recentFiles() const { return m_recentFiles; }

    // The solve settings, kept for the session only.
    const SolveSettings& settings() const { return m_settings; }

    // Whether a search or reduction is running right now.
    bool isCommandRunning() const { return m_commandRunning; }
    // Ends the program (a signal asked): stops a running command, then closes every window
    // without the save question and reports sessionEnded.
    void endSession(int exitCode);

public slots:
    // The problem commands and their enabling.
    void OnSettings();
    void OnSolve();
    void OnApplyConsistency();
    void OnUpdateSettings();
    void OnUpdateProblemCommand();

signals:
    void sessionEnded(int exitCode);
    // A document window has been made and shown.
    void childFrameCreated(CChildFrame* child);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Building the window.
    void createActions();
    void createMenus();
    QMenu* createMenu(const commands::Menu& menu);
    void createToolBar();
    void createStatusBar();

    // Keeping it up to date.
    void updateFrame();  // menus, title and command states after a window change
    void updateCommandStates();
    void updateRecentFileActions();
    void updateWindowList();
    void updateLockPanes();

    // File, window and print commands.
    void OnFileOpen();
    void OnFileClose();
    void openRecentFile(int index);
    void addRecentFile(const QString& path);
    void OnWindowNew();
    void arrangeIcons();
    void OnFilePrint();
    void OnFilePrintPreview();
    void OnFilePrintSetup();
    QPrinter& printer();
    CChildFrame* createChildFrame(std::shared_ptr<CTaviDoc> document);

    // Runs a command's work off the user-interface thread; false when it did not end on its
    // own (the program is closing), or failed in a way the command logic does not report.
    bool runCommand(const std::function<void()>& work);
    void finishSession(int exitCode);

    SolveSettings m_settings;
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
    int m_untitledCount = 0;

    std::atomic<bool> m_stopRequest = false;
    bool m_commandRunning = false;
    bool m_closePending = false;          // closing was asked while a command ran
    std::optional<int> m_pendingExit;     // a signal asked to end while a command ran
    bool m_ending = false;                // closing without the save question
};

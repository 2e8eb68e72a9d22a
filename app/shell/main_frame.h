#pragma once
// The main window: the MDI area with the document windows, the commands with their menus,
// accelerators, toolbar and status bar, the recent-file list, and the solve settings of the
// session. It runs the three problem commands on the active document window.

#include <QMainWindow>
#include <QPointer>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "commands/solve_settings.h"
#include "language/text_place.h"
#include "app/documents/recent_file_list.h"

namespace commands {
struct Menu;
}
class CChildFrame;
struct SearchProgress;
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
class CTaviView;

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
    // Opens a copy of an example as a new untitled document, so that saving asks for a name.
    CChildFrame* openExample(const QString& path);
    CChildFrame* activeChild() const;  // the active document window, or null
    std::vector<CChildFrame*> childFrames() const;
    QMdiArea* mdiArea() const { return m_mdiArea; }
    CompareWindow* compareWindow() const { return m_compareWindow; }  // null until first used

    // Commands and the bars that show them.
    QAction* action(int commandId) const;
    QToolBar* toolBar() const { return m_toolBar; }
    const RecentFileList& recentFiles() const { return m_recentFiles; }
    QMenu* examplesMenu() const { return m_examplesMenu; }
    EditorStatus& editorStatus() const { return *m_editorStatus; }
    FindDialog& findDialog();

    // The solve settings, kept for the session only.
    const SolveSettings& settings() const { return m_settings; }

    // Whether a search or reduction is running right now.
    bool isCommandRunning() const { return m_commandRunning; }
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
    QMenu* createMenu(const commands::Menu& menu);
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
    // After a failed reading: the message has been shown; the cursor goes to the place.
    void showReadingPlace(CTaviView* view, quint64 editCount, const std::optional<TextPlace>& place);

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
    CChildFrame* createChildFrame(std::shared_ptr<CTaviDoc> document);

    // Runs a command's work off the user-interface thread; false when it did not end on its
    // own (the program is closing), or failed in a way the command logic does not report.
    // progress, when given, is shown in the progress window, titled with what, once the work
    // has run for a moment.
    bool runCommand(const std::function<void()>& work, const SearchProgress* progress = nullptr,
                    const QString& what = QString());
    // The status bar's resting text: text, or "Pronto" when it is empty.
    void setIdleText(const QString& text);
    static constexpr int kProgressDelayMilliseconds = 500;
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
    QMenu* m_examplesMenu = nullptr;
    EditorStatus* m_editorStatus = nullptr;
    FindDialog* m_findDialog = nullptr;
    int m_untitledCount = 0;
    CompareWindow* m_compareWindow = nullptr;  // made on first use, then kept beside the documents

    std::atomic<bool> m_stopRequest = false;
    bool m_commandRunning = false;
    bool m_stoppedByUser = false;  // the running command was stopped from its progress window
    QLabel* m_idleLabel = nullptr;
    bool m_closePending = false;          // closing was asked while a command ran
    std::vector<QPointer<CChildFrame>> m_pendingChildCloses;  // document windows, likewise
    std::optional<int> m_pendingExit;     // a signal asked to end while a command ran
    bool m_ending = false;                // closing without the save question
};

#pragma once
// The window of Risoluzione > Albero di ricerca: the drawing of the recorded search tree, a
// side panel with the node clicked last, and the commands to walk the search node by node
// ("Passo"), play it to the end at a pace a person can follow ("Esegui"), fit the drawing, draw beside it the tree of a second
// setting on the same problem, and export the drawing as PNG or SVG.
//
// The search is recorded whole first (up to the node bound) and then revealed node by node: a
// recorded search is the same search, and walking it back and forth needs no thread held
// between nodes.

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "commands/search_tree_command.h"
#include "commands/solve_settings.h"

class QSpinBox;
class QTimer;
class Presenter;
class QAction;
class QLabel;
class QSplitter;
class QTextBrowser;
class QUrl;
class SearchTreeView;

class SearchTreeWindow : public QWidget {
    Q_OBJECT
public:
    // Records the tree of the window's problem with the settings; nothing when the run failed
    // (and said why) or was abandoned.
    using Recorder = std::function<std::optional<SearchTreeOutcome>(const SolveSettings&)>;
    // Opens the step-by-step view of the propagation of one entered node of tree, searched with
    // settings; given by the commands, which know the problem's text.
    using StepOpener =
        std::function<void(QWidget* parent, const SearchTree& tree, std::uint32_t node, const SolveSettings& settings)>;

    SearchTreeWindow(Presenter& presenter, const QString& documentTitle, const SolveSettings& settings,
                     SearchTreeOutcome first, Recorder recorder, QWidget* parent = nullptr);

    // The panes, left to right: one, or two while comparing.
    const std::vector<SearchTreeView*>& views() const { return m_views; }
    // The pane the commands act on: the one the user turned to last.
    SearchTreeView* activeView() const { return m_active; }
    // The header of a pane: its settings and counts.
    QString header(std::size_t pane) const;
    // The picture of the export commands: the name they propose, and the writing of every pane
    // as the window shows it; on failure reason says why.
    QString exportName(bool svg) const;
    bool writePicture(const QString& path, bool svg, QString* reason) const;
    QTextBrowser* panel() const { return m_panel; }
    QAction* restartAction() const { return m_restart; }
    QAction* stepAction() const { return m_step; }
    QAction* runAction() const { return m_run; }
    QAction* closeSecondAction() const { return m_closeSecond; }
    QSpinBox* speedBox() const { return m_speed; }
    bool isPlaying() const;
    void setStepOpener(StepOpener opener) { m_stepOpener = std::move(opener); }
    // Whether the node of the view has a propagation to step through: entered below the root,
    // in a search that propagates, with an opener given.
    bool hasPropagationSteps(const SearchTreeView* view, std::uint32_t node) const;

signals:
    // Closed while the second tree is being recorded: the recording is to stop, and the window
    // closes once it has.
    void stopRequested();

protected:
    // The window goes with the main window: closed, not merely minimised.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

public slots:
    void restart();
    void step();
    void runToEnd();  // plays the search at the chosen speed; pressed again, pauses
    void playStep();
    void fitToWindow();
    void compare();
    // Takes away the tree drawn beside the first; the first stays as it is.
    void closeSecondPane();
    void exportPng();
    void exportSvg();
    // "Propagazione passo passo" on the node the panel shows.
    void showPropagationSteps();

private:
    struct Pane {
        SolveSettings settings;
        QWidget* box;  // header above drawing
        QLabel* header;
        SearchTreeView* view;
    };
    // Puts the tree in pane index (0 or 1), adding the pane or replacing what it showed.
    void setPane(std::size_t index, const SolveSettings& settings, SearchTree tree);
    void activate(SearchTreeView* view);
    void showNode(SearchTreeView* view, std::uint32_t node);
    // A link of the panel: a constraint selected, or selected again to let it go.
    void followLink(const QUrl& link);
    // keepPlace: where the reader had scrolled to stays in sight.
    void renderPanel(bool keepPlace);
    void showNodeMenu(SearchTreeView* view, const QPoint& at);
    const SolveSettings& settingsOf(const SearchTreeView* view) const;
    void updateHeaders();
    void exportDrawing(bool svg);

    Presenter& m_presenter;
    QString m_documentTitle;
    Recorder m_recorder;
    StepOpener m_stepOpener;
    std::vector<Pane> m_panes;
    std::vector<SearchTreeView*> m_views;
    SearchTreeView* m_active = nullptr;
    QSplitter* m_drawings;
    QTextBrowser* m_panel;
    // What the panel shows: the node of the pane, and the constraint whose removals stand out,
    // kept from node to node (both panes solve the same problem).
    SearchTreeView* m_shownView = nullptr;
    std::uint32_t m_shownNode = 0;
    std::uint32_t m_selectedConstraint = kNoConstraint;
    QAction* m_restart;
    QAction* m_step;
    QAction* m_run;
    QAction* m_closeSecond = nullptr;
    QSpinBox* m_speed = nullptr;  // nodes a second while Esegui plays
    QTimer* m_player = nullptr;
    std::optional<SolveSettings> m_compared;  // the second setting chosen last
    bool m_recording = false;     // the second tree is being recorded
    bool m_closePending = false;  // closed meanwhile
};

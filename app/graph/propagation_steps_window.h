#pragma once
// Arc consistency, or one node's propagation, step by step on the constraint graph: beside the
// graph, the queue of the constraints still to revise and the step shown, the arc under
// revision marked on the graph (the constraint's lines and the variable's box) with the values
// it removes struck in the box, and the constraints it puts back on the queue. Passo shows the
// next step, Esegui plays them at the chosen speed (again: pauses), Dall'inizio goes back to
// the start. At the end, the domains are those the propagation left; for the reduction's pass,
// "Apri il problema ridotto" opens them as Applica Consistenza does.

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "search/propagation_trace.h"

class CSP;
class GraphPanel;
class Presenter;
class PropagationReplay;
class QAction;
class QLabel;
class QListWidget;
class QSpinBox;
class QTextBrowser;
class QTimer;

class PropagationStepsWindow : public QWidget {
    Q_OBJECT
public:
    // Receives the reduced problem as problem text, lines ended by "\n", and opens it; returns
    // the title of the document it opened.
    using OpenReduced = std::function<QString(const std::string& problemText)>;
    // The most constraints the queue's list shows; it says how many more wait.
    static constexpr int kShownQueue = 200;

    // problem as the propagation found it; without openReduced there is no button to open the
    // end's problem.
    PropagationStepsWindow(Presenter& presenter, const QString& title, const QString& documentTitle, const CSP& problem,
                           const PropagationTrace& trace, OpenReduced openReduced = {}, QWidget* parent = nullptr);
    ~PropagationStepsWindow() override;

    const PropagationReplay& replay() const { return *m_replay; }
    GraphPanel* panel() const { return m_panel; }
    QListWidget* queueList() const { return m_queue; }
    QTextBrowser* stepPanel() const { return m_step; }
    QAction* restartAction() const { return m_restartAction; }
    QAction* stepAction() const { return m_stepAction; }
    QAction* runAction() const { return m_runAction; }
    QAction* openReducedAction() const { return m_openReducedAction; }
    QSpinBox* speedBox() const { return m_speed; }
    bool isPlaying() const;
    // Milliseconds between two steps of Esegui, whatever the speed box says (tests pass 0); a
    // negative value goes back to the speed box.
    void setPace(int milliseconds);

public slots:
    void restart();
    void step();
    void run();  // plays the steps at the chosen speed; pressed again, pauses
    void openReduced();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showState();
    void showQueue();
    void showStep();
    void markGraph();
    int interval() const;

    std::unique_ptr<PropagationReplay> m_replay;
    OpenReduced m_openReduced;
    GraphPanel* m_panel;
    QLabel* m_position;
    QTextBrowser* m_step;
    QListWidget* m_queue;
    QAction* m_restartAction = nullptr;
    QAction* m_stepAction = nullptr;
    QAction* m_runAction = nullptr;
    QAction* m_openReducedAction = nullptr;
    QSpinBox* m_speed = nullptr;
    QTimer* m_player;
    int m_pace = -1;
    std::uint32_t m_struck = UINT32_MAX;  // the variable whose box shows struck values
};

// Opens the steps of trace over problemAtNode in a window of its own, titled title, beside parent.
void openPropagationSteps(Presenter& presenter, QWidget* parent, const CSP& problemAtNode, PropagationTrace trace,
                          const QString& title);

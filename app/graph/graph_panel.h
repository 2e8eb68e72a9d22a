#pragma once
// A constraint graph as a window shows it: the drawing once Graphviz has placed it, on a thread
// of its own so that the window stays usable meanwhile, and before that a line that says what
// is going on. A graph above the bound is not laid out at all: the line says it is too large.

#include <QStackedWidget>
#include <cstddef>

#include "app/graph/graph_layout.h"

class CSP;
class GraphScene;
class GraphView;
class QLabel;

class GraphPanel : public QStackedWidget {
    Q_OBJECT
public:
    // The largest graph laid out and drawn: its nodes (variables and constraints over more than
    // two of them) and its edges. At this size Graphviz takes about 1.5 s and a frame about
    // 40 ms; twice as large takes 4 s and 80 ms a frame (bench/graph_bench.cpp).
    static constexpr std::size_t kMaxNodes = 2000;
    static constexpr std::size_t kMaxEdges = 5000;

    // Starts laying out the graph of problem, which needs not outlive the call.
    explicit GraphPanel(const CSP& problem, QWidget* parent = nullptr);

    GraphScene* scene() const { return m_scene; }
    GraphView* view() const { return m_view; }
    bool isLaidOut() const { return m_laidOut; }
    bool isTooLarge() const { return m_tooLarge; }
    QString note() const;  // the line shown instead of the drawing, while there is one

signals:
    void laidOut();

private:
    void place(const GraphPlacement& placement);

    GraphScene* m_scene = nullptr;
    GraphView* m_view;
    QLabel* m_note;
    bool m_laidOut = false;
    bool m_tooLarge = false;
};

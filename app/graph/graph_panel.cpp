/*
 * Builds the graph of a problem, has it laid out on a pool thread and swaps the waiting line for
 * the drawing when the result comes back. The scene, which measures the nodes, is made on the
 * caller's thread before the job starts; the job gets only its own request and a guarded pointer,
 * and place() runs in the application's thread. An empty or too large graph stops before a scene
 * exists, so scene() stays null.
 */
#include "app/graph/graph_panel.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QThreadPool>
#include <exception>

#include "app/graph/constraint_graph.h"
#include "app/graph/graph_scene.h"
#include "app/graph/graph_strings.h"
#include "app/graph/graph_view.h"
#include "model/csp.h"

GraphPanel::GraphPanel(const CSP& problem, QWidget* parent)
    : QStackedWidget(parent), m_view(new GraphView), m_note(new QLabel) {
    m_note->setObjectName(QStringLiteral("graphNote"));
    m_note->setAlignment(Qt::AlignCenter);
    m_note->setWordWrap(true);
    m_note->setMargin(24);
    // The first widget added is the current one, so the note shows until place() switches.
    addWidget(m_note);
    addWidget(m_view);

    ConstraintGraph graph = buildConstraintGraph(problem);
    const std::size_t nodes = graph.nodes.size();
    const std::size_t edges = graph.edges.size();
    if (nodes == 0) {
        m_note->setText(graph_strings::noVariables());
        return;
    }
    if (nodes > kMaxNodes || edges > kMaxEdges) {
        m_tooLarge = true;
        m_note->setText(graph_strings::tooLarge(nodes, edges, kMaxNodes, kMaxEdges));
        return;
    }
    m_scene = new GraphScene(problem, std::move(graph), this);
    m_note->setText(graph_strings::layingOut(nodes, edges));
    // The layout runs on the pool's thread; a panel closed meanwhile is not told. The pool is
    // waited for as the application ends, so no layout outlives the program's objects.
    QThreadPool::globalInstance()->start([request = m_scene->layoutRequest(), panel = QPointer<GraphPanel>(this)] {
        GraphPlacement placement;
        try {
            placement = layOutGraph(request);
        } catch (const std::exception& error) {
            // Without centres the count cannot match the nodes, which makes place() show the
            // error.
            placement.centres.clear();
            placement.error = error.what();
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [panel, placement = std::move(placement)] {
                if (panel) panel->place(placement);
            },
            Qt::QueuedConnection);
    });
}

QString GraphPanel::note() const { return currentWidget() == m_note ? m_note->text() : QString(); }

void GraphPanel::place(const GraphPlacement& placement) {
    if (placement.centres.size() != m_scene->graph().nodes.size()) {
        m_note->setText(graph_strings::layoutFailed(QString::fromLocal8Bit(placement.error.c_str())));
        return;
    }
    m_scene->place(placement);
    setCurrentWidget(m_view);
    m_view->setGraph(m_scene);
    // Set before the signal, so that slots already find isLaidOut() true.
    m_laidOut = true;
    emit laidOut();
}

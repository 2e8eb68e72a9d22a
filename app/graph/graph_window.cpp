/*
 * Stacks a toolbar of graph commands over a graph panel in a top-level window that deletes itself
 * when closed, and that watches its parent's events so as to close when the parent is hidden.
 */
#include "app/graph/graph_window.h"

#include <QEvent>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/documents/window_sizes.h"
#include "app/graph/graph_commands.h"
#include "app/graph/graph_panel.h"
#include "app/graph/graph_strings.h"

GraphWindow::GraphWindow(Presenter& presenter, const QString& documentTitle, const CSP& problem, QWidget* parent)
    : QWidget(parent, Qt::Window), m_panel(new GraphPanel(problem)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(graph_strings::windowTitle(documentTitle));
    window_sizes::manage(*this, QStringLiteral("GrafoDeiVincoli"), {0.7, 0.8}, {640, 480});
    auto* bar = new QToolBar(this);
    addGraphCommands(*bar, *this, *m_panel, presenter, documentTitle);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_panel, 1);
    if (parent) parent->installEventFilter(this);
}

bool GraphWindow::eventFilter(QObject* watched, QEvent* event) {
    // A spontaneous hide comes from the window system, as when the parent is minimised, and leaves
    // this window open.
    if (watched == parentWidget() && event->type() == QEvent::Hide && !event->spontaneous()) close();
    return QWidget::eventFilter(watched, event);
}

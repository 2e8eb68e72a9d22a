/*
 * Fills a window's toolbar with the graph commands and carries out the export. Each action is
 * created by one local helper, starts enabled only if the drawing is already there, and otherwise
 * waits for the panel's laidOut signal; a graph that is never laid out leaves them disabled. The
 * two export actions end in exportGraph(), which asks for a path, has the view write the picture
 * and reports a failed write.
 */
#include "app/graph/graph_commands.h"

#include <QAction>
#include <QKeySequence>
#include <QToolBar>

#include "app/common/presenter.h"
#include "app/common/strings.h"
#include "app/graph/graph_panel.h"
#include "app/graph/graph_strings.h"
#include "app/graph/graph_view.h"

void addGraphCommands(QToolBar& bar, QWidget& window, GraphPanel& panel, Presenter& presenter,
                      const QString& documentTitle) {
    auto command = [&](const QString& text, const QString& tip, QList<QKeySequence> keys, const char* name, auto slot) {
        QAction* action = bar.addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        action->setStatusTip(tip);
        // The tip names just the first key, so the one to advertise goes first in the list; keys
        // must not be empty.
        action->setToolTip(QStringLiteral("%1 (%2)").arg(tip, keys.front().toString(QKeySequence::NativeText)));
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        action->setEnabled(panel.isLaidOut());
        QObject::connect(&panel, &GraphPanel::laidOut, action, [action] { action->setEnabled(true); });
        QObject::connect(action, &QAction::triggered, &window, slot);
        return action;
    };
    GraphView* view = panel.view();
    command(graph_strings::zoomInText(), graph_strings::zoomInTip(),
            {QKeySequence(Qt::CTRL | Qt::Key_Equal), QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence::ZoomIn},
            "zoomIn", [view] { view->zoomBy(1.25); });
    command(graph_strings::zoomOutText(), graph_strings::zoomOutTip(),
            {QKeySequence(Qt::CTRL | Qt::Key_Minus), QKeySequence::ZoomOut}, "zoomOut", [view] { view->zoomBy(0.8); });
    command(graph_strings::fitText(), graph_strings::fitTip(),
            {QKeySequence(Qt::CTRL | Qt::Key_0), QKeySequence(Qt::Key_0)}, "fit", [view] { view->fitToWindow(); });
    bar.addSeparator();
    // The export slots run long after this call returns, so they copy pointers and the title; the
    // window, panel and presenter must live as long as the actions can fire.
    Presenter* shown = &presenter;
    GraphPanel* drawn = &panel;
    QWidget* owner = &window;
    command(graph_strings::exportPngText(), graph_strings::exportPngTip(), {QKeySequence(Qt::CTRL | Qt::Key_E)},
            "exportPng", [=] { exportGraph(*owner, *drawn, *shown, documentTitle, false); });
    command(graph_strings::exportSvgText(), graph_strings::exportSvgTip(),
            {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E)}, "exportSvg",
            [=] { exportGraph(*owner, *drawn, *shown, documentTitle, true); });
}

bool exportGraph(QWidget& window, GraphPanel& panel, Presenter& presenter, const QString& documentTitle, bool svg) {
    if (!panel.isLaidOut()) return false;
    const QString path = presenter.saveFileName(&window, graph_strings::exportName(documentTitle, svg));
    // An empty path ends the export without a message; just a failed write below is reported.
    if (path.isEmpty()) return false;
    QString reason;
    if (panel.view()->writePicture(path, svg, window.windowTitle(), &reason)) return true;
    presenter.message(&window, strings::saveFailed(path, reason));
    return false;
}

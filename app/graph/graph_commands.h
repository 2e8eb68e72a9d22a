#pragma once
// The commands on a drawn graph that its windows share: zoom in and out, fit, and export as
// PNG or SVG, each with its key, on the window's toolbar.

#include <QString>

class GraphPanel;
class Presenter;
class QToolBar;
class QWidget;

void addGraphCommands(QToolBar& bar, QWidget& window, GraphPanel& panel, Presenter& presenter,
                      const QString& documentTitle);
// What export proposes, and writes; false after saying why.
bool exportGraph(QWidget& window, GraphPanel& panel, Presenter& presenter, const QString& documentTitle, bool svg);

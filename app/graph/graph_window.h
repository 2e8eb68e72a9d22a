#pragma once
// The window of Risoluzione > Grafo dei vincoli: the constraint graph of a document's problem
// as it was when the command was given, with its domains, in a window of its own beside the
// documents (one per command), with zoom, fit and export.

#include <QWidget>

class CSP;
class GraphPanel;
class Presenter;

class GraphWindow : public QWidget {
    Q_OBJECT
public:
    GraphWindow(Presenter& presenter, const QString& documentTitle, const CSP& problem, QWidget* parent = nullptr);

    GraphPanel* panel() const { return m_panel; }

protected:
    // The window goes with the main window.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    GraphPanel* m_panel;
};

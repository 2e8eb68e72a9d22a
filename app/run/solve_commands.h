#pragma once
// The problem commands on the active document: Impostazioni, Risolvi, Applica consistenza,
// Confronta algoritmi, Albero di ricerca, Grafo dei vincoli and Applica Consistenza passo passo.
// They read the document's text, run the search through the command runner, and show what it
// found (the solutions dialog, a new reduced document, the comparison window, the search tree
// window, the graph windows) or the reading error at its place.
// The solve settings live here, for the session only.

#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <string>

#include "commands/solve_settings.h"
#include "language/text_place.h"

class CommandRunner;
class CompareWindow;
class CSP;
class CTaviView;
class DocumentWindows;
class Presenter;
class QAction;

class SolveCommands : public QObject {
    Q_OBJECT
public:
    // everyCore is checked while a solve may use every core; compare is the command's action,
    // which the comparison window takes along so its shortcut works there too.
    SolveCommands(DocumentWindows& windows, Presenter& presenter, CommandRunner& runner, const QAction& everyCore,
                  QAction& compare);

    const SolveSettings& settings() const { return m_settings; }
    CompareWindow* compareWindow() const { return m_compareWindow; }  // null until first used

    void editSettings();
    void solve();
    void applyConsistency();
    void compareAlgorithms();
    void searchTree();
    // Risoluzione > Grafo dei vincoli and Applica Consistenza passo passo (app/graph/).
    void constraintGraph();
    void consistencySteps();

signals:
    // The status bar's resting text after a command: a solve's summary, an interrupted reduction.
    void idleTextChanged(const QString& text);

private:
    // After a failed reading: the message has been shown; the cursor goes to the place, while
    // the window is still there and its text is the one that was read.
    void showReadingPlace(CTaviView* view, quint64 editCount, const std::optional<TextPlace>& place);
    // The problem of the active document as the commands read it; null after showing a reading
    // error at its place, or without a document.
    std::unique_ptr<CSP> readActiveProblem();
    // The reduction of the document titled sourceTitle as a new document, titled with " ridotto".
    // Returns the new document's title.
    QString openReduced(const QString& sourceTitle, const std::string& problemText);

    DocumentWindows& m_windows;
    Presenter& m_presenter;
    CommandRunner& m_runner;
    const QAction& m_everyCore;
    QAction& m_compare;
    SolveSettings m_settings;
    CompareWindow* m_compareWindow = nullptr;  // made on first use, then kept beside the documents
};

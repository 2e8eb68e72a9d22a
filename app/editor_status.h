#pragma once
// The editor's two panes in the status bar: the live check's result for the active editor and
// the place of its cursor ("Riga L, colonna C"). Both are empty while no editor is active.

#include <QObject>
#include <QPointer>

class ProblemEditor;
class QLabel;
class QStatusBar;

class EditorStatus : public QObject {
    Q_OBJECT
public:
    // Adds the panes to the bar: the check beside the idle text, the place as a permanent pane.
    explicit EditorStatus(QStatusBar& bar);

    // Shows what editor (null for none) reports from now on.
    void follow(ProblemEditor* editor);

    QLabel* checkPane() const { return m_check; }
    QLabel* placePane() const { return m_place; }

private:
    void showCheck(const QString& text);
    void showPlace();

    QLabel* m_check;
    QLabel* m_place;
    QPointer<ProblemEditor> m_editor;
};

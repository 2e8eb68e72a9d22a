#pragma once
// The editor's panes in the status bar: the live check's result for the active editor and
// the place of its cursor ("Riga L, colonna C"), both empty while no editor is active; and,
// while the active editor holds lines too long to colour, a note that says so.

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
    QLabel* longLinesPane() const { return m_longLines; }

private:
    void showCheck(const QString& text);
    void showPlace();
    void showLongLines(bool shown);

    QLabel* m_check;
    QLabel* m_longLines;
    QLabel* m_place;
    QPointer<ProblemEditor> m_editor;
};

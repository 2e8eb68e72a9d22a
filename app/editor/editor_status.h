#pragma once
// The editor's panes in the status bar: the live check's result for the active editor and
// the place of its cursor ("Riga L, colonna C"), both empty while no editor is active; and,
// while the active editor holds lines too long to colour, a note that says so: a pane of its own
// where the bar has room for it beside the check's whole text, else a line of the check pane's
// tooltip, so that the check's text is never cut short for it.

#include <QObject>
#include <QPointer>

class ProblemEditor;
class QLabel;
class QStatusBar;

class EditorStatus : public QObject {
    Q_OBJECT
public:
    // Adds the panes to the bar as permanent sections: the check, the note, the place.
    explicit EditorStatus(QStatusBar& bar);

    // Shows what editor (null for none) reports from now on.
    void follow(ProblemEditor* editor);

    QLabel* checkPane() const { return m_check; }
    QLabel* placePane() const { return m_place; }
    QLabel* longLinesPane() const { return m_longLines; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showCheck(const QString& text);
    void showPlace();
    void showLongLines();
    bool roomForNote() const;

    QLabel* m_check;
    QLabel* m_longLines;
    QLabel* m_place;
    QStatusBar& m_bar;
    QPointer<ProblemEditor> m_editor;
};

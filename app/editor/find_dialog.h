#pragma once
// The find and replace window: one for the main window, kept open beside the documents while
// the user works, acting on whichever editor is active.

#include <QDialog>
#include <functional>

#include "app/editor/text_search.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class FindDialog : public QDialog {
    Q_OBJECT
public:
    // target gives the active editor, null when there is none.
    FindDialog(std::function<QPlainTextEdit*()> target, QWidget* parent);

    // Shows the window for finding only, or for replacing too, with the field to type in ready.
    void showFind();
    void showReplace();

    // Finds the next occurrence of what was last searched; false when there is nothing to find
    // (no text searched yet, or no occurrence: the window's note says which).
    bool findNext();
    bool hasSearchText() const;
    SearchOptions options() const;

    // The note under the buttons: "Impossibile trovare …", or how many were replaced.
    QString note() const;

    QLineEdit* findField() const { return m_find; }
    QLineEdit* replaceField() const { return m_replace; }

private:
    void showFor(bool replacing);
    void replaceOne();
    void replaceEvery();
    void updateButtons();

    std::function<QPlainTextEdit*()> m_target;
    QLineEdit* m_find;
    QLabel* m_replaceLabel;
    QLineEdit* m_replace;
    QCheckBox* m_matchCase;
    QCheckBox* m_wholeWords;
    QPushButton* m_findButton;
    QPushButton* m_replaceButton;
    QPushButton* m_replaceAllButton;
    QLabel* m_note;
};

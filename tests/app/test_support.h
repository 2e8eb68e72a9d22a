#pragma once
// What the workbench's test suites share: a presenter that records what would be shown and
// answers in the user's place, a private profile folder, and small file helpers.

#include <QByteArray>
#include <QDialog>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <functional>

#include "app/common/presenter.h"

class TestPresenter : public Presenter {
public:
    // What was shown, in order.
    QStringList messages;
    QStringList saveQuestions;
    QStringList dialogs;  // object names of the dialogs run, e.g. "130"
    QStringList questions;  // the warning questions (confirm), as "text|button"

    // The answers given.
    std::deque<QMessageBox::StandardButton> saveAnswers;  // Cancel once they run out
    std::deque<bool> confirmAnswers;  // Annulla once they run out
    std::function<int(QDialog&)> onDialog;  // acts on the shown dialog; rejects when unset
    QString openName;
    QString saveName;
    QStringList proposedNames;

    void message(QWidget* parent, const QString& text) override;
    QMessageBox::StandardButton askToSave(QWidget* parent, const QString& text) override;
    bool confirm(QWidget* parent, const QString& text, const QString& acceptText) override;
    int exec(QDialog& dialog) override;
    QString openFileName(QWidget* parent) override;
    QString saveFileName(QWidget* parent, const QString& proposedName) override;
};

// Points QSettings and the application's data folder (XDG_DATA_HOME) at a fresh temporary
// folder for as long as it lives.
class ProfileFolder {
public:
    ProfileFolder();
    ~ProfileFolder();
    QString path() const { return m_folder.path(); }
    QString profileFile() const;  // where the "Tavi" profile is kept

private:
    QTemporaryDir m_folder;
    QByteArray m_savedDataHome;
    bool m_hadDataHome = false;
};

QByteArray readFile(const QString& path);

// The n-queens problem, one row per variable.
QString queens(int n);
// No pigeon-hole arrangement of n pigeons in n - 1 holes exists, and finding that out takes
// the search far longer than any test runs: only a stop request ends it.
QString endlessProblem();
void writeFile(const QString& path, const QByteArray& bytes);
// A window's title as its title bar shows it: Qt's "[*]" placeholder made "*" while the window
// is marked modified, left out otherwise.
QString shownTitle(const QWidget& window);
// The solutions dialog's whole list as the user copies it: every row selected, then Ctrl+C.
QString copiedSolutions(QDialog& solutionsDialog);
// Lets closed windows be destroyed and queued updates run.
void settle();

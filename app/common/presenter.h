#pragma once
// Everything the workbench shows modally goes through a Presenter: message boxes, the
// save-changes question, file choosers and modal dialogs. The desktop presenter shows them;
// a test presenter reads what would be shown and answers in the user's place.

#include <QMessageBox>
#include <QString>

class QDialog;
class QWidget;

class Presenter {
public:
    virtual ~Presenter() = default;

    // A message box with an OK button, captioned with the application title.
    virtual void message(QWidget* parent, const QString& text) = 0;
    // The save-changes question: Yes (save), No (discard) or Cancel.
    virtual QMessageBox::StandardButton askToSave(QWidget* parent, const QString& text) = 0;
    // A warning question with one button that goes ahead (acceptText) and Annulla, the
    // default: true when the user goes ahead.
    virtual bool confirm(QWidget* parent, const QString& text, const QString& acceptText) = 0;
    // Runs a modal dialog and returns its result (QDialog::Accepted or Rejected).
    virtual int exec(QDialog& dialog) = 0;
    // The file to open or save as; empty when the user gives up.
    virtual QString openFileName(QWidget* parent) = 0;
    virtual QString saveFileName(QWidget* parent, const QString& proposedName) = 0;
};

// Shows everything on screen with the platform's own message boxes and file dialogs.
class DesktopPresenter : public Presenter {
public:
    void message(QWidget* parent, const QString& text) override;
    QMessageBox::StandardButton askToSave(QWidget* parent, const QString& text) override;
    bool confirm(QWidget* parent, const QString& text, const QString& acceptText) override;
    int exec(QDialog& dialog) override;
    QString openFileName(QWidget* parent) override;
    QString saveFileName(QWidget* parent, const QString& proposedName) override;
};

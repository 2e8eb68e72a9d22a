/*
 * Answers each request with a modal Qt dialog, so every call returns only after the user has
 * responded.
 */
#include "app/common/presenter.h"

#include <QDialog>
#include <QPushButton>

#include "app/common/file_dialogs.h"
#include "app/common/strings.h"

void DesktopPresenter::message(QWidget* parent, const QString& text) {
    QMessageBox::warning(parent, strings::appTitle(), text, QMessageBox::Ok);
}

// Enter saves, while Escape or closing the box counts as Cancel, so neither discards changes.
QMessageBox::StandardButton DesktopPresenter::askToSave(QWidget* parent, const QString& text) {
    return QMessageBox::question(parent, strings::appTitle(), text,
                                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                 QMessageBox::Yes);
}

bool DesktopPresenter::confirm(QWidget* parent, const QString& text, const QString& acceptText) {
    QMessageBox box(QMessageBox::Warning, strings::appTitle(), text, QMessageBox::NoButton, parent);
    QPushButton* accept = box.addButton(acceptText, QMessageBox::AcceptRole);
    // Cancel is the default, so a hasty Enter does not go ahead.
    box.setDefaultButton(box.addButton(QMessageBox::Cancel));
    box.exec();
    // An added button has no standard value to test, so the pointer is compared; Escape or closing
    // the box gives false.
    return box.clickedButton() == accept;
}

int DesktopPresenter::exec(QDialog& dialog) { return dialog.exec(); }

QString DesktopPresenter::openFileName(QWidget* parent) { return file_dialogs::openFileName(parent); }

QString DesktopPresenter::saveFileName(QWidget* parent, const QString& proposedName) {
    return file_dialogs::saveFileName(parent, proposedName);
}

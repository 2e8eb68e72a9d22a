/*
 * Puts the program's questions and messages on screen as modal Qt dialogs with Italian titles.
 * Each call returns only when the user has answered, and the two file name calls return an empty
 * string when the user gives up.
 */
#include "app/presenter.h"

#include <QDialog>
#include <QFileDialog>

#include "app/strings.h"

void DesktopPresenter::message(QWidget* parent, const QString& text) {
    QMessageBox::warning(parent, strings::appTitle(), text, QMessageBox::Ok);
}

// Enter answers Yes, the default button; Escape or closing the box counts as Cancel.
QMessageBox::StandardButton DesktopPresenter::askToSave(QWidget* parent, const QString& text) {
    return QMessageBox::question(parent, strings::appTitle(), text,
                                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                 QMessageBox::Yes);
}

int DesktopPresenter::exec(QDialog& dialog) { return dialog.exec(); }

// No filter and no default suffix: every file is shown and no extension is imposed.
QString DesktopPresenter::openFileName(QWidget* parent) {
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Apri"));
}

QString DesktopPresenter::saveFileName(QWidget* parent, const QString& proposedName) {
    return QFileDialog::getSaveFileName(parent, QStringLiteral("Salva con nome"), proposedName);
}

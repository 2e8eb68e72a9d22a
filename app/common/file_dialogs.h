#pragma once
// The open and save dialogs. Where Qt draws its own (no desktop dialog is at hand), it is made
// to speak Italian throughout: sizes and dates in the Italian form, whatever the system locale
// is, and columns that fit their headings and the Name column growing with the dialog.

#include <QString>

class QFileDialog;
class QWidget;

namespace file_dialogs {

// The chosen file, or empty when the user gives up. Every file is shown; no extension is imposed.
QString openFileName(QWidget* parent);
QString saveFileName(QWidget* parent, const QString& proposedName);

// Applies the above to a dialog of Qt's own; a desktop dialog is left as it is.
void prepare(QFileDialog& dialog);

}  // namespace file_dialogs

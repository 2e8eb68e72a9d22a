#pragma once
// The workbench's string table: the numbered strings (titles, idle text, pane texts and each
// command's status-bar prompt and tooltip) and the texts of its own messages. All Italian.

#include <QString>

namespace strings {

// The numbered string, or an empty text for a number the table does not hold.
QString load(int id);

// A command's string is "prompt\ntooltip": the status-bar prompt and the tooltip apart.
QString commandPrompt(int commandId);
QString commandTip(int commandId);

// The application title, which also captions every message box.
QString appTitle();
// The name that numbers new documents: Tavi1, Tavi2, ...
QString documentBaseName();

// Messages of the shell itself.
QString askToSave(const QString& documentTitle);
QString openFailed(const QString& path, const QString& reason);
QString saveFailed(const QString& path, const QString& reason);
QString integerExpected();
QString integerOutOfRange(int low, int high);
QString solvingFailed(const QString& reason);  // a failure the command logic does not name
// The questions before a save that would change more than the edits: a Latin-1 file that has
// to become UTF-8, a file another program changed or replaced by a link; and their buttons.
QString askSaveAsUtf8(const QString& path);
QString saveAsUtf8Button();
QString askOverwriteChanged(const QString& path);
QString askOverwriteLink(const QString& path, const QString& linkTarget);
QString overwriteButton();

// The editor's helps.
QString cursorPlace(int line, int column);  // "Riga L, colonna C"
QString problemChecked(qsizetype variables, qsizetype constraints);
QString readingErrorAt(int line, int column, const QString& message);
QString longLinesShownPlain(qsizetype longest);  // lines longer than that are not coloured
QString textTooLongToCheck(qsizetype longest);   // a text longer than that is not checked
QString notFound(const QString& text);
QString replaced(int count);
QString noExamples();

}  // namespace strings

#pragma once
// Finding and replacing text in an editor, forward from the cursor and round past the end.

#include <QString>

class QPlainTextEdit;

struct SearchOptions {
    QString text;
    bool matchCase = false;
    bool wholeWords = false;
};

// Selects the next occurrence after the cursor (or its selection), going on from the start
// when the end is reached; false, with the cursor left alone, when there is none.
bool findNext(QPlainTextEdit& editor, const SearchOptions& options);

// Replaces the selection when it is an occurrence, then selects the next one; false when no
// occurrence is left to select.
bool replaceNext(QPlainTextEdit& editor, const SearchOptions& options, const QString& replacement);

// Replaces every occurrence, as one step for undo; the number replaced.
int replaceAll(QPlainTextEdit& editor, const SearchOptions& options, const QString& replacement);

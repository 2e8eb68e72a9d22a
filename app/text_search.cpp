/*
 * Finds and replaces text in a plain text editor, using the editor's selection as the state
 * between calls. findNext selects the occurrence it finds; replaceNext replaces that selection if
 * it is still an occurrence, then moves on. Empty search text is refused at the start of each of
 * the three calls.
 */
#include "app/text_search.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

namespace {

QTextDocument::FindFlags flagsOf(const SearchOptions& options) {
    QTextDocument::FindFlags flags;
    if (options.matchCase) flags |= QTextDocument::FindCaseSensitively;
    if (options.wholeWords) flags |= QTextDocument::FindWholeWords;
    return flags;
}

// Searching again applies the case and word rules just as findNext does: with wholeWords, a
// selected "ab" inside "abc" does not count.
bool isOccurrence(const QTextCursor& cursor, const SearchOptions& options) {
    if (!cursor.hasSelection()) return false;
    // The same search from the selection's start must find exactly the selection.
    const QTextCursor found =
        cursor.document()->find(options.text, cursor.selectionStart(), flagsOf(options));
    return !found.isNull() && found.selectionStart() == cursor.selectionStart() &&
           found.selectionEnd() == cursor.selectionEnd();
}

}  // namespace

bool findNext(QPlainTextEdit& editor, const SearchOptions& options) {
    if (options.text.isEmpty()) return false;
    QTextDocument& document = *editor.document();
    QTextCursor found = document.find(options.text, editor.textCursor(), flagsOf(options));
    // Wraps to the top once; a sole occurrence that is already selected is therefore found again.
    if (found.isNull()) found = document.find(options.text, 0, flagsOf(options));
    if (found.isNull()) return false;
    editor.setTextCursor(found);
    editor.ensureCursorVisible();
    return true;
}

bool replaceNext(QPlainTextEdit& editor, const SearchOptions& options, const QString& replacement) {
    if (options.text.isEmpty()) return false;
    QTextCursor cursor = editor.textCursor();
    if (isOccurrence(cursor, options)) {
        cursor.insertText(replacement);
        editor.setTextCursor(cursor);
    }
    // The result tells whether another occurrence is now selected, not whether one was replaced.
    return findNext(editor, options);
}

// One pass from the top without wrapping: replacing "aa" by "b" in "aaa" gives "ba" and a count of
// 1.
int replaceAll(QPlainTextEdit& editor, const SearchOptions& options, const QString& replacement) {
    if (options.text.isEmpty()) return 0;
    QTextDocument& document = *editor.document();
    QTextCursor edit(&document);
    // Groups the replacements into one undo step.
    edit.beginEditBlock();
    int count = 0;
    // Each search starts after the text just put in, so a replacement that holds the searched
    // text is not replaced again.
    for (QTextCursor found = document.find(options.text, 0, flagsOf(options)); !found.isNull();
         found = document.find(options.text, found, flagsOf(options))) {
        found.insertText(replacement);
        ++count;
    }
    edit.endEditBlock();
    return count;
}

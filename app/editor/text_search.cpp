#include "app/editor/text_search.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <optional>

#include "app/editor/long_lines.h"

namespace {

// The editor's text as searched: a long line's pieces joined, so that an occurrence may run
// across a piece boundary; occurrences stay within a line, as the editor's own search has them.
class SearchedText {
public:
    SearchedText(const QTextDocument& document, const SearchOptions& options)
        : m_joined(long_lines::joinedText(document)), m_options(options) {
        m_joined.text.replace(QChar::Nbsp, u' ');  // a no-break space is found as a blank
    }

    // The joined position of the next occurrence from from, or -1. before is the character
    // just before from when it is no longer the text's (a replacement ends there); nothing
    // when the text starts there.
    qsizetype find(qsizetype from, std::optional<std::optional<QChar>> before = std::nullopt) const {
        const QString& text = m_joined.text;
        const qsizetype length = m_options.text.size();
        if (length == 0 || m_options.text.contains(QChar::ParagraphSeparator)) return -1;
        const Qt::CaseSensitivity sensitivity = m_options.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
        for (qsizetype offset = from; offset >= 0 && offset <= text.size();) {
            const qsizetype at = text.indexOf(m_options.text, offset, sensitivity);
            if (at < 0) return -1;
            if (!m_options.wholeWords) return at;
            const std::optional<QChar> previous = before && at == from ? *before : (at > 0 ? std::optional(text[at - 1]) : std::nullopt);
            const qsizetype end = at + length;
            if ((!previous || !previous->isLetterOrNumber()) && (end == text.size() || !text[end].isLetterOrNumber())) return at;
            offset = end + 1;  // on after the word it is part of
        }
        return -1;
    }

    // The editor's selection of the occurrence at a joined position.
    QTextCursor select(QTextDocument& document, qsizetype at, int shift = 0) const {
        QTextCursor cursor(&document);
        cursor.setPosition(m_joined.position(int(at), false) + shift);
        cursor.setPosition(m_joined.position(int(at + m_options.text.size()), true) + shift, QTextCursor::KeepAnchor);
        return cursor;
    }

    int joinedPosition(int position) const { return m_joined.joinedPosition(position); }
    QChar at(qsizetype position) const { return m_joined.text[position]; }

private:
    long_lines::JoinedText m_joined;
    const SearchOptions& m_options;
};

bool isOccurrence(const QTextCursor& cursor, const SearchOptions& options) {
    if (!cursor.hasSelection()) return false;
    // The same search from the selection's start must find exactly the selection.
    const SearchedText text(*cursor.document(), options);
    const int start = text.joinedPosition(cursor.selectionStart());
    return text.find(start) == start && text.joinedPosition(cursor.selectionEnd()) == start + options.text.size();
}

// Replaces the selection. An occurrence that runs across a piece boundary keeps the boundary,
// after the replacement, so that replacing does not join the pieces into a paragraph too long
// to lay out; the paragraph where the selection starts keeps its mark, whatever the
// selection joins.
void replaceSelection(QTextCursor& cursor, const QString& replacement) {
    QTextDocument& document = *cursor.document();
    const int start = cursor.selectionStart();
    int end = cursor.selectionEnd();
    const QTextBlock last = document.findBlock(end);
    if (last.position() > start && long_lines::continues(last)) {
        QTextCursor tail(&document);
        tail.setPosition(last.position());
        tail.setPosition(end, QTextCursor::KeepAnchor);
        tail.removeSelectedText();
        end = last.position() - 1;
    }
    const bool piece = long_lines::continues(document.findBlock(start));
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.insertText(replacement);
    const QTextBlock block = document.findBlock(start);
    if (long_lines::continues(block) != piece) {
        QTextCursor marking(block);
        marking.setBlockFormat(piece ? long_lines::continuationFormat() : QTextBlockFormat());
    }
}

}  // namespace

bool findNext(QPlainTextEdit& editor, const SearchOptions& options) {
    if (options.text.isEmpty()) return false;
    QTextDocument& document = *editor.document();
    const SearchedText text(document, options);
    qsizetype found = text.find(text.joinedPosition(editor.textCursor().selectionEnd()));
    if (found < 0) found = text.find(0);
    if (found < 0) return false;
    editor.setTextCursor(text.select(document, found));
    editor.ensureCursorVisible();
    return true;
}

bool replaceNext(QPlainTextEdit& editor, const SearchOptions& options, const QString& replacement) {
    if (options.text.isEmpty()) return false;
    QTextCursor cursor = editor.textCursor();
    if (isOccurrence(cursor, options)) {
        cursor.beginEditBlock();
        replaceSelection(cursor, replacement);
        cursor.endEditBlock();
        editor.setTextCursor(cursor);
    }
    return findNext(editor, options);
}

int replaceAll(QPlainTextEdit& editor, const SearchOptions& options, const QString& replacement) {
    if (options.text.isEmpty()) return 0;
    QTextDocument& document = *editor.document();
    const SearchedText text(document, options);
    QTextCursor edit(&document);
    edit.beginEditBlock();
    int count = 0;
    int shift = 0;  // how far the editor's text after the replacements so far has moved
    // Each search starts after the text just put in, so a replacement that holds the searched
    // text is not replaced again; a whole word is told by what stands before it now.
    std::optional<std::optional<QChar>> before;
    qsizetype lastEnd = -1;
    for (qsizetype found = text.find(0); found >= 0;) {
        if (!replacement.isEmpty()) before = replacement.back();
        else if (!before || lastEnd != found) before = found > 0 ? std::optional(text.at(found - 1)) : std::nullopt;
        QTextCursor occurrence = text.select(document, found, shift);
        const int length = document.characterCount();
        replaceSelection(occurrence, replacement);
        shift += document.characterCount() - length;
        ++count;
        lastEnd = found + options.text.size();
        found = text.find(lastEnd, before);
    }
    edit.endEditBlock();
    return count;
}

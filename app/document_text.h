#pragma once
// How a problem file's bytes become editor text and back. Each byte is one character
// (Latin-1), so every byte value from 1 to 255 survives the editor, and so does a zero byte,
// which the editor keeps as U+0000. The editor itself only knows line breaks; the file's line
// ends are written back in its dominant style.

#include <QByteArray>
#include <QString>

enum class LineEnd { CrLf, Lf, Cr };

// The line end occurring most often in the bytes; CRLF when there is none, and on ties in
// the order CRLF, LF, CR.
LineEnd dominantLineEnd(const QByteArray& bytes);

QByteArray lineEndBytes(LineEnd lineEnd);

// The file's bytes as the editor's text.
QString decodeBytes(const QByteArray& bytes);

// The editor's text as bytes, each line break (line feed, paragraph or line separator) as
// lineEnd; a character outside Latin-1, which only typing or pasting can bring, becomes '?'.
QByteArray encodeText(const QString& editorText, LineEnd lineEnd);

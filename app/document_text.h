#pragma once
// How a problem file's bytes become editor text and back. A file whose bytes are valid UTF-8 is
// read as UTF-8; any other is read as Latin-1, each byte one character, so every byte value
// survives the editor, a zero byte included (the editor keeps it as U+0000). Saving writes the
// encoding the file was read in. The editor itself only knows line breaks; the file's line ends
// are written back in its dominant style.

#include <QByteArray>
#include <QString>
#include <string>

enum class LineEnd { CrLf, Lf, Cr };
enum class TextEncoding { Latin1, Utf8 };

// The line end occurring most often in the bytes; CRLF when there is none, and on ties in
// the order CRLF, LF, CR.
LineEnd dominantLineEnd(const QByteArray& bytes);

QByteArray lineEndBytes(LineEnd lineEnd);

// UTF-8 when the bytes are valid UTF-8 and hold none of the four characters the editor keeps
// for itself (the Unicode line and paragraph separators, its two frame marks U+FDD0 and
// U+FDD1); Latin-1 otherwise.
TextEncoding detectEncoding(const QByteArray& bytes);

// The file's bytes as the editor's text.
QString decodeBytes(const QByteArray& bytes, TextEncoding encoding);

// Whether every character of the text, line breaks aside, has a form in the encoding.
bool canEncode(const QString& editorText, TextEncoding encoding);

// The editor's text as bytes, each line break (line feed, paragraph or line separator) as
// lineEnd. The text must be one the encoding can hold (canEncode).
QByteArray encodeText(const QString& editorText, LineEnd lineEnd, TextEncoding encoding);

// The text as the problem commands read it: CRLF line ends, each character up to U+00FF as its
// byte, any other (which the ASCII problem language refuses outside a comment) as '?'.
std::string commandBytes(const QString& editorText);

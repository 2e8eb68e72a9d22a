#pragma once
// How a problem file's bytes become editor text and back, so that every byte survives the
// editor and a file saved without edits is written back as it was.
//
// A file read as UTF-8 shows its characters; a byte that is part of no UTF-8 character (a stray
// byte of a file that is UTF-8 but for a few bytes) shows as a stand-in character of its own,
// written back as that byte. A file read as Latin-1 shows each byte as one character, a zero
// byte included (the editor keeps it as U+0000). A carriage return that does not start a CRLF
// pair is no line end for the problem language (it is a blank there), so the editor keeps it
// within its line as a visible mark, written back as the carriage-return byte. The editor itself
// only knows line breaks; the file's line ends are written back in its dominant style.

#include <QByteArray>
#include <QString>
#include <string>

enum class LineEnd { CrLf, Lf };
enum class TextEncoding { Latin1, Utf8 };

// What the editor shows for a lone carriage return: the symbol for carriage return.
inline constexpr char16_t kCarriageReturnMark = u'\u240D';
// Whether the character is the stand-in of a stray byte; and the byte it stands for.
bool isStrayByteMark(char16_t code);
char strayByteOf(char16_t mark);

// The line end occurring most often in the bytes (a CR alone is none); CRLF when there is
// none, and on ties.
LineEnd dominantLineEnd(const QByteArray& bytes);

QByteArray lineEndBytes(LineEnd lineEnd);

// UTF-8 when the bytes hold at least as many UTF-8 characters beyond ASCII as stray bytes (so
// valid UTF-8 always, and a UTF-8 file with a stray byte here and there); Latin-1 otherwise.
// The characters the editor keeps for itself (the Unicode line and paragraph separators, its
// two frame marks U+FDD0 and U+FDD1, and the marks above) count as stray bytes when a file
// holds them, so that they come back as the bytes they were.
TextEncoding detectEncoding(const QByteArray& bytes);

// The file's bytes as the editor's text.
QString decodeBytes(const QByteArray& bytes, TextEncoding encoding);

// Whether every character of the text, line breaks aside, has a form in the encoding.
bool canEncode(const QString& editorText, TextEncoding encoding);

// The editor's text as bytes, each line break (line feed, paragraph or line separator) as
// lineEnd, each mark as its byte. The text must be one the encoding can hold (canEncode).
QByteArray encodeText(const QString& editorText, LineEnd lineEnd, TextEncoding encoding);

// The text as the problem commands read it: CRLF line ends, each mark as its byte, each
// character up to U+00FF as its byte, any other (which the ASCII problem language refuses
// outside a comment) as '?'.
std::string commandBytes(const QString& editorText);

/*
 * Converts between a file's bytes and the editor's text. On reading, dominantLineEnd and
 * detectEncoding examine the raw bytes and decodeBytes makes the text; encodeText needs both
 * results again, so they must be kept as long as the text is. canEncode is to be asked before
 * encodeText, because an edit can bring in characters that Latin-1 lacks. commandBytes is a
 * separate, one-way path.
 */
#include "app/document_text.h"

#include <QStringDecoder>

LineEnd dominantLineEnd(const QByteArray& bytes) {
    qsizetype crlf = 0, lf = 0, cr = 0;
    for (qsizetype at = 0; at < bytes.size(); ++at) {
        if (bytes[at] == '\r') {
            if (at + 1 < bytes.size() && bytes[at + 1] == '\n') {
                ++crlf;
                // Steps over the line feed, so that a pair isn't counted again as LF:
                // "a\r\nb\nc\n" counts one CRLF and two LF, and gives Lf.
                ++at;
            } else {
                ++cr;
            }
        } else if (bytes[at] == '\n') {
            ++lf;
        }
    }
    if (crlf >= lf && crlf >= cr) return LineEnd::CrLf;
    return lf >= cr ? LineEnd::Lf : LineEnd::Cr;
}

QByteArray lineEndBytes(LineEnd lineEnd) {
    switch (lineEnd) {
        case LineEnd::CrLf: return QByteArrayLiteral("\r\n");
        case LineEnd::Lf: return QByteArrayLiteral("\n");
        case LineEnd::Cr: return QByteArrayLiteral("\r");
    }
    return QByteArrayLiteral("\r\n");
}

namespace {

bool isLineBreak(char16_t code) {
    return code == u'\n' || code == QChar::ParagraphSeparator || code == QChar::LineSeparator;
}

// UTF-8 as written, a leading byte-order mark kept as a character of the text.
QString decodeUtf8(const QByteArray& bytes, bool* valid) {
    // Stateless makes a sequence cut off at the end of the bytes an error, instead of holding it
    // back for a next call.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    *valid = !decoder.hasError();
    return text;
}

}  // namespace

TextEncoding detectEncoding(const QByteArray& bytes) {
    bool valid = false;
    const QString text = decodeUtf8(bytes, &valid);
    if (!valid) return TextEncoding::Latin1;
    // The editor keeps these for itself (line breaks, frame marks) and would not give them back.
    for (const char16_t reserved : {u'\u2028', u'\u2029', u'\uFDD0', u'\uFDD1'}) {
        if (text.contains(QChar(reserved))) return TextEncoding::Latin1;
    }
    return TextEncoding::Utf8;
}

QString decodeBytes(const QByteArray& bytes, TextEncoding encoding) {
    if (encoding == TextEncoding::Latin1) return QString::fromLatin1(bytes.constData(), bytes.size());
    bool valid = false;
    return decodeUtf8(bytes, &valid);
}

bool canEncode(const QString& editorText, TextEncoding encoding) {
    if (encoding == TextEncoding::Utf8) return true;
    for (const QChar ch : editorText) {
        // The two Unicode separators lie above U+00FF but are written as line ends, so they don't
        // count against Latin-1.
        if (ch.unicode() > 0xFF && !isLineBreak(ch.unicode())) return false;
    }
    return true;
}

QByteArray encodeText(const QString& editorText, LineEnd lineEnd, TextEncoding encoding) {
    const QByteArray end = lineEndBytes(lineEnd);
    QByteArray bytes;
    bytes.reserve(editorText.size() + editorText.size() / 16);
    qsizetype lineStart = 0;
    auto appendLine = [&](qsizetype stop) {
        const QStringView line = QStringView(editorText).mid(lineStart, stop - lineStart);
        bytes += encoding == TextEncoding::Utf8 ? line.toUtf8() : line.toLatin1();
    };
    for (qsizetype at = 0; at < editorText.size(); ++at) {
        if (!isLineBreak(editorText[at].unicode())) continue;
        appendLine(at);
        bytes += end;
        lineStart = at + 1;
    }
    // Writes what follows the last break, which is nothing when the text ends in one: with CrLf,
    // "a\nb" becomes "a\r\nb", and "a\n" gains no extra line.
    appendLine(editorText.size());
    return bytes;
}

std::string commandBytes(const QString& editorText) {
    const QByteArray end = lineEndBytes(LineEnd::CrLf);
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(editorText.size()));
    for (const QChar ch : editorText) {
        const char16_t code = ch.unicode();
        if (isLineBreak(code)) bytes.append(end.constData(), static_cast<std::size_t>(end.size()));
        else bytes += code <= 0xFF ? static_cast<char>(code) : '?';
    }
    return bytes;
}

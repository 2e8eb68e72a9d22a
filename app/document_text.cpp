#include "app/document_text.h"

LineEnd dominantLineEnd(const QByteArray& bytes) {
    qsizetype crlf = 0, lf = 0, cr = 0;
    for (qsizetype at = 0; at < bytes.size(); ++at) {
        if (bytes[at] == '\r') {
            if (at + 1 < bytes.size() && bytes[at + 1] == '\n') {
                ++crlf;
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

QString decodeBytes(const QByteArray& bytes) { return QString::fromLatin1(bytes.constData(), bytes.size()); }

QByteArray encodeText(const QString& editorText, LineEnd lineEnd) {
    const QByteArray end = lineEndBytes(lineEnd);
    QByteArray bytes;
    bytes.reserve(editorText.size() + editorText.size() / 16);
    for (const QChar ch : editorText) {
        const char16_t code = ch.unicode();
        if (code == u'\n' || code == QChar::ParagraphSeparator || code == QChar::LineSeparator) {
            bytes += end;
        } else {
            bytes += code <= 0xFF ? static_cast<char>(code) : '?';
        }
    }
    return bytes;
}

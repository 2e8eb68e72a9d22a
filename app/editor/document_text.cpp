/*
 * Converts file bytes to editor text and back, hiding what the text cannot hold as ordinary
 * characters behind marks. detectEncoding() picks the encoding that decodeBytes() is to be given,
 * and encodeText() reverses the decoding, with dominantLineEnd() supplying the single style for
 * its line breaks. The marks work only because a file's own characters that look like marks are
 * themselves split into marked bytes, so the decoder, the encoder and isReserved() have to agree
 * on the same set. commandBytes() is a separate, lossy path for the problem commands.
 */
#include "app/editor/document_text.h"

namespace {

// Stray bytes (always 0x80 and above: every ASCII byte is a UTF-8 character) stand as
// characters of a private-use block nobody writes in problem files.
constexpr char16_t kStrayByteBase = 0xF700;

bool isLineBreak(char16_t code) {
    return code == u'\n' || code == QChar::ParagraphSeparator || code == QChar::LineSeparator;
}

// A carriage return as the very last byte is lone too; the size test comes first so that the next
// byte is not read past the end.
bool isLoneCarriageReturn(const QByteArray& bytes, qsizetype at) {
    return bytes[at] == '\r' && (at + 1 >= bytes.size() || bytes[at + 1] != '\n');
}

// The editor keeps these for itself (line breaks, frame marks, its own marks) and would not
// give them back as the file's characters.
bool isReserved(char32_t code) {
    return code == 0x2028 || code == 0x2029 || code == 0xFDD0 || code == 0xFDD1 || code == kCarriageReturnMark ||
           (code >= kStrayByteBase + 0x80 && code <= kStrayByteBase + 0xFF);
}

// The length of the UTF-8 character of two bytes or more that starts at `at`, with its code
// point; 0 when none starts there (overlong forms and surrogates are none).
int multiByteCharacter(const QByteArray& bytes, qsizetype at, char32_t* code) {
    // The offset is not checked here: only byte(0) may be read before the length test below.
    const auto byte = [&](qsizetype offset) { return static_cast<unsigned char>(bytes[at + offset]); };
    const unsigned char lead = byte(0);
    int length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    // Leads 0xC0 and 0xC1 could only start overlong forms, and those above 0xF4 only codes beyond
    // U+10FFFF, so they fall through to 0.
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4) length = 4;
    else return 0;
    // These four leads narrow the second byte: 0xE0 and 0xF0 to refuse overlong forms, 0xED to
    // refuse surrogates, 0xF4 to refuse codes above U+10FFFF.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
    if (at + length > bytes.size()) return 0;
    if (byte(1) < low || byte(1) > high) return 0;
    // The mask drops the length bits of the lead. For E2 82 AC it leaves 2, then the loop makes
    // 0x82 and finally 0x20AC.
    char32_t value = lead & (0xFF >> (length + 1));
    for (int offset = 1; offset < length; ++offset) {
        if (offset > 1 && (byte(offset) < 0x80 || byte(offset) > 0xBF)) return 0;
        value = (value << 6) | (byte(offset) & 0x3F);
    }
    *code = value;
    return length;
}

void appendCode(QString& text, char32_t code) {
    if (code < 0x10000) {
        text += QChar(static_cast<char16_t>(code));
    } else {
        text += QChar(QChar::highSurrogate(code));
        text += QChar(QChar::lowSurrogate(code));
    }
}

}  // namespace

bool isStrayByteMark(char16_t code) { return code >= kStrayByteBase + 0x80 && code <= kStrayByteBase + 0xFF; }

// Holds only for a code that isStrayByteMark() accepts: 0xF7E9 gives 0xE9.
char strayByteOf(char16_t mark) { return static_cast<char>(mark - kStrayByteBase); }

LineEnd dominantLineEnd(const QByteArray& bytes) {
    qsizetype crlf = 0, lf = 0;
    for (qsizetype at = 0; at < bytes.size(); ++at) {
        if (bytes[at] != '\n') continue;
        // Each line feed is counted once, by the byte before it: "a\r\nb\nc\n" has one CRLF and
        // two LF, so LF wins.
        if (at > 0 && bytes[at - 1] == '\r') ++crlf;
        else ++lf;
    }
    return lf > crlf ? LineEnd::Lf : LineEnd::CrLf;
}

QByteArray lineEndBytes(LineEnd lineEnd) {
    return lineEnd == LineEnd::Lf ? QByteArrayLiteral("\n") : QByteArrayLiteral("\r\n");
}

// Compares counts of characters, not of bytes, with stray bytes. C3 A9 followed by a lone E9 is
// one against one and stays UTF-8; a lone E9 by itself is Latin-1. A reserved character weighs as
// many strays as it has bytes, three for U+2028.
TextEncoding detectEncoding(const QByteArray& bytes) {
    qsizetype characters = 0, strays = 0;
    for (qsizetype at = 0; at < bytes.size();) {
        if (static_cast<unsigned char>(bytes[at]) < 0x80) {
            ++at;
            continue;
        }
        char32_t code = 0;
        const int length = multiByteCharacter(bytes, at, &code);
        if (length == 0 || isReserved(code)) {
            strays += length == 0 ? 1 : length;
            at += length == 0 ? 1 : length;
        } else {
            ++characters;
            at += length;
        }
    }
    return strays <= characters ? TextEncoding::Utf8 : TextEncoding::Latin1;
}

QString decodeBytes(const QByteArray& bytes, TextEncoding encoding) {
    QString text;
    text.reserve(bytes.size());
    for (qsizetype at = 0; at < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        // Tested before the encoding is looked at, so a lone carriage return becomes the mark in
        // Latin-1 as well. The one in a CRLF pair passes through as an ordinary character,
        // followed by its line feed.
        if (isLoneCarriageReturn(bytes, at)) {
            text += QChar(kCarriageReturnMark);
            ++at;
        } else if (byte < 0x80 || encoding == TextEncoding::Latin1) {
            text += QChar(static_cast<char16_t>(byte));
            ++at;
        } else if (char32_t code = 0; const int length = multiByteCharacter(bytes, at, &code)) {
            // A file that really holds U+240D (E2 90 8D) gets three marks, 0xF7E2, 0xF790 and
            // 0xF78D. Kept as the character itself, it would be saved as a carriage return.
            if (isReserved(code)) {
                for (int offset = 0; offset < length; ++offset) {
                    text += QChar(static_cast<char16_t>(kStrayByteBase + static_cast<unsigned char>(bytes[at + offset])));
                }
            } else {
                appendCode(text, code);
            }
            at += length;
        } else {
            // Only one byte is consumed, so a valid character starting right after the stray byte
            // is still recognised.
            text += QChar(static_cast<char16_t>(kStrayByteBase + byte));
            ++at;
        }
    }
    return text;
}

bool canEncode(const QString& editorText, TextEncoding encoding) {
    if (encoding == TextEncoding::Utf8) return true;
    for (const QChar ch : editorText) {
        const char16_t code = ch.unicode();
        // The marks lie above 0xFF but pass, because encodeText() writes them as single bytes
        // whatever the encoding. Surrogates do not, so a character beyond U+FFFF is refused.
        if (code > 0xFF && !isLineBreak(code) && code != kCarriageReturnMark && !isStrayByteMark(code)) return false;
    }
    return true;
}

// Expects each line break as one character. A CRLF pair left as two characters, as decodeBytes()
// returns it, would have its carriage return written as text before the full line end.
QByteArray encodeText(const QString& editorText, LineEnd lineEnd, TextEncoding encoding) {
    const QByteArray end = lineEndBytes(lineEnd);
    QByteArray bytes;
    bytes.reserve(editorText.size() + editorText.size() / 16);
    qsizetype runStart = 0;
    // A run of ordinary characters, encoded at once; the special ones are no surrogates, so a
    // run never ends inside a pair.
    auto appendRun = [&](qsizetype stop) {
        const QStringView run = QStringView(editorText).mid(runStart, stop - runStart);
        bytes += encoding == TextEncoding::Utf8 ? run.toUtf8() : run.toLatin1();
    };
    for (qsizetype at = 0; at < editorText.size(); ++at) {
        const char16_t code = editorText[at].unicode();
        if (isLineBreak(code)) {
            appendRun(at);
            bytes += end;
        } else if (code == kCarriageReturnMark) {
            appendRun(at);
            bytes += '\r';
        } else if (isStrayByteMark(code)) {
            appendRun(at);
            bytes += strayByteOf(code);
        } else {
            continue;
        }
        // The next run starts after the special character, whose bytes are already written. With
        // LF ends, 'a', 0xF7E9, 'b' and a break become 61 E9 62 0A.
        runStart = at + 1;
    }
    appendRun(editorText.size());
    return bytes;
}

std::string commandBytes(const QString& editorText) {
    const QByteArray end = lineEndBytes(LineEnd::CrLf);
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(editorText.size()));
    for (const QChar ch : editorText) {
        const char16_t code = ch.unicode();
        if (isLineBreak(code)) bytes.append(end.constData(), static_cast<std::size_t>(end.size()));
        else if (code == kCarriageReturnMark) bytes += '\r';
        else if (isStrayByteMark(code)) bytes += strayByteOf(code);
        else bytes += code <= 0xFF ? static_cast<char>(code) : '?';
    }
    return bytes;
}

/*
 * Converts between Latin-1 bytes and the one- or two-byte UTF-8 sequences for the same code
 * points.
 */
#include "cli/latin1_text.h"

namespace tavi::cli {

std::string utf8FromLatin1(const std::string& bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (unsigned char c : bytes) {
        if (c < 0x80) {
            text += static_cast<char>(c);
        } else {
            // The lead byte takes the top two bits and the next byte the low six: 0xE9 becomes
            // 0xC3 0xA9.
            text += static_cast<char>(0xC0 | (c >> 6));
            text += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return text;
}

bool latin1FromUtf8(const std::string& text, std::string& bytes) {
    bytes.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            bytes += static_cast<char>(c);
        } else if ((c == 0xC2 || c == 0xC3) && i + 1 < text.size()) {
            const unsigned char next = static_cast<unsigned char>(text[++i]);
            if ((next & 0xC0) != 0x80) return false;
            // 0xC3 0xA9 gives 0xC0 | 0x29 = 0xE9. After a refusal, bytes keeps what was decoded so
            // far.
            bytes += static_cast<char>(((c & 0x03) << 6) | (next & 0x3F));
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace tavi::cli

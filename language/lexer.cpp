/*
 * Reads problem text one token at a time, moving a single position forward. Each request skips
 * blanks and comments, marks where the token starts, and then picks an operator, a number or a
 * word by its first byte. Line feeds come out as tokens, since the parser needs them after the
 * section headings. A refused byte throws with its place and leaves the position on it, so a
 * caller that wants to go on must step over it first.
 */
#include "language/lexer.h"

#include "model/csp_exception.h"

namespace {

// The line feed is left out because it is a token; the carriage return is in, so both kinds of
// line ending read alike.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

LexException notAToken(char c, std::size_t at) {
    return LexException("Not a Token : '" + quotedByte(c) + "'", TextSpan{at, 1});
}

// Longer runs are shown shortened: the message must stay readable.
constexpr std::size_t kMaxQuotedDigits = 40;

}  // namespace

std::string quotedByte(char byte) {
    // char may be signed: without the cast, a byte such as 0xE9 could be negative, pass the test
    // below 0x20 and index the digits out of range.
    const auto code = static_cast<unsigned char>(byte);
    // Control bytes would reach a terminal or a message box raw; show them as escapes.
    if (code < 0x20 || code == 0x7f) {
        static const char kHex[] = "0123456789ABCDEF";
        // The upper four bits give the first digit and the lower four the second: byte 27 becomes
        // \x1B.
        return std::string("\\x") + kHex[code >> 4] + kHex[code & 0xf];
    }
    return std::string(1, byte);
}

// Returns one fixed spelling, so the parser compares against that alone, however the text writes
// the keyword.
std::string Lexer::keywordOf(std::string_view word) {
    std::string upper(word);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    if (upper == "VARIABLES") return "Variables";
    if (upper == "CONSTRAINTS") return "Constraints";
    return "";
}

std::unique_ptr<Token> Lexer::nextToken() {
    while (true) {
        while (position_ < text_.size() && isBlank(text_[position_])) ++position_;
        tokenStart_ = position_;
        // The position does not move here, so further calls return the end again, with an empty
        // span.
        if (position_ >= text_.size()) return std::make_unique<EmptyToken>();

        const char c = text_[position_];
        const char following = byteAt(position_ + 1);
        auto take = [&](std::size_t length, const char* lexeme) -> std::unique_ptr<Token> {
            position_ += length;
            return std::make_unique<IdentToken>(lexeme);
        };
        switch (c) {
        case '\n': ++position_; return std::make_unique<EOLToken>();
        case '!':
            if (following == '=') return take(2, "!=");
            throw notAToken(c, position_);
        case '*': return take(1, "*");
        case '+': return take(1, "+");
        case ',': return take(1, ",");
        case '-': return take(1, "-");
        case '.':
            if (following == '.') return take(2, "..");
            throw notAToken(c, position_);
        case '/': return take(1, "/");
        case ':': return following == ':' ? take(2, "::") : take(1, ":");
        case ';':
            // A comment runs to the end of its line; the line feed stays for the next token.
            ++position_;
            while (position_ < text_.size() && text_[position_] != '\n') ++position_;
            // Goes round the outer loop, which marks a new token start; the comment is thus not
            // part of the next token's span.
            continue;
        case '<': return following == '=' ? take(2, "<=") : take(1, "<");
        case '=': return take(1, "=");
        case '>': return following == '=' ? take(2, ">=") : take(1, ">");
        case '[': return take(1, "[");
        case ']': return take(1, "]");
        default: break;
        }
        if (isDigit(c)) return readNumber();
        if (isLetter(c)) return readIdentifier();
        throw notAToken(c, position_);
    }
}

// A number too large is no error here, because the minus is a separate token: 2147483648 is valid
// after one. The token carries the fact and the parser decides.
std::unique_ptr<Token> Lexer::readNumber() {
    const char c = byteAt(position_);
    if (!isDigit(c)) throw LexException("Lexer : '" + quotedByte(c) + "'not a Number", TextSpan{position_, 1});
    const std::size_t start = position_;
    while (isDigit(byteAt(position_))) ++position_;

    std::size_t first = start;  // leading zeros carry no value: 007 is 7
    while (first + 1 < position_ && text_[first] == '0') ++first;
    const std::size_t length = position_ - first;
    constexpr std::int64_t kMax = INT32_MAX;
    // Ten digits reach at most 9999999999, which fits in 64 bits, so the sum cannot overflow.
    // 2147483647 is returned here; 2147483648 falls through to the out-of-range token.
    if (length <= 10) {
        std::int64_t value = 0;
        for (std::size_t k = first; k < position_; ++k) value = value * 10 + (text_[k] - '0');
        if (value <= kMax) return std::make_unique<IntToken>(static_cast<std::int32_t>(value));
    }
    std::string digits(text_.substr(first, std::min(length, kMaxQuotedDigits)));
    if (length > kMaxQuotedDigits) digits += "...";
    return std::make_unique<IntToken>(IntToken::outOfRange(std::move(digits)));
}

std::unique_ptr<Token> Lexer::readIdentifier() {
    const char c = byteAt(position_);
    if (!isLetter(c)) throw LexException("Lexer : '" + quotedByte(c) + "'not an Identifier", TextSpan{position_, 1});
    const std::size_t start = position_;
    ++position_;
    while (isLetter(byteAt(position_)) || isDigit(byteAt(position_))) ++position_;
    std::string word(text_.substr(start, position_ - start));
    // The whole word is compared, so Variables1 is an ordinary name.
    std::string keyword = keywordOf(word);
    if (!keyword.empty()) return std::make_unique<KeywordToken>(std::move(keyword));
    return std::make_unique<VariableToken>(std::move(word));
}

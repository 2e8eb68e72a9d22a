#pragma once
// Cuts problem text into tokens, one per request.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "language/token.h"
#include "model/csp_exception.h"

class Lexer {
public:
    // Keeps its own copy of the text.
    explicit Lexer(std::string text) : owned_(std::move(text)), text_(owned_) {}
    // Reads a text the caller keeps alive meanwhile: a problem of millions of lines is then
    // held once, not once more for reading it.
    explicit Lexer(std::string_view text) : text_(text) {}
    explicit Lexer(const char* text) : Lexer(std::string(text)) {}
    Lexer(const Lexer&) = delete;
    Lexer& operator=(const Lexer&) = delete;

    // The next token (an EmptyToken at the end, every time); throws LexException, whose span
    // is the refused byte.
    std::unique_ptr<Token> nextToken();
    // Where the token that nextToken last returned stands in the text.
    TextSpan tokenSpan() const { return {tokenStart_, position_ - tokenStart_}; }
    // After a LexException, steps over the refused byte so that the tokens after it can be read
    // (the editor's colouring does; reading a problem stops at the first error).
    void skipRefusedByte() {
        if (position_ < text_.size()) ++position_;
    }
    // The bytes of a span of the text.
    std::string_view slice(TextSpan span) const { return text_.substr(span.offset, span.length); }

    // "Variables" or "Constraints" for a keyword in any letter case, else empty.
    static std::string keywordOf(std::string_view word);

private:
    char byteAt(std::size_t index) const { return index < text_.size() ? text_[index] : '\0'; }
    std::unique_ptr<Token> readNumber();
    std::unique_ptr<Token> readIdentifier();

    std::string owned_;
    std::string_view text_;
    std::size_t position_ = 0;
    std::size_t tokenStart_ = 0;
};

// The byte as a lexer message quotes it: itself when printable, \xNN for control bytes.
std::string quotedByte(char byte);

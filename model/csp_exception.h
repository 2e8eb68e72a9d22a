#pragma once
// The exception family of the problem core: one message, chosen by type at the catch site.
// Reading errors also carry where reading stopped, beside the message and never inside it.

#include <cstddef>
#include <exception>
#include <optional>
#include <string>

// A stretch of the problem text in bytes: a token, or the one byte the lexer refused. The end of
// the text is a span of length 0 at the text's size.
struct TextSpan {
    std::size_t offset = 0;
    std::size_t length = 0;
    bool operator==(const TextSpan&) const = default;
};

class CSPException : public std::exception {
public:
    CSPException() = default;
    explicit CSPException(std::string message) : message_(std::move(message)) {}
    CSPException(std::string message, TextSpan span) : message_(std::move(message)), span_(span) {}

    const char* what() const noexcept override { return message_.c_str(); }
    // The whole message; unlike what(), it keeps bytes after an embedded NUL.
    const std::string& message() const noexcept { return message_; }
    // Where in the problem text reading stopped, for the lexer's and the parser's errors.
    const std::optional<TextSpan>& span() const noexcept { return span_; }

private:
    std::string message_;
    std::optional<TextSpan> span_;
};

// Variables, values, domains, evaluation, and every error of a search or reduction.
class VarException : public CSPException {
public:
    using CSPException::CSPException;
};

// A byte of the problem text that starts no lexeme.
class LexException : public CSPException {
public:
    using CSPException::CSPException;
};

// Anything that stops the reading of a problem text.
class ParserException : public CSPException {
public:
    using CSPException::CSPException;
};

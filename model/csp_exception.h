#pragma once
// The exception family of the problem core: one message, chosen by type at the catch site.

#include <exception>
#include <string>

class CSPException : public std::exception {
public:
    CSPException() = default;
    explicit CSPException(std::string message) : message_(std::move(message)) {}

    const char* what() const noexcept override { return message_.c_str(); }
    // The whole message; unlike what(), it keeps bytes after an embedded NUL.
    const std::string& message() const noexcept { return message_; }

private:
    std::string message_;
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

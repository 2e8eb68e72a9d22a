#pragma once
// Recursive-descent reader of the problem language into a CSP.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "language/lexer.h"
#include "model/csp_exception.h"

class CSP;
class CompoundDomain;
struct Interval;
class Exp;
class Variable;

// A number that does not fit in 32 bits; a reading error the factor rule does not mask.
class NumberRangeException : public ParserException {
public:
    using ParserException::ParserException;
};

class Parser {
public:
    // The text must outlive the parser.
    explicit Parser(std::string_view text);
    // Reads the whole text into problem; throws ParserException at the first error, its span
    // the token at which reading stopped.
    void parseProgram(CSP& problem);

private:
    [[noreturn]] void fail(std::string message) const;
    // Where an error at the current token stands. A line end or the end of the text is taken
    // right after the token before it, where the missing piece belongs, past blanks and comments.
    TextSpan errorSpan() const;
    // The place of the name that addConstraint refused: the first mention, in the relation just
    // read, of the undeclared name its message gives (the first in byte order).
    TextSpan undeclaredNameSpan(const CSP& problem) const;
    void advance();
    void skipEndOfLines();
    std::string text() const { return current_->toString(); }
    template <class Kind> bool currentIs() const;

    Variable parseVariableDeclaration();
    CompoundDomain parseDomain();
    // Domain items are collected first, then added in ascending order.
    void parseDomainItems(std::vector<Interval>& items);
    void parseDomainItem(std::vector<Interval>& items);
    std::int32_t parseNumber();
    std::unique_ptr<Exp> parseRelation();
    bool isRelationalOperator() const;
    std::unique_ptr<Exp> parseSum();
    std::unique_ptr<Exp> parseProduct();
    std::unique_ptr<Exp> parseFactor();

    std::unique_ptr<Lexer> lexer_;
    std::unique_ptr<Token> current_;
    TextSpan currentSpan_;                // where current_ stands in the text
    std::size_t previousEnd_ = 0;         // where the token before current_ ends
    bool firstByteRefused_ = false;       // current_ stands in for a refused first lexeme
    std::vector<TextSpan> relationNames_;  // the identifiers of the relation being read
};

#include "language/parser.h"

#include <algorithm>
#include <typeinfo>
#include <vector>

#include "model/compound_domain.h"
#include "model/constraint.h"
#include "model/csp.h"
#include "model/expression.h"
#include "model/variable.h"

void CSP::parse(const std::string& text) {
    Parser parser(text);
    parser.parseProgram(*this);
}

Parser::Parser(std::string text) : lexer_(std::make_unique<Lexer>(std::move(text))) {
    try {
        current_ = lexer_->nextToken();
    } catch (const LexException&) {
        // A text that starts with a lexical error fails on its missing keyword.
        current_ = std::make_unique<EmptyToken>();
    }
}

template <class Kind>
bool Parser::currentIs() const {
    return typeid(*current_) == typeid(Kind);
}

void Parser::advance() {
    current_.reset();
    try {
        current_ = lexer_->nextToken();
    } catch (const LexException& e) {
        current_ = std::make_unique<EmptyToken>();
        throw ParserException(e.message());
    }
}

void Parser::skipEndOfLines() {
    while (currentIs<EOLToken>()) advance();
}

void Parser::parseProgram(CSP& problem) {
    skipEndOfLines();
    if (text() != "Variables") throw ParserException("Expected keyword \"Variables\".");
    advance();
    if (text() != ":") throw ParserException("Expected ':' after \"Variables\".");
    advance();
    if (!currentIs<EOLToken>()) throw ParserException("Expected end of line after \"Variables:\".");
    skipEndOfLines();
    do {
        problem.addVariable(parseVariableDeclaration());
        skipEndOfLines();
    } while (text() != "Constraints");

    advance();
    if (text() != ":") throw ParserException("Expected ':' after \"Constraints\".");
    advance();
    if (!currentIs<EOLToken>()) throw ParserException("Expected end of line after \"Constraints:\".");
    skipEndOfLines();
    do {
        auto constraint = std::make_unique<Constraint>(parseRelation());
        try {
            problem.addConstraint(std::move(constraint));
        } catch (const VarException& e) {
            throw ParserException(e.message());
        }
        skipEndOfLines();
    } while (!currentIs<EmptyToken>());
}

std::unique_ptr<Variable> Parser::parseVariableDeclaration() {
    if (!currentIs<VariableToken>()) throw ParserException("Not valid identifier: " + text() + ".");
    std::string name = text();
    advance();
    if (text() != "::") throw ParserException("Missing \"::\" operator after " + name + ".");
    advance();
    return std::make_unique<Variable>(std::move(name), parseDomain());
}

CompoundDomain Parser::parseDomain() {
    if (text() != "[") throw ParserException("Missing opening [.");
    std::vector<Interval> items;
    advance();
    if (text() != "]") {
        parseDomainItem(items);
        if (text() == ",") {
            advance();
            parseDomainItems(items);
        }
    }
    if (text() != "]") throw ParserException("Missing closing ].");
    advance();
    // The set is the union of the items in any order. Added in ascending order, each item lands
    // at the end of the interval list; in the order written, a long list in descending order
    // would shift the whole list at every item.
    std::sort(items.begin(), items.end(), [](const Interval& a, const Interval& b) { return a.low < b.low; });
    CompoundDomain domain;
    for (const Interval& item : items) domain.addRange(item.low, item.high);
    return domain;
}

void Parser::parseDomainItems(std::vector<Interval>& items) {
    while (text() != "]") {
        parseDomainItem(items);
        if (text() != ",") return;
        advance();
    }
}

void Parser::parseDomainItem(std::vector<Interval>& items) {
    if (currentIs<EmptyToken>()) throw ParserException("Eof reached.");
    const std::int32_t first = parseNumber();
    std::int32_t second = first;
    if (text() == "..") {
        advance();
        second = parseNumber();
    }
    if (first <= second) items.push_back(Interval{first, second});  // a reversed range adds nothing
}

std::int32_t Parser::parseNumber() {
    bool negative = false;
    if (text() == "+") advance();
    if (text() == "-") {
        negative = true;
        advance();
    }
    if (!currentIs<IntToken>()) throw ParserException("Number expected.");
    const auto& token = static_cast<const IntToken&>(*current_);
    if (token.isOutOfRange() && !(negative && token.isMinimumMagnitude())) {
        throw NumberRangeException("Number out of range: " + std::string(negative ? "-" : "") +
                                   token.toString() + ".");
    }
    // The one out-of-range run that reads, 2147483648 after a minus, already holds the smallest integer.
    const std::int32_t value = token.isOutOfRange() ? token.value() : (negative ? -token.value() : token.value());
    advance();
    return value;
}

std::unique_ptr<Exp> Parser::parseRelation() {
    auto left = parseSum();
    if (!isRelationalOperator()) throw ParserException("Relational operator expected.");
    std::string op = text();
    advance();
    auto right = parseSum();
    return std::make_unique<OpExp>(std::move(op), std::move(left), std::move(right));
}

bool Parser::isRelationalOperator() const {
    const std::string op = text();
    return op == "<" || op == ">" || op == "<=" || op == ">=" || op == "=" || op == "!=";
}

std::unique_ptr<Exp> Parser::parseSum() {
    auto tree = parseProduct();
    for (std::string op = text(); op == "+" || op == "-"; op = text()) {
        advance();
        tree = std::make_unique<OpExp>(std::move(op), std::move(tree), parseProduct());
    }
    return tree;
}

std::unique_ptr<Exp> Parser::parseProduct() {
    auto tree = parseFactor();
    for (std::string op = text(); op == "*" || op == "/"; op = text()) {
        advance();
        tree = std::make_unique<OpExp>(std::move(op), std::move(tree), parseFactor());
    }
    return tree;
}

std::unique_ptr<Exp> Parser::parseFactor() {
    if (currentIs<EmptyToken>()) throw ParserException("Eof reached.");
    if (currentIs<VariableToken>()) {
        auto identifier = std::make_unique<IdentExp>(text());
        advance();
        return identifier;
    }
    try {
        return std::make_unique<IntExp>(parseNumber());
    } catch (const NumberRangeException&) {
        throw;
    } catch (const ParserException&) {
        throw ParserException("Expected factor.");
    }
}

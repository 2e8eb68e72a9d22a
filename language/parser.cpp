/*
 * Recursive-descent parser that fills a problem from its text, looking one token ahead. The
 * program level reads the variables and then the constraints; relations go down through sums and
 * products to factors, which gives the operators their precedence. Each parsing method expects its
 * first token to be current already and leaves the token after its construct current. Errors are
 * thrown with the place in the text, so the spans are kept in step with the tokens.
 */
#include "language/parser.h"

#include <algorithm>
#include <string_view>
#include <typeinfo>
#include <unordered_set>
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

// The lexer only views the text, which must therefore outlive the parser. The first token is
// loaded here, so that the parsing methods find one current.
Parser::Parser(std::string_view text) : lexer_(std::make_unique<Lexer>(text)) {
    try {
        current_ = lexer_->nextToken();
        currentSpan_ = lexer_->tokenSpan();
    } catch (const LexException& e) {
        // A text that starts with a lexical error fails on its missing keyword, at that byte.
        current_ = std::make_unique<EmptyToken>();
        currentSpan_ = e.span().value_or(TextSpan{});
        firstByteRefused_ = true;
    }
}

// At the end of a line or of the text, the error is placed just behind the last token read, where
// something is missing: for "x ::" with nothing after it, right after the "::".
TextSpan Parser::errorSpan() const {
    if (!firstByteRefused_ && (currentIs<EOLToken>() || currentIs<EmptyToken>())) return TextSpan{previousEnd_, 0};
    return currentSpan_;
}

void Parser::fail(std::string message) const { throw ParserException(std::move(message), errorSpan()); }

template <class Kind>
bool Parser::currentIs() const {
    return typeid(*current_) == typeid(Kind);
}

// Frees the old token, so callers must copy what they need from it before the call.
void Parser::advance() {
    previousEnd_ = currentSpan_.offset + currentSpan_.length;
    current_.reset();
    try {
        current_ = lexer_->nextToken();
        currentSpan_ = lexer_->tokenSpan();
    } catch (const LexException& e) {
        // Keeps a token in place although the reading failed, since the other methods dereference
        // it without a test.
        current_ = std::make_unique<EmptyToken>();
        currentSpan_ = e.span().value_or(currentSpan_);
        throw ParserException(e.message(), currentSpan_);
    }
}

void Parser::skipEndOfLines() {
    while (currentIs<EOLToken>()) advance();
}

// Both sections need at least one entry, hence the do loops. Line ends between entries are skipped
// but not required, so two declarations or two relations on one line also read.
void Parser::parseProgram(CSP& problem) {
    skipEndOfLines();
    if (text() != "Variables") fail("Expected keyword \"Variables\".");
    advance();
    if (text() != ":") fail("Expected ':' after \"Variables\".");
    advance();
    if (!currentIs<EOLToken>()) fail("Expected end of line after \"Variables:\".");
    skipEndOfLines();
    do {
        problem.addVariable(parseVariableDeclaration());
        skipEndOfLines();
    } while (text() != "Constraints");

    advance();
    if (text() != ":") fail("Expected ':' after \"Constraints\".");
    advance();
    if (!currentIs<EOLToken>()) fail("Expected end of line after \"Constraints:\".");
    skipEndOfLines();
    do {
        // The names are gathered for one relation at a time, so that an undeclared one is looked
        // for only in the relation just refused.
        relationNames_.clear();
        Constraint constraint(parseRelation(), problem.relations());
        try {
            problem.addConstraint(std::move(constraint));
        } catch (const VarException& e) {
            throw ParserException(e.message(), undeclaredNameSpan(problem));
        }
        skipEndOfLines();
    } while (!currentIs<EmptyToken>());
}

// Among the undeclared names, picks the first in byte order, not in the text: with only z
// declared, "z + b < a" gives the place of a. For a name used twice, its first use wins.
TextSpan Parser::undeclaredNameSpan(const CSP& problem) const {
    std::unordered_set<std::string_view> declared;
    for (const auto& variable : *problem.variables) declared.insert(variable->getName());
    const TextSpan* first = nullptr;
    for (const TextSpan& span : relationNames_) {
        const std::string_view name = lexer_->slice(span);
        if (declared.count(name) == 0 && (first == nullptr || name < lexer_->slice(*first))) first = &span;
    }
    return first != nullptr ? *first : currentSpan_;
}

Variable Parser::parseVariableDeclaration() {
    if (!currentIs<VariableToken>()) fail("Not valid identifier: " + text() + ".");
    std::string name = text();
    advance();
    if (text() != "::") fail("Missing \"::\" operator after " + name + ".");
    advance();
    return Variable(std::move(name), parseDomain());
}

// An empty pair of brackets gives an empty domain, and a comma before the closing bracket is
// accepted. "[4..6, 1]" gives the intervals 4..6 and 1..1, which are sorted before they are added.
CompoundDomain Parser::parseDomain() {
    if (text() != "[") fail("Missing opening [.");
    std::vector<Interval> items;
    advance();
    if (text() != "]") {
        parseDomainItem(items);
        if (text() == ",") {
            advance();
            parseDomainItems(items);
        }
    }
    if (text() != "]") fail("Missing closing ].");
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
    if (currentIs<EmptyToken>()) fail("Eof reached.");
    const std::int32_t first = parseNumber();
    std::int32_t second = first;
    if (text() == "..") {
        advance();
        second = parseNumber();
    }
    if (first <= second) items.push_back(Interval{first, second});  // a reversed range adds nothing
}

// Takes an optional plus and then an optional minus, so "+-5" reads as -5, while "-+5" fails.
std::int32_t Parser::parseNumber() {
    bool negative = false;
    if (text() == "+") advance();
    if (text() == "-") {
        negative = true;
        advance();
    }
    if (!currentIs<IntToken>()) fail("Number expected.");
    // A reference into the current token, so the value has to be taken before advance frees it.
    const auto& token = static_cast<const IntToken&>(*current_);
    if (token.isOutOfRange() && !(negative && token.isMinimumMagnitude())) {
        throw NumberRangeException("Number out of range: " + std::string(negative ? "-" : "") +
                                       token.toString() + ".",
                                   currentSpan_);
    }
    // The one out-of-range run that reads, 2147483648 after a minus, already holds the smallest integer.
    const std::int32_t value = token.isOutOfRange() ? token.value() : (negative ? -token.value() : token.value());
    advance();
    return value;
}

// Takes exactly one comparison. In "1 < x < 5" the relation ends after x, and the second "<" then
// fails as the start of the next one.
std::unique_ptr<Exp> Parser::parseRelation() {
    auto left = parseSum();
    if (!isRelationalOperator()) fail("Relational operator expected.");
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
        // Wrapping the tree so far as the left operand makes the operators group from the left: 9
        // - 3 - 2 is (9 - 3) - 2, which is 4.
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

// A factor is a name or a signed number; there are no parentheses. "x * -2" reads, but "-x" does
// not, because a minus here must be followed by a number.
std::unique_ptr<Exp> Parser::parseFactor() {
    if (currentIs<EmptyToken>()) fail("Eof reached.");
    if (currentIs<VariableToken>()) {
        // Recorded before advance, which moves the span on to the next token.
        relationNames_.push_back(currentSpan_);
        auto identifier = std::make_unique<IdentExp>(text());
        advance();
        return identifier;
    }
    try {
        return std::make_unique<IntExp>(parseNumber());
    } catch (const NumberRangeException&) {
        // Passed on unchanged, so that the message about the range is not replaced by the general
        // one below.
        throw;
    } catch (const ParserException& e) {
        // The place stays where the number's reading failed.
        throw ParserException("Expected factor.", e.span().value_or(currentSpan_));
    }
}

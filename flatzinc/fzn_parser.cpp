/*
 * Turns FlatZinc text into a Model in one pass from left to right. The Lexer cuts the text into
 * tokens as they are asked for, and the Parser holds a single token ahead and picks the next rule
 * by looking at it. Each parse method starts with current_ on the first token of its piece and
 * leaves it on the first token after. The first mistake ends the work with a FlatZincError that
 * carries a line number. Names are not looked up and argument types are not checked here.
 */
#include "flatzinc/fzn_parser.h"

#include <cctype>
#include <limits>

#include "flatzinc/fzn_error.h"

namespace flatzinc {
namespace {

// Words of the language such as var or solve have no kind of their own: they come as Name, and the
// parser compares their text.
enum class TokenKind { End, Name, Int, Float, String, Symbol };

// The value is set for Int alone. The text holds the token as written, except that a String loses
// its quotes.
struct Token {
    TokenKind kind = TokenKind::End;
    std::string text;
    std::int64_t value = 0;
    int line = 1;
};

// Nesting of arrays and calls deeper than this is no model the compiler writes; refusing it
// keeps a hostile input from exhausting the stack.
constexpr int kMaxNesting = 64;

// The cast matters: a negative char passed to isalpha or isalnum is undefined behaviour.
bool isNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_'; }
bool isNameByte(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Keeps a view of the text, not a copy, so the text has to outlive the lexer.
class Lexer {
public:
    explicit Lexer(std::string_view text) : text_(text) {}

    Token next() {
        skipBlanksAndComments();
        Token token;
        token.line = line_;
        // At the end of the text the token keeps its default kind, End, and further calls give End
        // again.
        if (at_ >= text_.size()) return token;
        const char c = text_[at_];
        if (isNameStart(c)) {
            const std::size_t start = at_;
            while (at_ < text_.size() && isNameByte(text_[at_])) ++at_;
            token.kind = TokenKind::Name;
            token.text = std::string(text_.substr(start, at_ - start));
            return token;
        }
        // A minus belongs to the number when a digit follows it directly; otherwise it ends as an
        // unexpected character below.
        if (isDigit(c) || (c == '-' && at_ + 1 < text_.size() && isDigit(text_[at_ + 1]))) return number(token);
        if (c == '"') return string(token);
        // Tried before the single characters, or "::" would come out as two colons. A lone point
        // is in neither list and is refused.
        static constexpr std::string_view kPairs[] = {"..", "::"};
        for (std::string_view pair : kPairs) {
            if (text_.substr(at_, 2) == pair) {
                at_ += 2;
                token.kind = TokenKind::Symbol;
                token.text = std::string(pair);
                return token;
            }
        }
        if (std::string_view("[](){},;:=").find(c) != std::string_view::npos) {
            ++at_;
            token.kind = TokenKind::Symbol;
            token.text = std::string(1, c);
            return token;
        }
        throw FlatZincError(line_, std::string("unexpected character '") + printable(c) + "'.");
    }

private:
    // Bytes outside printable ASCII are shown in hexadecimal, so that the message stays readable:
    // a byte of value 7 gives \x07.
    static std::string printable(char c) {
        const auto code = static_cast<unsigned char>(c);
        if (code >= 0x20 && code < 0x7f) return std::string(1, c);
        static const char kHex[] = "0123456789ABCDEF";
        return std::string("\\x") + kHex[code >> 4] + kHex[code & 0xf];
    }

    // Counts the lines for the error messages. A comment stops in front of its newline, so that
    // the next turn of the loop counts it.
    void skipBlanksAndComments() {
        while (at_ < text_.size()) {
            const char c = text_[at_];
            if (c == '\n') {
                ++line_;
                ++at_;
            } else if (c == ' ' || c == '\t' || c == '\r') {
                ++at_;
            } else if (c == '%') {
                while (at_ < text_.size() && text_[at_] != '\n') ++at_;
            } else {
                return;
            }
        }
    }

    // Reads past an optional minus and base prefix, then decides between float and integer before
    // consuming digits. The token comes in with its line already set.
    Token number(Token& token) {
        const std::size_t start = at_;
        const bool negative = text_[at_] == '-';
        if (negative) ++at_;
        int base = 10;
        if (text_.substr(at_, 2) == "0x") base = 16;
        if (text_.substr(at_, 2) == "0o") base = 8;
        if (base != 10) at_ += 2;
        // A float: digits, then a point followed by a digit, or an exponent.
        if (base == 10) {
            std::size_t end = at_;
            while (end < text_.size() && isDigit(text_[end])) ++end;
            // The digit after the point is what tells a float from a range: in "1..5" the point is
            // followed by another point, so 1 is read as an integer and ".." is left for the next
            // token.
            const bool fraction = end + 1 < text_.size() && text_[end] == '.' && isDigit(text_[end + 1]);
            const bool exponent = end < text_.size() && (text_[end] == 'e' || text_[end] == 'E');
            if (fraction || exponent) {
                at_ = end;
                if (fraction) {
                    ++at_;
                    while (at_ < text_.size() && isDigit(text_[at_])) ++at_;
                }
                if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
                    ++at_;
                    if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
                    while (at_ < text_.size() && isDigit(text_[at_])) ++at_;
                }
                token.kind = TokenKind::Float;
                // The float is kept as written and not converted, so no precision is lost here.
                token.text = std::string(text_.substr(start, at_ - start));
                return token;
            }
        }
        // Accumulated as a negative number, so that the most negative 64-bit value reads too.
        std::int64_t value = 0;
        std::size_t digits = 0;
        bool tooLarge = false;
        while (at_ < text_.size()) {
            const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text_[at_])));
            int digit = -1;
            if (isDigit(c)) digit = c - '0';
            else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
            if (digit < 0 || digit >= base) break;
            // Tests before multiplying, since signed overflow is undefined. Near the limit, with
            // value -922337203685477580 in base 10, the digit 8 gives exactly the least 64-bit
            // value and passes; for 9 the bound is -922337203685477579, so the number is too
            // large. The loop still runs on, so that the message can show all the digits.
            if (value < (std::numeric_limits<std::int64_t>::min() + digit) / base) tooLarge = true;
            else value = value * base - digit;
            ++digits;
            ++at_;
        }
        const std::string written(text_.substr(start, at_ - start));
        // Reached by a prefix with no digit of its base after it, such as "0x;".
        if (digits == 0) throw FlatZincError(line_, "malformed number " + written + ".");
        // The least value has no positive counterpart in 64 bits, so 9223372036854775808 is
        // refused while the same digits with a minus are taken.
        if (!negative && value == std::numeric_limits<std::int64_t>::min()) tooLarge = true;
        if (tooLarge) throw FlatZincError(line_, "the integer " + written + " is too large.");
        token.kind = TokenKind::Int;
        // For "12" the loop goes 0, -1, -12, so it is the number without a minus that has to be
        // negated.
        token.value = negative ? value : -value;
        token.text = written;
        return token;
    }

    // Escapes are stepped over but not translated: in "a\"b" the backslash keeps the inner quote
    // from ending the string, and both characters stay in the text.
    Token string(Token& token) {
        const std::size_t start = ++at_;
        while (at_ < text_.size() && text_[at_] != '"' && text_[at_] != '\n') {
            if (text_[at_] == '\\' && at_ + 1 < text_.size()) ++at_;
            ++at_;
        }
        if (at_ >= text_.size() || text_[at_] != '"') throw FlatZincError(line_, "unterminated string.");
        token.kind = TokenKind::String;
        token.text = std::string(text_.substr(start, at_ - start));
        ++at_;
        return token;
    }

    std::string_view text_;
    std::size_t at_ = 0;
    int line_ = 1;
};

// Recursive descent with one token of lookahead. The current token is the first one not yet
// consumed, and the parser does not go back.
class Parser {
public:
    // Loads the first token, so that the methods can look at current_ straight away. A bad first
    // character therefore throws from the constructor.
    explicit Parser(std::string_view text) : lexer_(text) { advance(); }

    // Declarations and constraints may come in any mixture, and each list keeps the order of the
    // text. The solve item is required and has to be the last.
    Model parseModel() {
        Model model;
        bool solved = false;
        while (current_.kind != TokenKind::End) {
            if (solved) fail("nothing may follow the solve item.");
            if (isWord("predicate")) {
                skipItem();
            } else if (isWord("constraint")) {
                model.constraints.push_back(parseConstraint());
            } else if (isWord("solve")) {
                model.solve = parseSolve();
                solved = true;
            } else {
                // Anything that does not begin with one of the three words above is taken as a
                // declaration, so a misspelt item is reported from parseType.
                model.declarations.push_back(parseDeclaration());
            }
        }
        if (!solved) fail("the model has no solve item.");
        return model;
    }

private:
    // The line is that of the current token, the one found, which may stand below the place where
    // something is lacking.
    [[noreturn]] void fail(const std::string& what) const { throw FlatZincError(current_.line, what); }

    std::string shown() const {
        switch (current_.kind) {
        case TokenKind::End: return "the end of the model";
        case TokenKind::String: return "\"" + current_.text + "\"";
        default: return "'" + current_.text + "'";
        }
    }

    // Overwrites the token, so whatever is needed from it has to be copied or tested first, as
    // expectName and expectInt do.
    void advance() { current_ = lexer_.next(); }
    bool isSymbol(std::string_view symbol) const { return current_.kind == TokenKind::Symbol && current_.text == symbol; }
    bool isWord(std::string_view word) const { return current_.kind == TokenKind::Name && current_.text == word; }

    void expectSymbol(std::string_view symbol) {
        if (!isSymbol(symbol)) fail("expected '" + std::string(symbol) + "', found " + shown() + ".");
        advance();
    }
    void expectWord(std::string_view word) {
        if (!isWord(word)) fail("expected '" + std::string(word) + "', found " + shown() + ".");
        advance();
    }
    std::string expectName() {
        if (current_.kind != TokenKind::Name) fail("expected a name, found " + shown() + ".");
        std::string name = current_.text;
        advance();
        return name;
    }
    std::int64_t expectInt() {
        if (current_.kind != TokenKind::Int) fail("expected an integer, found " + shown() + ".");
        const std::int64_t value = current_.value;
        advance();
        return value;
    }

    // A predicate declaration says what the model may call; the constraints say what it does.
    void skipItem() {
        // Goes by tokens and not by characters, so a semicolon inside a string or a comment does
        // not end the item.
        while (!isSymbol(";")) {
            if (current_.kind == TokenKind::End) fail("expected ';', found the end of the model.");
            advance();
        }
        advance();
    }

    // Reads the parts in their fixed order: the array prefix, then var, then the element type.
    // Each part found fills its own fields, and the others keep the defaults of TypeInst.
    TypeInst parseType() {
        TypeInst type;
        if (isWord("array")) {
            advance();
            expectSymbol("[");
            // An "array [int]" gives no length, so arrayLength keeps its default.
            if (isWord("int")) {
                advance();
            } else {
                const std::int64_t low = expectInt();
                expectSymbol("..");
                const std::int64_t high = expectInt();
                // 1..0 is allowed and makes an empty array of length 0.
                if (low != 1 || high < 0) fail("an array's index set must be 1..n.");
                type.arrayLength = high;
            }
            expectSymbol("]");
            expectWord("of");
            type.isArray = true;
        }
        if (isWord("var")) {
            type.isVar = true;
            advance();
        }
        if (isWord("bool")) {
            type.base = BaseType::Bool;
            advance();
        } else if (isWord("int")) {
            // Plain int sets neither base nor domain; the defaults stand for it.
            advance();
        } else if (isWord("float")) {
            type.base = BaseType::Float;
            advance();
        } else if (isWord("set")) {
            advance();
            expectWord("of");
            type.base = BaseType::SetOfInt;
            if (isWord("int")) advance();
            else type.domain = parseIntDomain();
        } else if (current_.kind == TokenKind::Float) {
            type.base = BaseType::Float;
            // Records that bounds were given, but not the bounds: both are checked for their form
            // and then dropped.
            type.floatDomain = true;
            advance();
            expectSymbol("..");
            if (current_.kind != TokenKind::Float && current_.kind != TokenKind::Int) fail("expected a float, found " + shown() + ".");
            advance();
        } else {
            // The last choice, so an unknown type name ends here with "expected a type".
            type.domain = parseIntDomain();
        }
        return type;
    }

    // low..high or {v, ...}
    Expr parseIntDomain() {
        Expr domain;
        domain.line = current_.line;
        if (isSymbol("{")) {
            // The set is read as an ordinary expression, which also sets the line anew, and its
            // items are checked afterwards. A range inside the braces, as in {1..3}, is one item
            // of kind Range and is refused.
            domain = parseExpr(0);
            for (const Expr& item : domain.items) {
                if (item.kind != Expr::Kind::Int) throw FlatZincError(domain.line, "a domain set must hold integers.");
            }
            return domain;
        }
        if (current_.kind != TokenKind::Int) fail("expected a type, found " + shown() + ".");
        domain.kind = Expr::Kind::Range;
        domain.value = expectInt();
        expectSymbol("..");
        // Catches a domain such as 1..2.5, which begins with an integer and so did not take the
        // float branch of parseType.
        if (current_.kind == TokenKind::Float) fail("float domains are not supported.");
        // The bounds are not compared, so 5..1 gets through and the user of the model has to deal
        // with it.
        domain.high = expectInt();
        return domain;
    }

    Declaration parseDeclaration() {
        Declaration declaration;
        declaration.line = current_.line;
        declaration.type = parseType();
        expectSymbol(":");
        declaration.name = expectName();
        declaration.annotations = parseAnnotations();
        if (isSymbol("=")) {
            advance();
            // The value is optional and may be any expression; whether it fits the declared type
            // is not checked here.
            declaration.value = parseExpr(0);
        }
        expectSymbol(";");
        return declaration;
    }

    ConstraintItem parseConstraint() {
        ConstraintItem item;
        item.line = current_.line;
        // Steps over the word "constraint", which parseModel has seen but not consumed.
        advance();
        item.name = expectName();
        expectSymbol("(");
        // The arguments start at depth 1 because they already stand inside one pair of brackets.
        if (!isSymbol(")")) item.arguments = parseList(")", 1);
        expectSymbol(")");
        item.annotations = parseAnnotations();
        expectSymbol(";");
        return item;
    }

    SolveItem parseSolve() {
        SolveItem item;
        item.line = current_.line;
        advance();
        // The annotations stand between "solve" and the goal, so they are read first.
        item.annotations = parseAnnotations();
        if (isWord("satisfy")) {
            advance();
        } else if (isWord("minimize") || isWord("maximize")) {
            // Has to be decided before advance(), which replaces the word being tested.
            item.goal = isWord("minimize") ? Goal::Minimize : Goal::Maximize;
            advance();
            item.objective = parseExpr(0);
        } else {
            fail("expected 'satisfy', 'minimize' or 'maximize', found " + shown() + ".");
        }
        expectSymbol(";");
        return item;
    }

    // Returns an empty list when no "::" follows, so callers need not test for one.
    std::vector<Expr> parseAnnotations() {
        std::vector<Expr> annotations;
        while (isSymbol("::")) {
            advance();
            annotations.push_back(parseExpr(0));
        }
        return annotations;
    }

    // Stops in front of the closing symbol and leaves it to the caller, whose expectSymbol also
    // reports a missing comma. A comma before the closing symbol is accepted: "[1,2,]" gives two
    // items.
    std::vector<Expr> parseList(std::string_view closing, int depth) {
        std::vector<Expr> items;
        while (!isSymbol(closing)) {
            items.push_back(parseExpr(depth));
            if (!isSymbol(",")) break;
            advance();
        }
        return items;
    }

    // The depth grows by one for each array, set or call entered, which bounds the recursion:
    // depth 64 is still read and 65 is refused. The kind set here tells which of value, high, text
    // and items hold something.
    Expr parseExpr(int depth) {
        if (depth > kMaxNesting) fail("expressions are nested too deeply.");
        Expr expr;
        expr.line = current_.line;
        switch (current_.kind) {
        case TokenKind::Int:
            expr.kind = Expr::Kind::Int;
            expr.value = current_.value;
            advance();
            // An integer may turn out to be the lower end of a range, which shows only once the
            // next token is loaded; value then stays as the lower bound.
            if (isSymbol("..")) {
                advance();
                expr.kind = Expr::Kind::Range;
                if (current_.kind == TokenKind::Float) fail("float ranges are not supported.");
                expr.high = expectInt();
            }
            return expr;
        case TokenKind::Float:
            expr.kind = Expr::Kind::Float;
            expr.text = current_.text;
            advance();
            // The upper end of a float range is checked and dropped, so the expression keeps the
            // text of the lower end alone.
            if (isSymbol("..")) {
                advance();
                if (current_.kind != TokenKind::Float && current_.kind != TokenKind::Int) fail("expected a float, found " + shown() + ".");
                advance();
            }
            return expr;
        case TokenKind::String:
            expr.kind = Expr::Kind::String;
            expr.text = current_.text;
            advance();
            return expr;
        case TokenKind::Name:
            expr.text = current_.text;
            advance();
            // Tested before the brackets, so true and false cannot name an array or a call.
            if (expr.text == "true" || expr.text == "false") {
                expr.kind = Expr::Kind::Bool;
                expr.value = expr.text == "true" ? 1 : 0;
            } else if (isSymbol("[")) {
                advance();
                expr.kind = Expr::Kind::Element;
                // The index has to be a literal: x[3] gives the text x and the value 3, while x[i]
                // is an error. Whether the array has such an element is not checked here.
                expr.value = expectInt();
                expectSymbol("]");
            } else if (isSymbol("(")) {
                advance();
                expr.kind = Expr::Kind::Call;
                expr.items = parseList(")", depth + 1);
                expectSymbol(")");
            } else {
                expr.kind = Expr::Kind::Name;
            }
            return expr;
        case TokenKind::Symbol:
            if (isSymbol("[") || isSymbol("{")) {
                // Remembered before advance() replaces the opening bracket, since it decides both
                // the kind and the closing symbol.
                const bool array = isSymbol("[");
                advance();
                expr.kind = array ? Expr::Kind::Array : Expr::Kind::Set;
                expr.items = parseList(array ? "]" : "}", depth + 1);
                expectSymbol(array ? "]" : "}");
                return expr;
            }
            // Other symbols cannot begin an expression and go on to the error below, which does
            // not return.
            break;
        case TokenKind::End: break;
        }
        fail("expected an expression, found " + shown() + ".");
    }

    Lexer lexer_;
    Token current_;
};

}  // namespace

// The parser lives for this one call, so the text need not stay alive for it afterwards.
Model parseFlatZinc(std::string_view text) { return Parser(text).parseModel(); }

}  // namespace flatzinc

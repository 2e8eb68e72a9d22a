/*
 * Pins down how Lexer cuts text into tokens, which bytes it refuses and where each token stands.
 * Two helpers drive a fresh Lexer through nextToken until an EmptyToken or a LexException: tokens
 * lists kinds and texts, spans lists texts and positions. Table tests compare those lists whole,
 * so a mismatch shows the token stream around it. Other tests call the lexer or IntToken directly,
 * and one sends each of the 256 byte values through tokens.
 */
#include "language/lexer.h"

#include <gtest/gtest.h>

#include <typeinfo>
#include <vector>

#include "model/csp_exception.h"

namespace {

// Every token up to the end as "Kind:text", or the lexical message that stops the text.
std::vector<std::string> tokens(const std::string& text) {
    Lexer lexer(text);
    std::vector<std::string> result;
    try {
        while (true) {
            auto token = lexer.nextToken();
            // typeid needs the object itself, not the pointer that owns it, to yield the dynamic
            // type.
            const Token& t = *token;
            // typeid matches exact types, so a class derived from a listed one would come out as
            // "?" and fail the comparison.
            const char* kind = typeid(t) == typeid(VariableToken) ? "Var"
                               : typeid(t) == typeid(KeywordToken) ? "Key"
                               : typeid(t) == typeid(IntToken)     ? "Int"
                               : typeid(t) == typeid(EOLToken)     ? "EOL"
                               : typeid(t) == typeid(EmptyToken)   ? "End"
                               : typeid(t) == typeid(IdentToken)   ? "Op"
                                                                   : "?";
            // Leaving before push_back keeps the end out of the list, so empty or blank text gives
            // an empty vector.
            if (typeid(t) == typeid(EmptyToken)) break;
            result.push_back(std::string(kind) + ":" + t.toString());
        }
    } catch (const LexException& e) {
        // Tokens cut before the refusal stay in the list: "1.5" gives Int:1 and then the error for
        // the lone dot.
        result.push_back("error:" + e.message());
    }
    return result;
}

using Tokens = std::vector<std::string>;

// Two-byte operators need adjacent bytes: "<=" is one token, "< =" two. "==" and "=>" are not
// operators and split into single ones. A comment stops before the line end, which still yields
// EOL, and a carriage return counts as a blank.
TEST(Lexer, CutsTextIntoTokens) {
    const struct {
        std::string text;
        Tokens expected;
    } cases[] = {
        {"", {}},
        {" \t\r ", {}},
        {"x::[1..3]", {"Var:x", "Op:::", "Op:[", "Int:1", "Op:..", "Int:3", "Op:]"}},
        {"a\r\nb\r\n", {"Var:a", "EOL:EOL", "Var:b", "EOL:EOL"}},
        {"a\rb", {"Var:a", "Var:b"}},
        {"1.5", {"Int:1", "error:Not a Token : '.'"}},
        {"2x x2", {"Int:2", "Var:x", "Var:x2"}},
        {"a!b", {"Var:a", "error:Not a Token : '!'"}},
        {"a!=b", {"Var:a", "Op:!=", "Var:b"}},
        {"< = <= >= > = == <> =>", {"Op:<", "Op:=", "Op:<=", "Op:>=", "Op:>", "Op:=", "Op:=", "Op:=",
                                    "Op:<", "Op:>", "Op:=", "Op:>"}},
        {"+-*/,:", {"Op:+", "Op:-", "Op:*", "Op:/", "Op:,", "Op::"}},
        {"007 0", {"Int:7", "Int:0"}},
        {"x ; note\ny", {"Var:x", "EOL:EOL", "Var:y"}},
        {"x ; last line", {"Var:x"}},
        {"VARIABLES variables Constraints cOnStRaInTs Variables2 Xy1 EOL",
         {"Key:Variables", "Key:Variables", "Key:Constraints", "Key:Constraints", "Var:Variables2", "Var:Xy1",
          "Var:EOL"}},
        {"x_", {"Var:x", "error:Not a Token : '_'"}},
        {"(", {"error:Not a Token : '('"}},
        {"\"", {"error:Not a Token : '\"'"}},
        {"\xe8", {"error:Not a Token : '\xe8'"}},
        {"!", {"error:Not a Token : '!'"}},
        {".", {"error:Not a Token : '.'"}},
        {":", {"Op::"}},
        {"<", {"Op:<"}},
        {"2147483647 2147483648 99999999999", {"Int:2147483647", "Int:2147483648", "Int:99999999999"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(tokens(c.text), c.expected);
    }
}

// Where each token stands, as "text@offset+length", through the end or the refused byte.
Tokens spans(const std::string& text) {
    Lexer lexer(text);
    Tokens result;
    try {
        while (true) {
            auto token = lexer.nextToken();
            // The span belongs to the token just returned, so it is read before nextToken is
            // called again.
            const TextSpan span = lexer.tokenSpan();
            // Unlike in tokens, the entry is added before the end check, because the place of the
            // end is tested too.
            result.push_back(token->toString() + "@" + std::to_string(span.offset) + "+" + std::to_string(span.length));
            if (typeid(*token) == typeid(EmptyToken)) break;
        }
    } catch (const LexException& e) {
        // An exception without a span shows up as 999+999, which matches no expected entry,
        // instead of throwing from the optional.
        const TextSpan span = e.span().value_or(TextSpan{999, 999});
        result.push_back("error@" + std::to_string(span.offset) + "+" + std::to_string(span.length));
    }
    return result;
}

// Offsets count bytes from 0 and lengths cover the source, not the printed text: 007 prints as 7
// but spans 3 bytes. For "\r\n" the EOL stands on the "\n" alone, here at 17.
TEST(Lexer, KnowsWhereEachTokenStands) {
    EXPECT_EQ(spans(""), Tokens{"(empty)@0+0"});
    EXPECT_EQ(spans("  x::[12..3] ; c\r\n<=007 \t"),
              (Tokens{"x@2+1", "::@3+2", "[@5+1", "12@6+2", "..@8+2", "3@10+1", "]@11+1", "EOL@17+1", "<=@18+2",
                      "7@20+3", "(empty)@25+0"}));
    EXPECT_EQ(spans("a ; c"), (Tokens{"a@0+1", "(empty)@5+0"}));
    EXPECT_EQ(spans("a\n !"), (Tokens{"a@0+1", "EOL@1+1", "error@3+1"}));
    EXPECT_EQ(spans("1.5"), (Tokens{"1@0+1", "error@1+1"}));
    EXPECT_EQ(spans("x \xe8"), (Tokens{"x@0+1", "error@2+1"}));
}

TEST(Lexer, EndOfInputRepeats) {
    Lexer lexer("x");
    lexer.nextToken();
    for (int k = 0; k < 3; ++k) EXPECT_EQ(lexer.nextToken()->toString(), "(empty)");
}

TEST(Lexer, IntTokensPrintLikePercentD) {
    EXPECT_EQ(IntToken(0).toString(), "0");
    EXPECT_EQ(IntToken(-5).toString(), "-5");
    EXPECT_FALSE(IntToken(5).isOutOfRange());
    // 2147483648 does not fit a 32-bit int, but with a minus sign it is the smallest one, hence a
    // separate query for this magnitude.
    const IntToken huge = IntToken::outOfRange("2147483648");
    EXPECT_TRUE(huge.isMinimumMagnitude());
    EXPECT_EQ(huge.toString(), "2147483648");
}

// Every byte value alone: a token, or a message that quotes the byte in a printable form.
TEST(Lexer, EveryByteIsATokenOrAPrintableMessage) {
    // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
    // loop.
    for (int code = 0; code < 256; ++code) {
        const std::string text(1, static_cast<char>(code));
        SCOPED_TRACE(code);
        const Tokens result = tokens(text);
        for (const std::string& entry : result) {
            // Read as unsigned, bytes from 0x80 up pass the check; as signed char they would be
            // negative and fail it.
            for (unsigned char c : entry) {
                EXPECT_TRUE(c >= 0x20 && c != 0x7f) << "control byte in " << entry;
            }
        }
        const bool lexeme = std::string("\n*+,-/:<=>[]").find(static_cast<char>(code)) != std::string::npos ||
                            (code >= '0' && code <= '9') || (code >= 'a' && code <= 'z') ||
                            (code >= 'A' && code <= 'Z');
        const bool blankOrComment = code == ' ' || code == '\t' || code == '\r' || code == ';';
        if (lexeme) {
            EXPECT_EQ(result.size(), 1u);
            // rfind with position 0 tests the prefix alone: 0 means the entry starts with it.
            EXPECT_NE(result[0].rfind("error:", 0), 0u);
        } else if (blankOrComment) {
            EXPECT_TRUE(result.empty());
        } else {
            ASSERT_EQ(result.size(), 1u);
            EXPECT_EQ(result[0].rfind("error:Not a Token : '", 0), 0u);
        }
    }
    EXPECT_EQ(tokens(std::string("\x1b", 1)), Tokens{"error:Not a Token : '\\x1B'"});
    // The explicit length matters: built from the pointer alone, the string would stop at the zero
    // byte and be empty.
    EXPECT_EQ(tokens(std::string("\0", 1)), Tokens{"error:Not a Token : '\\x00'"});
}

}  // namespace

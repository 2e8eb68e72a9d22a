/*
 * Checks what reading a problem text yields: a model that writes back as expected, or the first
 * error with its message and place. Good texts go through readProblem and are compared by
 * toString; failing ones go through readingFailure, and placeInText turns the failure's span into
 * a line and column. Tables of failing texts share expectReadingErrors. Further tests cover a
 * problem left half read, the 32-bit limits, every byte value at the start of a declaration, and a
 * very long line.
 */
#include "language/parser.h"

#include <gtest/gtest.h>

#include <climits>

#include "language/text_place.h"
#include "model/csp.h"
#include "tests/support/read_problem.h"

namespace {

const std::string kHead = "Variables:\nx::[1..3] y::[2]\nConstraints:\n";

TEST(Parser, ReadsDeclarationsAndRelations) {
    auto problem = readProblem("Variables:\nx::[1..3] y::[2]\nConstraints:\nx<y x!=2\n");
    ASSERT_EQ(problem->variables->size(), 2u);
    EXPECT_EQ((*problem->variables)[0]->toString(), "x::[1..3]");
    EXPECT_EQ((*problem->variables)[1]->toString(), "y::[2]");
    ASSERT_EQ(problem->constraints->size(), 2u);
    // The relations share one line with just a blank between them, so index 1 shows that the first
    // ended where the second began.
    EXPECT_EQ((*problem->constraints)[1]->toString(), "x!=2");
    // After reading, the current variable is the first one declared, not the last one read.
    EXPECT_EQ(problem->currentVariable, (*problem->variables)[0].get());

    // Written form is normalized: comments, blank lines and carriage returns go, and signs and
    // domains are reduced. For v, "- 4" becomes -4, 6 is already in 5..7, the reversed 1..0 adds
    // nothing and 3..3 is the single value 3, giving [-4, 3, 5..7]. For u, 9 touches 7..8 and they
    // merge into 7..9.
    const struct {
        std::string text;
        std::string written;  // the problem as written back
    } cases[] = {
        {"; header comment\r\n\r\nvariables:\r\nb::[1]\r\n\r\n; c\r\na::[2]\r\nCONSTRAINTS:\r\n\r\na<b ; why\r\n\r\n",
         "Variables:\nb::[1]\na::[2]\nConstraints:\na<b\n\n"},
        {"Variables:\nx::[] y::[1,] z::[-3..-1] w::[+-2] v::[- 4, 5..7, 6, 1..0, 3..3]\nConstraints:\nx<1\n",
         "Variables:\nx::[]\ny::[1]\nz::[-3..-1]\nw::[-2]\nv::[-4, 3, 5..7]\nConstraints:\nx<1\n\n"},
        {"Variables:\nx::[1] ; y::[2]\nConstraints:\nx = +5 - -3 * x / 2 x >= -2147483648 x<=2147483647\n",
         "Variables:\nx::[1]\nConstraints:\nx=5--3*x/2\nx>=-2147483648\nx<=2147483647\n\n"},
        // Items in any order, overlapping, touching and reversed: the domain is their union.
        {"Variables:\nu::[9, 7..8, 20..10, 5, 3..4, 1, 1..2, 150..160, 100..200, 2147483647, -3, 2147483646]\n"
         "Constraints:\nu>0\n",
         "Variables:\nu::[-3, 1..5, 7..9, 100..200, 2147483646..2147483647]\nConstraints:\nu>0\n\n"},
        {"Variables:\nx::[-2147483648..2147483647]\nConstraints:\n1<2", 
         "Variables:\nx::[-2147483648..2147483647]\nConstraints:\n1<2\n\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto read = readProblem(c.text);
        EXPECT_EQ(read->toString(), c.written);
        // The written text must itself be readable. In "x=5--3*x/2" the subtraction and the sign
        // of -3 stand side by side and have to be read back as the same two things.
        EXPECT_EQ(readProblem(read->toString())->toString(), c.written);  // a fixed point
    }
}

// A reading error as the user meets it: the message, and the line, column and text of the token
// at which reading stopped. A line end or the end of the text is placed right after the token
// before it, with no text of its own.
struct ReadingCase {
    std::string text;
    std::string message;
    // Line and column both count from 1: an error in the empty text is at 1, 1.
    std::size_t line;
    std::size_t column;
    std::string token;
};

// Each text must fail to read. An ASSERT that fails returns from this function, so the remaining
// cases of that table are skipped while the calling test goes on.
void expectReadingErrors(const std::vector<ReadingCase>& cases) {
    for (const auto& c : cases) {
        // The trace is cut to 80 bytes because one case holds a number of 100000 digits.
        SCOPED_TRACE(c.text.substr(0, 80));
        const std::optional<ParserException> failure = readingFailure(c.text);
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->message(), c.message);
        ASSERT_TRUE(failure->span().has_value());
        const TextPlace place = placeInText(c.text, *failure->span());
        EXPECT_EQ(place.line, c.line);
        EXPECT_EQ(place.column, c.column);
        // The place must cut exactly the offending token out of the text. For "x::[1..3  ; to 3"
        // the missing bracket is placed at column 9, right after the 3, and the cut is empty.
        EXPECT_EQ(c.text.substr(place.offset, place.length), c.token);
    }
}

TEST(Parser, ReportsTheFirstErrorWithItsMessageAndPlace) {
    // What precedes a refused byte decides the message: "x<y!" gives the lexer's "Not a Token",
    // "x<5!" gives "Expected factor", both at column 4. Likewise, inside brackets a line end and
    // the end of the text are told apart in some positions, as in "x::[" with and without a line
    // break. In "x<bb+a*bb+a" the name bb comes first, at column 3, but a sorts before it, so
    // column 6 is marked.
    expectReadingErrors({
        {"", "Expected keyword \"Variables\".", 1, 1, ""},
        {"(Variables:", "Expected keyword \"Variables\".", 1, 1, "("},
        {"  \xe8", "Expected keyword \"Variables\".", 1, 3, "\xe8"},
        {"\n  \xe8", "Not a Token : '\xe8'", 2, 3, "\xe8"},
        {"x::[1]", "Expected keyword \"Variables\".", 1, 1, "x"},
        {"Variables::\n", "Expected ':' after \"Variables\".", 1, 10, "::"},
        {"Variables x", "Expected ':' after \"Variables\".", 1, 11, "x"},
        {"Variables:", "Expected end of line after \"Variables:\".", 1, 11, ""},
        {"Variables: x::[1]\n", "Expected end of line after \"Variables:\".", 1, 12, "x"},
        {"Variables:\nConstraints:\n", "Not valid identifier: Constraints.", 2, 1, "Constraints"},
        {"Variables:\n5::[1]\n", "Not valid identifier: 5.", 2, 1, "5"},
        {"Variables:\n", "Not valid identifier: (empty).", 2, 1, ""},
        {"Variables:\nx::[1..3], y::[2]\n", "Not valid identifier: ,.", 2, 10, ","},
        {"Variables:\nx", "Missing \"::\" operator after x.", 2, 2, ""},
        {"Variables:\nx:[1]\n", "Missing \"::\" operator after x.", 2, 2, ":"},
        {"Variables:\nx::1\n", "Missing opening [.", 2, 4, "1"},
        {"Variables:\nx::[1 2]\n", "Missing closing ].", 2, 7, "2"},
        {"Variables:\r\nx::[1 2]\r\n", "Missing closing ].", 2, 7, "2"},
        {"Variables:\nx::[1\n]\n", "Missing closing ].", 2, 6, ""},
        {"Variables:\nx::[1..3  ; to 3\ny::[1]\n", "Missing closing ].", 2, 9, ""},
        {"Variables:\nx::[", "Eof reached.", 2, 5, ""},
        {"Variables:\nx::[1,", "Eof reached.", 2, 7, ""},
        {"Variables:\nx::[1..", "Number expected.", 2, 8, ""},
        {"Variables:\nx::[-", "Number expected.", 2, 6, ""},
        {"Variables:\nx::[\n1]\n", "Number expected.", 2, 5, ""},
        {"Variables:\nx::[1,\n2]\n", "Number expected.", 2, 7, ""},
        {"Variables:\nx::[1,,2]\n", "Number expected.", 2, 7, ","},
        {"Variables:\nx::[-+2]\n", "Number expected.", 2, 6, "+"},
        {"Variables:\nx::[5!]\n", "Not a Token : '!'", 2, 6, "!"},
        {"Variables:\nx::[1]\nConstraints\n", "Expected ':' after \"Constraints\".", 3, 12, ""},
        {"Variables:\nx::[1]\nConstraints:", "Expected end of line after \"Constraints:\".", 3, 13, ""},
        {"Variables:\nx::[1]\nConstraints: x<1\n", "Expected end of line after \"Constraints:\".", 3, 14, "x"},
        {kHead, "Eof reached.", 4, 1, ""},
        {kHead + "x<", "Eof reached.", 4, 3, ""},
        {kHead + "x<  ; open\n", "Expected factor.", 4, 3, ""},
        {kHead + "x<\ny<2\n", "Expected factor.", 4, 3, ""},
        {kHead + "x y", "Relational operator expected.", 4, 3, "y"},
        {kHead + "x<y<z", "Expected factor.", 4, 4, "<"},
        {kHead + "x=-y", "Expected factor.", 4, 4, "y"},
        {kHead + "x<-", "Expected factor.", 4, 4, ""},
        {kHead + "x<5!", "Expected factor.", 4, 4, "!"},
        {kHead + "x<1 (", "Expected factor.", 4, 5, "("},
        {kHead + "x<y!", "Not a Token : '!'", 4, 4, "!"},
        {kHead + "x<(", "Not a Token : '('", 4, 3, "("},
        {kHead + "x!<5", "Not a Token : '!'", 4, 2, "!"},
        {kHead + "x<y\nVariables:\n", "Expected factor.", 5, 1, "Variables"},
        {kHead + "x<q\n", "Variable q not declared in constraint x<q.", 4, 3, "q"},
        {kHead + "X<1\n", "Variable X not declared in constraint X<1.", 4, 1, "X"},
        // The message names the first undeclared name in byte order; its first mention is marked.
        {kHead + "x<y\nx<bb+a*bb+a\n", "Variable a not declared in constraint x<bb+a*bb+a.", 5, 6, "a"},
        {kHead + "x<y x<zz\n", "Variable zz not declared in constraint x<zz.", 4, 7, "zz"},
    });
}

TEST(Parser, KeepsWhatWasAddedBeforeAnError) {
    // The object is parsed directly because it has to outlive the exception to be inspected.
    CSP problem;
    // Reading does not roll back: x<y is stored before x<z fails on the undeclared z, so both
    // variables and one constraint remain.
    EXPECT_THROW(problem.parse("Variables:\nx::[1] y::[2]\nConstraints:\nx<y x<z\n"), ParserException);
    EXPECT_EQ(problem.variables->size(), 2u);
    EXPECT_EQ(problem.constraints->size(), 1u);
}

TEST(Parser, NumbersAtAndBeyondTheThirtyTwoBitLimits) {
    // Leading zeros do not count towards the range, so 0002147483647 is the maximum again and
    // merges with it.
    auto limits = readProblem("Variables:\nx::[-2147483648, 2147483647, 0002147483647]\nConstraints:\nx>-2147483648\n");
    EXPECT_EQ((*limits->variables)[0]->domain().minValue(), INT_MIN);
    EXPECT_EQ((*limits->variables)[0]->domain().maxValue(), INT_MAX);
    EXPECT_EQ((*limits->constraints)[0]->toString(), "x>-2147483648");

    // The sign decides whether 2147483648 fits: refused alone, accepted after a minus. When a
    // negative number is refused, the message shows the minus but the place covers the digits
    // alone, so -2147483649 at column 5 is marked at 6. A very long number is quoted by its first
    // 40 digits and three dots, followed by the full stop of the sentence, while its place still
    // spans every digit.
    expectReadingErrors({
        {"Variables:\nx::[2147483648]\n", "Number out of range: 2147483648.", 2, 5, "2147483648"},
        {"Variables:\nx::[-2147483649]\n", "Number out of range: -2147483649.", 2, 6, "2147483649"},
        {"Variables:\nx::[1..99999999999999]\n", "Number out of range: 99999999999999.", 2, 8, "99999999999999"},
        {kHead + "x<2147483648", "Number out of range: 2147483648.", 4, 3, "2147483648"},
        {kHead + "x<-+4294967296", "Expected factor.", 4, 4, "+"},
        {kHead + "x<-4294967296", "Number out of range: -4294967296.", 4, 4, "4294967296"},
        {"Variables:\nx::[" + std::string(100000, '9') + "]\n",
         "Number out of range: " + std::string(40, '9') + "....", 2, 5, std::string(100000, '9')},
        {"Variables:\n2147483648::[1]\n", "Not valid identifier: 2147483648.", 2, 1, "2147483648"},
    });
}

// What reading gives for a line holding only byte c where a declaration may start.
std::string expectedForLoneByte(unsigned char c) {
    const std::string lexeme(1, static_cast<char>(c));
    // Blanks and a comment are skipped: the text reads.
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ';') return "(read)";
    // A letter is a complete one-byte name, so reading gets past the identifier and stops at the
    // line end where "::" should stand.
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return "Missing \"::\" operator after " + lexeme + ".";
    // Tokens that cannot start a declaration.
    if ((c >= '0' && c <= '9') || std::string("*+,-/:<=>[]").find(static_cast<char>(c)) != std::string::npos) {
        return "Not valid identifier: " + lexeme + ".";
    }
    // Everything else is no token; control bytes are shown as escapes.
    if (c < 0x20 || c == 0x7f) {
        // Tab, carriage return and line feed are below 0x20 as well, so the blanks had to be
        // settled earlier.
        static const char kHex[] = "0123456789ABCDEF";
        // The high and low four bits each pick one digit: 0x1B gives kHex[1] and kHex[11], written
        // "\x1B". As c is unsigned, both indexes stay within 0 to 15.
        return std::string("Not a Token : '\\x") + kHex[c >> 4] + kHex[c & 0xf] + "'";
    }
    // Bytes from 0x80 up also end here and are quoted raw, not escaped.
    return "Not a Token : '" + lexeme + "'";
}

TEST(Parser, ToleratesEveryByteAndLongLines) {
    // Every byte value placed where a declaration would start: never a crash, and the message
    // that byte calls for.
    for (int code = 0; code < 256; ++code) {
        SCOPED_TRACE(code);
        // The byte has a line to itself after a valid declaration. A blank therefore leaves a
        // complete problem, and a ";" comments out nothing beyond its own line.
        const std::string text = "Variables:\nx::[1]\n" + std::string(1, static_cast<char>(code)) + "\nConstraints:\nx<2\n";
        EXPECT_EQ(readingError(text), expectedForLoneByte(static_cast<unsigned char>(code)));
    }
    std::string many = "Variables:\n";
    // All declarations go on one line of roughly 1.5 MB; the constraint then names the first and
    // the last of them.
    for (int k = 0; k < 100000; ++k) many += "v" + std::to_string(k) + "::[0..1] ";
    many += "\nConstraints:\nv0<v99999\n";
    auto problem = readProblem(many);
    EXPECT_EQ(problem->variables->size(), 100000u);
}

}  // namespace

#include "language/parser.h"

#include <gtest/gtest.h>

#include <climits>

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
    EXPECT_EQ((*problem->constraints)[1]->toString(), "x!=2");
    EXPECT_EQ(problem->currentVariable, (*problem->variables)[0].get());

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
        EXPECT_EQ(readProblem(read->toString())->toString(), c.written);  // a fixed point
    }
}

TEST(Parser, ReportsTheFirstErrorWithItsMessage) {
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"", "Expected keyword \"Variables\"."},
        {"(Variables:", "Expected keyword \"Variables\"."},
        {"x::[1]", "Expected keyword \"Variables\"."},
        {"Variables::\n", "Expected ':' after \"Variables\"."},
        {"Variables x", "Expected ':' after \"Variables\"."},
        {"Variables:", "Expected end of line after \"Variables:\"."},
        {"Variables: x::[1]\n", "Expected end of line after \"Variables:\"."},
        {"Variables:\nConstraints:\n", "Not valid identifier: Constraints."},
        {"Variables:\n5::[1]\n", "Not valid identifier: 5."},
        {"Variables:\n", "Not valid identifier: (empty)."},
        {"Variables:\nx::[1..3], y::[2]\n", "Not valid identifier: ,."},
        {"Variables:\nx", "Missing \"::\" operator after x."},
        {"Variables:\nx:[1]\n", "Missing \"::\" operator after x."},
        {"Variables:\nx::1\n", "Missing opening [."},
        {"Variables:\nx::[1 2]\n", "Missing closing ]."},
        {"Variables:\nx::[1\n]\n", "Missing closing ]."},
        {"Variables:\nx::[", "Eof reached."},
        {"Variables:\nx::[1,", "Eof reached."},
        {"Variables:\nx::[1..", "Number expected."},
        {"Variables:\nx::[-", "Number expected."},
        {"Variables:\nx::[\n1]\n", "Number expected."},
        {"Variables:\nx::[1,\n2]\n", "Number expected."},
        {"Variables:\nx::[1,,2]\n", "Number expected."},
        {"Variables:\nx::[-+2]\n", "Number expected."},
        {"Variables:\nx::[5!]\n", "Not a Token : '!'"},
        {"Variables:\nx::[1]\nConstraints\n", "Expected ':' after \"Constraints\"."},
        {"Variables:\nx::[1]\nConstraints:", "Expected end of line after \"Constraints:\"."},
        {"Variables:\nx::[1]\nConstraints: x<1\n", "Expected end of line after \"Constraints:\"."},
        {kHead, "Eof reached."},
        {kHead + "x<", "Eof reached."},
        {kHead + "x<\ny<2\n", "Expected factor."},
        {kHead + "x y", "Relational operator expected."},
        {kHead + "x<y<z", "Expected factor."},
        {kHead + "x=-y", "Expected factor."},
        {kHead + "x<-", "Expected factor."},
        {kHead + "x<5!", "Expected factor."},
        {kHead + "x<1 (", "Expected factor."},
        {kHead + "x<y!", "Not a Token : '!'"},
        {kHead + "x<(", "Not a Token : '('"},
        {kHead + "x!<5", "Not a Token : '!'"},
        {kHead + "x<y\nVariables:\n", "Expected factor."},
        {kHead + "x<q\n", "Variable q not declared in constraint x<q."},
        {kHead + "X<1\n", "Variable X not declared in constraint X<1."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(readingError(c.text), c.message);
    }
}

TEST(Parser, KeepsWhatWasAddedBeforeAnError) {
    CSP problem;
    EXPECT_THROW(problem.parse("Variables:\nx::[1] y::[2]\nConstraints:\nx<y x<z\n"), ParserException);
    EXPECT_EQ(problem.variables->size(), 2u);
    EXPECT_EQ(problem.constraints->size(), 1u);
}

TEST(Parser, NumbersAtAndBeyondTheThirtyTwoBitLimits) {
    auto limits = readProblem("Variables:\nx::[-2147483648, 2147483647, 0002147483647]\nConstraints:\nx>-2147483648\n");
    EXPECT_EQ((*limits->variables)[0]->domain().minValue(), INT_MIN);
    EXPECT_EQ((*limits->variables)[0]->domain().maxValue(), INT_MAX);
    EXPECT_EQ((*limits->constraints)[0]->toString(), "x>-2147483648");

    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"Variables:\nx::[2147483648]\n", "Number out of range: 2147483648."},
        {"Variables:\nx::[-2147483649]\n", "Number out of range: -2147483649."},
        {"Variables:\nx::[1..99999999999999]\n", "Number out of range: 99999999999999."},
        {kHead + "x<2147483648", "Number out of range: 2147483648."},
        {kHead + "x<-+4294967296", "Expected factor."},
        {kHead + "x<-4294967296", "Number out of range: -4294967296."},
        {"Variables:\nx::[" + std::string(100000, '9') + "]\n",
         "Number out of range: " + std::string(40, '9') + "...."},
        {"Variables:\n2147483648::[1]\n", "Not valid identifier: 2147483648."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 60));
        EXPECT_EQ(readingError(c.text), c.message);
    }
}

// What reading gives for a line holding only byte c where a declaration may start.
std::string expectedForLoneByte(unsigned char c) {
    const std::string lexeme(1, static_cast<char>(c));
    // Blanks and a comment are skipped: the text reads.
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ';') return "(read)";
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return "Missing \"::\" operator after " + lexeme + ".";
    // Tokens that cannot start a declaration.
    if ((c >= '0' && c <= '9') || std::string("*+,-/:<=>[]").find(static_cast<char>(c)) != std::string::npos) {
        return "Not valid identifier: " + lexeme + ".";
    }
    // Everything else is no token; control bytes are shown as escapes.
    if (c < 0x20 || c == 0x7f) {
        static const char kHex[] = "0123456789ABCDEF";
        return std::string("Not a Token : '\\x") + kHex[c >> 4] + kHex[c & 0xf] + "'";
    }
    return "Not a Token : '" + lexeme + "'";
}

TEST(Parser, ToleratesEveryByteAndLongLines) {
    // Every byte value placed where a declaration would start: never a crash, and the message
    // that byte calls for.
    for (int code = 0; code < 256; ++code) {
        SCOPED_TRACE(code);
        const std::string text = "Variables:\nx::[1]\n" + std::string(1, static_cast<char>(code)) + "\nConstraints:\nx<2\n";
        EXPECT_EQ(readingError(text), expectedForLoneByte(static_cast<unsigned char>(code)));
    }
    std::string many = "Variables:\n";
    for (int k = 0; k < 100000; ++k) many += "v" + std::to_string(k) + "::[0..1] ";
    many += "\nConstraints:\nv0<v99999\n";
    auto problem = readProblem(many);
    EXPECT_EQ(problem->variables->size(), 100000u);
}

}  // namespace

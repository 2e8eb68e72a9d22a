#include "app/editor/problem_highlighter.h"

#include <QFont>
#include <QTextBlock>
#include <string>
#include <typeinfo>

#include "app/editor/document_text.h"
#include "app/editor/long_lines.h"
#include "language/lexer.h"
#include "model/csp_exception.h"

namespace {

using Kind = ProblemHighlighter::Kind;

// The line as the lexer's bytes, one byte per character so that offsets are positions. A
// character outside ASCII is never a lexeme, whatever the file's encoding: a byte above 127
// stands for it.
std::string lexerBytes(const QString& text) {
    std::string bytes(static_cast<std::size_t>(text.size()), '\x80');
    for (qsizetype at = 0; at < text.size(); ++at) {
        const char16_t code = text[at].unicode();
        if (code < 0x80) bytes[static_cast<std::size_t>(at)] = static_cast<char>(code);
        if (code == kCarriageReturnMark) bytes[static_cast<std::size_t>(at)] = '\r';  // a blank, as in the file
    }
    return bytes;
}

Kind kindOf(const Token& token) {
    if (typeid(token) == typeid(KeywordToken)) return Kind::Keyword;
    if (typeid(token) == typeid(VariableToken)) return Kind::Name;
    if (typeid(token) == typeid(IntToken)) return Kind::Number;
    const std::string text = token.toString();
    if (text == "+" || text == "-" || text == "*" || text == "/") return Kind::Operator;
    if (text == "::") return Kind::Declaration;
    if (text == ":") return Kind::Keyword;  // the colon of a section header
    if (text == "[" || text == "]" || text == ".." || text == ",") return Kind::Bracket;
    return Kind::Relation;  // <, <=, >, >=, =, !=
}

}  // namespace

ProblemHighlighter::ProblemHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {}

void ProblemHighlighter::setDarkBackground(bool dark) {
    if (dark == m_dark) return;
    m_dark = dark;
    rehighlight();
}

QTextCharFormat ProblemHighlighter::format(Kind kind) const {
    // Each pair keeps a contrast of at least 4.5:1 on white, and on the usual dark bases.
    struct Colours {
        const char* light;
        const char* dark;
    };
    static const Colours colours[] = {
        {"#7b1fa2", "#d7aefb"},  // Keyword
        {"#1a4f9c", "#8ab4f8"},  // Name
        {"#9a4f00", "#f6b26b"},  // Number
        {"#ad1457", "#f48fb1"},  // Operator
        {"#b3261e", "#ff8a80"},  // Relation
        {"#00695c", "#5fd4c4"},  // Declaration
        {"#4a5a6a", "#aab7c4"},  // Bracket
        {"#3d7a2a", "#9ccc86"},  // Comment
        {"#b00020", "#ffb4ab"},  // Refused
    };
    const Colours& pair = colours[static_cast<int>(kind)];
    QTextCharFormat result;
    result.setForeground(QColor(QString::fromLatin1(m_dark ? pair.dark : pair.light)));
    if (kind == Kind::Keyword) result.setFontWeight(QFont::Bold);
    if (kind == Kind::Comment) result.setFontItalic(true);
    if (kind == Kind::Refused) result.setBackground(QColor(QString::fromLatin1(m_dark ? "#5c1a1a" : "#ffdad6")));
    return result;
}

bool ProblemHighlighter::colours(const QTextBlock& block) {
    return block.length() - 1 <= long_lines::kLongLine && !long_lines::isPieced(block);
}

void ProblemHighlighter::highlightBlock(const QString& text) {
    if (!colours(currentBlock())) return;
    // A ";" always starts a comment: no lexeme contains one.
    const qsizetype comment = text.indexOf(u';');
    const qsizetype end = comment < 0 ? text.size() : comment;
    if (comment >= 0) setFormat(static_cast<int>(comment), static_cast<int>(text.size() - comment), format(Kind::Comment));

    Lexer lexer(lexerBytes(text.left(end)));
    while (true) {
        try {
            const std::unique_ptr<Token> token = lexer.nextToken();
            if (typeid(*token) == typeid(EmptyToken)) break;
            const TextSpan span = lexer.tokenSpan();
            setFormat(static_cast<int>(span.offset), static_cast<int>(span.length), format(kindOf(*token)));
        } catch (const LexException& e) {
            if (const auto& span = e.span()) setFormat(static_cast<int>(span->offset), 1, format(Kind::Refused));
            lexer.skipRefusedByte();
        }
    }
}

#pragma once
// The colours of problem text: the two section keywords, names, numbers, operators, relations,
// the "::" of a declaration, brackets and ranges, comments, and the bytes the lexer refuses.
// Each line is cut into tokens by the problem lexer itself, so the colours never disagree
// with what reading will make of the text.

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

class ProblemHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    enum class Kind { Keyword, Name, Number, Operator, Relation, Declaration, Bracket, Comment, Refused };

    explicit ProblemHighlighter(QTextDocument* document);

    // Colours for a dark background when dark is set; they are chosen again and reapplied.
    void setDarkBackground(bool dark);
    bool darkBackground() const { return m_dark; }

    // The format a kind is shown with.
    QTextCharFormat format(Kind kind) const;

    // Whether a block is coloured: not one longer than long_lines::kLongLine, nor a piece of
    // such a line. Colouring a huge line costs seconds a key, and its pieces alone would be
    // read wrongly where a piece boundary cuts a token.
    static bool colours(const QTextBlock& block);

protected:
    void highlightBlock(const QString& text) override;

private:
    bool m_dark = false;
};

#pragma once
// The tokens of the problem language. Kinds are told by exact dynamic class (typeid).

#include <cstdint>
#include <string>

class Token {
public:
    virtual std::string toString() const = 0;
    virtual ~Token() = default;
};

// Operators and punctuation; base of identifiers and keywords.
class IdentToken : public Token {
public:
    explicit IdentToken(std::string text) : text_(std::move(text)) {}
    std::string toString() const override { return text_; }

private:
    std::string text_;
};

// An identifier as written, letter case kept.
class VariableToken final : public IdentToken {
public:
    using IdentToken::IdentToken;
};

// "Variables" or "Constraints", whatever case the text used.
class KeywordToken final : public IdentToken {
public:
    using IdentToken::IdentToken;
};

class NumToken : public Token {};

// A run of decimal digits. A run above the largest 32-bit integer is kept as its digits and
// marked out of range, so the parser can refuse it with a clear message -- except 2147483648,
// which stands for the smallest integer when the parser finds a minus sign before it.
class IntToken final : public NumToken {
public:
    explicit IntToken(std::int32_t value) : value_(value) {}
    static IntToken outOfRange(std::string digits);

    std::string toString() const override;
    std::int32_t value() const { return value_; }
    bool isOutOfRange() const { return outOfRange_; }
    // The run is exactly 2147483648 (value() then holds the smallest integer).
    bool isMinimumMagnitude() const { return outOfRange_ && digits_ == "2147483648"; }

private:
    std::int32_t value_;
    bool outOfRange_ = false;
    std::string digits_;  // only for a run out of range, without leading zeros, shortened if huge
};

class EmptyToken final : public Token {
public:
    std::string toString() const override { return "(empty)"; }
};

class EOLToken final : public Token {
public:
    std::string toString() const override { return "EOL"; }
};

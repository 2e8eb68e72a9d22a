#pragma once
// Expression trees of constraints and their evaluation under an Environment.
//
// Trees can be very deep (a generated sum of a million terms is a left-leaning chain), so
// every walk over an OpExp tree -- evaluation, copy, printing, name collection and
// destruction -- uses an explicit stack instead of recursion.

#include <cstdint>
#include <memory>
#include <set>
#include <string>

class Environment;

class Exp {
public:
    // Which of this file's node classes a node is, so that the walks over a tree tell them
    // apart without asking the dynamic type; Other for a node class of its own, which is
    // reached through the virtual operations alone.
    enum class Kind : std::uint8_t { Operator, Integer, Truth, Identifier, Other };
    Kind kind() const { return kind_; }

    // Deep copy of the tree.
    virtual std::unique_ptr<Exp> clone() const = 0;
    // A new IntExp or BoolExp holding the value of the tree under env.
    virtual std::unique_ptr<Exp> evaluate(const Environment& env) const = 0;
    // Inserts the name of every identifier of the tree.
    virtual void collectVariables(std::set<std::string>& names) const = 0;
    // Identifier leaves, repetitions counted.
    virtual int countVariables() const = 0;
    // Text form without blanks or parentheses, e.g. x+y*2<=z.
    virtual std::string toString() const = 0;
    virtual ~Exp() = default;

protected:
    Exp() = default;
    explicit Exp(Kind kind) : kind_(kind) {}

private:
    Kind kind_ = Kind::Other;
};

class OpExp final : public Exp {
public:
    OpExp(std::string op, std::unique_ptr<Exp> left, std::unique_ptr<Exp> right);
    ~OpExp() override;

    std::unique_ptr<Exp> clone() const override;
    std::unique_ptr<Exp> evaluate(const Environment& env) const override;
    void collectVariables(std::set<std::string>& names) const override;
    int countVariables() const override;
    std::string toString() const override;

    // The ten operator texts, decoded once so evaluation compares no strings.
    enum class Operator : std::uint8_t { Add, Subtract, Multiply, Equal, Less, Greater, LessEqual, GreaterEqual,
                          NotEqual, Divide, Unknown };

    const std::string& op() const { return op_; }
    Operator code() const { return code_; }
    const Exp& left() const { return *left_; }
    const Exp& right() const { return *right_; }

private:
    std::string op_;
    Operator code_;
    std::unique_ptr<Exp> left_;
    std::unique_ptr<Exp> right_;
};

class AtomExp : public Exp {
protected:
    using Exp::Exp;
};

class NumExp : public AtomExp {
protected:
    using AtomExp::AtomExp;
};

class IntExp final : public NumExp {
public:
    explicit IntExp(std::int32_t value) : NumExp(Kind::Integer), value_(value) {}

    std::unique_ptr<Exp> clone() const override;
    std::unique_ptr<Exp> evaluate(const Environment& env) const override;
    void collectVariables(std::set<std::string>&) const override {}
    int countVariables() const override { return 0; }
    std::string toString() const override;

    std::int32_t value() const { return value_; }

private:
    std::int32_t value_;
};

class BoolExp final : public AtomExp {
public:
    explicit BoolExp(bool value) : AtomExp(Kind::Truth), value_(value) {}

    std::unique_ptr<Exp> clone() const override;
    std::unique_ptr<Exp> evaluate(const Environment& env) const override;
    void collectVariables(std::set<std::string>&) const override {}
    int countVariables() const override { return 0; }
    std::string toString() const override { return value_ ? "true" : "false"; }

    bool value() const { return value_; }

private:
    bool value_;
};

class IdentExp final : public AtomExp {
public:
    explicit IdentExp(std::string name) : AtomExp(Kind::Identifier), name_(std::move(name)) {}

    std::unique_ptr<Exp> clone() const override;
    std::unique_ptr<Exp> evaluate(const Environment& env) const override;
    void collectVariables(std::set<std::string>& names) const override { names.insert(name_); }
    int countVariables() const override { return 1; }
    std::string toString() const override { return name_; }

    const std::string& name() const { return name_; }

private:
    std::string name_;
};

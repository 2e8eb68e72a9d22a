#pragma once
// A FlatZinc model as written: its declarations, constraints and solve item, with the line of
// each, before any meaning is given to them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace flatzinc {

// One expression of the model: a literal, a name, an element of a named array, an array or
// set literal, a range, a string, or an annotation's call.
struct Expr {
    enum class Kind { Int, Bool, Float, Name, Element, Array, Set, Range, String, Call };
    Kind kind = Kind::Int;
    std::int64_t value = 0;     // Int, Bool (0 or 1), Element (the index), Range (the low end)
    std::int64_t high = 0;      // Range: the high end
    std::string text;           // Name, Element and Call: the name; Float and String: as written
    std::vector<Expr> items;    // Array, Set, Call: the elements or arguments
    int line = 0;
};

enum class BaseType { Int, Bool, Float, SetOfInt };

struct TypeInst {
    bool isVar = false;
    bool isArray = false;
    std::int64_t arrayLength = 0;    // arrays are indexed 1..length
    BaseType base = BaseType::Int;
    std::optional<Expr> domain;      // a Range or Set of the declared values, for int and set types
    bool floatDomain = false;        // a float range was given
};

struct Declaration {
    TypeInst type;
    std::string name;
    std::vector<Expr> annotations;
    std::optional<Expr> value;
    int line = 0;
};

struct ConstraintItem {
    std::string name;
    std::vector<Expr> arguments;
    std::vector<Expr> annotations;
    int line = 0;
};

enum class Goal { Satisfy, Minimize, Maximize };

struct SolveItem {
    Goal goal = Goal::Satisfy;
    std::optional<Expr> objective;
    std::vector<Expr> annotations;
    int line = 0;
};

struct Model {
    std::vector<Declaration> declarations;  // parameters and variables, in the order written
    std::vector<ConstraintItem> constraints;
    SolveItem solve;
};

}  // namespace flatzinc

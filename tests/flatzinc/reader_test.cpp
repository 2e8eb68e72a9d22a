// The FlatZinc reader: what it refuses, with which message, and the problem text it makes of
// what it takes.

#include <gtest/gtest.h>

#include <string>

#include "flatzinc/fzn_error.h"
#include "flatzinc/tavi_model.h"

namespace {

using flatzinc::readFlatZinc;

// Turns a reading into one string that can be compared: the error's text when the reader throws
// FlatZincError, or "(taken)" when it accepts the model. A model accepted by mistake therefore
// shows up as a mismatch with its expected message instead of passing unnoticed. An exception of
// another type is not caught here.
std::string refusal(const std::string& model) {
    try {
        readFlatZinc(model);
    } catch (const flatzinc::FlatZincError& error) {
        return error.what();
    }
    return "(taken)";
}

struct RefusedCase {
    const char* model;
    const char* message;
};

// Each refused model with the message that names its line and what stands there.
const RefusedCase kRefused[] = {
    {"var float: x;\nsolve satisfy;\n", "Line 1: floats are not supported (x)."},
    {"var 1..3: x;\nconstraint int_le(x, 1.5);\nsolve satisfy;\n", "Line 2: floats are not supported (1.5)."},
    {"var set of 1..3: s;\nsolve satisfy;\n", "Line 1: set variables are not supported (s)."},
    {"var int: x;\nsolve satisfy;\n", "Line 1: variable x is unbounded."},
    {"var 0..3000000000: x;\nsolve satisfy;\n",
     "Line 1: the domain of x reaches 3000000000, beyond the 32-bit integers a Tavi problem holds."},
    {"var -2147483648..0: x;\nsolve satisfy;\n",
     "Line 1: the domain of x reaches -2147483648, beyond the 32-bit integers a Tavi problem holds."},
    {"var 1..3: x;\nvar 1..3: y;\nconstraint int_abs(x, y);\nsolve satisfy;\n", "Line 3: constraint int_abs is not supported."},
    {"var 1..3: x;\nvar 1..3: y;\nvar bool: b;\nconstraint int_le_reif(x, y, b);\nsolve satisfy;\n",
     "Line 4: constraint int_le_reif is not supported."},
    {"var 0..2000000000: x;\nvar 0..2000000000: y;\nconstraint int_lin_le([1,1],[x,y],5);\nsolve satisfy;\n",
     "Line 3: constraint int_lin_le cannot be evaluated exactly in 32 bits: x+y can reach 4000000000."},
    {"var 0..1000000000: x;\nconstraint int_lin_eq([3],[x],7);\nsolve satisfy;\n",
     "Line 2: constraint int_lin_eq cannot be evaluated exactly in 32 bits: 3*x can reach 3000000000."},
    {"var 1..3: x;\nconstraint int_lin_le([1],[x],5000000000);\nsolve satisfy;\n",
     "Line 2: constraint int_lin_le cannot be evaluated exactly in 32 bits: the constant 5000000000 is beyond 32 bits."},
    {"var 0..100000: x;\nvar 0..100000: y;\nvar int: z = x;\nconstraint int_times(x, y, z);\nsolve satisfy;\n",
     "Line 4: constraint int_times cannot be evaluated exactly in 32 bits: x*y can reach 10000000000."},
    {"var 1..9: x;\nvar -1..1: y;\nvar 0..9: z;\nconstraint int_div(x, y, z);\nsolve satisfy;\n",
     "Line 4: constraint int_div may divide by zero: the domain of y holds 0."},
    {"var 1..3: x;\nconstraint int_eq(x);\nsolve satisfy;\n", "Line 2: constraint int_eq takes 2 arguments."},
    {"var 1..3: x;\nconstraint int_eq(x, w);\nsolve satisfy;\n", "Line 2: w is not declared."},
    {"var 1..3: x\nsolve satisfy;\n", "Line 2: expected ';', found 'solve'."},
    {"var 1..3: x;\n", "Line 2: the model has no solve item."},
    {"var 1..3: x;\nsolve satisfy;\nvar 1..3: y;\n", "Line 3: nothing may follow the solve item."},
    {"var 1..3: x;\nconstraint int_eq(x, 99999999999999999999);\nsolve satisfy;\n",
     "Line 2: the integer 99999999999999999999 is too large."},
    {"var 1..3: x;\nsolve minimize 1.5;\n", "Line 2: floats are not supported (1.5)."},
    {"var 1..3: x;\nvar 1..3: x;\nsolve satisfy;\n", "Line 2: x is declared twice."},
    {"array [1..2] of var 1..3: a = [x];\nsolve satisfy;\n", "Line 1: x is not declared."},
    {"var 1..3: x;\nconstraint int_eq(x, 1) @;\nsolve satisfy;\n", "Line 2: unexpected character '@'."},
};

// Range refusals judge what the domains allow, not what the solutions use. With x and y up to
// 2000000000, x+y<=5 is refused because the sum can reach 4000000000, past the 32-bit maximum of
// 2147483647. The smallest 32-bit value, -2147483648, is refused as a domain bound as well.
TEST(FlatZincReader, RefusesWhatItCannotTakeExactlyNamingTheLine) {
    for (const RefusedCase& refused : kRefused) {
        // The whole message is compared, so a change of wording in the reader must be made in the
        // table too. EXPECT lets the loop go on after a mismatch, and the streamed model tells
        // which row failed.
        EXPECT_EQ(refusal(refused.model), refused.message) << refused.model;
    }
}

TEST(FlatZincReader, WritesEachConstraintAsARelationWithoutSigns) {
    // Negative coefficients move to the other side: x-y<=-1 becomes x<y, and 2*x-y<=-3 becomes
    // 2*x+3<=y. Terms of the same variable merge, so x+x=4 gives 2*x=4. The clause "a or not b"
    // turns into b<=a over 0..1. Eleven constraints leave ten relations, because int_le(3, 5)
    // holds whatever the variables are and is dropped, while the repeated x<y is kept.
    const std::string model =
        "var 1..9: x;\nvar 1..9: y;\nvar bool: a;\nvar bool: b;\n"
        "constraint int_lin_le([1,-1],[x,y],-1);\n"
        "constraint int_lin_le([2,-1],[x,y],-3);\n"
        "constraint int_lin_eq([2,3],[x,y],12);\n"
        "constraint int_lin_eq([1,1],[x,x],4);\n"
        "constraint bool_clause([a],[b]);\n"
        "constraint int_times(x, y, 6);\n"
        "constraint int_div(x, 2, y);\n"
        "constraint int_lt(x, y);\n"
        "constraint int_ne(x, -3);\n"
        "constraint int_le(3, 5);\n"
        "constraint bool2int(a, b);\n"
        "solve satisfy;\n";
    EXPECT_EQ(readFlatZinc(model).problemText(),
              "Variables:\nx::[1..9]\ny::[1..9]\na::[0..1]\nb::[0..1]\n"
              "Constraints:\n"
              "x<y\n"
              "2*x+3<=y\n"
              "2*x+3*y=12\n"
              "2*x=4\n"
              "b<=a\n"
              "x*y=6\n"
              "x/2=y\n"
              "x<y\n"
              "x!=-3\n"
              "a=b\n");
}

TEST(FlatZincReader, NamesFollowTheModelAndIntroducedVariablesGetShortNames) {
    // Introduced variables that are elements of an output array are named after the array and
    // their index. The indices come from the declared ranges, not from the position: with
    // 1..1,2..3 the two elements of m become m1x2 and m1x3. Underscores go, as in myflag, and
    // constraints gets a suffix although no other variable bears that name.
    const std::string model =
        "var 1..3: X_INTRODUCED_0_;\nvar 1..3: X_INTRODUCED_1_;\n"
        "var 1..3: X_INTRODUCED_2_ ::var_is_introduced;\n"
        "var 1..3: X_INTRODUCED_7_;\nvar 1..3: X_INTRODUCED_8_;\n"
        "var 1..3: q1;\nvar 0..1: my_flag;\nvar 1..3: constraints;\nvar 1..3: t1;\n"
        "array [1..2] of var int: q :: output_array([1..2]) = [X_INTRODUCED_0_, X_INTRODUCED_1_];\n"
        "array [1..2] of var int: m :: output_array([1..1,2..3]) = [X_INTRODUCED_7_, X_INTRODUCED_8_];\n"
        "constraint int_ne(X_INTRODUCED_2_, q1);\n"
        "solve satisfy;\n";
    const flatzinc::TranslatedModel translated = readFlatZinc(model);
    // Names are gathered in the order of the translated variables, so the comparison below checks
    // that order along with the spelling.
    std::vector<std::string> names;
    for (const auto& variable : translated.variables) names.push_back(variable.name);
    // The model's own names first claim theirs; q[1] then finds q1 taken.
    EXPECT_EQ(names, (std::vector<std::string>{"q1v2", "q2", "t2", "m1x2", "m1x3", "q1", "myflag", "constraintsv2", "t1"}));
    // Relations must use the new names. Here q1 is the model's own variable, not the array element
    // q[1], which is called q1v2.
    EXPECT_EQ(translated.relations, std::vector<std::string>{"t2!=q1"});
}

TEST(FlatZincReader, AliasesSetInAndSearchAnnotationsShapeTheVariables) {
    // Variable a is an alias of b, so it gets no line of its own: b keeps the values both domains
    // allow, 3..9 and 1..5 giving 3..5, and int_le(a, c) is written b<=c. The set_in narrows c's
    // domain to 2, 4 and 6 and leaves no relation behind.
    const std::string model =
        "var 3..9: b;\nvar 1..5: a :: output_var = b;\nvar 1..9: c;\nvar 1..9: d;\n"
        "constraint set_in(c, {2,4,6});\n"
        "constraint int_le(a, c);\n"
        "solve :: seq_search([int_search([d, c], input_order, indomain_max, complete)]) satisfy;\n";
    const flatzinc::TranslatedModel translated = readFlatZinc(model);
    // The search annotation sets the order of the variables: d comes before c as in [d, c],
    // although c is declared first, and b, which the annotation does not list, follows them.
    EXPECT_EQ(translated.problemText(), "Variables:\nd::[1..9]\nc::[2, 4, 6]\nb::[3..5]\nConstraints:\nb<=c\n");
    EXPECT_EQ(translated.hints.variables, flatzinc::VariableChoice::InputOrder);
    EXPECT_EQ(translated.hints.values, flatzinc::ValueChoice::Max);
}

TEST(FlatZincReader, AConstraintThatNeverHoldsLeavesAProblemWithoutSolutions) {
    // A divisor that is the constant 0 makes the model unsatisfiable, whereas a variable divisor
    // whose domain merely holds 0 is refused, as the table above shows. Each failing constraint
    // leaves a line that says why, and a single x<x, false for any value of x, stands for both, so
    // the problem text has no solution even without the flag.
    const flatzinc::TranslatedModel translated =
        readFlatZinc("var 1..3: x;\nconstraint int_le(5, 3);\nconstraint int_div(x, 0, x);\nsolve satisfy;\n");
    EXPECT_TRUE(translated.unsatisfiable);
    EXPECT_EQ(translated.problemText(),
              "Variables:\nx::[1..3]\nConstraints:\n"
              "; line 2: constraint int_le never holds, so nothing satisfies the model\n"
              "; line 3: constraint int_div divides by zero, so nothing satisfies the model\n"
              "x<x\n");
}

}  // namespace

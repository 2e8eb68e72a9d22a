// The MiniZinc export of a Tavi problem: its text, and the problems it refuses.

#include <gtest/gtest.h>

#include <string>

#include "flatzinc/minizinc_export.h"
#include "model/csp.h"

namespace {

// parse throws on a text it cannot read, which fails the calling test, so a missing model in the
// result means a refusal by the export.
flatzinc::MiniZincExport exported(const std::string& text) {
    CSP problem;
    problem.parse(text);
    return flatzinc::exportToMiniZinc(problem);
}

TEST(MiniZincExport, WritesVariablesRelationsAndTavisSolutionLine) {
    const auto result = exported("Variables:\nx::[1..3, 5]\nvar::[-2..2]\ny::[]\nConstraints:\nx+var*-3<=y/2\nx!=var\n");
    ASSERT_TRUE(result.model) << result.refusal;
    // var is a MiniZinc keyword, so the identifier becomes var_ while the printed label stays
    // "var=". An empty domain turns into the empty range 1..0, and the negative factor gets
    // parentheses. The output line goes by name (var, x, y), not by declaration (x, var, y).
    EXPECT_EQ(*result.model,
              "% Exported from Tavi: the same variables, domains and relations.\n"
              "var 1..3 union 5..5: x;\n"
              "var -2..2: var_;\n"
              "var 1..0: y;\n"
              "constraint x + var_ * (-3) <= y div 2;\n"
              "constraint x != var_;\n"
              "solve satisfy;\n"
              "output [\"var=\", show(var_), \", x=\", show(x), \", y=\", show(y), \"\\n\"];\n");
}

struct RefusedProblem {
    const char* problem;
    const char* refusal;
};

TEST(MiniZincExport, RefusesWhatCouldWrapOrDivideByZero) {
    // Refusals follow from what the domains allow, not from what the solutions use: 2000000000 +
    // 2000000000 and 70000 x 70000 both pass 2147483647, the largest 32-bit value, and y::[-1..1]
    // contains 0. The message names the offending part of the relation.
    const RefusedProblem kRefused[] = {
        {"Variables:\nx::[0..2000000000]\ny::[0..2000000000]\nConstraints:\nx+y>5\n",
         "the relation x+y>5 cannot be exported with the same meaning: x+y can reach 4000000000, beyond the "
         "32-bit range where Tavi's arithmetic wraps"},
        {"Variables:\nx::[0..70000]\nConstraints:\nx*x>5\n",
         "the relation x*x>5 cannot be exported with the same meaning: x*x can reach 4900000000, beyond the "
         "32-bit range where Tavi's arithmetic wraps"},
        {"Variables:\nx::[1..3]\ny::[-1..1]\nConstraints:\nx/y=1\n",
         "the relation x/y=1 cannot be exported with the same meaning: x/y may divide by zero"},
        {"Variables:\nx::[1..3]\nConstraints:\nx/0=1\n",
         "the relation x/0=1 cannot be exported with the same meaning: x/0 may divide by zero"},
        {"Variables:\nx::[1..3]\nx::[1..3]\nConstraints:\nx=1\n",
         "the name x is declared twice, and a solution gives one value to each name"},
    };
    for (const RefusedProblem& refused : kRefused) {
        const auto result = exported(refused.problem);
        // A refused problem has no model at all, so a caller cannot use a partial one by mistake.
        EXPECT_FALSE(result.model) << refused.problem;
        EXPECT_EQ(result.refusal, refused.refusal);
    }
    // A divisor whose domain leaves 0 out, around it or not, is exported.
    EXPECT_TRUE(exported("Variables:\nx::[1..3]\ny::[-3..-1, 1..3]\nConstraints:\nx/y=1\n").model);
}

}  // namespace

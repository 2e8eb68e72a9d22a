// tavi-solve's conversions: a FlatZinc model printed as problem text, a problem printed as a
// MiniZinc model, and the exit status and message of each refusal.

#include <gtest/gtest.h>

#include <string>

#include "child_process.h"

namespace tavi::clitest {
namespace {

TEST(Conversions, FromFlatZincPrintsTheProblemOrNamesTheLineItRefuses) {
    const TemporaryFile model("var 1..3: x :: output_var;\nvar 1..3: y;\nconstraint int_lin_le([1,-1],[x,y],-1);\nsolve satisfy;\n");
    const ProcessResult run = runTaviSolve({"--from-flatzinc", model.path()});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "Variables:\nx::[1..3]\ny::[1..3]\nConstraints:\nx<y\n");
    EXPECT_EQ(run.err, "");
    // Standard input too, and what it prints reads as a problem.
    const ProcessResult piped = runTaviSolve({"--from-flatzinc", "-"}, "var 1..2: x;\nsolve satisfy;\n");
    EXPECT_EQ(piped.out, "Variables:\nx::[1..2]\nConstraints:\nx=x\n");
    EXPECT_EQ(runTaviSolve({"-a", "-"}, piped.out).out, "x=1\nx=2\n");

    const TemporaryFile refused("var int: x;\nsolve satisfy;\n");
    const ProcessResult refusal = runTaviSolve({"--from-flatzinc", refused.path()});
    EXPECT_EQ(refusal.exitCode, 1);
    EXPECT_EQ(refusal.out, "");
    EXPECT_EQ(refusal.err, "tavi-solve: " + refused.path() + ": Line 1: variable x is unbounded.\n");
}

TEST(Conversions, ToMiniZincPrintsTheModelOrRefusesWhatCouldWrap) {
    const TemporaryFile problem("Variables:\nx::[1..3]\nConstraints:\nx>1\n");
    const ProcessResult run = runTaviSolve({"--to-minizinc", problem.path()});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find("var 1..3: x;\nconstraint x > 1;\nsolve satisfy;\n"), std::string::npos) << run.out;

    const TemporaryFile wrapping("Variables:\nx::[0..70000]\nConstraints:\nx*x>1\n");
    const ProcessResult refusal = runTaviSolve({"--to-minizinc", wrapping.path()});
    EXPECT_EQ(refusal.exitCode, 2);
    EXPECT_EQ(refusal.out, "");
    EXPECT_EQ(refusal.err, "tavi-solve: " + wrapping.path() +
                               " cannot be exported to MiniZinc: the relation x*x>1 cannot be exported with the same "
                               "meaning: x*x can reach 4900000000, beyond the 32-bit range where Tavi's arithmetic wraps.\n");

    // A reading error is reported as the solve command reports it, with its place.
    const TemporaryFile unreadable("Variables:\nx::[1..3\n");
    const ProcessResult reading = runTaviSolve({"--to-minizinc", unreadable.path()});
    EXPECT_EQ(reading.exitCode, 1);
    EXPECT_EQ(reading.err.rfind("Errore durante la lettura del programma:\nMissing closing ].\n", 0), 0u) << reading.err;
    EXPECT_NE(reading.err.find(unreadable.path() + ":2:"), std::string::npos) << reading.err;
}

}  // namespace
}  // namespace tavi::clitest

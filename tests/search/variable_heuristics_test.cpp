// Which variable each ordering heuristic picks, and how it breaks ties.

#include <gtest/gtest.h>

#include "model/csp_exception.h"
#include "tests/search/search_fixture.h"

namespace {

using namespace search_test;

struct PickCase {
    const char* label;
    const char* declarations;
    const char* relations;
    const char* assigned;  // variable assigned its smallest value before the pick, or ""
    const char* firstFail;
    const char* defaultOrder;
    const char* leastConstraining;
    const char* mostConstraining;
};

const PickCase kPickCases[] = {
    // y and z tie on size 2: y is declared first. x and y tie on two constraints.
    {"ties", "x::[1..5] y::[1..2] z::[7..8]", "x<y x+y<z", "", "y", "x", "z", "x"},
    // w occurs in no constraint; x*x<y counts once for x.
    {"unconstrained", "x::[1..2] y::[1..9] w::[1..9]", "x*x<y x<y", "", "x", "x", "w", "x"},
    {"counts once", "x::[1..3] y::[1..3] z::[1..3]", "x*x*x<y z<y y>1", "", "x", "x", "x", "y"},
    // Assigned variables are never candidates, but their constraints still count.
    {"skips assigned", "a::[1..9] b::[1..9] c::[1..9] d::[1..9]", "a<b a+1<b c<d", "a", "b", "b", "c",
     "b"},
};

TEST(VariableHeuristics, PickAndBreakTiesToTheFirstDeclared) {
    FirstFailHeuristic firstFail;
    DefaultVariableOrder defaultOrder;
    LeastConstrainingHeuristic leastConstraining;
    MostConstrainingHeuristic mostConstraining;
    for (const PickCase& c : kPickCases) {
        SCOPED_TRACE(c.label);
        auto problem = parseProblem(c.declarations, c.relations);
        if (*c.assigned != '\0') {
            Variable* variable = problem->findVariable(c.assigned);
            variable->assign(variable->getValue());
        }
        EXPECT_EQ(firstFail.selectVariable(*problem)->getName(), c.firstFail);
        EXPECT_EQ(defaultOrder.selectVariable(*problem)->getName(), c.defaultOrder);
        EXPECT_EQ(leastConstraining.selectVariable(*problem)->getName(), c.leastConstraining);
        EXPECT_EQ(mostConstraining.selectVariable(*problem)->getName(), c.mostConstraining);
    }
}

TEST(VariableHeuristics, SeeCurrentDomainSizes) {
    auto problem = parseProblem("x::[1..5] y::[1..3] z::[1..4]", "x<y");
    problem->saveVariables();
    Variable& z = *problem->findVariable("z");
    problem->savedVariables.record(z);
    for (int value = 1; value <= 4; ++value) z.domain().removeValue(value);

    FirstFailHeuristic firstFail;
    EXPECT_EQ(firstFail.selectVariable(*problem), &z);
    problem->restoreVariables();
    EXPECT_EQ(firstFail.selectVariable(*problem)->getName(), "y");
}

TEST(VariableHeuristics, AllRaiseWhenEveryVariableIsAssigned) {
    auto problem = parseProblem("x::[1..2] y::[3]", "x<y");
    problem->findVariable("x")->assign(2);
    problem->findVariable("y")->assign(3);

    for (const VariableOrderingRow& row : variableOrderings()) {
        SCOPED_TRACE(std::string(row.name));
        const std::unique_ptr<VariableHeuristic> heuristic = row.make();
        try {
            heuristic->selectVariable(*problem);
            ADD_FAILURE() << "no error";
        } catch (const VarException& error) {
            EXPECT_STREQ(error.what(), "No Variables to select from");
        }
    }
}

}  // namespace

// The read-only queries that heuristics and propagation algorithms see a problem through.

#include <gtest/gtest.h>

#include "tests/search/search_fixture.h"

namespace {

using namespace search_test;

// Checks which variables and constraints a problem reports when asked, and in what order. The
// fixture parses the same small problem for each test, which then reaches constraints by their
// position in the parsed text and variables by name. The two helpers turn the returned pointer
// lists into names or constraint texts, so that an expectation covers order as well as content and
// a mismatch prints readably.
std::vector<std::string> namesOf(const VariableRefs& variables) {
    std::vector<std::string> names;
    for (const Variable* variable : variables) names.push_back(variable->getName());
    return names;
}

std::vector<std::string> textsOfConstraints(const ConstraintRefs& constraints) {
    std::vector<std::string> texts;
    for (const Constraint* constraint : constraints) texts.push_back(constraint->toString());
    return texts;
}

// Declared out of name order on purpose: y, x, b, A.
class ProblemQueries : public ::testing::Test {
protected:
    std::unique_ptr<CSP> problem = parseProblem("y::[1..3] x::[1..3] b::[0..1] A::[0]",
                                                "x<y x*x>b y+b=3 1<2 A=0");
    Constraint& constraint(std::size_t index) { return *(*problem->constraints)[index]; }
    Variable& variable(const std::string& name) { return *problem->findVariable(name); }
};

TEST_F(ProblemQueries, UnassignedVariablesKeepDeclarationOrder) {
    // A has a single value from the start and is still listed: being assigned is a state of its
    // own, not a matter of domain size.
    EXPECT_EQ(namesOf(problem->unassignedVariables()), (std::vector<std::string>{"y", "x", "b", "A"}));
    variable("x").assign(2);
    variable("A").assign(0);
    EXPECT_EQ(namesOf(problem->unassignedVariables()), (std::vector<std::string>{"y", "b"}));
    variable("y").assign(3);
    variable("b").assign(1);
    EXPECT_TRUE(problem->unassignedVariables().empty());
}

TEST_F(ProblemQueries, VariablesOfConstraintsComeInByteOrderOfNames) {
    EXPECT_EQ(namesOf(problem->variablesOfConstraint(constraint(0))), (std::vector<std::string>{"x", "y"}));
    EXPECT_TRUE(problem->variablesOfConstraint(constraint(3)).empty());

    // The union of x<y, x*x>b and A=0, each name once.
    const ConstraintRefs some{&constraint(0), &constraint(1), &constraint(4)};
    // A comes first because uppercase letters have smaller byte values than lowercase ones.
    EXPECT_EQ(namesOf(problem->variablesOfConstraints(some)), (std::vector<std::string>{"A", "b", "x", "y"}));
    EXPECT_TRUE(problem->variablesOfConstraints({}).empty());
    EXPECT_TRUE(problem->variablesOfConstraints({&constraint(3)}).empty());
}

TEST_F(ProblemQueries, ConstraintsOnVariablesKeepConstraintOrder) {
    EXPECT_EQ(textsOfConstraints(problem->constraintsOn(variable("x"))),
              (std::vector<std::string>{"x<y", "x*x>b"}));
    EXPECT_EQ(textsOfConstraints(problem->constraintsOn(variable("b"))),
              (std::vector<std::string>{"x*x>b", "y+b=3"}));

    // x<y has y without b and x*x>b has b without y, so only y+b=3 names both.
    EXPECT_EQ(textsOfConstraints(problem->constraintsOnAll({&variable("y"), &variable("b")})),
              (std::vector<std::string>{"y+b=3"}));
    EXPECT_TRUE(problem->constraintsOnAll({&variable("y"), &variable("A")}).empty());
    // With no variables asked for, the condition holds for every constraint, even 1<2, which names
    // none.
    EXPECT_EQ(problem->constraintsOnAll({}).size(), 5u);
}

TEST_F(ProblemQueries, AnswerFromTheCurrentState) {
    Variable& x = variable("x");
    // On the unassigned x, getValue() gives the smallest value, 1. The answers below must point at
    // this same object, not at a copy.
    x.assign(x.getValue());
    EXPECT_EQ(problem->variablesOfConstraint(constraint(0))[0], &x);
    EXPECT_EQ(problem->variablesOfConstraints({&constraint(0)})[0], &x);
    for (const Variable* v : problem->unassignedVariables()) EXPECT_NE(v, &x);
}

}  // namespace

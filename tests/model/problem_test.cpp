// Variables, constraints and the problem object.
#include "model/csp.h"

#include <gtest/gtest.h>

#include "model/csp_exception.h"
#include "model/environment.h"
#include "search/variable_heuristic.h"
#include "tests/support/read_problem.h"

namespace {

// Checks the model from the bottom up: a variable's domain and assignment, a constraint's names
// and evaluation, then the problem that owns both. Domains are built directly with a small helper
// or parsed from problem text, and states are mostly compared through toString(). Failures are
// compared by message, through a helper that turns a thrown VarException into text. Several tests
// destroy or change one object to show that its copy stands on its own.
CompoundDomain range(std::int32_t low, std::int32_t high) {
    CompoundDomain domain;
    domain.addRange(low, high);
    return domain;
}

// Returns the message of the VarException that the action throws. An action that throws nothing
// yields a text that matches no expected message, so the comparison fails; exceptions of other
// types pass through to the test framework.
std::string varError(auto&& action) {
    try {
        action();
    } catch (const VarException& e) {
        return e.what();
    }
    return "(no exception)";
}

TEST(Variable, AssignsOnlyMembers) {
    Variable x("x", range(1, 5));
    EXPECT_EQ(x.toString(), "x::[1..5]");
    EXPECT_FALSE(x.isAssigned());
    EXPECT_EQ(varError([&] { x.assign(9); }), "Value 9 not present in domain of x.");
    // A refused value must leave both the domain and the assigned flag as they were.
    EXPECT_EQ(x.toString(), "x::[1..5]");
    EXPECT_FALSE(x.isAssigned());
    x.assign(3);
    EXPECT_EQ(x.toString(), "x::[3]");
    EXPECT_TRUE(x.isAssigned());
    EXPECT_EQ(x.getValue(), 3);
    // Assigning cut the domain to [3], so 3 can be assigned again, while 4, a member of the
    // original 1..5, is now refused.
    x.assign(3);
    EXPECT_EQ(varError([&] { x.assign(4); }), "Value 4 not present in domain of x.");

    Variable y("y", range(1, 3));
    EXPECT_EQ(varError([&] { y.assign(-4); }), "Value -4 not present in domain of y.");
    Variable copy(y);
    copy.domain().removeValue(1);
    EXPECT_EQ(y.toString(), "y::[1..3]");
    // Without an assignment, getValue() gives the smallest value left: 2, once 1 is gone from
    // 1..3.
    EXPECT_EQ(copy.getValue(), 2);
    Variable empty("e", CompoundDomain());
    EXPECT_EQ(empty.toString(), "e::[]");
    EXPECT_EQ(varError([&] { empty.getValue(); }), "No elements in Domain");
}

TEST(Constraint, NamesEvaluationAndCopies) {
    auto problem = readProblem("Variables:\nx::[0] y::[0] A::[0] a::[0] b::[0]\nConstraints:\n"
                               "x+y*x<=3 1<2 2<1 b+A+a>0 x<y x/y>0\n");
    const auto& c = *problem->constraints;
    EXPECT_EQ(c[0]->variableNames(), (std::set<std::string>{"x", "y"}));
    EXPECT_EQ(c[0]->toString(), "x+y*x<=3");
    EXPECT_TRUE(c[1]->variableNames().empty());
    // A constraint without variables needs no bindings, so an empty environment is enough.
    EXPECT_TRUE(c[1]->isSatisfied(Environment()));
    EXPECT_FALSE(c[2]->isSatisfied(Environment()));
    EXPECT_EQ(std::vector<std::string>(c[3]->variableNames().begin(), c[3]->variableNames().end()),
              (std::vector<std::string>{"A", "a", "b"}));

    Environment env;
    env.bind("x", 1);
    env.bind("y", 2);
    EXPECT_TRUE(c[4]->isSatisfied(env));
    Environment onlyX;
    onlyX.bind("x", 1);
    EXPECT_EQ(varError([&] { c[4]->isSatisfied(onlyX); }), "Variable y not in environment.");
    Environment zero;
    zero.bind("x", 1);
    zero.bind("y", 0);
    EXPECT_EQ(varError([&] { c[5]->isSatisfied(zero); }), "Division by zero error.");

    auto copy = std::make_unique<Constraint>(*c[4]);
    // The copy must hold its own expression: one still pointing into the destroyed problem would
    // dangle in the two checks below.
    problem.reset();
    EXPECT_EQ(copy->toString(), "x<y");
    EXPECT_TRUE(copy->isSatisfied(env));
}

TEST(CSP, ChecksDeclarationsInAscendingNameOrder) {
    CSP problem;
    EXPECT_EQ(varError([&] { problem.findVariable("x"); }), "Variable x not declared.");
    problem.addVariable(std::make_unique<Variable>("x", range(1, 3)));
    problem.addVariable(std::make_unique<Variable>("x", range(7, 7)));
    // Both declarations of x are kept, but the first one wins: it stays the current variable, and
    // a lookup by name finds its 1..3 rather than the later 7.
    EXPECT_EQ(problem.currentVariable, (*problem.variables)[0].get());
    EXPECT_EQ(problem.findVariable("x")->toString(), "x::[1..3]");
    EXPECT_EQ(varError([&] { problem.findVariable("X"); }), "Variable X not declared.");

    auto other = readProblem("Variables:\nb::[0] a::[0]\nConstraints:\nb+a<1\n");
    auto constraint = std::make_unique<Constraint>(*(*other->constraints)[0]);
    // The text names b first, yet a is reported, since names are checked in ascending order.
    EXPECT_EQ(varError([&] { problem.addConstraint(std::move(constraint)); }),
              "Variable a not declared in constraint b+a<1.");
    ASSERT_NE(constraint, nullptr);  // refused: still the caller's
    EXPECT_TRUE(problem.constraints->empty());

    // In byte order the names are B, a, x, so B is the first one found undeclared.
    EXPECT_EQ(readingError("Variables:\nx::[1]\nConstraints:\nx+B+a<1\n"),
              "Variable B not declared in constraint x+B+a<1.");
}

TEST(CSP, WritesProblemTextThatReadsBack) {
    auto problem = readProblem("Variables:\nx::[1..3] y::[2,4]\nConstraints:\nx < y\n");
    // The output has its own layout, whatever the input spacing: one item per line, a space after
    // commas in domains, none in constraints, and a blank line at the end.
    EXPECT_EQ(problem->toString(), "Variables:\nx::[1..3]\ny::[2, 4]\nConstraints:\nx<y\n\n");

    CSP noConstraints;
    noConstraints.addVariable(std::make_unique<Variable>("v", CompoundDomain()));
    EXPECT_EQ(noConstraints.toString(), "Variables:\nv::[]\nConstraints:\n\n");
    EXPECT_EQ(readProblem("Variables:\nv::[]\nConstraints:\n1<2\n")->toString(),
              "Variables:\nv::[]\nConstraints:\n1<2\n\n");
}

TEST(CSP, CopiesAreDeepAndShareTheStrategy) {
    auto problem = readProblem("Variables:\nx::[1..3] x::[5]\nConstraints:\nx<4\n");
    problem->solutionLimit = 7;
    DefaultVariableOrder heuristic;
    problem->variableHeuristic = &heuristic;
    // Points at the second of two variables named x. The copy must carry this over by position,
    // because a lookup by name would land on the first.
    problem->currentVariable = (*problem->variables)[1].get();

    auto copy = std::make_unique<CSP>(*problem);
    EXPECT_EQ(copy->solutionLimit, 7);
    // The heuristic is held by plain pointer and shared, so it has to outlive its use by either
    // problem.
    EXPECT_EQ(copy->variableHeuristic, &heuristic);
    EXPECT_EQ(copy->currentVariable, (*copy->variables)[1].get());
    (*copy->variables)[0]->domain().removeValue(1);
    EXPECT_EQ(problem->toString(), "Variables:\nx::[1..3]\nx::[5]\nConstraints:\nx<4\n\n");
    problem.reset();
    EXPECT_EQ(copy->toString(), "Variables:\nx::[2..3]\nx::[5]\nConstraints:\nx<4\n\n");
}

}  // namespace

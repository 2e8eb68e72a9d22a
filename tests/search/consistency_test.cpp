// Node consistency, arc consistency with its Q and D lists, and the reduction of a problem
// to an arc-consistent copy.

#include <gtest/gtest.h>

#include "search/search.h"
#include "search/search_control.h"

#include <atomic>

#include "model/csp_exception.h"
#include "tests/search/search_fixture.h"

namespace {

using namespace search_test;

struct ConsistencyCase {
    const char* label;
    const char* declarations;
    const char* relations;
    const char* assigned;  // a variable assigned its smallest value first, or nullptr
    const char* afterNodeConsistency;
    const char* afterArcConsistency;
};

const ConsistencyCase kConsistencyCases[] = {
    {"one variable", "x::[1..5]", "x>3", nullptr, "x::[4..5]", "x::[4..5]"},
    {"unary and binary", "x::[1..5] y::[-2..2]", "x*x>x+2 y!=0 y*y<x", nullptr,
     "x::[3..5] y::[-2..-1, 1..2]", "x::[3..5] y::[-2..-1, 1..2]"},
    // y<z takes 3 from y and sends x<y back to Q, whose second revision takes 2 from x.
    {"chain", "x::[1..3] y::[1..3] z::[1..3]", "x<y y<z", nullptr, "x::[1..3] y::[1..3] z::[1..3]",
     "x::[1] y::[2] z::[3]"},
    {"no pair fits", "x::[5..6] y::[1..3]", "x<y", nullptr, "x::[5..6] y::[1..3]", "x::[] y::[]"},
    // An emptied domain does not stop the pass: the others lose their support too.
    {"ternary wipe-out", "x::[0..1] y::[0..1] z::[5..9]", "x+y=z", nullptr, "x::[0..1] y::[0..1] z::[5..9]",
     "x::[] y::[] z::[]"},
    // Never evaluated, by either algorithm.
    {"constraint without variables", "x::[1..2]", "1/0=0 x>1", nullptr, "x::[2]", "x::[2]"},
    // y!=2 and then x!=1 send x=y back from D; w<3 stays there, sharing no variable.
    {"requeued from D", "x::[1..3] y::[1..3] w::[1..3]", "x=y w<3 y!=2 x!=1", nullptr,
     "x::[2..3] y::[1, 3] w::[1..2]", "x::[3] y::[3] w::[1..2]"},
    // An assigned variable is revised like any other; its one value goes when unsupported.
    {"assigned value", "x::[4] y::[1..3]", "x<y", "x", "x::[4] y::[1..3]", "x::[] y::[]"},
    // x<3 empties x first, so x/y>0 never reaches y=0.
    {"order avoids division", "x::[5..6] y::[0..1]", "x<3 x/y>0", nullptr, "x::[] y::[0..1]", "x::[] y::[]"},
    // The failing values of one pass are taken out together, from both ends and the middle.
    {"scattered removals", "x::[1..10, 13, 20..21]", "x/2*2=x", nullptr, "x::[2, 4, 6, 8, 10, 20]",
     "x::[2, 4, 6, 8, 10, 20]"},
};

TEST(Consistency, ReducesDomainsToTheirSupportedValues) {
    const NodeConsistency nodeConsistency;
    const ArcConsistency arcConsistency;
    for (const ConsistencyCase& c : kConsistencyCases) {
        SCOPED_TRACE(c.label);
        auto forNode = parseProblem(c.declarations, c.relations);
        auto forArc = parseProblem(c.declarations, c.relations);
        if (c.assigned != nullptr) {
            for (CSP* problem : {forNode.get(), forArc.get()}) {
                Variable* variable = problem->findVariable(c.assigned);
                variable->assign(variable->getValue());
            }
        }
        nodeConsistency.propagate(*forNode);
        arcConsistency.propagate(*forArc);
        EXPECT_EQ(domainsOf(*forNode), c.afterNodeConsistency);
        EXPECT_EQ(domainsOf(*forArc), c.afterArcConsistency);

        // A second pass over the reduced problem finds nothing more to remove.
        arcConsistency.propagate(*forArc);
        EXPECT_EQ(domainsOf(*forArc), c.afterArcConsistency);
    }
}

TEST(Consistency, NodeConsistencyKeepsTheRemovalsMadeBeforeAnError) {
    // -3, -2 and -1 fail before 1/0 is met.
    auto problem = parseProblem("x::[-3..3]", "1/x>0");
    EXPECT_THROW(NodeConsistency().propagate(*problem), VarException);
    EXPECT_EQ(domainsOf(*problem), "x::[0..3]");
}

TEST(Consistency, ArcConsistencyRevisesConstraintsInQueueOrder) {
    const struct {
        const char* declarations;
        const char* relations;
    } cases[] = {
        // x/y>0 first: revising x meets y=0 at once (the other order reduces cleanly, above).
        {"x::[5..6] y::[0..1]", "x/y>0 x<3"},
        // y>5 empties y and sends x<y back to the end of Q: x/0=0 is revised first, while x still
        // has values. Revising x<y again first would empty x and avoid the division.
        {"x::[1..2] y::[2..3]", "x<y y>5 x/0=0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.relations);
        auto problem = parseProblem(c.declarations, c.relations);
        try {
            ArcConsistency().propagate(*problem);
            ADD_FAILURE() << "no error";
        } catch (const VarException& error) {
            EXPECT_STREQ(error.what(), "Division by zero error.");
        }
    }
}

TEST(Consistency, ProblemWithoutConstraintsIsLeftAlone) {
    CSP problem;
    CompoundDomain domain;
    domain.addRange(1, 3);
    problem.addVariable(std::make_unique<Variable>("x", domain));
    ArcConsistency().propagate(problem);
    NodeConsistency().propagate(problem);
    EXPECT_EQ(domainsOf(problem), "x::[1..3]");
}

TEST(ApplyArcConsistency, ReturnsAReducedCopyAndLeavesTheProblemUnchanged) {
    auto problem = parseProblem("x::[1..3] y::[1..3] z::[1..3]", "x<y y<z");
    const std::string before = problem->toString();
    const std::unique_ptr<CSP> reduced = problem->applyArcConsistency();
    EXPECT_EQ(problem->toString(), before);
    EXPECT_EQ(reduced->toString(), "Variables:\nx::[1]\ny::[2]\nz::[3]\nConstraints:\nx<y\ny<z\n\n");
    EXPECT_EQ(reduced->applyArcConsistency()->toString(), reduced->toString());
}

TEST(ApplyArcConsistency, ErrorsAndStopRequestsLeaveTheProblemUnchanged) {
    auto problem = parseProblem("x::[5..6] y::[0..1]", "x/y>0 x<3");
    const std::string before = problem->toString();
    EXPECT_THROW(problem->applyArcConsistency(), VarException);
    EXPECT_EQ(problem->toString(), before);

    auto chain = parseProblem("x::[1..3] y::[1..3]", "x<y");
    const std::atomic<bool> stop{true};
    SearchControl control;
    control.stopRequest = &stop;
    EXPECT_THROW(arcConsistentCopy(*chain, control), SearchStopped);
    EXPECT_EQ(domainsOf(*chain), "x::[1..3] y::[1..3]");
}

}  // namespace

// Both search methods: solution limits and order, degenerate problems, strategy checks,
// errors and stop requests that end a search with its saved state unwound.

#include <gtest/gtest.h>

#include <atomic>

#include "model/csp_exception.h"
#include "model/expression.h"
#include "search/solution_table.h"
#include "tests/search/search_fixture.h"

namespace {

using namespace search_test;

using Texts = std::vector<std::string>;

// Runs the search expecting a VarException and returns its message.
std::string searchError(CSP& problem, Strategy& strategy) {
    try {
        strategy.run(problem);
    } catch (const VarException& error) {
        return error.what();
    }
    return "no error";
}

TEST(Search, StopsWhenTheSolutionLimitIsReached) {
    const Texts all{"x=0, y=4", "x=1, y=3", "x=2, y=2", "x=3, y=1", "x=4, y=0"};
    const struct {
        std::int32_t limit;
        std::size_t count;
    } cases[] = {{1, 1}, {3, 3}, {5, 5}, {6, 5}, {-1, 5}, {0, 5}, {-7, 5}};
    for (Method method : allMethods()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(methodName(method)) + " limit " + std::to_string(c.limit));
            EXPECT_EQ(solve("x::[0..4] y::[0..4]", "x+y=4", method, c.limit),
                      Texts(all.begin(), all.begin() + static_cast<long>(c.count)));
        }
    }
}

TEST(Search, LeavesTheInitialListCurrentWithTheFirstLevelValuesTried) {
    for (Method method : allMethods()) {
        SCOPED_TRACE(methodName(method));
        auto problem = parseProblem("x::[1..4] y::[0..9]", "x+y=5 y!=3");
        EXPECT_EQ(solve(*problem, method, 2), (Texts{"x=1, y=4", "x=3, y=2"}));
        EXPECT_TRUE(problem->savedVariables.empty());
        // x=1 and x=2 were exhausted at the first level and are gone; x=3 reached the limit.
        // What the pass before the search removed stays (node consistency: y=3; arc
        // consistency: every y without an x); what the levels below removed from y is undone.
        const char* expected = method == Method::Backtracking     ? "x::[3..4] y::[0..9]"
                               : method == Method::ArcConsistency ? "x::[3..4] y::[1..2, 4]"
                                                                  : "x::[3..4] y::[0..2, 4..9]";
        EXPECT_EQ(domainsOf(*problem), expected);
        EXPECT_FALSE(problem->findVariable("x")->isAssigned());
        EXPECT_FALSE(problem->findVariable("y")->isAssigned());
    }
}

TEST(Search, ProblemsWithoutVariablesGiveOneEmptySolutionWhenTheirConstraintsHold) {
    auto numbers = [](const char* op, int left, int right) {
        return std::make_unique<Constraint>(
            std::make_unique<OpExp>(op, std::make_unique<IntExp>(left), std::make_unique<IntExp>(right)));
    };
    for (Method method : allMethods()) {
        SCOPED_TRACE(methodName(method));
        CSP none;
        EXPECT_EQ(solve(none, method), Texts{""});

        CSP holds;
        holds.addConstraint(numbers("<", 1, 2));
        EXPECT_EQ(solve(holds, method), Texts{""});

        // Only the standard backtracking evaluates a constraint that names no variable.
        CSP fails;
        fails.addConstraint(numbers("<", 2, 1));
        EXPECT_EQ(solve(fails, method), method == Method::Backtracking ? Texts{} : Texts{""});
    }
}

TEST(Search, OnlyBacktrackingEvaluatesConstraintsWithoutVariables) {
    const Texts everyCombination{"x=1, y=5", "x=2, y=5"};
    for (Method method : allMethods()) {
        SCOPED_TRACE(methodName(method));
        const bool backtracking = method == Method::Backtracking;
        EXPECT_EQ(solve("x::[1..2] y::[5]", "2<1", method), backtracking ? Texts{} : everyCombination);

        auto problem = parseProblem("x::[1..2] y::[5]", "x<y 1/0=0");
        Strategy strategy(method);
        strategy.attachTo(*problem, -1);
        if (backtracking) {
            EXPECT_EQ(searchError(*problem, strategy), "Division by zero error.");
        } else {
            EXPECT_EQ(textsOf(strategy.run(*problem)), everyCombination);
        }
    }
}

TEST(Search, FindsNothingWhenNoAssignmentCanWork) {
    const struct {
        const char* declarations;
        const char* relations;
    } cases[] = {
        {"x::[1..3] y::[]", "x<4"},                // an empty domain
        {"x::[1..3] y::[1..3]", "x>9 x+y>0"},      // a one-variable constraint removes every value
        {"x::[5..6] y::[1..3]", "x<y"},            // no pair fits
        {"x::[0..1] y::[0..1] z::[0..1]", "x+y+z=3 x!=z"},  // fails only on complete assignments
    };
    for (Method method : allMethods()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(methodName(method)) + ": " + c.relations);
            EXPECT_EQ(solve(c.declarations, c.relations, method), Texts{});
        }
    }
}

TEST(Search, AnyEmptyDomainFailsTheNodeBeforeAValueIsTried) {
    // Trying a value anyway would reach a division by zero.
    const struct {
        Method method;
        const char* declarations;
        const char* relations;
    } cases[] = {
        {Method::Backtracking, "x::[1..2] y::[]", "x/0=1"},
        // Forward checking from x empties z; labelling y would divide by w=0.
        {Method::ForwardChecking, "x::[1] y::[1] w::[0..1] z::[5]", "x+z<0 y/w>0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(methodName(c.method));
        EXPECT_EQ(solve(c.declarations, c.relations, c.method), Texts{});
    }
}

TEST(Search, EnforcesOneVariableConstraintsBeforeSearching) {
    // Look-ahead never tests a constraint over one variable: only the pre-pass does.
    for (Method method : allMethods()) {
        SCOPED_TRACE(methodName(method));
        EXPECT_EQ(solve("x::[1..5] y::[1..2]", "x>3 x+y>0", method),
                  (Texts{"x=4, y=1", "x=4, y=2", "x=5, y=1", "x=5, y=2"}));
    }
}

TEST(Search, PrePassIsArcConsistencyOnlyForAnAttachedArcConsistency) {
    for (Method method : propagationMethods()) {
        SCOPED_TRACE(methodName(method));
        const bool arc = method == Method::ArcConsistency;

        // Arc consistency of x<y empties y in the initial list; node consistency leaves it alone
        // and forward checking empties y only in copies.
        auto unsolvable = parseProblem("x::[5..6] y::[1..3]", "x<y");
        EXPECT_EQ(solve(*unsolvable, method), Texts{});
        EXPECT_EQ(domainOf(*unsolvable, "y"), arc ? "[]" : "[1..3]");

        // Arc consistency revises x/y>0 first and divides by zero; node consistency only applies
        // x<3, which leaves x empty, so no value is ever tried.
        auto dividing = parseProblem("x::[5..6] y::[0..1]", "x/y>0 x<3");
        Strategy strategy(method);
        strategy.attachTo(*dividing, -1);
        if (arc) {
            EXPECT_EQ(searchError(*dividing, strategy), "Division by zero error.");
        } else {
            EXPECT_TRUE(strategy.run(*dividing).empty());
        }
    }
}

TEST(Search, ValueHeuristicSetsTheOrderOfSolutions) {
    DecreasingOrderHeuristic decreasing;
    for (Method method : allMethods()) {
        SCOPED_TRACE(methodName(method));
        auto problem = parseProblem("x::[1..2] y::[-1, 3..4]", "x<y");
        EXPECT_EQ(solve(*problem, method, -1, nullptr, &decreasing),
                  (Texts{"x=2, y=4", "x=2, y=3", "x=1, y=4", "x=1, y=3"}));
    }
}

TEST(Search, ErrorsUnwindTheSavedListsAndDropPartialSolutions) {
    for (Method method : allMethods()) {
        SCOPED_TRACE(methodName(method));
        // Backtracking records a=1, b=-1 before b=0 divides by zero two levels down; the
        // propagation methods divide while revising b one level down.
        auto problem = parseProblem("a::[1..2] b::[-1..0]", "a/b<0");
        Strategy strategy(method);
        strategy.attachTo(*problem, -1);
        EXPECT_EQ(searchError(*problem, strategy), "Division by zero error.");
        EXPECT_TRUE(problem->savedVariables.empty());
        // The error came before a=1 was done with, so nothing of the first level is lost either.
        EXPECT_EQ(domainsOf(*problem), "a::[1..2] b::[-1..0]");
        EXPECT_FALSE(problem->findVariable("a")->isAssigned());
        EXPECT_FALSE(problem->findVariable("b")->isAssigned());
    }
}

TEST(Search, BacktrackingNeverEvaluatesBeyondTheLimitWhilePropagationRevisesAhead) {
    Strategy backtracking(Method::Backtracking);
    auto first = parseProblem("x::[1] y::[-1..1]", "x/y<0");
    backtracking.attachTo(*first, 1);
    EXPECT_EQ(textsOf(backtracking.run(*first)), Texts{"x=1, y=-1"});

    Strategy forwardChecking(Method::ForwardChecking);
    auto second = parseProblem("x::[1] y::[-1..1]", "x/y<0");
    forwardChecking.attachTo(*second, 1);
    EXPECT_EQ(searchError(*second, forwardChecking), "Division by zero error.");
}

TEST(Search, ChecksItsStrategyFieldsInOrder) {
    const struct {
        bool variableHeuristic, valueHeuristic, propagation;
        const char* backtracking;
        const char* propagationSearch;
    } cases[] = {
        {false, false, false, "Variable heuristic not specified.", "Variable heuristic not specified."},
        {false, true, true, "Variable heuristic not specified.", "Variable heuristic not specified."},
        {true, false, false, "Value heuristic not specified.", "Value heuristic not specified."},
        {true, true, false, "no error", "Propagation algorithm not specified."},
    };
    for (const auto& c : cases) {
        for (Method method : {Method::Backtracking, Method::ForwardChecking}) {
            SCOPED_TRACE(methodName(method));
            auto problem = parseProblem("x::[1..2]", "x>1");
            Strategy strategy(method);
            strategy.attachTo(*problem, -1);
            if (!c.variableHeuristic) problem->variableHeuristic = nullptr;
            if (!c.valueHeuristic) problem->valueHeuristic = nullptr;
            if (!c.propagation) problem->propagation = nullptr;
            const std::string expected =
                method == Method::Backtracking ? c.backtracking : c.propagationSearch;
            EXPECT_EQ(searchError(*problem, strategy), expected);
            if (expected != "no error") {
                EXPECT_EQ(domainOf(*problem, "x"), "[1..2]");  // nothing ran before the check
            }
        }
    }
}

TEST(Search, EndsOnProblemsThatDeclareANameTwice) {
    for (Method method : allMethods()) {
        SCOPED_TRACE(methodName(method));
        // Both variables are labelled; the solution text keeps the later binding of x.
        EXPECT_EQ(solve("x::[1..2] x::[3..4]", "x>0", method), (Texts{"x=3", "x=4", "x=3", "x=4"}));
    }
}

// Default order that raises the stop request at its n-th call, as another thread would.
class StoppingOrder final : public VariableHeuristic {
public:
    StoppingOrder(std::atomic<bool>& stop, int callsBeforeStop)
        : stop_(stop), callsLeft_(callsBeforeStop) {}
    Variable* selectVariable(const CSP& problem) const override {
        if (--callsLeft_ == 0) stop_.store(true);
        return order_.selectVariable(problem);
    }

private:
    DefaultVariableOrder order_;
    std::atomic<bool>& stop_;
    mutable int callsLeft_;
};

TEST(Search, StopRequestEndsTheSearchWithItsStateUnwound) {
    // With only one-variable constraints the look-ahead algorithms have nothing to revise, so
    // the search itself must notice the request.
    for (const char* relations : {"a<b+c", "a>0 b>0 c>0"}) {
        for (Method method : allMethods()) {
            SCOPED_TRACE(std::string(methodName(method)) + ": " + relations);
            auto problem = parseProblem("a::[1..9] b::[1..9] c::[1..9]", relations);
            std::atomic<bool> stop{false};
            StoppingOrder stoppingOrder(stop, 3);  // raised two levels down
            Strategy strategy(method);
            strategy.variableHeuristic = &stoppingOrder;
            strategy.attachTo(*problem, -1);
            SearchControl control;
            control.stopRequest = &stop;

            EXPECT_THROW(strategy.run(*problem, control), SearchStopped);
            EXPECT_TRUE(problem->savedVariables.empty());
            // a=1 and b=1 were in force, none of a's values done with: all as declared.
            EXPECT_EQ(domainsOf(*problem), "a::[1..9] b::[1..9] c::[1..9]");
            for (const char* name : {"a", "b", "c"}) EXPECT_FALSE(problem->findVariable(name)->isAssigned());
        }
    }
}

TEST(Search, UnsetStopRequestChangesNothing) {
    for (Method method : allMethods()) {
        SCOPED_TRACE(methodName(method));
        auto problem = parseProblem("x::[0..4] y::[0..4]", "x+y=4");
        const std::atomic<bool> stop{false};
        Strategy strategy(method);
        strategy.attachTo(*problem, -1);
        SolutionTable solutions;
        SearchControl control;
        control.stopRequest = &stop;
        control.sink = &solutions;
        strategy.run(*problem, control);
        EXPECT_EQ(solutions.size(), 5u);
        EXPECT_EQ(control.solutions, 5u);
    }
}

}  // namespace

// The support test and the three look-ahead algorithms, run directly on a problem whose
// current variable has just been assigned.

#include <gtest/gtest.h>

#include "model/csp_exception.h"
#include "search/watch_thresholds.h"
#include "tests/search/engine_access.h"
#include "tests/search/search_fixture.h"

namespace {

using namespace search_test;

TEST(HasSupport, EnumeratesTheUnboundSlotsInOrderAndStopsAtTheFirstSupport) {
    auto problem = parseProblem("x::[1..3] y::[-1..1] z::[]", "x/y<0 x+z>0 x>2");
    const EngineOf engineOf(*problem);
    SearchEngine& engine = *engineOf;
    const Slot x = engine.slotOf(0);
    const Slot y = engine.slotOf(1);
    const SearchEngine::Group& division = engine.groupOf({0});
    const SearchEngine::Group& withZ = engine.groupOf({1});
    const SearchEngine::Group& both = engine.groupOf({0, 2});
    const SearchEngine::Group& none = engine.groupOf({});
    auto supported = [&](const SearchEngine::Group& group, std::initializer_list<std::pair<Slot, int>> bindings) {
        for (const auto& [slot, value] : bindings) engine.bind(slot, value);
        const bool result = engine.hasSupport(group);
        engine.unbindAll();
        return result;
    };

    // y=-1 supports x=1 at once, so y=0 is never divided by.
    EXPECT_TRUE(supported(division, {{x, 1}}));
    // Together with x>2 no tuple works; the enumeration then reaches y=0.
    EXPECT_THROW(supported(both, {{x, 1}}), VarException);
    // An unbound variable with an empty domain fails before anything is evaluated.
    EXPECT_FALSE(supported(withZ, {{x, 1}}));
    // Nothing left unbound: the constraints are evaluated directly, an empty group holds.
    EXPECT_TRUE(supported(none, {}));
    EXPECT_TRUE(supported(division, {{x, 1}, {y, -1}}));
    EXPECT_FALSE(supported(both, {{x, 1}, {y, -1}}));
    EXPECT_THROW(supported(division, {{x, 1}, {y, 0}}), VarException);
}

// An error cuts a support test short but leaves nothing of it bound: a parallel search goes on
// with the same engine, where a slot left bound would stand for its last value in later tests.
TEST(HasSupport, AnErrorLeavesNoSlotBound) {
    for (const Method& method : propagationMethods()) {
        SCOPED_TRACE(methodName(method));
        auto problem = parseProblem("x::[1..2] y::[0..1] b::[1..3]", "b/y>0 x+y>1");
        const EngineOf engineOf(*problem);
        SearchEngine& engine = *engineOf;
        assignCurrent(*problem, "b", 2);
        EXPECT_THROW(makeAlgorithm(method)->prune(engine, problem->currentVariable), VarException);  // b/y with y=0
        EXPECT_TRUE(engine.nothingBound());
        // x=1 goes with y=1; y left bound at 0, where the division failed, would say it does not.
        engine.bind(engine.slotOf(0), 1);
        EXPECT_TRUE(engine.hasSupport(engine.groupOf({1})));
        engine.unbindAll();
    }
}

struct LookAheadCase {
    const char* label;
    const char* declarations;
    const char* relations;
    const char* earlier;   // a variable assigned before, to its smallest value, or nullptr
    const char* assigned;  // the variable just assigned
    std::int32_t value;
    const char* afterForwardChecking;
    const char* afterPartialLookAhead;
    const char* afterFullLookAhead;
};

const LookAheadCase kLookAheadCases[] = {
    {"x=y+1", "x::[1..5] y::[0..9]", "x=y+1", nullptr, "x", 3,
     "x::[3] y::[2]", "x::[3] y::[2]", "x::[3] y::[2]"},
    // Each constraint alone supports both values of y; together none. w then has no support
    // left, because the enumeration reads y's domain as it now is.
    {"tested together", "x::[0..1] y::[0..1] w::[0..1]", "x+y+w=1 x+y=w", nullptr, "x", 0,
     "x::[0] y::[] w::[]", "x::[0] y::[] w::[]", "x::[0] y::[] w::[]"},
    // A third unassigned variable lends its values to q's test. z shares no constraint with
    // any other variable, and one-variable constraints are not look-ahead's business.
    {"ternary", "c::[1..2] q::[0..5] w::[0..2] z::[0..5]", "c+q+w=5 z<4", nullptr, "c", 1,
     "c::[1] q::[2..4] w::[0..2] z::[0..5]", "c::[1] q::[2..4] w::[0..2] z::[0..5]",
     "c::[1] q::[2..4] w::[0..2] z::[0..5]"},
    // Forward checking does nothing here. Partial look ahead revises x against y and y against z
    // but never the last, z; full look ahead also revises backwards, seeing its own earlier
    // removals (y loses 1 after x lost 3) but not later ones (x keeps 2 although y became [2]).
    {"chain", "a::[0] x::[1..3] y::[1..3] z::[1..3]", "x<y y<z", nullptr, "a", 0,
     "a::[0] x::[1..3] y::[1..3] z::[1..3]", "a::[0] x::[1..2] y::[1..2] z::[1..3]",
     "a::[0] x::[1..2] y::[2] z::[3]"},
    // Differences only: a partner supports everything until it is down to one value. Full look
    // ahead brings x down to p's other value, and then y, after x, loses that one.
    {"differences", "a::[0] p::[2] x::[1..2] y::[1..3] z::[1..3]", "p!=x x!=y y!=z", nullptr, "a", 0,
     "a::[0] p::[2] x::[1..2] y::[1..3] z::[1..3]", "a::[0] p::[2] x::[1..2] y::[1..3] z::[1..3]",
     "a::[0] p::[2] x::[1] y::[2..3] z::[1..3]"},
    // y loses p's value; x, revised while y still had two values, keeps all of its own.
    {"differences, forwards", "a::[0] x::[1..3] y::[1..2] p::[2]", "x!=y y!=p", nullptr, "a", 0,
     "a::[0] x::[1..3] y::[1..2] p::[2]", "a::[0] x::[1..3] y::[1] p::[2]", "a::[0] x::[1..3] y::[1] p::[2]"},
    // Every variable assigned: nothing left to revise, not even the violated x>y.
    {"last assignment", "x::[1] y::[2]", "x>y", "x", "y", 2,
     "x::[1] y::[2]", "x::[1] y::[2]", "x::[1] y::[2]"},
};

TEST(LookAhead, RevisesUnassignedVariablesAgainstTheirPartners) {
    // Whether the variables to visit are watched or all walked, the passes are the same.
    const std::size_t threshold = WatchThresholds::linkedVariables;
    const std::size_t share = WatchThresholds::lookAheadShare;
    for (const std::size_t watchFrom : {threshold, std::size_t{0}}) {
        WatchThresholds::linkedVariables = watchFrom;
        WatchThresholds::lookAheadShare = 0;  // the watch's queue, however many it holds
        for (Method method : {Method::ForwardChecking, Method::PartialLookAhead, Method::FullLookAhead}) {
            for (const LookAheadCase& c : kLookAheadCases) {
                SCOPED_TRACE(std::string(methodName(method)) + ": " + c.label);
                auto problem = parseProblem(c.declarations, c.relations);
                if (c.earlier != nullptr) {
                    Variable* earlier = problem->findVariable(c.earlier);
                    earlier->assign(earlier->getValue());
                }
                assignCurrent(*problem, c.assigned, c.value);
                makeAlgorithm(method)->propagate(*problem);
                const char* expected = method == Method::ForwardChecking    ? c.afterForwardChecking
                                       : method == Method::PartialLookAhead ? c.afterPartialLookAhead
                                                                            : c.afterFullLookAhead;
                EXPECT_EQ(domainsOf(*problem), expected);
            }
        }
    }
    WatchThresholds::linkedVariables = threshold;
    WatchThresholds::lookAheadShare = share;
}

TEST(LookAhead, FullLookAheadCatchesUpOnTheNextCall) {
    auto problem = parseProblem("a::[0] x::[1..3] y::[1..3] z::[1..3]", "x<y y<z");
    assignCurrent(*problem, "a", 0);
    const FullLookAhead fullLookAhead;
    fullLookAhead.propagate(*problem);
    fullLookAhead.propagate(*problem);
    EXPECT_EQ(domainsOf(*problem), "a::[0] x::[1] y::[2] z::[3]");
}

}  // namespace

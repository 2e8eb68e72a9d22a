// The reasons a search tree keeps for its removals, the recorder driven by hand through the
// observer's calls in the order a search makes them.

#include <gtest/gtest.h>

#include <algorithm>

#include "search/search_tree_reasons.h"
#include "search/search_tree_recorder.h"
#include "tests/search/search_fixture.h"

namespace {

using namespace search_test;

// Plays the part of the search: changes a domain, then tells the recorder.
struct HandDriven {
    explicit HandDriven(SearchTreeRecorder::Reasons reasons = SearchTreeRecorder::Reasons::Keep,
                        std::uint64_t removalBytes = SearchTreeRecorder::kRemovalBytes)
        : problem(parseProblem("x::[1..3] y::[1..4] z::[1..99]", "x!=y x<y y!=z x+z>2")),
          recorder(SearchTreeRecorder::kDefaultNodeBound, SearchTreeRecorder::AtBound::StopSearch, reasons,
                   removalBytes) {
        recorder.onBegin(*problem);
    }
    void remove(const char* name, std::int32_t low, std::int32_t high) {
        Variable& variable = *problem->findVariable(name);
        variable.domain().removeRange(low, high);
        recorder.onRemoval(variable, low, high);
    }
    std::uint32_t position(const char* name) { return problem->findVariable(name)->position(); }

    std::unique_ptr<CSP> problem;
    SearchTreeRecorder recorder;
};

constexpr std::uint32_t kXNeY = 0, kXLtY = 1, kYNeZ = 2, kXPlusZ = 3;

TEST(SearchTreeReasons, EachRemovalKeepsItsConstraintAndTheNodeThatTriggeredIt) {
    HandDriven run;
    EXPECT_TRUE(run.recorder.wantsReasons());
    // The pass before the first node: x+z>2 takes nothing, x<y takes 1 from y.
    run.recorder.onRevision(kXLtY, run.position("y"));
    run.remove("y", 1, 1);
    run.recorder.onNode(run.position("x"), 2, 1);
    // x=2: x!=y takes 2, x<y then 3 (consecutive to 2, but another constraint's), y!=z nothing.
    run.recorder.onRevision(kXNeY, run.position("y"));
    run.remove("y", 2, 2);
    run.recorder.onRevision(kXLtY, run.position("y"));
    run.remove("y", 3, 3);
    run.recorder.onNode(run.position("y"), 4, 2);
    run.recorder.onRevision(kYNeZ, run.position("z"));
    run.remove("z", 4, 4);
    run.recorder.onSolution(false);
    run.recorder.onBacktrack();
    // Dropping the value tried is no propagation: not kept, and no revision of the last one.
    run.remove("y", 4, 4);
    const SearchTree tree = run.recorder.finish();

    ASSERT_TRUE(tree.hasReasons());
    ASSERT_EQ(tree.enteredEnd(), 3u);
    EXPECT_EQ(std::vector<std::uint32_t>(tree.removersOf(0).begin(), tree.removersOf(0).end()),
              std::vector<std::uint32_t>{kXLtY});
    EXPECT_EQ(std::vector<std::uint32_t>(tree.removersOf(1).begin(), tree.removersOf(1).end()),
              (std::vector<std::uint32_t>{kXNeY, kXLtY}));
    EXPECT_EQ(tree.removalsOf(1).size(), 2u);  // not merged across constraints
    EXPECT_EQ(tree.constraintText(kXNeY), "x!=y");
    EXPECT_EQ(tree.constraintText(kXPlusZ), "");  // removed nothing, failed nothing

    const std::vector<ExplainedRemoval> along = removalsAlongPath(tree, 2);
    ASSERT_EQ(along.size(), 4u);
    const struct {
        std::uint32_t node, constraint;
        const char* values;
    } expected[] = {{0, kXLtY, "[1]"}, {1, kXNeY, "[2]"}, {1, kXLtY, "[3]"}, {2, kYNeZ, "[4]"}};
    for (std::size_t i = 0; i < along.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(along[i].node, expected[i].node);
        EXPECT_EQ(along[i].remover, expected[i].constraint);
        EXPECT_EQ(along[i].values.toString(), expected[i].values);
    }
    EXPECT_EQ(constraintsNamed(tree, along), (std::vector<std::uint32_t>{kXLtY, kXNeY, kYNeZ}));
    EXPECT_EQ(removalsOfVariable(along, run.position("z")).size(), 1u);
}

TEST(SearchTreeReasons, AWipeOutKeepsTheConstraintThatEmptiedTheDomainAndItsChain) {
    HandDriven run;
    run.recorder.onNode(run.position("x"), 3, 1);
    run.recorder.onRevision(kXLtY, run.position("y"));
    run.remove("y", 1, 3);
    run.recorder.onRevision(kXNeY, run.position("y"));
    run.remove("y", 1, 3);  // already gone: keeps nothing in the chain
    run.recorder.onRevision(kYNeZ, run.position("y"));
    run.remove("y", 4, 4);
    run.recorder.onWipeOut();
    const SearchTree tree = run.recorder.finish();

    const SearchTreeNode& node = tree.node(1);
    ASSERT_EQ(node.cause, FailureCause::WipeOut);
    EXPECT_EQ(node.causeIndex, run.position("y"));
    EXPECT_EQ(node.emptiedBy, kYNeZ);
    const auto chain = removalsOfVariable(removalsAlongPath(tree, 1), node.causeIndex);
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_EQ(chain[0].remover, kXLtY);
    EXPECT_EQ(chain[0].values.toString(), "[1..3]");
    EXPECT_EQ(chain.back().remover, node.emptiedBy);
    EXPECT_EQ(chain.back().values.toString(), "[4]");
}

TEST(SearchTreeReasons, ARemovalNoRevisionClaimsHasNoConstraint) {
    // Before any revision, and after a node is entered: the previous node's revision is over.
    HandDriven run;
    run.remove("z", 9, 9);
    run.recorder.onRevision(kYNeZ, run.position("z"));
    run.recorder.onNode(run.position("x"), 1, 1);
    run.remove("z", 8, 8);
    const SearchTree tree = run.recorder.finish();
    EXPECT_EQ(tree.removersOf(0)[0], kNoConstraint);
    EXPECT_EQ(tree.removersOf(1)[0], kNoConstraint);
}

TEST(SearchTreeReasons, WithoutReasonsNothingIsAskedAndRangesMergeAsBefore) {
    HandDriven run(SearchTreeRecorder::Reasons::Skip);
    EXPECT_FALSE(run.recorder.wantsReasons());
    run.recorder.onNode(run.position("x"), 1, 1);
    run.recorder.onRevision(kXNeY, run.position("y"));
    run.remove("y", 1, 1);
    run.recorder.onRevision(kXLtY, run.position("y"));
    run.remove("y", 2, 2);
    const SearchTree tree = run.recorder.finish();
    EXPECT_FALSE(tree.hasReasons());
    EXPECT_TRUE(tree.removersOf(1).empty());
    ASSERT_EQ(tree.removalsOf(1).size(), 1u);
    EXPECT_EQ(tree.removalsOf(1)[0].high, 2);
    // Read without reasons, the removals name no constraint.
    const auto along = removalsAlongPath(tree, 1);
    ASSERT_EQ(along.size(), 1u);
    EXPECT_EQ(along[0].remover, kNoConstraint);
}

TEST(SearchTreeReasons, TheRemovalBoundCountsTheBytesOfTheReasons) {
    // Room for 96 bytes: 8 ranges of 12 bytes without reasons, 6 of 16 with them. The node whose
    // removals are cut is not kept, and the search is stopped there.
    const struct {
        SearchTreeRecorder::Reasons reasons;
        std::uint64_t ranges;
    } cases[] = {{SearchTreeRecorder::Reasons::Skip, 8}, {SearchTreeRecorder::Reasons::Keep, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ranges);
        HandDriven run(c.reasons, 96);
        run.remove("z", 99, 99);  // the root's, kept whatever comes after
        run.recorder.onNode(run.position("x"), 1, 1);
        std::uint64_t told = 1;
        EXPECT_THROW(
            for (std::int32_t value = 1; value < 40; value += 2) {
                ++told;
                run.recorder.onRevision(kYNeZ, run.position("z"));
                run.remove("z", value, value);  // not consecutive: one range each
            },
            SearchStopped);
        const SearchTree tree = run.recorder.finish();
        EXPECT_EQ(told, c.ranges + 1);  // the one past the bound among them
        EXPECT_EQ(tree.truncation(), TreeTruncation::RemovalBound);
        EXPECT_EQ(tree.enteredEnd(), 1u);
        ASSERT_EQ(tree.removalsOf(0).size(), 1u);
        EXPECT_EQ(tree.removersOf(0).size(), c.reasons == SearchTreeRecorder::Reasons::Keep ? 1u : 0u);
    }
}

bool mentions(const Constraint& constraint, const std::string& name) {
    const NameList& names = constraint.variableNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

TEST(SearchTreeReasons, InRealSearchesEveryRemovalNamesAConstraintOverItsVariable) {
    const struct {
        const char* declarations;
        const char* relations;
    } problems[] = {
        {"q1::[1..5] q2::[1..5] q3::[1..5] q4::[1..5] q5::[1..5]",
         "q1!=q2 q1-q2!=1 q2-q1!=1 q1!=q3 q1-q3!=2 q3-q1!=2 q1!=q4 q1-q4!=3 q4-q1!=3 q1!=q5 q1-q5!=4 q5-q1!=4\n"
         "q2!=q3 q2-q3!=1 q3-q2!=1 q2!=q4 q2-q4!=2 q4-q2!=2 q2!=q5 q2-q5!=3 q5-q2!=3\n"
         "q3!=q4 q3-q4!=1 q4-q3!=1 q3!=q5 q3-q5!=2 q5-q3!=2 q4!=q5 q4-q5!=1 q5-q4!=1"},
        {"a::[0..9] b::[0..9] c::[0..18]", "a+b=c a*2=b+1 c>9"},
        {"x::[1..3] y::[1..3] z::[1..3]", "x+y+z=6 x!=y x*y>z"},
        {"x::[1..3] y::[1..2]", "x>5 x<y"},  // the pass before the first node empties x
        {"w::[1..4] x::[1..4] y::[1..4] z::[1..4]", "w<x x<y y<z w+z=5"},
        {"a::[0..4] b::[0..4] c::[0..4]", "a>b a<b+2 b+c!=a c*b!=2 a!=c"},  // a=b+1 only together
    };
    std::uint64_t failures = 0, joined = 0;
    for (const auto& p : problems) {
        for (const Method& method : allMethods()) {
            if (!method.propagation) continue;
            SCOPED_TRACE(std::string(p.declarations) + " | " + methodName(method));
            auto problem = parseProblem(p.declarations, p.relations);
            Strategy strategy(method);
            strategy.attachTo(*problem, -1);
            SearchTreeRecorder recorder;
            SearchControl control;
            control.observer = &recorder;
            strategy.run(*problem, control);
            const SearchTree tree = recorder.finish();
            const auto& constraints = *problem->constraints;
            for (std::uint32_t i = 0; i < tree.enteredEnd(); ++i) {
                SCOPED_TRACE("node " + std::to_string(i));
                const auto removals = tree.removalsOf(i);
                const auto removers = tree.removersOf(i);
                ASSERT_EQ(removers.size(), removals.size());
                for (std::size_t r = 0; r < removals.size(); ++r) {
                    const std::vector<std::uint32_t> group = tree.constraintsOf(removers[r]);
                    ASSERT_FALSE(group.empty());
                    joined += group.size() > 1 ? 1 : 0;
                    for (const std::uint32_t constraint : group) {
                        ASSERT_LT(constraint, constraints.size());
                        EXPECT_TRUE(mentions(*constraints[constraint], tree.variableName(removals[r].variable)))
                            << tree.constraintText(constraint) << " removed from " << tree.variableName(removals[r].variable);
                    }
                }
                const SearchTreeNode& node = tree.node(i);
                if (node.cause != FailureCause::WipeOut) continue;
                ++failures;
                // The chain of the emptied variable ends at this node with the constraint that
                // emptied it; unless an assignment set the others aside, it takes every value the
                // variable was declared with.
                ASSERT_LT(node.emptiedBy, constraints.size());
                const auto chain = removalsOfVariable(removalsAlongPath(tree, i), node.causeIndex);
                ASSERT_FALSE(chain.empty());
                EXPECT_EQ(chain.back().node, i);
                EXPECT_EQ(chain.back().remover, node.emptiedBy);
                CompoundDomain taken;
                for (const ExplainedRemoval& removal : chain) {
                    for (const Interval& values : removal.values.intervals()) taken.addRange(values.low, values.high);
                }
                if (!tree.domainsAt(i).assigned[node.causeIndex]) {
                    EXPECT_EQ(taken, tree.declaredDomain(node.causeIndex)) << tree.variableName(node.causeIndex);
                }
            }
        }
    }
    EXPECT_GT(failures, 10u);
    EXPECT_GT(joined, 0u);  // values only constraints together removed
}

}  // namespace

// The counts a solve reports, on problems small enough to follow by hand. Each row's numbers
// were worked out from the definitions of the counts (model/search_statistics.h), step by step
// as the comment above the row retraces; none was copied from a run.
//
// A constraint with a division is never reasoned about symbolically, so in rows with "/1" every
// check is one evaluation of a relation. A linear constraint is revised by computing the values
// it allows, which counts one check per constraint looked at.

#include <gtest/gtest.h>

#include <sstream>

#include "commands/problem_commands.h"
#include "tests/search/strategy_settings.h"

namespace {

using namespace search_test;

struct Row {
    const char* label;
    const char* declarations;
    const char* relations;
    Method method;
    VariableOrder variables;
    ValueOrder values;
    std::int32_t limit;
    std::vector<std::string> solutions;
    const char* counts;  // nodes, failures, checks, removals, depth
};

const Row kRows[] = {
    // x=1, 2, 3 are three nodes that complete nothing; each of the nine values of y completes
    // x<y, one check each: y<=x fails (1 + 2 + 3 failures), the others are solutions. The
    // values tried and dropped are no removals.
    {"backtracking", "x::[1..3] y::[1..3]", "x<y", Method::Backtracking, VariableOrder::DefaultOrder, ValueOrder::Growing, -1,
     {"x=1, y=2", "x=1, y=3", "x=2, y=3"}, "nodes 12, failures 6, checks 9, removals 0, depth 2"},
    // Every node completes a sum that can reach 3 only at x=y=z=1, where x!=z is checked too:
    // 2 + 4 + 8 nodes, the 8 of z failing, 8 + 1 checks.
    {"backtracking, failing deep", "x::[0..1] y::[0..1] z::[0..1]", "x+y+z=3 x!=z", Method::Backtracking,
     VariableOrder::DefaultOrder, ValueOrder::Growing, -1, {}, "nodes 14, failures 8, checks 9, removals 0, depth 3"},
    // A relation of numbers alone is checked once, before any node, and ends the search.
    {"backtracking, false without variables", "x::[1..2]", "2<1", Method::Backtracking, VariableOrder::DefaultOrder,
     ValueOrder::Growing, -1, {}, "nodes 0, failures 0, checks 1, removals 0, depth 0"},
    // ... and never by the search with propagation: two nodes, two solutions.
    {"propagation, false without variables", "x::[1..2]", "2<1", Method::ForwardChecking, VariableOrder::DefaultOrder,
     ValueOrder::Growing, -1, {"x=1", "x=2"}, "nodes 2, failures 0, checks 0, removals 0, depth 1"},
    // x=1 tests y's three values (removes 1), x=2 (removes 1, 2), x=3 (removes all: the
    // wipe-out makes x=3 a failure); y then takes 2 + 1 values.
    {"forward checking", "x::[1..3] y::[1..3]", "x/1<y", Method::ForwardChecking, VariableOrder::DefaultOrder,
     ValueOrder::Growing, -1, {"x=1, y=2", "x=1, y=3", "x=2, y=3"}, "nodes 6, failures 1, checks 9, removals 6, depth 2"},
    // The same search over the linear x<y: each revision of y is one computation.
    {"forward checking, linear", "x::[1..3] y::[1..3]", "x<y", Method::ForwardChecking, VariableOrder::DefaultOrder,
     ValueOrder::Growing, -1, {"x=1, y=2", "x=1, y=3", "x=2, y=3"}, "nodes 6, failures 1, checks 3, removals 6, depth 2"},
    // y has the smaller domain and goes first, values from the top: y=2 removes 2 from x, which
    // then gives two solutions; y=1 removes 1.
    {"first fail, decreasing", "x::[1..3] y::[1..2]", "x!=y", Method::ForwardChecking, VariableOrder::FirstFail,
     ValueOrder::Decreasing, -1, {"x=3, y=2", "x=1, y=2", "x=3, y=1", "x=2, y=1"},
     "nodes 6, failures 0, checks 2, removals 2, depth 2"},
    // x=0 leaves y only 4 (four removals), y=4 solves; x=1 leaves y only 3, and the second
    // solution ends the search.
    {"solution limit", "x::[0..4] y::[0..4]", "x+y=4", Method::ForwardChecking, VariableOrder::DefaultOrder,
     ValueOrder::Growing, 2, {"x=0, y=4", "x=1, y=3"}, "nodes 4, failures 0, checks 2, removals 8, depth 2"},
    // Both values of x wipe y out: two nodes, both failures, y's three values each time.
    {"forward checking, nothing fits", "x::[5..6] y::[1..3]", "x/1<y", Method::ForwardChecking, VariableOrder::DefaultOrder,
     ValueOrder::Growing, -1, {}, "nodes 2, failures 2, checks 6, removals 6, depth 1"},
    // The pass before the search empties both domains (x: 2 values x 3 evaluations; y then has
    // no x to evaluate with). A wipe-out before any assignment is no failure.
    {"arc consistency, empty at the root", "x::[5..6] y::[1..3]", "x/1<y", Method::ArcConsistency,
     VariableOrder::DefaultOrder, ValueOrder::Growing, -1, {}, "nodes 0, failures 0, checks 6, removals 5, depth 0"},
    // Node consistency evaluates x/1>5 for x's three values and removes them all.
    {"node consistency, empty at the root", "x::[1..3] y::[1..2]", "x/1>5 x<y", Method::ForwardChecking,
     VariableOrder::DefaultOrder, ValueOrder::Growing, -1, {}, "nodes 0, failures 0, checks 3, removals 3, depth 0"},
    {"declared empty", "x::[1..2] y::[]", "x<y", Method::Backtracking, VariableOrder::DefaultOrder, ValueOrder::Growing, -1,
     {}, "nodes 0, failures 0, checks 0, removals 0, depth 0"},
    // Before: x=1 (y=1 fails, y=2 holds), x=2 (two fail), y=1 (fails), y=2: six evaluations,
    // x=2 and y=1 removed. Then x=1 and y=2 each revise both variables once more.
    {"arc consistency in the search", "x::[1..2] y::[1..2]", "x/1<y", Method::ArcConsistency, VariableOrder::DefaultOrder,
     ValueOrder::Growing, -1, {"x=1, y=2"}, "nodes 2, failures 0, checks 10, removals 2, depth 2"},
    // Before: 6 evaluations per difference, nothing removed. x=1 then: y loses 1 (4 checks), z
    // loses 2 (3), x loses its own 1 (1), and z, y follow into the wipe-out: 8 checks, 5
    // removals, a failure. x=2 mirrors it (3 + 4 + 1 checks).
    {"arc consistency, wipe-out in the search", "x::[1..2] y::[1..2] z::[1..2]", "x/1!=y y/1!=z x/1!=z",
     Method::ArcConsistency, VariableOrder::DefaultOrder, ValueOrder::Growing, -1, {},
     "nodes 2, failures 2, checks 34, removals 10, depth 1"},
    // a=0 links to nothing; the look-ahead revises x against y, whose two values equal the two
    // differences: x=1 keeps y=2 (two checks), x=2 has no y left (two checks, one removal).
    // x=1 then removes y=1 (two constraints, two checks), and y=2 solves.
    {"partial look ahead, as many values as differences", "a::[0] x::[1..2] y::[1..2]", "x!=y x!=y+1",
     Method::PartialLookAhead, VariableOrder::DefaultOrder, ValueOrder::Growing, -1, {"a=0, x=1, y=2"},
     "nodes 3, failures 0, checks 6, removals 2, depth 3"},
    // Full look ahead also revises y against the reduced x: y=1 is removed (two checks), y=2
    // stays (two). x=1 then checks y's two constraints and removes nothing.
    {"full look ahead, as many values as differences", "a::[0] x::[1..2] y::[1..2]", "x!=y x!=y+1",
     Method::FullLookAhead, VariableOrder::DefaultOrder, ValueOrder::Growing, -1, {"a=0, x=1, y=2"},
     "nodes 3, failures 0, checks 10, removals 2, depth 3"},
    // One value more than differences: y can always dodge both, so x is not revised against it
    // at a=0 at all. x=1 removes y=1 (y=0 is not there), x=2 removes y=2 and y=1: two checks
    // each.
    {"partial look ahead, one value more than differences", "a::[0] x::[1..2] y::[1..3]", "x!=y x!=y+1",
     Method::PartialLookAhead, VariableOrder::DefaultOrder, ValueOrder::Growing, -1,
     {"a=0, x=1, y=2", "a=0, x=1, y=3", "a=0, x=2, y=3"}, "nodes 6, failures 0, checks 4, removals 3, depth 3"},
    // x>3 over one variable is one computation removing three values. x=4 then removes y=1; x=5
    // removes both values of y and fails.
    {"node consistency, linear", "x::[1..5] y::[1..2]", "x>3 x<y+3", Method::ForwardChecking, VariableOrder::DefaultOrder,
     ValueOrder::Growing, -1, {"x=4, y=2"}, "nodes 3, failures 1, checks 3, removals 6, depth 2"},
    // Arc consistency over the linear x<y revises each variable by one computation from the
    // partner's end value: before, x loses 3 and y loses 1; then every node revises both
    // (2 checks each), and x=2 removes y=2.
    {"arc consistency, linear", "x::[1..3] y::[1..3]", "x<y", Method::ArcConsistency, VariableOrder::DefaultOrder,
     ValueOrder::Growing, -1, {"x=1, y=2", "x=1, y=3", "x=2, y=3"}, "nodes 5, failures 0, checks 12, removals 3, depth 2"},
    // A difference with a partner of two values forbids nothing and costs nothing: only
    // revisions against an assigned x count, one check each.
    {"arc consistency, difference", "x::[1..2] y::[1..2]", "x!=y", Method::ArcConsistency, VariableOrder::DefaultOrder,
     ValueOrder::Growing, -1, {"x=1, y=2", "x=2, y=1"}, "nodes 4, failures 0, checks 6, removals 2, depth 2"},
    // A product is tested over bounds first: a tuple they rule out is not evaluated, and a tuple
    // whose bounds are its own values passes them only when it holds, so a supported value costs
    // one check and an unsupported one none. x=1: y keeps both (2 checks), z loses 1 (2). y=1
    // keeps z=2, 3 (2); y=2 removes z=2 (1). x=2: y loses 2 (1), z loses 1, 2 (1); y=1 (1).
    {"forward checking over bounds", "x::[1..2] y::[1..2] z::[1..3]", "x*y<z", Method::ForwardChecking,
     VariableOrder::DefaultOrder, ValueOrder::Growing, -1,
     {"x=1, y=1, z=2", "x=1, y=1, z=3", "x=1, y=2, z=3", "x=2, y=1, z=3"},
     "nodes 9, failures 0, checks 10, removals 5, depth 3"},
};

std::string countsText(const SearchStatistics& s) {
    std::ostringstream text;
    text << "nodes " << s.nodes << ", failures " << s.failures << ", checks " << s.checks << ", removals " << s.removals
         << ", depth " << s.depth;
    return text.str();
}

TEST(SolveStatistics, CountWhatTheSearchDid) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.label);
        const SolveOutcome outcome = runSolveCommand(problemText(row.declarations, row.relations),
                                                     settingsFor(row.method, row.variables, row.values, row.limit));
        ASSERT_EQ(outcome.status, CommandStatus::Done) << outcome.errorText;
        EXPECT_EQ(outcome.solutions.texts(), row.solutions);
        EXPECT_EQ(countsText(outcome.statistics), row.counts);
    }
}

}  // namespace

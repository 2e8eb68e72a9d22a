// The traces a front end steps through: arc consistency's ends with exactly the reduction's
// domains, one assignment's with those of its propagation, and in both the removals replayed on
// the domains before make the domains after.

#include <gtest/gtest.h>

#include <random>

#include "model/csp_exception.h"
#include "search/propagation_trace.h"
#include "tests/search/random_problems.h"
#include "tests/search/search_fixture.h"

namespace {

using namespace search_test;
using Kind = PropagationStep::Kind;

// The result follows the order of the variable list, so index p here is the same variable as a
// step's position p.
std::vector<CompoundDomain> domainsOf(const CSP& problem) {
    std::vector<CompoundDomain> domains;
    for (const auto& variable : *problem.variables) domains.push_back(variable->domain());
    return domains;
}

// Domains are compared as text, so a mismatch prints readable values; an empty domain shows as
// "[]".
std::string textOf(const std::vector<CompoundDomain>& domains) {
    std::string text;
    for (const CompoundDomain& domain : domains) text += domain.toString() + " ";
    return text;
}

// The domains before, with every Removal of the trace taken out; each must remove something, and
// belong to a Revision of its variable.
std::vector<CompoundDomain> replayed(std::vector<CompoundDomain> domains, const PropagationTrace& trace) {
    // Empty until the first Revision, so a Removal that comes before any Revision fails the
    // comparison below instead of matching position 0 by chance.
    std::optional<std::uint32_t> revised;
    for (const PropagationStep& step : trace.steps) {
        if (step.kind == Kind::Revision) revised = step.position;
        if (step.kind != Kind::Removal) continue;
        EXPECT_EQ(revised, std::optional<std::uint32_t>(step.position));
        CompoundDomain& domain = domains[step.position];
        // The size must strictly shrink: a range reported twice, or one already gone from the
        // domain, would leave it equal and fail.
        const std::uint64_t before = domain.size();
        // Both ends are inclusive: a step with low 3 and high 3 takes out the single value 3.
        domain.removeRange(step.low, step.high);
        EXPECT_LT(domain.size(), before) << step.low << ".." << step.high << " removed nothing";
    }
    return domains;
}

TEST(PropagationTrace, ArcConsistencyEndsWithTheReductionsDomains) {
    ProblemGenerator generator(31);
    for (int round = 0; round < 300; ++round) {
        // The declarations need a statement of their own: relations() draws on the names that
        // declarations() stores, and C++ does not fix the order in which the arguments of one call
        // are evaluated.
        const std::string declarations = generator.declarations();
        auto problem = parseProblem(declarations, generator.relations());
        SCOPED_TRACE(problem->toString());
        // Taken before the trace and the reduction run, so the comparison at the end of the round
        // shows whether either of them changed the problem.
        const std::string text = problem->toString();
        SearchControl control;
        const PropagationTrace trace = traceArcConsistency(*problem, control);
        const std::unique_ptr<CSP> reduced = problem->applyArcConsistency();
        EXPECT_EQ(textOf(trace.domains), textOf(domainsOf(*reduced)));
        EXPECT_EQ(textOf(replayed(domainsOf(*problem), trace)), textOf(trace.domains));
        bool emptied = false;  // a domain empty from the start is not the pass's doing
        for (std::size_t p = 0; p < trace.domains.size(); ++p) {
            // The trace's domains are matched by position with the original ones, so only a domain
            // that had values and lost them all counts.
            emptied = emptied || (trace.domains[p].isEmpty() && !(*problem->variables)[p]->domain().isEmpty());
        }
        EXPECT_EQ(trace.wipedOut, emptied);
        EXPECT_FALSE(trace.truncated);
        // The pass queues every constraint in order first; the problem itself is left as it was.
        for (std::uint32_t c = 0; c < problem->constraints->size(); ++c) {
            // Fatal rather than EXPECT, because the next two lines index the steps and would read
            // past the end of a shorter trace.
            ASSERT_GT(trace.steps.size(), c);
            EXPECT_EQ(trace.steps[c].kind, Kind::Queued);
            EXPECT_EQ(trace.steps[c].constraint, c);
        }
        EXPECT_EQ(problem->toString(), text);
        // Stops at the first failing problem, so its trace is not buried under the failures of
        // later rounds.
        if (HasFailure()) return;
    }
}

TEST(PropagationTrace, ArcConsistencyStepsInTheirOrder) {
    // The chain of the textbook: x<y leaves x [1..2], y [2..3]; y<z removes 3 from y and brings
    // x<y back, whose second revision removes 2 from x.
    auto problem = parseProblem("x::[1..3]\ny::[1..3]\nz::[1..3]", "x<y\ny<z");
    SearchControl control;
    const PropagationTrace trace = traceArcConsistency(*problem, control);
    std::string text;
    // The steps become one line of text: Q0 queues constraint 0, R0:1 revises variable 1 under
    // constraint 0, and -1[3..3] removes 3 from variable 1.
    for (const PropagationStep& step : trace.steps) {
        switch (step.kind) {
        case Kind::Queued: text += "Q" + std::to_string(step.constraint) + " "; break;
        case Kind::Revision: text += "R" + std::to_string(step.constraint) + ":" + std::to_string(step.position) + " "; break;
        case Kind::Removal:
            text += "-" + std::to_string(step.position) + "[" + std::to_string(step.low) + ".." + std::to_string(step.high) + "] ";
            break;
        case Kind::WipeOut: text += "W "; break;
        case Kind::CheckFailed: text += "F "; break;
        }
    }
    // The first cut of y queues nothing, since y<z is still waiting. Removing 3 from y comes after
    // x<y has left the queue, hence the second Q0, placed before z is revised. The last R0:1 finds
    // y=2 supported by x=1 and removes nothing.
    EXPECT_EQ(text, "Q0 Q1 R0:0 -0[3..3] R0:1 -1[1..1] R1:1 -1[3..3] Q0 R1:2 -2[1..2] R0:0 -0[2..2] R0:1 ");
    EXPECT_EQ(textOf(trace.domains), "[1] [2] [3] ");
    EXPECT_FALSE(trace.wipedOut);
}

TEST(PropagationTrace, AWipeOutIsMarkedAfterTheRemovalThatEmptiesTheDomain) {
    auto problem = parseProblem("x::[5..6]\ny::[1..3]", "x<y");
    SearchControl control;
    const PropagationTrace trace = traceArcConsistency(*problem, control);
    // One constraint gives one Queued step, then the revision of x, so the removal is step 2 and
    // the wipe-out step 3. No value of y exceeds 5, so x loses 5 and 6 together.
    ASSERT_GE(trace.steps.size(), 4u);
    EXPECT_EQ(trace.steps[2].kind, Kind::Removal);
    EXPECT_EQ(trace.steps[3].kind, Kind::WipeOut);
    EXPECT_EQ(trace.steps[3].position, 0u);
    EXPECT_TRUE(trace.wipedOut);
}

// Without a bound this problem gives the 14 steps listed in the test of their order. A bound of 3
// cuts the recorded list but not the pass, so the domains still come to their final values even
// though three steps cannot hold all the removals.
TEST(PropagationTrace, TheStepBoundKeepsTheFinalDomains) {
    auto problem = parseProblem("x::[1..3]\ny::[1..3]\nz::[1..3]", "x<y\ny<z");
    SearchControl control;
    const PropagationTrace trace = traceArcConsistency(*problem, control, 3);
    EXPECT_EQ(trace.steps.size(), 3u);
    EXPECT_TRUE(trace.truncated);
    EXPECT_EQ(textOf(trace.domains), "[1] [2] [3] ");
}

TEST(PropagationTrace, AnAssignmentEndsWithTheDomainsItsPropagationLeaves) {
    ProblemGenerator generator(57);
    const auto rows = propagationAlgorithms();
    for (int round = 0; round < 150; ++round) {
        const std::string declarations = generator.declarations();
        auto problem = parseProblem(declarations, generator.relations());
        SCOPED_TRACE(problem->toString());
        const Variable& first = *problem->variables->front();
        // An empty domain has no value to assign, so the round is skipped before maxValue() is
        // asked for one.
        if (first.domain().isEmpty()) continue;
        const std::int32_t value = first.domain().maxValue();
        // The index is also the argument by which traceAssignment picks its algorithm, so both
        // sides of the comparison run the same row.
        for (std::size_t index = 0; index < rows.size(); ++index) {
            SCOPED_TRACE(std::string(rows[index].name));
            SearchControl control;
            const PropagationTrace trace = traceAssignment(*problem, 0, value, index, control);

            // Propagation cuts domains in place, so it runs on a copy and each algorithm starts
            // from the same unreduced problem.
            CSP expected(*problem);
            assignCurrent(expected, first.getName(), value);
            rows[index].make()->propagate(expected);
            EXPECT_EQ(textOf(trace.domains), textOf(domainsOf(expected)));

            std::vector<CompoundDomain> before = domainsOf(*problem);
            // The values that the assignment itself discards are not Removal steps, so the replay
            // has to start from a domain holding just the assigned value.
            before[0] = CompoundDomain();
            before[0].addValue(value);
            EXPECT_EQ(textOf(replayed(before, trace)), textOf(trace.domains));
        }
        if (HasFailure()) return;
    }
}

TEST(PropagationTrace, ForwardCheckingTellsWhatOnlyConstraintsTogetherRemove) {
    // Each constraint alone leaves y both values after x=0; no value of w meets both at once.
    auto problem = parseProblem("x::[0..1]\ny::[0..1]\nw::[0..1]", "x+y+w=1\nx+y=w");
    // Looked up by choice, so the test does not depend on where forward checking stands in the
    // list.
    const auto fc = static_cast<std::size_t>(indexOf(propagationAlgorithms(), PropagationChoice::ForwardChecking));
    SearchControl control;
    const PropagationTrace trace = traceAssignment(*problem, 0, 0, fc, control);
    ASSERT_GE(trace.steps.size(), 4u);
    EXPECT_EQ(trace.steps[0].kind, Kind::Revision);
    EXPECT_FALSE(trace.steps[0].joined);
    EXPECT_EQ(trace.steps[0].constraint, 0u);
    EXPECT_EQ(trace.steps[1].kind, Kind::Revision);
    EXPECT_TRUE(trace.steps[1].joined);
    EXPECT_EQ(trace.steps[1].constraint, 1u);
    EXPECT_EQ(trace.steps[2].kind, Kind::Removal);
    EXPECT_EQ(trace.steps[2].position, 1u);
    EXPECT_EQ(trace.steps[2].low, 0);
    EXPECT_EQ(trace.steps[2].high, 1);
    EXPECT_EQ(trace.steps[3].kind, Kind::WipeOut);
    EXPECT_TRUE(trace.wipedOut);
    // The wipe-out of y does not end the pass: w is emptied as well, after the four steps checked
    // above.
    EXPECT_EQ(textOf(trace.domains), "[0] [] [] ");
}

// Each call has one bad argument: the first an algorithm index one past the last, the second
// variable position 1 in a problem whose one variable is at 0.
TEST(PropagationTrace, AnAssignmentOutsideTheListsIsAnError) {
    auto problem = parseProblem("x::[1..3]", "x>1");
    SearchControl control;
    EXPECT_THROW(traceAssignment(*problem, 0, 1, propagationAlgorithms().size(), control), VarException);
    EXPECT_THROW(traceAssignment(*problem, 1, 1, 0, control), VarException);
}

}  // namespace

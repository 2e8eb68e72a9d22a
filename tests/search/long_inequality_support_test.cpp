// The support test of one linear inequality over more slots than the walk prunes by bounds is
// answered from sums over the slots. Its answers and its checks must be those of the plain
// walk over the tuples (reference::hasSupport), for every relation, coefficients of both signs
// and zero, domains with gaps, bound slots inside and outside their domains, and after the
// domains change between two tests.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>

#include "model/environment.h"
#include "tests/search/engine_access.h"
#include "tests/search/reference_search.h"
#include "tests/search/search_fixture.h"

namespace {

using namespace search_test;

// Names v0..v(n-1): their byte order, the order of the walk, is not the declaration order.
class Generator {
public:
    explicit Generator(unsigned seed) : random_(seed) {}

    int uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    bool chance(int percent) { return uniform(1, 100) <= percent; }

    // Most variables hold one value, a few up to four with gaps (the walk must stay short); in
    // one problem of ten a variable holds none.
    std::string declarations(int count) {
        std::string text;
        int wide = 0;
        const int empty = chance(10) ? uniform(0, count - 1) : -1;
        for (int i = 0; i < count; ++i) {
            std::string values;
            if (i == empty) {
                // no value
            } else if (wide < 4 && chance(10)) {
                ++wide;
                for (int v = -2; v <= 3; ++v) {
                    if (chance(60) && std::count(values.begin(), values.end(), ',') < 3) {
                        values += (values.empty() ? "" : ", ") + std::to_string(v);
                    }
                }
                if (values.empty()) values = "0, 2";
            } else {
                values = std::to_string(uniform(-2, 2));
            }
            text += "v" + std::to_string(i) + "::[" + values + "]\n";
        }
        return text;
    }

    std::string inequality(int count) {
        static const char* const kRelations[] = {"<", "<=", ">", ">="};
        std::string text = "0";
        for (int i = 0; i < count; ++i) {
            const int coefficient = uniform(-3, 3);
            text += (coefficient < 0 ? "-" : "+") + std::to_string(std::abs(coefficient)) + "*v" + std::to_string(i);
        }
        return text + kRelations[uniform(0, 3)] + std::to_string(uniform(-8, 8));
    }

private:
    std::mt19937 random_;
};

struct Outcome {
    bool supported;
    std::uint64_t checks;
};

Outcome engineTest(SearchEngine& engine, const std::vector<std::pair<Variable*, std::int32_t>>& bound) {
    const std::uint64_t before = engine.statistics().checks;
    for (const auto& [variable, value] : bound) engine.bind(engine.slotOf(variable->position()), value);
    const bool supported = engine.hasSupport(engine.singleton(0));
    engine.unbindAll();
    return {supported, engine.statistics().checks - before};
}

Outcome referenceTest(CSP& problem, const std::vector<std::pair<Variable*, std::int32_t>>& bound) {
    Environment env;
    for (const auto& [variable, value] : bound) env.bind(variable->getName(), value);
    const ConstraintRefs constraints{problem.constraints->front().get()};
    reference::Counts counts;
    const bool supported =
        reference::hasSupport(constraints, problem.variablesOfConstraints(constraints), env, 0, counts);
    return {supported, counts.checks};
}

TEST(LongInequalitySupport, AnswersAndCountsAsTheWalk) {
    Generator generator(20261225);
    int supported = 0;
    int unsupported = 0;
    int manyChecks = 0;
    for (int round = 0; round < 100; ++round) {
        const int count = generator.uniform(65, 80);
        const std::string declarations = generator.declarations(count);
        const std::string relation = generator.inequality(count);
        SCOPED_TRACE(problemText(declarations, relation));
        auto problem = parseProblem(declarations, relation);
        const EngineOf engineOf(*problem);
        SearchEngine& engine = *engineOf;
        ASSERT_GT(engine.singleton(0).slots.size(), 64u);

        // Up to two bound slots, at a value of the domain or beside it, as a revision binds.
        std::vector<std::pair<Variable*, std::int32_t>> bound;
        for (int b = generator.uniform(0, 2); b > 0; --b) {
            Variable* variable = (*problem->variables)[static_cast<std::size_t>(generator.uniform(0, count - 1))].get();
            bound.emplace_back(variable, generator.uniform(-3, 3));
        }
        for (int step = 0; step < 2; ++step) {
            SCOPED_TRACE("test " + std::to_string(step));
            const Outcome expected = referenceTest(*problem, bound);
            const Outcome found = engineTest(engine, bound);
            EXPECT_EQ(found.supported, expected.supported);
            EXPECT_EQ(found.checks, expected.checks);
            (expected.supported ? supported : unsupported) += 1;
            manyChecks += expected.checks > 3 ? 1 : 0;
            // A change of a domain between two tests must be seen by the next one.
            for (const auto& variable : *problem->variables) {
                if (variable->domain().size() > 1) {
                    engine.removeValue(*variable, variable->domain().maxValue());
                    break;
                }
            }
        }
    }
    // Both answers, and walks that pass over many tuples, must have been compared.
    EXPECT_GT(supported, 40);
    EXPECT_GT(unsupported, 40);
    EXPECT_GT(manyChecks, 40);
}

// Counts past what 64 bits hold stop at a cap instead of wrapping round to small numbers.
TEST(LongInequalitySupport, CountsOfAnEndlessWalkStopAtTheCap) {
    std::string declarations;
    std::string sum;
    for (int i = 0; i < 100; ++i) {
        declarations += "v" + std::to_string(i) + "::[0..1]\n";
        sum += (i == 0 ? "v" : "+v") + std::to_string(i);
    }
    // Only the tuple of all ones holds: the walk would evaluate 2^99 tuples before it.
    auto problem = parseProblem(declarations, sum + ">=100");
    const EngineOf engineOf(*problem);
    const Outcome found = engineTest(*engineOf, {{problem->findVariable("v0"), 1}});
    EXPECT_TRUE(found.supported);
    EXPECT_EQ(found.checks, LongLinearSupport::kCountCap);
}

}  // namespace

namespace {

using namespace search_test;

// Groups are views made when asked for: two inequalities tested in turn through views at one
// address, with no domain changed between them, must each answer from their own sums.
TEST(LongInequalitySupport, EachOfTwoInequalitiesAnswersFromItsOwnSums) {
    std::string declarations = "c::[0..1]\n";
    std::string atMostNone = "c";
    std::string atLeastOne = "c";
    for (int i = 0; i < 70; ++i) {
        declarations += "a" + std::to_string(i) + "::[0..1] b" + std::to_string(i) + "::[0..1]\n";
        atMostNone += "+a" + std::to_string(i);
        atLeastOne += "+b" + std::to_string(i);
    }
    const std::string relations = atMostNone + "<=0\n" + atLeastOne + ">=1";
    const auto testOf = [](SearchEngine& engine, const SearchEngine::Group& group, Variable* variable) {
        const std::uint64_t before = engine.statistics().checks;
        engine.bind(engine.slotOf(0), 0);  // c
        engine.bind(engine.slotOf(variable->position()), 0);
        const bool supported = engine.hasSupport(group);
        engine.unbindAll();
        return Outcome{supported, engine.statistics().checks - before};
    };

    // c assigned, as forward checking finds it: the bound partner is the only name off its domain.
    auto alone = parseProblem(declarations, relations);
    const EngineOf aloneEngine(*alone);
    aloneEngine->assign(*alone->findVariable("c"), 0);
    const Outcome expected = testOf(*aloneEngine, aloneEngine->singleton(1), alone->findVariable("b0"));
    ASSERT_TRUE(expected.supported);
    ASSERT_EQ(expected.checks, 2u);  // all zeros fail, then the last name's 1 holds

    auto problem = parseProblem(declarations, relations);
    const EngineOf engineOf(*problem);
    SearchEngine& engine = *engineOf;
    engine.assign(*problem->findVariable("c"), 0);
    SearchEngine::Group group = engine.singleton(0);
    const Outcome first = testOf(engine, group, problem->findVariable("a0"));
    EXPECT_TRUE(first.supported);
    EXPECT_EQ(first.checks, 1u);
    group = engine.singleton(1);
    const Outcome second = testOf(engine, group, problem->findVariable("b0"));
    EXPECT_EQ(second.supported, expected.supported);
    EXPECT_EQ(second.checks, expected.checks);
}

}  // namespace

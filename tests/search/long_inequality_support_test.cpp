// The support test of one linear inequality over more slots than the walk prunes by bounds is
// answered from sums over the slots. Its answers and its checks must be those of the plain
// walk over the tuples (reference::hasSupport), for every relation, coefficients of both signs
// and zero, domains with gaps, bound slots inside and outside their domains, and after the
// domains change between two tests.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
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

namespace {

using namespace search_test;

// The sums are brought up to date from the variables changed since they were made, so every
// kind of change a search makes must reach them: assignments, removals of one value and of
// ranges, and the trail putting back several levels at once, on two inequalities sharing names.
// After each change the tests of both must answer and count as the walk over the domains as
// they are then.
enum class Flavour { Mixed, NearMaximum, NearMinimum, Wrapping };
constexpr std::int64_t kLowest = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kHighest = std::numeric_limits<std::int32_t>::max();

struct HistoryCase {
    const char* name;
    Flavour flavour;
    unsigned seed;
};

class HistoryProblem {
public:
    HistoryProblem(Flavour flavour, unsigned seed) : random_(seed) {
        // Names a00..a79: the first inequality over a00..a69, the second over a10..a79.
        constexpr int kCount = 80;
        int wide = 0;
        for (int i = 0; i < kCount; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "a%02d", i);
            names_.emplace_back(name);
            // A few names of several values (the walk must stay short), the others of one.
            const bool many = wide < 3 && uniform(1, 100) <= 8;
            wide += many ? 1 : 0;
            const auto [low, high, text] = domainOf(flavour, i, many);
            middles_.push_back((low + high) / 2);
            declarations_ += names_.back() + "::" + text + "\n";
        }
        first_ = inequality(flavour, 0, 70, 0);
        second_ = inequality(flavour, 10, 80, 1);
    }
    std::string declarations() const { return declarations_; }
    std::string relations() const { return first_ + "\n" + second_; }
    int uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

private:
    struct Domain {
        std::int64_t low;
        std::int64_t high;
        std::string text;
    };
    // The near-limit flavours keep every partial sum within 32 bits (the sums' shortcut answers
    // them); the wrapping one does not (the walk answers it, wrapping as evaluation does).
    Domain domainOf(Flavour flavour, int i, bool many) {
        const bool head = i == 0 || i == 10;  // first in one of the inequalities
        const std::int64_t one = uniform(0, 2);
        switch (flavour) {
        case Flavour::NearMaximum:
            if (head) return {kHighest - 3, kHighest, "[2147483644..2147483647]"};
            return many ? Domain{0, 4, "[0, 1, 3, 4]"} : Domain{one, one, "[" + std::to_string(one) + "]"};
        case Flavour::NearMinimum:
            if (head) return {kLowest, kLowest + 3, "[-2147483648..-2147483645]"};
            return many ? Domain{0, 3, "[0, 2, 3]"} : Domain{one, one, "[" + std::to_string(one) + "]"};
        case Flavour::Wrapping:
            if (many) return {kHighest - 47, kHighest - 5, "[2147483600, 2147483640..2147483642]"};
            return {kHighest - one, kHighest - one, "[" + std::to_string(kHighest - one) + "]"};
        case Flavour::Mixed: break;
        }
        const std::int64_t value = uniform(-2, 2);
        return many ? Domain{-2, 3, "[-2, 0..1, 3]"} : Domain{value, value, "[" + std::to_string(value) + "]"};
    }
    // The constant lies near the sum at the middles of the domains, so that the answers vary
    // as the domains change.
    std::string inequality(Flavour flavour, int from, int to, int which) {
        std::string text = names_[static_cast<std::size_t>(from)];
        std::int64_t middle = middles_[static_cast<std::size_t>(from)];
        for (int i = from + 1; i < to; ++i) {
            int coefficient = uniform(-3, 3);
            if (flavour == Flavour::NearMaximum) coefficient = -std::abs(coefficient);
            if (flavour == Flavour::NearMinimum) coefficient = std::abs(coefficient);
            if (flavour == Flavour::Wrapping) coefficient = 1;
            // The other inequality's head near a limit is a name of this one too, times 0.
            if (flavour != Flavour::Wrapping && flavour != Flavour::Mixed && i == 10) coefficient = 0;
            middle += coefficient * middles_[static_cast<std::size_t>(i)];
            text += (coefficient < 0 ? "-" : "+") + std::to_string(std::abs(coefficient)) + "*" + names_[static_cast<std::size_t>(i)];
        }
        static const char* const kRelations[] = {"<", "<=", ">", ">="};
        const std::string relation = kRelations[uniform(0, 3)];
        if (flavour == Flavour::Wrapping) return text + relation + std::to_string(uniform(-100, 100) * (which + 1));
        const std::int64_t constant = std::clamp<std::int64_t>(middle + uniform(-4, 4), kLowest + 1, kHighest);
        return text + relation + std::to_string(constant);
    }

    std::mt19937 random_;
    std::vector<std::string> names_;
    std::vector<std::int64_t> middles_;
    std::string declarations_;
    std::string first_;
    std::string second_;
};

Outcome engineTestOf(SearchEngine& engine, std::uint32_t constraint, const std::vector<std::pair<Variable*, std::int32_t>>& bound) {
    const std::uint64_t before = engine.statistics().checks;
    for (const auto& [variable, value] : bound) engine.bind(engine.slotOf(variable->position()), value);
    const bool supported = engine.hasSupport(engine.singleton(constraint));
    engine.unbindAll();
    return {supported, engine.statistics().checks - before};
}

Outcome referenceTestOf(CSP& problem, std::uint32_t constraint, const std::vector<std::pair<Variable*, std::int32_t>>& bound) {
    Environment env;
    for (const auto& [variable, value] : bound) env.bind(variable->getName(), value);
    const ConstraintRefs constraints{(*problem.constraints)[constraint].get()};
    reference::Counts counts;
    const bool supported =
        reference::hasSupport(constraints, problem.variablesOfConstraints(constraints), env, 0, counts);
    return {supported, counts.checks};
}

class LongInequalityHistory : public testing::TestWithParam<HistoryCase> {};

TEST_P(LongInequalityHistory, TestsAfterEachChangeAnswerAsTheWalk) {
    HistoryProblem generator(GetParam().flavour, GetParam().seed);
    const std::string declarations = generator.declarations();
    const std::string relations = generator.relations();
    SCOPED_TRACE(problemText(declarations, relations));
    auto problem = parseProblem(declarations, relations);
    const EngineOf engineOf(*problem);
    SearchEngine& engine = *engineOf;
    // Within 32 bits the sums answer; where a partial sum can wrap, the walk does.
    for (std::uint32_t constraint = 0; constraint < 2; ++constraint) {
        ASSERT_EQ(engine.singleton(constraint).allLinear, GetParam().flavour != Flavour::Wrapping);
    }
    std::vector<Variable*> variables;
    for (const auto& variable : *problem->variables) variables.push_back(variable.get());
    const auto anyVariable = [&] { return variables[static_cast<std::size_t>(generator.uniform(0, 79))]; };

    int levels = 0;
    int supported = 0;
    int unsupported = 0;
    for (int step = 0; step < 30; ++step) {
        // Mostly one of the few names of several values: their changes are the ones that tell.
        Variable* pick = anyVariable();
        for (int tries = 0; tries < 20 && pick->domain().size() < 2 && generator.uniform(1, 100) <= 90; ++tries) pick = anyVariable();
        Variable& variable = *pick;
        const CompoundDomain& domain = variable.domain();
        std::string change;
        const int kind = generator.uniform(0, 9);
        if (kind < 3 && levels > 0) {
            // Back over one to three levels at once.
            for (int back = std::min(levels, generator.uniform(1, 3)); back > 0; --back, --levels) engineOf.run().restoreLevel();
            change = "back to level " + std::to_string(levels);
        } else if (domain.isEmpty() || variable.isAssigned()) {
            continue;
        } else if (kind < 6) {
            engineOf.run().saveLevel();
            ++levels;
            const std::int32_t value = domain.size() > 1 && generator.uniform(0, 1) == 1 ? domain.maxValue() : domain.minValue();
            engine.assign(variable, value);
            change = variable.getName() + " = " + std::to_string(value);
        } else {
            // More than one value at once; down to none only on a level of its own, which
            // some later step takes back.
            const bool ownLevel = generator.uniform(0, 1) == 1;
            const std::int64_t low = domain.minValue();
            std::int64_t high = generator.uniform(0, 2) == 0 ? std::int64_t{domain.maxValue()} : low + generator.uniform(0, 3);
            if (!ownLevel) high = std::min<std::int64_t>(high, domain.maxValue() - 1);
            if (high < low) continue;
            if (ownLevel) {
                engineOf.run().saveLevel();
                ++levels;
            }
            engine.removeRange(variable, low, high);
            change = variable.getName() + " without " + std::to_string(low) + ".." + std::to_string(high);
        }
        SCOPED_TRACE("step " + std::to_string(step) + ": " + change);
        // Several tests of each inequality between two changes: the later ones are answered
        // from flat lists made for the generation, the first ones from the tree.
        for (int test = 0; test < 16; ++test) {
            const std::uint32_t constraint = static_cast<std::uint32_t>(test % 2);
            // None, one or two names bound, inside their domains or beside them.
            std::vector<std::pair<Variable*, std::int32_t>> bound;
            for (int b = generator.uniform(0, 2); b > 0; --b) {
                Variable* named = variables[static_cast<std::size_t>(generator.uniform(0, 69)) + 10 * constraint];
                const CompoundDomain& of = named->domain();
                const std::int64_t near = of.isEmpty() ? 0 : generator.uniform(0, 1) == 1 ? of.maxValue() : of.minValue();
                bound.emplace_back(named, static_cast<std::int32_t>(std::clamp<std::int64_t>(near + generator.uniform(-1, 1), kLowest, kHighest)));
            }
            SCOPED_TRACE("test " + std::to_string(test));
            const Outcome expected = referenceTestOf(*problem, constraint, bound);
            const Outcome found = engineTestOf(engine, constraint, bound);
            EXPECT_EQ(found.supported, expected.supported);
            EXPECT_EQ(found.checks, expected.checks);
            (expected.supported ? supported : unsupported) += 1;
        }
    }
    // Both answers must have been compared.
    EXPECT_GT(supported, 5);
    EXPECT_GT(unsupported, 5);
}

INSTANTIATE_TEST_SUITE_P(, LongInequalityHistory,
                         testing::Values(HistoryCase{"Mixed1", Flavour::Mixed, 1}, HistoryCase{"Mixed2", Flavour::Mixed, 2},
                                         HistoryCase{"Mixed3", Flavour::Mixed, 3}, HistoryCase{"Mixed4", Flavour::Mixed, 4},
                                         HistoryCase{"NearMaximum", Flavour::NearMaximum, 5},
                                         HistoryCase{"NearMinimum", Flavour::NearMinimum, 6},
                                         HistoryCase{"Wrapping", Flavour::Wrapping, 7}),
                         [](const testing::TestParamInfo<HistoryCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

using namespace search_test;

// Three inequalities tested in turn, many times each, with no domain changed: the third takes
// over the kept sums of the first, flat lists included, and must answer from its own.
TEST(LongInequalitySupport, AnInequalityTakingOverKeptSumsAnswersFromItsOwn) {
    std::string declarations;
    std::string relations;
    for (const char* name : {"a", "b", "c"}) {
        std::string sum = "0";
        // Other domains and coefficients: other drops and products in each.
        const std::string which = name;
        for (int i = 0; i < 70; ++i) {
            declarations += which + std::to_string(i) + (which == "b" ? "::[0..1, 3]\n" : "::[0..3]\n");
            sum += (which == "c" ? "+2*" : "+") + which + std::to_string(i);
        }
        // At least 1, 4 and 7: walks of other lengths, all short.
        relations += sum + ">=" + (std::string(name) == "a" ? "1" : std::string(name) == "b" ? "4" : "7") + "\n";
    }
    // The tests of constraint after the others' on one engine.
    const auto testsOf = [&](std::uint32_t constraint) {
        auto problem = parseProblem(declarations, relations);
        const EngineOf engineOf(*problem);
        std::vector<Outcome> outcomes;
        for (int round = 0; round < 2; ++round) {
            for (std::uint32_t c = 0; c < 3; ++c) {
                if (round == 0 && c == constraint) continue;  // the others first
                for (int i = 0; i < 20; ++i) {
                    const std::string bound = std::string(c == 0 ? "a" : c == 1 ? "b" : "c") + std::to_string(i);
                    const Outcome outcome = engineTestOf(*engineOf, c, {{problem->findVariable(bound), i % 4}});
                    if (c == constraint && round == 1) outcomes.push_back(outcome);
                }
            }
        }
        return outcomes;
    };
    for (std::uint32_t constraint = 0; constraint < 3; ++constraint) {
        SCOPED_TRACE("inequality " + std::to_string(constraint));
        // Alone on a fresh engine, the same tests.
        auto problem = parseProblem(declarations, relations);
        const EngineOf engineOf(*problem);
        const char* name = constraint == 0 ? "a" : constraint == 1 ? "b" : "c";
        const std::vector<Outcome> found = testsOf(constraint);
        ASSERT_EQ(found.size(), 20u);
        for (int i = 0; i < 20; ++i) {
            const Outcome expected = engineTestOf(*engineOf, constraint, {{problem->findVariable(name + std::to_string(i)), i % 4}});
            EXPECT_EQ(found[static_cast<std::size_t>(i)].supported, expected.supported) << i;
            EXPECT_EQ(found[static_cast<std::size_t>(i)].checks, expected.checks) << i;
        }
    }
}

}  // namespace

// Forward checking revises the partners of one long linear inequality as one: partners alike in
// coefficient and domain are tested once for all of them. The revision must answer, and count
// the checks, as the support tests of every value of every partner one by one do (which
// long_inequality_support_test.cpp compares with the walk); and whole searches must find the
// solutions, and count what the plain search that walks every partner's tuples counts
// (reference::search).

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <sstream>
#include <string>

#include "commands/problem_commands.h"
#include "tests/search/engine_access.h"
#include "tests/search/reference_search.h"
#include "tests/search/strategy_settings.h"

namespace {

using namespace search_test;

// Runs of alike names (one coefficient, one domain with gaps) among names of one value, so
// that most partners share their test with others; the names' byte order, the order of the
// walk, puts the runs side by side or, for unpadded names, apart.
class Generator {
public:
    explicit Generator(unsigned seed) : random_(seed) {}

    int uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    bool chance(int percent) { return uniform(1, 100) <= percent; }

    void make(int count) {
        declarations_.clear();
        sum_ = "0";
        const bool padded = chance(70);
        int wide = 0;
        for (int i = 0; i < count;) {
            const int coefficient = uniform(-3, 3);
            std::string values;
            int length = 1;
            if (wide < 4 && chance(15)) {
                // Two or three values with gaps, each domain smaller than the walk's budget.
                // Half of them alike, so that runs of other coefficients meet.
                const int low = chance(50) ? 0 : uniform(-2, 1);
                values = std::to_string(low) + ", " + std::to_string(low + (low == 0 ? 2 : uniform(1, 2)));
                if (low != 0 && chance(40)) values += ", " + std::to_string(low + 4);
                length = std::min(uniform(1, 3), 4 - wide);
                wide += length;
            } else {
                values = std::to_string(uniform(-2, 2));
            }
            for (int k = 0; k < length && i < count; ++k, ++i) {
                char name[16];
                std::snprintf(name, sizeof name, padded ? "v%03d" : "v%d", i);
                declarations_ += std::string(name) + "::[" + values + "]\n";
                sum_ += (coefficient < 0 ? "-" : "+") + std::to_string(std::abs(coefficient)) + "*" + name;
            }
        }
        static const char* const kRelations[] = {"<", "<=", ">", ">="};
        sum_ += kRelations[uniform(0, 3)] + std::to_string(uniform(-6, 6));
    }
    const std::string& declarations() const { return declarations_; }
    const std::string& sum() const { return sum_; }

private:
    std::mt19937 random_;
    std::string declarations_;
    std::string sum_;
};

std::string countsText(std::uint64_t nodes, std::uint64_t failures, std::uint64_t removals, std::uint64_t checks) {
    std::ostringstream text;
    text << "nodes " << nodes << ", failures " << failures << ", removals " << removals << ", checks " << checks;
    return text.str();
}

struct Revision {
    bool keepsAll;
    std::uint64_t checks;
};

// The tests forward checking makes one by one: each value of each unassigned partner in group,
// with the assigned variable's value bound.
Revision oneByOneOver(SearchEngine& engine, SearchEngine::Group group, const VariableRefs& partners,
                      const Variable& assigned) {
    const std::uint64_t before = engine.statistics().checks;
    bool keepsAll = true;
    for (const Variable* partner : partners) {
        if (partner == &assigned || partner->isAssigned()) continue;
        CompoundDomainIterator it(partner->domain());
        while (it.hasNext()) {
            engine.bind(engine.slotOf(assigned.position()), assigned.getValue());
            engine.bind(engine.slotOf(partner->position()), it.next());
            keepsAll = engine.hasSupport(group) && keepsAll;
            engine.unbindAll();
        }
    }
    return {keepsAll, engine.statistics().checks - before};
}

// Over the first constraint, every declared variable a partner.
Revision oneByOne(SearchEngine& engine, const CSP& problem, const Variable& assigned) {
    VariableRefs partners;
    for (const auto& variable : *problem.variables) partners.push_back(variable.get());
    return oneByOneOver(engine, engine.singleton(0), partners, assigned);
}

Revision asOne(SearchEngine& engine, const Variable& assigned) {
    const std::uint64_t before = engine.statistics().checks;
    const bool keepsAll = engine.longLinearPartnersKeepAll(engine.slotOf(assigned.position()), assigned.getValue());
    return {keepsAll, engine.statistics().checks - before};
}

TEST(LongInequalityRevision, AnswersAndCountsAsThePartnersOneByOne) {
    Generator generator(20261227);
    int keptAll = 0;
    int lostSome = 0;
    for (int round = 0; round < 300; ++round) {
        generator.make(generator.uniform(66, 90));
        SCOPED_TRACE(problemText(generator.declarations(), generator.sum()));
        auto problem = parseProblem(generator.declarations(), generator.sum());
        const EngineOf engineOf(*problem);
        SearchEngine& engine = *engineOf;
        // Some variables assigned, some domains narrowed, as deep in a search.
        Variable* assigned = nullptr;
        for (const auto& variable : *problem->variables) {
            if (variable->domain().isEmpty()) continue;
            if (generator.chance(30)) {
                engine.assign(*variable, variable->domain().minValue());
                assigned = variable.get();
            } else if (variable->domain().size() > 1 && generator.chance(20)) {
                engine.removeValue(*variable, variable->domain().maxValue());
            }
        }
        if (assigned == nullptr) continue;
        const Revision expected = oneByOne(engine, *problem, *assigned);
        const Revision found = asOne(engine, *assigned);
        EXPECT_EQ(found.keepsAll, expected.keepsAll);
        // When some value goes, nothing is counted: the partners are then revised one by one.
        EXPECT_EQ(found.checks, expected.keepsAll ? expected.checks : 0);
        (expected.keepsAll ? keptAll : lostSome) += 1;
    }
    EXPECT_GT(keptAll, 60);
    EXPECT_GT(lostSome, 60);
}

TEST(LongInequalityRevision, SearchesFindAndCountAsTheWalkOfEachPartner) {
    Generator generator(20261226);
    int solved = 0;
    int unsolved = 0;
    int pruned = 0;
    for (int round = 0; round < 4; ++round) {
        generator.make(generator.uniform(66, 70));
        const std::string text = problemText(generator.declarations(), generator.sum());
        SCOPED_TRACE(text);
        for (const VariableOrdering variables : {VariableOrdering::DefaultOrder}) {
            for (const ValueOrder values : {ValueOrdering::Growing}) {
                SCOPED_TRACE(orderName(variables) + ", " + orderName(values));
                auto problem = parseProblem(generator.declarations(), generator.sum());
                const reference::Result expected = reference::search(*problem, Method::ForwardChecking, *makeHeuristic(variables),
                                                                     *makeHeuristic(values), 4);
                const SolveOutcome outcome = runSolveCommand(text, settingsFor(Method::ForwardChecking, variables, values, 4));
                ASSERT_EQ(outcome.status, CommandStatus::Done) << outcome.errorText;
                EXPECT_EQ(outcome.solutions.texts(), expected.solutions);
                const SearchStatistics& found = outcome.statistics;
                EXPECT_EQ(countsText(found.nodes, found.failures, found.removals, found.checks),
                          countsText(expected.counts.nodes, expected.counts.failures, expected.counts.removals,
                                     expected.counts.checks));
                (expected.solutions.empty() ? unsolved : solved) += 1;
                pruned += expected.counts.removals > 0 ? 1 : 0;
            }
        }
    }
    // Solved and unsolved problems, and revisions that remove values (which the partners one
    // by one must then take over), must all have been compared.
    EXPECT_GT(solved, 0);
    EXPECT_GT(unsolved, 0);
    EXPECT_GT(pruned, 0);
}

}  // namespace

namespace {

using namespace search_test;

// The runs of alike partners are kept as the domains change, each change touching the run at
// its name and the next. After every kind of change a search makes (assignments, removals of
// several values, the trail putting back several levels), on two inequalities sharing names,
// the revision as one must answer and count as the partners one by one on a fresh engine whose
// domains were never changed.
class RunsProblem {
public:
    explicit RunsProblem(unsigned seed) : random_(seed) {
        static const char* const kDomains[] = {"[0..1]", "[0, 2]", "[-1..1]"};
        std::vector<int> coefficients;
        for (int i = 0; i < 80;) {
            // Stretches of alike names; names of one value among them do not break a run.
            const std::string domain = kDomains[uniform(0, 2)];
            const int coefficient = uniform(0, 3) == 0 ? -1 : uniform(1, 2);
            for (int length = uniform(1, 12); length > 0 && i < 80; --length, ++i) {
                char name[16];
                std::snprintf(name, sizeof name, "a%02d", i);
                names_.emplace_back(name);
                const bool one = uniform(1, 100) <= 15;
                declarations_ += names_.back() + "::" + (one ? "[" + std::to_string(uniform(0, 1)) + "]" : domain) + "\n";
                coefficients.push_back(coefficient);
            }
        }
        // The first over a00..a69, the second over a10..a79; the constants about half way.
        for (const auto& [from, to] : {std::pair{0, 70}, std::pair{10, 80}}) {
            std::string text = "0";
            for (int i = from; i < to; ++i) {
                const int c = coefficients[static_cast<std::size_t>(i)];
                text += (c < 0 ? "-" : "+") + std::to_string(std::abs(c)) + "*" + names_[static_cast<std::size_t>(i)];
            }
            static const char* const kRelations[] = {"<", "<=", ">", ">="};
            relations_ += text + kRelations[uniform(0, 3)] + std::to_string(uniform(10, 40)) + "\n";
        }
    }
    const std::string& declarations() const { return declarations_; }
    const std::string& relations() const { return relations_; }
    int uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

private:
    std::mt19937 random_;
    std::vector<std::string> names_;
    std::string declarations_;
    std::string relations_;
};

// The declarations of the domains as they are now.
std::string domainsNow(const CSP& problem) {
    std::string text;
    for (const auto& variable : *problem.variables) {
        std::string values;
        CompoundDomainIterator it(variable->domain());
        while (it.hasNext()) values += (values.empty() ? "" : ", ") + std::to_string(it.next());
        text += variable->getName() + "::[" + values + "]\n";
    }
    return text;
}

// The same over the names of one constraint.
Revision oneByOneIn(SearchEngine& engine, const CSP& problem, std::uint32_t constraint, const Variable& assigned) {
    return oneByOneOver(engine, engine.singleton(constraint),
                        problem.variablesOfConstraints({(*problem.constraints)[constraint].get()}), assigned);
}

// The same revision on a fresh engine of the domains as they are, the same variables assigned.
Revision freshOneByOne(const CSP& problem, const std::string& relations, std::uint32_t constraint, const Variable& assigned) {
    auto fresh = parseProblem(domainsNow(problem), relations);
    const EngineOf engineOf(*fresh);
    for (std::size_t p = 0; p < problem.variables->size(); ++p) {
        const Variable& variable = *(*problem.variables)[p];
        if (variable.isAssigned()) engineOf->assign(*(*fresh->variables)[p], variable.getValue());
    }
    return oneByOneIn(*engineOf, *fresh, constraint, *(*fresh->variables)[assigned.position()]);
}

TEST(LongInequalityRevision, RunsFollowTheChangesOfASearch) {
    int keptAll = 0;
    int lostSome = 0;
    for (const unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        RunsProblem generator(seed);
        SCOPED_TRACE(problemText(generator.declarations(), generator.relations()));
        auto problem = parseProblem(generator.declarations(), generator.relations());
        const EngineOf engineOf(*problem);
        SearchEngine& engine = *engineOf;
        std::vector<Variable*> variables;
        for (const auto& variable : *problem->variables) variables.push_back(variable.get());
        int levels = 0;
        for (int step = 0; step < 40; ++step) {
            Variable& variable = *variables[static_cast<std::size_t>(generator.uniform(0, 79))];
            const CompoundDomain& domain = variable.domain();
            std::string change;
            const int kind = generator.uniform(0, 9);
            if (kind < 3 && levels > 0) {
                for (int back = std::min(levels, generator.uniform(1, 3)); back > 0; --back, --levels) engineOf.run().restoreLevel();
                change = "back to level " + std::to_string(levels);
            } else if (domain.size() < 2 || variable.isAssigned()) {
                continue;
            } else {
                engineOf.run().saveLevel();
                ++levels;
                if (kind < 6) {
                    engine.assign(variable, domain.maxValue());
                    change = variable.getName() + " = " + std::to_string(domain.maxValue());
                } else {
                    // Several values at once, leaving one or none.
                    const std::int32_t low = domain.minValue();
                    const std::int32_t high = generator.uniform(0, 3) == 0 ? domain.maxValue() : domain.maxValue() - 1;
                    engine.removeRange(variable, low, high);
                    change = variable.getName() + " without " + std::to_string(low) + ".." + std::to_string(high);
                }
            }
            SCOPED_TRACE("step " + std::to_string(step) + ": " + change);
            // A name of one inequality only is assigned and its partners revised.
            const int index = generator.uniform(0, 19);
            Variable& assigned = *variables[static_cast<std::size_t>(index < 10 ? index : index + 60)];
            if (assigned.isAssigned() || assigned.domain().isEmpty()) continue;
            const std::uint32_t constraint = index < 10 ? 0 : 1;
            engineOf.run().saveLevel();
            engine.assign(assigned, assigned.domain().minValue());
            const Revision expected = freshOneByOne(*problem, generator.relations(), constraint, assigned);
            const Revision found = asOne(engine, assigned);
            engineOf.run().restoreLevel();
            EXPECT_EQ(found.keepsAll, expected.keepsAll) << assigned.getName();
            EXPECT_EQ(found.checks, expected.keepsAll ? expected.checks : 0) << assigned.getName();
            (expected.keepsAll ? keptAll : lostSome) += 1;
        }
    }
    EXPECT_GT(keptAll, 20);
    EXPECT_GT(lostSome, 5);
}

}  // namespace

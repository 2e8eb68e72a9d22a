// Generated problems: the engine's searches against the plain reference search, for every
// method, variable ordering and value ordering. The solutions must come in the same order and
// the counts must agree; the number of checks too where every constraint divides, since the
// engine then evaluates exactly what the definitions evaluate (its linear and bounds shortcuts
// only apply to constraints that cannot fail).

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <sstream>

#include "commands/problem_commands.h"
#include "tests/search/reference_search.h"
#include "tests/search/strategy_settings.h"

namespace {

using namespace search_test;

// Small problems over values -3..4 with gaps, constraints of sums of products and quotients.
// A divisor is a non-zero number or a variable declared without 0, so no evaluation can fail:
// where one can, backtracking and propagation legitimately evaluate different tuples.
class Generator {
public:
    // repeats: some names are declared more than once, at random places among the others.
    Generator(unsigned seed, bool everyConstraintDivides, bool repeats = false)
        : random_(seed), divides_(everyConstraintDivides), repeats_(repeats) {}

    std::string declarations() {
        std::vector<std::string> pool{"a", "B", "c1", "x", "Y"};
        std::shuffle(pool.begin(), pool.end(), random_);
        names_.assign(pool.begin(), pool.begin() + uniform(1, 4));
        std::vector<std::string> declared = names_;
        if (repeats_) {
            for (int extra = uniform(1, 3); extra > 0; --extra) declared.push_back(names_[uniform(0, static_cast<int>(names_.size()) - 1)]);
            std::shuffle(declared.begin(), declared.end(), random_);
        }
        // A name is a safe divisor only when none of its declarations holds 0.
        std::set<std::string> withZero;
        std::string text;
        for (const std::string& name : declared) {
            std::string values;
            if (!chance(4)) {
                for (int value = -3; value <= 4; ++value) {
                    if (!chance(55)) continue;
                    if (value == 0) withZero.insert(name);
                    values += (values.empty() ? "" : ", ") + std::to_string(value);
                }
            }
            text += name + "::[" + values + "]\n";
        }
        divisors_.clear();
        for (const std::string& name : names_) {
            if (withZero.count(name) == 0) divisors_.push_back(name);
        }
        return text;
    }

    std::string relations() {
        std::string text;
        const int count = uniform(1, 4);
        for (int i = 0; i < count; ++i) text += relation() + "\n";
        return text;
    }

    std::int32_t limit() {
        static const std::int32_t kLimits[] = {-1, -1, -1, 1, 2, 3};
        return kLimits[uniform(0, 5)];
    }

private:
    int uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    bool chance(int percent) { return uniform(1, 100) <= percent; }

    std::string number(int low, int high) {
        const int value = uniform(low, high);
        return value < 0 ? "- " + std::to_string(-value) : std::to_string(value);
    }

    std::string factor() {
        if (chance(60)) return names_[static_cast<std::size_t>(uniform(0, static_cast<int>(names_.size()) - 1))];
        return number(-3, 3);
    }

    std::string divisor() {
        if (!divisors_.empty() && chance(50)) {
            return divisors_[static_cast<std::size_t>(uniform(0, static_cast<int>(divisors_.size()) - 1))];
        }
        static const char* const kNonZero[] = {"1", "2", "3", "- 1", "- 2"};
        return kNonZero[uniform(0, 4)];
    }

    std::string term(bool dividing) {
        if (dividing) return factor() + " / " + divisor();
        switch (uniform(0, 4)) {
        case 0: return factor() + " * " + factor();
        case 1: return factor() + " / " + divisor();
        default: return factor();
        }
    }

    std::string sum(bool firstDivides) {
        std::string text;
        const int terms = uniform(1, 3);
        for (int t = 0; t < terms; ++t) {
            if (t > 0) text += chance(50) ? " + " : " - ";
            text += term(t == 0 && firstDivides);
        }
        return text;
    }

    std::string relation() {
        static const char* const kOperators[] = {"<", ">", "<=", ">=", "=", "!="};
        const char* op = kOperators[uniform(0, 5)];
        // Now and then a comparison of numbers alone: only backtracking evaluates it.
        if (chance(3)) return number(-2, 2) + " " + op + " " + number(-2, 2) + (divides_ ? " / 1" : "");
        std::string left = sum(divides_);
        std::string right = sum(false);
        if (left.find_first_of("aBcxY") == std::string::npos && right.find_first_of("aBcxY") == std::string::npos) {
            left += " + " + names_.front();
        }
        return left + " " + op + " " + right;
    }

    std::mt19937 random_;
    bool divides_;
    bool repeats_;
    std::vector<std::string> names_;
    std::vector<std::string> divisors_;  // declared without 0
};

std::string countsText(const SearchStatistics& s, bool withChecks) {
    std::ostringstream text;
    text << "nodes " << s.nodes << ", failures " << s.failures << ", removals " << s.removals << ", depth " << s.depth;
    if (withChecks) text << ", checks " << s.checks;
    return text.str();
}

std::string countsText(const reference::Counts& c, bool withChecks) {
    SearchStatistics s;
    s.nodes = c.nodes;
    s.failures = c.failures;
    s.checks = c.checks;
    s.removals = c.removals;
    s.depth = c.depth;
    return countsText(s, withChecks);
}

// repeats: names declared more than once (each name designates its first variable wherever a
// constraint reads it; the searches label every variable).
void compareWithReference(bool repeats) {
    // What the generated problems made the searches do, so that the comparison means something.
    std::size_t solved = 0, failed = 0, pruned = 0, rootWipeOuts = 0, checked = 0, runs = 0;
    std::set<std::uint64_t> depths;
    for (const bool dividing : {false, true}) {
        Generator generator((dividing ? 4107u : 20250611u) + (repeats ? 1u : 0u), dividing, repeats);
        for (int round = 0; round < (repeats ? 50 : 120); ++round) {
            const std::string declarations = generator.declarations();
            const std::string relations = generator.relations();
            const std::int32_t limit = generator.limit();
            const std::string text = problemText(declarations, relations);
            SCOPED_TRACE(text + "limit " + std::to_string(limit));
            for (Method method : allMethods()) {
                for (VariableOrder variables : kVariableOrders) {
                    for (ValueOrder values : kValueOrders) {
                        SCOPED_TRACE(std::string(methodName(method)) + ", " + orderName(variables) + ", " + orderName(values));
                        auto problem = parseProblem(declarations, relations);
                        const auto variableHeuristic = makeHeuristic(variables);
                        const auto valueHeuristic = makeHeuristic(values);
                        const reference::Result expected =
                            reference::search(*problem, method, *variableHeuristic, *valueHeuristic, limit);

                        const SolveOutcome outcome = runSolveCommand(text, settingsFor(method, variables, values, limit));
                        ASSERT_EQ(outcome.status, CommandStatus::Done) << outcome.errorText;
                        EXPECT_EQ(outcome.solutions.texts(), expected.solutions);
                        // With a name declared twice the engine and the reference count
                        // backtracking's checks by different rules; the solutions and the
                        // other counts must still agree.
                        const bool withChecks = dividing && !(repeats && method == Method::Backtracking);
                        EXPECT_EQ(countsText(outcome.statistics, withChecks), countsText(expected.counts, withChecks));

                        ++runs;
                        solved += expected.solutions.empty() ? 0 : 1;
                        failed += expected.counts.failures > 0 ? 1 : 0;
                        pruned += expected.counts.removals > 0 ? 1 : 0;
                        rootWipeOuts += expected.counts.nodes == 0 && method != Method::Backtracking ? 1 : 0;
                        checked += dividing && expected.counts.checks > 0 ? 1 : 0;
                        depths.insert(expected.counts.depth);
                    }
                }
            }
        }
    }
    EXPECT_GT(solved, runs / 4);
    EXPECT_LT(solved, runs * 3 / 4);
    EXPECT_GT(failed, runs / 4);
    EXPECT_GT(pruned, runs / 4);
    EXPECT_GT(rootWipeOuts, runs / 50);
    EXPECT_GT(checked, runs / 4);
    EXPECT_GE(depths.size(), 4u);
}

TEST(ReferenceSearch, EngineFindsTheSameSolutionsInTheSameOrderWithTheSameCounts) { compareWithReference(false); }

TEST(ReferenceSearch, SoWithNamesDeclaredMoreThanOnce) { compareWithReference(true); }

}  // namespace

// Forward checking revises the partners of one long linear inequality as one: partners alike in
// coefficient and domain are tested once for all of them. Whole searches must find the
// solutions, and count the nodes, failures, removals and checks, of the plain search that tests
// every value of every partner by walking its tuples (reference::search).

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <sstream>
#include <string>

#include "commands/problem_commands.h"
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
            if (wide < 6 && chance(15)) {
                // Two or three values with gaps, each domain smaller than the walk's budget.
                const int low = uniform(-2, 1);
                values = std::to_string(low) + ", " + std::to_string(low + uniform(1, 2));
                if (chance(40)) values += ", " + std::to_string(low + 4);
                length = std::min(uniform(1, 3), 6 - wide);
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

TEST(LongInequalityRevision, SearchesFindAndCountAsTheWalkOfEachPartner) {
    Generator generator(20261226);
    int solved = 0;
    int unsolved = 0;
    int pruned = 0;
    for (int round = 0; round < 60; ++round) {
        generator.make(generator.uniform(66, 76));
        const std::string text = problemText(generator.declarations(), generator.sum());
        SCOPED_TRACE(text);
        for (const VariableOrder variables : {VariableOrder::DefaultOrder, VariableOrder::FirstFail}) {
            for (const ValueOrder values : kValueOrders) {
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
    EXPECT_GT(solved, 40);
    EXPECT_GT(unsolved, 40);
    EXPECT_GT(pruned, 40);
}

}  // namespace

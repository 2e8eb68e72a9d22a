// Small domains held as bits and constraints over two names compiled into support tables must
// change nothing but the speed: every search gives the same solutions in the same order, the
// same error and the same counts, checks included, as with intervals and evaluations.

#include <gtest/gtest.h>

#include <random>

#include "search/search.h"
#include "model/csp_exception.h"
#include "search/solution_table.h"
#include "search/strategy_catalog.h"
#include "search/support_table.h"
#include "tests/search/search_fixture.h"

namespace {

using namespace search_test;

// Problems with many constraints over the same pairs, so that the searches revise pairs often
// enough to table them: differences, inequalities, equalities, products, constants large enough
// to wrap around, domains of a few values and of more than a hundred (more than a word), a name
// declared twice, now and then a division (which no table may hold).
class PairProblems {
public:
    explicit PairProblems(unsigned seed) : random_(seed) {}

    std::string text() {
        // One wide domain at most, among few variables, so that every tree stays small.
        const bool wide = chance(15);
        const int count = wide ? uniform(2, 4) : uniform(3, 6);
        std::string declarations;
        names_.clear();
        for (int i = 0; i < count; ++i) {
            names_.push_back(std::string(1, static_cast<char>('a' + i)));
            declarations += names_.back() + "::" + (wide && i == 0 ? "[-70..70]" : domain()) + " ";
        }
        if (chance(10)) declarations += names_.front() + "::[0..4] ";  // a second a
        std::string relations;
        const int relationCount = uniform(count, 3 * count);
        for (int i = 0; i < relationCount; ++i) relations += relation() + " ";
        return problemText(declarations, relations);
    }

private:
    int uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    bool chance(int percent) { return uniform(1, 100) <= percent; }
    const std::string& name() { return names_[static_cast<std::size_t>(uniform(0, static_cast<int>(names_.size()) - 1))]; }

    std::string domain() {
        const int low = uniform(-3, 2);
        std::string text = "[" + std::to_string(low) + ".." + std::to_string(low + uniform(2, 8)) + "]";
        if (chance(30)) text.insert(text.size() - 1, ", " + std::to_string(low + 12));
        return text;
    }

    std::string relation() {
        const std::string x = name();
        std::string y = name();
        if (y == x && chance(80)) y = names_[(static_cast<std::size_t>(x[0] - 'a') + 1) % names_.size()];
        const std::string k = std::to_string(uniform(-2, 3));
        switch (uniform(0, 9)) {
        case 0: return x + "!=" + y;
        case 1: return x + "-" + y + "!=" + k;
        case 2: return x + "<" + y + "+" + k;
        case 3: return x + ">=" + y + "*2-" + std::to_string(uniform(0, 3));
        case 4: return x + "=" + y + "+" + k;
        case 5: return x + "*" + y + "!=" + k;
        case 6: return x + "*" + y + "<" + std::to_string(uniform(0, 12));
        case 7: return x + "*1000000000<" + y;  // wraps: the constraint is not exact
        case 8: return chance(20) ? x + "/" + y + ">" + k : x + "+" + y + ">" + k;
        default: return x + "*" + x + "!=" + y + "+" + k;
        }
    }

    std::mt19937 random_;
    std::vector<std::string> names_;
};

struct Outcome {
    std::vector<std::string> solutions;
    SearchStatistics statistics;
    std::string error;
    bool operator==(const Outcome&) const = default;
};

Outcome solveWith(const std::string& text, const PropagationRow* propagation, VariableOrdering variables,
                  ValueOrdering values, bool bitsets) {
    CSP problem;
    problem.parse(text);
    const auto algorithm = propagation != nullptr ? propagation->make() : nullptr;
    const auto variableHeuristic = rowOf(variableOrderings(), variables).make();
    const auto valueHeuristic = rowOf(valueOrderings(), values).make();
    problem.propagation = algorithm.get();
    problem.variableHeuristic = variableHeuristic.get();
    problem.valueHeuristic = valueHeuristic.get();
    problem.solutionLimit = 200;
    SolutionTable table;
    SearchControl control;
    control.sink = &table;
    control.bitsets = bitsets;
    Outcome outcome;
    try {
        if (propagation == nullptr) {
            searchByBacktracking(problem, control);
        } else {
            searchByPropagation(problem, control);
        }
    } catch (const VarException& error) {
        outcome.error = error.message();
    }
    outcome.solutions = table.texts();
    outcome.statistics = control.statistics;
    return outcome;
}

TEST(SupportTables, ChangeNeitherResultsNorCounts) {
    PairProblems generator(1414);
    std::size_t searched = 0, withSolutions = 0, failing = 0;
    for (int round = 0; round < 60; ++round) {
        const std::string text = generator.text();
        SCOPED_TRACE(text);
        std::vector<const PropagationRow*> algorithms{nullptr};
        for (const PropagationRow& row : propagationAlgorithms()) algorithms.push_back(&row);
        for (const PropagationRow* algorithm : algorithms) {
            for (VariableOrdering variables : {VariableOrdering::FirstFail, VariableOrdering::DefaultOrder}) {
                for (ValueOrdering values : {ValueOrdering::Growing, ValueOrdering::Decreasing}) {
                    const Outcome plain = solveWith(text, algorithm, variables, values, false);
                    const Outcome fast = solveWith(text, algorithm, variables, values, true);
                    ASSERT_EQ(fast, plain) << (algorithm != nullptr ? algorithm->name : "backtracking");
                    ++searched;
                    withSolutions += plain.solutions.empty() ? 0 : 1;
                    failing += plain.error.empty() ? 0 : 1;
                }
            }
        }
    }
    EXPECT_GT(withSolutions, searched / 5);
    EXPECT_GT(failing, 0u);
}

// A domain of more than a word forward checked against a linear pair by its tables counts what
// the linear shortcut counts: one check per constraint, none once the domain is empty. a and b
// only make x be assigned often enough (125 times) for the pair (x, w) to get its tables; with
// x at 0, w<x empties w before w>x+50 is looked at; nothing is a solution, so every x is tried.
TEST(SupportTables, CountOverSeveralWordsAsTheLinearShortcut) {
    const std::string text = problemText("a::[0..4] b::[0..4] x::[0..4] w::[0..99]", "w<x w>x+50");
    const PropagationRow& forwardChecking = rowOf(propagationAlgorithms(), PropagationChoice::ForwardChecking);
    for (ValueOrdering values : {ValueOrdering::Growing, ValueOrdering::Decreasing}) {
        const Outcome plain = solveWith(text, &forwardChecking, VariableOrdering::DefaultOrder, values, false);
        const Outcome fast = solveWith(text, &forwardChecking, VariableOrdering::DefaultOrder, values, true);
        EXPECT_EQ(fast, plain);
        // Each x: one check by w<x, and one by w>x+50 unless x is 0.
        EXPECT_EQ(plain.statistics.checks, 125u * 2 - 25);
    }
}

TEST(SupportTables, RowsHoldTheValuesThatSatisfyTheConstraint) {
    // x*y=6 with x over -3..4 and y over 1..70 (two words): x=2 allows y=3, x=3 allows y=2,
    // x=-3 allows nothing; y=6 allows x=1, y=1 nothing in x's window beyond... x=6 is outside.
    CSP problem;
    problem.parse(problemText("x::[-3..4] y::[1..70]", "x*y=6"));
    SlotTable slots{{"x", 0}, {"y", 1}};
    CompiledConstraints compiled;
    const CompiledConstraint& constraint = compiled[compiled.add(*problem.constraints->front(), slots)];
    const SupportTable table(constraint, 0, Bounds{-3, 4}, 1, Bounds{1, 70});
    auto values = [](std::span<const Word> row, std::int32_t base) {
        std::vector<Interval> intervals;
        bitIntervals(row, base, intervals);
        std::string text;
        for (const Interval& i : intervals) text += std::to_string(i.low) + ".." + std::to_string(i.high) + " ";
        return text;
    };
    EXPECT_EQ(values(table.row(0, 2), 1), "3..3 ");
    EXPECT_EQ(values(table.row(0, 1), 1), "6..6 ");
    EXPECT_EQ(values(table.row(0, -3), 1), "");
    EXPECT_EQ(values(table.row(1, 6), -3), "1..1 ");
    EXPECT_EQ(values(table.row(1, 3), -3), "2..2 ");
    EXPECT_EQ(values(table.row(1, 70), -3), "");
    EXPECT_TRUE(table.covers(0, 4));
    EXPECT_FALSE(table.covers(0, 5));
    EXPECT_FALSE(table.covers(1, 0));
}

// Pairs named by dozens of constraints get one merged row per value, whose pruning must still
// count the checks of the constraints taken one by one: linear ones (one check each while the
// domain holds values) and others (one check per value still standing), and mixes of both.
TEST(SupportTables, ManyConstraintsOverOnePairCountAsOneByOne) {
    std::mt19937 random(2512);
    const auto uniform = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    std::size_t withSolutions = 0;
    for (int round = 0; round < 12; ++round) {
        // p and q, without constraints, are labelled first and make each pair of a, b and c be
        // revised often enough to be tabled.
        std::string relations;
        const bool linearOnly = round % 3 == 0;
        for (const auto& [x, y] : {std::pair{"a", "b"}, std::pair{"b", "c"}, std::pair{"a", "c"}}) {
            for (int k = uniform(17, 30); k > 0; --k) {
                const int u = uniform(0, 7);
                const int v = uniform(0, 7);
                switch (linearOnly ? uniform(0, 1) : uniform(0, 3)) {
                case 0: relations += std::string(x) + "*10+" + y + "!=" + std::to_string(10 * u + v); break;
                case 1: relations += std::string(x) + "-" + y + "!=" + std::to_string(u - v); break;
                case 2: relations += std::string(x) + "*" + y + "!=" + std::to_string(u * v); break;
                default: relations += std::string(x) + "*" + x + "+" + y + "!=" + std::to_string(u * u + v); break;
                }
                relations += " ";
            }
        }
        const std::string text = problemText("p::[0..4] q::[0..4] a::[0..7] b::[0..7] c::[0..7]", relations);
        SCOPED_TRACE(text);
        for (const PropagationRow& algorithm : propagationAlgorithms()) {
            for (ValueOrdering values : {ValueOrdering::Growing, ValueOrdering::Decreasing}) {
                const Outcome plain = solveWith(text, &algorithm, VariableOrdering::FirstFail, values, false);
                const Outcome fast = solveWith(text, &algorithm, VariableOrdering::FirstFail, values, true);
                ASSERT_EQ(fast, plain) << algorithm.name;
                withSolutions += plain.solutions.empty() ? 0 : 1;
            }
        }
    }
    EXPECT_GT(withSolutions, 0u);
}

// The rows of a linear constraint come from its form, not from evaluations: they must hold
// exactly the pairs that evaluation finds, over windows of one word and of several, with
// bounds, points and holes falling inside, at the edges and outside the other window.
TEST(SupportTables, RowsByTheLinearFormAreThoseOfEvaluation) {
    const char* const relations[] = {"x-y!=3", "x+2*y<9", "3*x=y+4", "x*1000+y!=2005", "0-x>=y-40",
                                     "x<y", "x-y>100", "2*x+y<=-200", "y=5", "x+y!=x+7", "x*3!=y*3+1"};
    const SlotWindow windows[][2] = {{{-3, 4}, {1, 70}}, {{0, 9}, {0, 9}}, {{-70, 70}, {-5, 130}}};
    for (const char* relation : relations) {
        for (const auto& window : windows) {
            SCOPED_TRACE(std::string(relation) + " over " + std::to_string(window[0].low) + ".." +
                         std::to_string(window[0].high));
            CSP problem;
            problem.parse(problemText("x::[" + std::to_string(window[0].low) + ".." + std::to_string(window[0].high) +
                                          "] y::[" + std::to_string(window[1].low) + ".." +
                                          std::to_string(window[1].high) + "]",
                                      relation));
            SlotTable slots{{"x", 0}, {"y", 1}};
            CompiledConstraints compiled;
            CompiledConstraint& constraint = compiled[compiled.add(*problem.constraints->front(), slots)];
            std::vector<Bounds> boundsStack;
            constraint.checkWrapAround(window, boundsStack);
            std::vector<std::int32_t> stack;
            ASSERT_TRUE(constraint.isLinear() && constraint.exact());
            const SupportTable table(constraint, 0, Bounds{window[0].low, window[0].high}, 1,
                                     Bounds{window[1].low, window[1].high});
            std::int32_t values[2];
            for (std::int64_t i = window[0].low; i <= window[0].high; ++i) {
                for (std::int64_t j = window[1].low; j <= window[1].high; ++j) {
                    values[0] = static_cast<std::int32_t>(i);
                    values[1] = static_cast<std::int32_t>(j);
                    const bool holds = constraint.holds(values, stack);
                    const std::size_t fromX = static_cast<std::size_t>(j - window[1].low);
                    const std::size_t fromY = static_cast<std::size_t>(i - window[0].low);
                    ASSERT_EQ((table.row(0, values[0])[fromX / 64] >> (fromX % 64) & 1) != 0, holds) << i << " " << j;
                    ASSERT_EQ((table.row(1, values[1])[fromY / 64] >> (fromY % 64) & 1) != 0, holds) << i << " " << j;
                }
            }
        }
    }
}

TEST(SupportTables, BitsAndIntervalsConvertBothWays) {
    const struct {
        std::vector<std::pair<std::int32_t, std::int32_t>> ranges;
        std::int32_t base;
        std::size_t words;
        std::uint64_t count;  // the values, counted by hand
    } cases[] = {
        {{{-5, -3}, {0, 0}, {60, 70}, {127, 131}}, -5, 3, 3 + 1 + 11 + 5},
        // Runs that reach the last bit of the words: the last value is still in.
        {{{0, 63}}, 0, 1, 64},
        {{{10, 10}, {120, 191}}, 0, 3, 1 + 72},
        {{{-2147483648, -2147483585}}, -2147483648, 1, 64},
    };
    for (const auto& c : cases) {
        CompoundDomain domain;
        for (auto [low, high] : c.ranges) domain.addRange(low, high);
        std::vector<Word> bits(c.words);
        domainBits(domain, c.base, bits);
        SCOPED_TRACE(c.ranges.back().second);
        EXPECT_EQ(bitCount(bits), c.count);
        std::vector<Interval> intervals;
        bitIntervals(bits, c.base, intervals);
        std::vector<Interval> expected;
        for (auto [low, high] : c.ranges) expected.push_back(Interval{low, high});
        EXPECT_EQ(intervals, expected);
    }
}

}  // namespace

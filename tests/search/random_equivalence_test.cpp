// Generated problems: every search method, heuristic and propagation algorithm must find
// exactly the solutions of a brute-force enumeration, in the order the heuristics imply.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "model/environment.h"
#include "tests/search/search_fixture.h"

namespace {

using namespace search_test;

using Texts = std::vector<std::string>;

// Small random problems: a few variables over small domains with negatives and gaps, and
// constraints of sums of products, each naming at least one variable. No division, so no
// evaluation can fail and every method must agree.
class ProblemGenerator {
public:
    explicit ProblemGenerator(unsigned seed) : random_(seed) {}

    std::string declarations() {
        std::vector<std::string> pool{"a", "B", "c1", "x", "Y"};
        std::shuffle(pool.begin(), pool.end(), random_);
        names_.assign(pool.begin(), pool.begin() + uniform(1, 4));
        std::string text;
        for (const std::string& name : names_) text += name + "::" + domain() + "\n";
        return text;
    }

    std::string relations() {
        std::string text;
        const int count = uniform(1, 4);
        for (int i = 0; i < count; ++i) text += relation() + "\n";
        return text;
    }

private:
    int uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    bool chance(int percent) { return uniform(1, 100) <= percent; }

    std::string domain() {
        std::string text;
        if (!chance(3)) {
            for (int value = -3; value <= 4; ++value) {
                if (!chance(55)) continue;
                if (!text.empty()) text += ", ";
                text += std::to_string(value);
            }
        }
        return "[" + text + "]";
    }

    std::string factor(bool& namesVariable) {
        if (chance(60)) {
            namesVariable = true;
            return names_[static_cast<std::size_t>(uniform(0, static_cast<int>(names_.size()) - 1))];
        }
        const int value = uniform(-3, 3);
        return value < 0 ? "- " + std::to_string(-value) : std::to_string(value);
    }

    std::string sum(bool& namesVariable) {
        std::string text;
        const int terms = uniform(1, 3);
        for (int t = 0; t < terms; ++t) {
            if (t > 0) text += chance(50) ? " + " : " - ";
            text += factor(namesVariable);
            if (chance(30)) text += " * " + factor(namesVariable);
        }
        return text;
    }

    std::string relation() {
        static const char* const kOperators[] = {"<", ">", "<=", ">=", "=", "!="};
        bool namesVariable = false;
        std::string left = sum(namesVariable);
        const std::string right = sum(namesVariable);
        if (!namesVariable) left += " + " + names_.front();
        return left + " " + kOperators[uniform(0, 5)] + " " + right;
    }

    std::mt19937 random_;
    std::vector<std::string> names_;
};

// Every combination of values in declaration order, the first variable varying slowest,
// each value in ascending order; kept when every constraint holds.
Texts bruteForce(const CSP& problem) {
    Texts solutions;
    const VariableList& variables = *problem.variables;
    Environment env;
    auto extend = [&](auto& self, std::size_t position) -> void {
        if (position == variables.size()) {
            for (const auto& constraint : *problem.constraints) {
                if (!constraint->isSatisfied(env)) return;
            }
            solutions.push_back(env.toString());
            return;
        }
        auto it = variables[position]->domain().createIterator();
        while (it->hasNext()) {
            env.bind(variables[position]->getName(), it->next());
            self(self, position + 1);
        }
    };
    extend(extend, 0);
    return solutions;
}

Texts sorted(Texts texts) {
    std::sort(texts.begin(), texts.end());
    return texts;
}

TEST(RandomProblems, EveryMethodFindsTheBruteForceSolutions) {
    DefaultVariableOrder defaultOrder;
    GrowingOrderHeuristic growing;
    DecreasingOrderHeuristic decreasing;

    ProblemGenerator generator(20240611);
    std::size_t solvable = 0;
    for (int round = 0; round < 300; ++round) {
        const std::string declarations = generator.declarations();
        const std::string relations = generator.relations();
        SCOPED_TRACE(problemText(declarations, relations));
        const Texts expected = bruteForce(*parseProblem(declarations, relations));
        if (!expected.empty()) ++solvable;

        for (Method method : allMethods()) {
            SCOPED_TRACE(methodName(method));
            auto ascending = parseProblem(declarations, relations);
            EXPECT_EQ(solve(*ascending, method, -1, &defaultOrder, &growing), expected);

            auto descending = parseProblem(declarations, relations);
            EXPECT_EQ(solve(*descending, method, -1, &defaultOrder, &decreasing),
                      Texts(expected.rbegin(), expected.rend()));

            for (const VariableOrderingRow& row : variableOrderings()) {
                SCOPED_TRACE(std::string(row.name));
                const std::unique_ptr<VariableHeuristic> order = row.make();
                auto problem = parseProblem(declarations, relations);
                EXPECT_EQ(sorted(solve(*problem, method, -1, order.get(), &growing)), sorted(expected));
            }
        }
    }
    // The generator must produce both kinds for the comparison to mean something.
    EXPECT_GT(solvable, 50u);
    EXPECT_LT(solvable, 250u);
}

TEST(RandomProblems, ArcConsistencyKeepsEverySolutionAndIsIdempotent) {
    ProblemGenerator generator(7);
    for (int round = 0; round < 300; ++round) {
        const std::string declarations = generator.declarations();
        const std::string relations = generator.relations();
        SCOPED_TRACE(problemText(declarations, relations));
        auto problem = parseProblem(declarations, relations);
        const Texts expected = bruteForce(*problem);

        const std::unique_ptr<CSP> reduced = problem->applyArcConsistency();
        EXPECT_EQ(bruteForce(*reduced), expected);
        EXPECT_EQ(reduced->applyArcConsistency()->toString(), reduced->toString());
    }
}

}  // namespace

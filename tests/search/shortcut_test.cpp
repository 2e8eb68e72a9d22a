// The engine decides many support tests without enumerating: a linear constraint with one free
// variable is solved for it, bounds rule out whole subtrees, a pair of variables under linear
// constraints is revised from the partner's extreme values, and a partner under differences
// only is skipped when it has more values than the differences can forbid. Each must give
// exactly what plain enumeration gives, on random groups and at the boundaries.

#include <gtest/gtest.h>

#include <random>

#include "model/environment.h"
#include "search/search.h"
#include "tests/search/engine_access.h"
#include "tests/search/reference_search.h"

namespace {

using namespace search_test;

class Random {
public:
    explicit Random(unsigned seed) : engine_(seed) {}
    int uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(engine_); }
    bool chance(int percent) { return uniform(1, 100) <= percent; }
    template <class T, std::size_t N>
    const T& pick(const T (&items)[N]) { return items[static_cast<std::size_t>(uniform(0, N - 1))]; }
    const std::string& pick(const std::vector<std::string>& items) {
        return items[static_cast<std::size_t>(uniform(0, static_cast<int>(items.size()) - 1))];
    }

private:
    std::mt19937 engine_;
};

const std::vector<std::string> kNames{"p", "q", "r", "s"};

// Small values with gaps, now and then a value far out, where sums leave 32 bits.
std::string randomDomain(Random& random, int maxValues) {
    static const char* const kFar[] = {"2147483647", "-2147483648", "1073741824", "-1073741823", "65536", "-46341"};
    std::string text;
    const int count = random.uniform(0, maxValues);
    for (int k = 0; k < count; ++k) {
        const std::string value = random.chance(6) ? random.pick(kFar) : std::to_string(random.uniform(-4, 4));
        text += (text.empty() ? "" : ", ") + value;
    }
    return "[" + text + "]";
}

std::string signedNumber(int value) { return value < 0 ? "- " + std::to_string(-value) : std::to_string(value); }

// coefficient * name, with coefficients that keep most sums exact and some that do not.
std::string linearTerm(Random& random, const std::string& name) {
    static const char* const kCoefficients[] = {"1", "1", "- 1", "2", "- 3", "7", "65536", "1073741825"};
    const std::string coefficient = random.pick(kCoefficients);
    return coefficient == "1" ? name : coefficient + " * " + name;
}

std::string relationOperator(Random& random) {
    static const char* const kOperators[] = {"<", ">", "<=", ">=", "=", "!="};
    return random.pick(kOperators);
}

// A linear relation over some of the names, or now and then a product, which only the bounds
// reasoning can handle.
std::string randomRelation(Random& random, int variableCount) {
    const std::vector<std::string> names(kNames.begin(), kNames.begin() + variableCount);
    auto side = [&] {
        std::string text;
        const int terms = random.uniform(1, 3);
        for (int t = 0; t < terms; ++t) {
            if (t > 0) text += random.chance(50) ? " + " : " - ";
            if (random.chance(15)) {
                text += signedNumber(random.uniform(-5, 5));
            } else if (random.chance(15)) {
                text += random.pick(names) + " * " + random.pick(names);
            } else {
                text += linearTerm(random, random.pick(names));
            }
        }
        return text;
    };
    std::string left = side();
    const std::string right = side();
    if (left.find_first_of("pqrs") == std::string::npos && right.find_first_of("pqrs") == std::string::npos) {
        left += " + " + names.front();
    }
    return left + " " + relationOperator(random) + " " + right;
}

TEST(EngineShortcuts, SupportTestsAgreeWithEnumeration) {
    Random random(97);
    std::size_t solvedForOneVariable = 0, reasonedOverBounds = 0, supported = 0, cases = 0;
    for (int round = 0; round < 1000; ++round) {
        const int variableCount = random.uniform(2, 4);
        std::string declarations;
        for (int v = 0; v < variableCount; ++v) declarations += kNames[v] + "::" + randomDomain(random, 5) + " ";
        std::string relations;
        const int constraintCount = random.uniform(1, 3);
        for (int c = 0; c < constraintCount; ++c) relations += randomRelation(random, variableCount) + "\n";
        SCOPED_TRACE(problemText(declarations, relations));
        auto problem = parseProblem(declarations, relations);
        const EngineOf engine(*problem);

        for (int trial = 0; trial < 8; ++trial) {
            // A group of the constraints, in constraint order, and some of its names bound.
            std::vector<std::uint32_t> chosen;
            ConstraintRefs constraints;
            for (std::uint32_t c = 0; c < static_cast<std::uint32_t>(constraintCount); ++c) {
                if (random.chance(60) || (c + 1 == static_cast<std::uint32_t>(constraintCount) && chosen.empty())) {
                    chosen.push_back(c);
                    constraints.push_back((*problem->constraints)[c].get());
                }
            }
            const SearchEngine::Group& group = engine->groupOf(chosen);
            const VariableRefs named = problem->variablesOfConstraints(constraints);
            // Half the time exactly one name is left free, as forward checking and the
            // revisions of a pair leave it; otherwise any of them may be.
            const bool oneFree = random.chance(50);
            const std::size_t free = static_cast<std::size_t>(random.uniform(0, static_cast<int>(named.size()) - 1));
            Environment env;
            std::size_t unbound = 0;
            std::string bindings;
            for (std::size_t k = 0; k < named.size(); ++k) {
                const Variable* variable = named[k];
                if (oneFree ? k == free : random.chance(65)) {
                    ++unbound;
                    continue;
                }
                // Bound values come from the domain, as in every search: the engine decides once,
                // from the domains, which constraints can be reasoned about exactly.
                const auto values = reference::valuesOf(variable->domain());
                if (values.empty()) {
                    ++unbound;
                    continue;
                }
                const std::int32_t value = values[static_cast<std::size_t>(random.uniform(0, static_cast<int>(values.size()) - 1))];
                env.bind(variable->getName(), value);
                engine->bind(engine->slotOf(variable->position()), value);
                bindings += variable->getName() + "=" + std::to_string(value) + " ";
            }
            SCOPED_TRACE("group of " + std::to_string(chosen.size()) + ", bound " + bindings);
            reference::Counts ignored;
            const bool expected = reference::hasSupport(constraints, named, env, 0, ignored);
            EXPECT_EQ(engine->hasSupport(group), expected);
            engine->unbindAll();

            ++cases;
            supported += expected ? 1 : 0;
            if (group.allLinear && unbound == 1) ++solvedForOneVariable;
            bool anyExact = false;
            for (std::uint32_t c : chosen) anyExact = anyExact || engine->compiled(c).exact();
            if (!group.canFail && unbound >= 2 && anyExact) ++reasonedOverBounds;
        }
    }
    // Both answers, and both shortcuts, often enough for the comparison to mean something.
    EXPECT_GT(supported, cases / 5);
    EXPECT_LT(supported, cases * 4 / 5);
    EXPECT_GT(solvedForOneVariable, cases / 10);
    EXPECT_GT(reasonedOverBounds, cases / 10);
}

// Each pass over problems made of pairs under linear relations, differences above all, with
// domains about as large as the number of differences between a pair.
TEST(EngineShortcuts, PassesAgreeWithEnumerationOnLinearPairs) {
    Random random(2024);
    std::size_t passes = 0, pruned = 0;
    for (int round = 0; round < 1000; ++round) {
        const int variableCount = random.uniform(2, 4);
        std::string declarations;
        for (int v = 0; v < variableCount; ++v) declarations += kNames[v] + "::" + randomDomain(random, 4) + " ";
        std::string relations;
        const int constraintCount = random.uniform(1, 5);
        for (int c = 0; c < constraintCount; ++c) {
            const int a = random.uniform(0, variableCount - 1);
            const int b = (a + random.uniform(1, variableCount - 1)) % variableCount;
            const std::string x = kNames[a];
            const std::string y = kNames[b];
            if (random.chance(10)) {
                relations += randomRelation(random, variableCount) + "\n";  // now and then anything
            } else if (random.chance(60)) {
                relations += linearTerm(random, x) + " != " + y + " + " + std::to_string(random.uniform(-2, 2)) + "\n";
            } else {
                relations += linearTerm(random, x) + " " + relationOperator(random) + " " + linearTerm(random, y) +
                             " - " + std::to_string(random.uniform(-3, 3)) + "\n";
            }
        }
        // Some variables assigned before the pass, the last of them the one just assigned.
        const int assignedCount = random.uniform(0, variableCount - 1);
        for (Method method : propagationMethods()) {
            for (const bool nodeConsistency : {false, true}) {
                if (nodeConsistency && method != Method::ForwardChecking) continue;
                // Forward checking reads the variable just assigned: there must be one.
                if (assignedCount == 0 && !nodeConsistency && method != Method::ArcConsistency) continue;
                SCOPED_TRACE(problemText(declarations, relations) + (nodeConsistency ? "node consistency" : methodName(method)) +
                             ", assigned " + std::to_string(assignedCount));
                auto plain = parseProblem(declarations, relations);
                auto fast = parseProblem(declarations, relations);
                bool assignable = true;
                for (int v = 0; v < assignedCount; ++v) {
                    Variable& first = *(*plain->variables)[v];
                    if (first.domain().isEmpty()) {
                        assignable = false;
                        break;
                    }
                    const std::int32_t value = first.domain().maxValue();
                    assignCurrent(*plain, first.getName(), value);
                    assignCurrent(*fast, first.getName(), value);
                }
                if (!assignable) continue;

                const std::string before = domainsOf(*plain);
                reference::Counts ignored;
                if (nodeConsistency) {
                    reference::nodeConsistency(*plain, ignored);
                    NodeConsistency().propagate(*fast);
                } else {
                    reference::propagate(*plain, method, ignored);
                    makeAlgorithm(method)->propagate(*fast);
                }
                EXPECT_EQ(domainsOf(*fast), domainsOf(*plain));
                ++passes;
                pruned += domainsOf(*plain) != before ? 1 : 0;
            }
        }
    }
    EXPECT_GT(pruned, passes / 4);
    EXPECT_LT(pruned, passes * 3 / 4);
}

// Arc consistency settles a constraint over one variable by its linear form, and counts the
// checks of the evaluation of each value that it stands in for: as many as the reference makes.
TEST(EngineShortcuts, OneVariableLinearFormCountsAnEvaluationPerValue) {
    const struct {
        const char* declarations;
        const char* relations;
    } cases[] = {
        {"x::[0..9]", "x>3"},
        {"x::[0..9]", "x>3 x<8"},  // the second sees only what the first has left
        {"x::[-5..-1, 4, 7..80]", "2*x!=8 x<=7"},
        {"x::[1..3] y::[0..9]", "x>5 y=4"},
        {"x::[]", "x>0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(problemText(c.declarations, c.relations));
        auto plain = parseProblem(c.declarations, c.relations);
        reference::Counts expected;
        reference::propagate(*plain, Method::ArcConsistency, expected);
        auto problem = parseProblem(c.declarations, c.relations);
        SearchControl control;
        const auto reduced = arcConsistentCopy(*problem, control);
        EXPECT_EQ(domainsOf(*reduced), domainsOf(*plain));
        EXPECT_EQ(control.statistics.checks, expected.checks);
        EXPECT_EQ(control.statistics.removals, expected.removals);
    }
}

struct PassCase {
    const char* label;
    Method method;
    const char* declarations;
    const char* relations;
    const char* assigned;  // just assigned, to its only value; nullptr for none
    const char* after;
};

// Worked by hand from the definitions.
const PassCase kBoundaryCases[] = {
    // y has exactly as many values as there are differences with x: it may support nothing.
    // x=1 keeps y=2; x=2 is forbidden both of y's values.
    {"as many values as differences", Method::PartialLookAhead, "a::[0] x::[1..2] y::[1..2]", "x!=y x!=y+1", "a",
     "a::[0] x::[1] y::[1..2]"},
    // Full look ahead then revises y against the x it has just reduced: y=1 is now forbidden.
    {"as many values as differences, both ways", Method::FullLookAhead, "a::[0] x::[1..2] y::[1..2]", "x!=y x!=y+1", "a",
     "a::[0] x::[1] y::[2]"},
    // One value more, and y supports every x; x, with two values, still cannot support y=1.
    {"one value more", Method::FullLookAhead, "a::[0] x::[1..2] y::[1..3]", "x!=y x!=y+1", "a",
     "a::[0] x::[1..2] y::[2..3]"},
    {"one value fewer", Method::PartialLookAhead, "a::[0] x::[1..2] y::[1]", "x!=y x!=y+1", "a",
     "a::[0] x::[] y::[1]"},
    // A difference whose partner has one value forbids that value; with two it forbids nothing.
    {"difference, partner of one value", Method::ArcConsistency, "x::[1..3] y::[2]", "x!=y", nullptr, "x::[1, 3] y::[2]"},
    {"difference, partner of two values", Method::ArcConsistency, "x::[2] y::[1..2]", "2*y!=x+2 y!=x", nullptr,
     "x::[2] y::[1]"},
    // An inequality is met best at one end of the partner's domain, which end by the sign.
    {"inequality, positive coefficient", Method::ArcConsistency, "x::[1..5] y::[2..4]", "2*x<y+3", nullptr,
     "x::[1..3] y::[2..4]"},
    {"inequality, negative coefficient", Method::ArcConsistency, "x::[1..5] y::[2..4]", "0-x>y-7", nullptr,
     "x::[1..4] y::[2..4]"},
    {"inequality, bound equal", Method::ArcConsistency, "x::[1..5] y::[2..4]", "x+y<=6", nullptr,
     "x::[1..4] y::[2..4]"},
    // An empty partner supports nothing.
    {"empty partner", Method::ArcConsistency, "x::[1..3] y::[]", "x<y", nullptr, "x::[] y::[]"},
    // Forward checking of a linear pair: the values the assigned one forbids, computed.
    {"forward checking, equality", Method::ForwardChecking, "x::[3] y::[0..9]", "2*y=x+1", "x", "x::[3] y::[2]"},
    {"forward checking, no integer solution", Method::ForwardChecking, "x::[4] y::[0..9]", "2*y=x+1", "x",
     "x::[4] y::[]"},
    {"forward checking, difference", Method::ForwardChecking, "x::[3] y::[0..4]", "2*y!=x+1 y!=x", "x",
     "x::[3] y::[0..1, 4]"},
};

TEST(EngineShortcuts, BoundaryCasesWorkedByHand) {
    for (const PassCase& c : kBoundaryCases) {
        SCOPED_TRACE(c.label);
        auto problem = parseProblem(c.declarations, c.relations);
        if (c.assigned != nullptr) assignCurrent(*problem, c.assigned, problem->findVariable(c.assigned)->getValue());
        makeAlgorithm(c.method)->propagate(*problem);
        EXPECT_EQ(domainsOf(*problem), c.after);

        // The reference agrees, so the rows and the random comparisons speak of the same thing.
        auto plain = parseProblem(c.declarations, c.relations);
        if (c.assigned != nullptr) assignCurrent(*plain, c.assigned, plain->findVariable(c.assigned)->getValue());
        reference::Counts ignored;
        reference::propagate(*plain, c.method, ignored);
        EXPECT_EQ(domainsOf(*plain), c.after);
    }
}

}  // namespace

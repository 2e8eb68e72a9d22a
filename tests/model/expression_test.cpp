#include "model/expression.h"

#include <gtest/gtest.h>

#include <climits>

#include "model/csp_exception.h"
#include "model/environment.h"
#include "tests/support/read_problem.h"

namespace {

// The left side of "<expression> = 0", read by the parser as the one relation of a problem.
std::unique_ptr<Exp> expression(const std::string& text) {
    auto problem = readProblem("Variables:\nx::[0] y::[0] z::[0] w::[0]\nConstraints:\n" + text + "=0\n");
    const auto& relation = static_cast<const OpExp&>((*problem->constraints)[0]->relation());
    return relation.left().clone();
}

std::string evaluated(const Exp& tree, const Environment& env) {
    try {
        return tree.evaluate(env)->toString();
    } catch (const VarException& e) {
        return e.what();
    }
}

TEST(Expression, EvaluatesWithWrappingAndTruncatingDivision) {
    Environment env;
    env.bind("x", 10);
    env.bind("y", 3);
    env.bind("z", 2);
    const struct {
        const char* text;
        const char* value;
    } cases[] = {
        {"x-y-z", "5"},
        {"x+y*z", "16"},
        {"x/y*z", "6"},
        {"7/2", "3"},
        {"-7/2", "-3"},
        {"7/-2", "-3"},
        {"x/0", "Division by zero error."},
        // The left operand is evaluated first, so its error is the one reported.
        {"0/0+w", "Division by zero error."},
        {"w+0/0", "Variable w not in environment."},
        {"2147483647+1", "-2147483648"},
        {"-2147483648-1", "2147483647"},
        {"65536*65536", "0"},
        {"2147483647*2", "-2"},
        {"-2147483648/-1", "-2147483648"},
        {"-2147483648*-1", "-2147483648"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(evaluated(*expression(c.text), env), c.value);
    }
}

TEST(Expression, ComparisonsGiveTruthValues) {
    Environment env;
    env.bind("x", 2);
    env.bind("y", 2);
    auto compare = [&](const char* op) {
        OpExp tree(op, std::make_unique<IdentExp>("x"), std::make_unique<IdentExp>("y"));
        auto result = tree.evaluate(env);
        EXPECT_NE(dynamic_cast<BoolExp*>(result.get()), nullptr);
        return result->toString();
    };
    EXPECT_EQ(compare("="), "true");
    EXPECT_EQ(compare("!="), "false");
    EXPECT_EQ(compare("<"), "false");
    EXPECT_EQ(compare("<="), "true");
    EXPECT_EQ(compare(">"), "false");
    EXPECT_EQ(compare(">="), "true");
}

TEST(Expression, TextNamesAndCopies) {
    EXPECT_EQ(IntExp(-5).toString(), "-5");
    EXPECT_EQ(BoolExp(false).toString(), "false");
    OpExp times("*", std::make_unique<IdentExp>("x"), std::make_unique<IntExp>(-3));
    EXPECT_EQ(times.toString(), "x*-3");

    auto tree = expression("x*x+y");
    EXPECT_EQ(tree->toString(), "x*x+y");
    std::set<std::string> names;
    tree->collectVariables(names);
    EXPECT_EQ(names, (std::set<std::string>{"x", "y"}));
    EXPECT_EQ(tree->countVariables(), 3);

    auto copy = tree->clone();
    tree.reset();
    Environment env;
    env.bind("x", 3);
    env.bind("y", 1);
    EXPECT_EQ(copy->toString(), "x*x+y");
    EXPECT_EQ(copy->evaluate(env)->toString(), "10");
}

TEST(Expression, EnvironmentListsNamesInByteOrder) {
    Environment env;
    env.bind("y", 1);
    env.bind("X", 2);
    env.bind("a", -3);
    env.bind("a", 4);
    EXPECT_EQ(env.toString(), "X=2, a=4, y=1");
    EXPECT_EQ(Environment().toString(), "");
    EXPECT_TRUE(env.isBound("X"));
    EXPECT_FALSE(env.isBound("x"));
}

// Each name of a flat relation refers to its place among the relation's distinct names: names
// met out of byte order, repeated, and thousands of them must each read the value bound to it.
TEST(Expression, FlatRelationNamesReadTheirOwnValues) {
    std::string declarations = "Variables:\n";
    std::string sum;
    Environment env;
    std::int32_t expected = 0;
    // Names met in descending order, each also once more later: a weight per name tells them apart.
    for (int k = 3000; k >= 1; --k) {
        const std::string name = "v" + std::to_string(k);
        declarations += name + "::[" + std::to_string(k) + "] ";
        env.bind(name, k);
        sum += (sum.empty() ? "" : "+") + name + "*" + std::to_string(k % 7);
        expected += k * (k % 7);
    }
    for (int k = 1; k <= 3000; k += 2) {
        sum += "-v" + std::to_string(k);
        expected -= k;
    }
    auto problem = readProblem(declarations + "\nConstraints:\n" + sum + "=" + std::to_string(expected) + "\n");
    const Constraint& constraint = *(*problem->constraints)[0];
    ASSERT_TRUE(constraint.flat().has_value());
    EXPECT_EQ(constraint.variableNames().size(), 3000u);
    EXPECT_EQ(constraint.toString(), sum + "=" + std::to_string(expected));
    EXPECT_TRUE(constraint.isSatisfied(env));
    env.bind("v2999", 2998);  // one name's value off by one changes the sum by its weight
    EXPECT_FALSE(constraint.isSatisfied(env));
}

// A generated sum of a million terms is a chain a million nodes deep: every walk must survive it.
TEST(Expression, MillionTermChainIsWalkedWithoutRecursion) {
    std::string text = "Variables:\nx::[1..2]\nConstraints:\nx";
    for (int k = 1; k < 1000000; ++k) text += (k % 3 == 0) ? "-x" : "+x";
    text += "<0\n";
    auto problem = readProblem(text);
    const Constraint& constraint = *(*problem->constraints)[0];
    EXPECT_EQ(constraint.variableNames(), (std::set<std::string>{"x"}));
    EXPECT_EQ(constraint.relation().countVariables(), 1000000);
    const std::size_t relationStart = text.find("Constraints:\n") + 13;
    EXPECT_EQ(constraint.toString(), text.substr(relationStart, text.size() - relationStart - 1));

    Environment env;
    env.bind("x", 1);
    // 1 + (999,999 terms: two of every three added, one subtracted) = 1 + 333,333 = 333,334 > 0
    EXPECT_FALSE(constraint.isSatisfied(env));
    CSP copy(*problem);
    problem.reset();
    EXPECT_EQ((*copy.constraints)[0]->relation().countVariables(), 1000000);
}

}  // namespace

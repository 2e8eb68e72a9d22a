// fzn-tavi's runs in-process: the FlatZinc output of satisfaction and optimisation, the
// status lines, and the same output on any number of threads.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "flatzinc/tavi_model.h"
#include "fzn/flatzinc_run.h"
#include "fzn/fzn_options.h"

namespace {

using tavi::fzn::FznOptions;
using tavi::fzn::RunEnd;

// What a test can see of a run: the complete text it printed and the reason it ended. The two are
// checked apart, since the same kind of text can go with different ends.
struct Output {
    std::string text;
    RunEnd end;
};

// Reads the model and runs it in-process, with a string stream in place of standard output. A
// model the reader refuses throws out of here, so the tests below pass models it takes. Without a
// stop flag the run ends by itself or by a limit in the options.
Output run(const std::string& model, FznOptions options = {}, std::atomic<bool>* stop = nullptr) {
    std::ostringstream out;
    const auto report = tavi::fzn::runFlatZinc(flatzinc::readFlatZinc(model), options, out, stop);
    return {out.str(), report.end};
}

// The constraint reads x - 2*b <= 1: with b false only x = 1 fits, with b true x may be 1, 2 or 3,
// which makes four solutions. The 7 in q is a constant among variables and must be printed like
// any other element.
const char* const kPair =
    "var 1..3: x :: output_var;\nvar bool: b :: output_var;\n"
    "array [1..2] of var int: q :: output_array([1..2]) = [x, 7];\n"
    "constraint int_lin_le([1,-2],[x,b],1);\n"
    "solve satisfy;\n";

TEST(FznRun, PrintsOutputVariablesAndTheStatusOfTheSearch) {
    // The expected text fixes the order of the solutions too: x grows slowest and b fastest, as
    // they are declared. The bool is searched as 0..1 but printed as false and true.
    FznOptions all;
    all.allSolutions = true;
    EXPECT_EQ(run(kPair, all).text,
              "x = 1;\nb = false;\nq = array1d(1..2, [1, 7]);\n----------\n"
              "x = 1;\nb = true;\nq = array1d(1..2, [1, 7]);\n----------\n"
              "x = 2;\nb = true;\nq = array1d(1..2, [2, 7]);\n----------\n"
              "x = 3;\nb = true;\nq = array1d(1..2, [3, 7]);\n----------\n==========\n");
    // One solution: the search did not finish, so no "==========".
    const Output first = run(kPair);
    EXPECT_EQ(first.text, "x = 1;\nb = false;\nq = array1d(1..2, [1, 7]);\n----------\n");
    EXPECT_EQ(first.end, RunEnd::Limit);
    FznOptions many;
    // Ten are asked for and four exist, so the search runs out before the limit and may print the
    // closing line.
    many.solutions = 10;
    EXPECT_TRUE(run(kPair, many).text.ends_with("----------\n==========\n"));
}

// The compiler's variables outside the output make assignments that print alike: each
// solution is printed once, and -n counts what is printed.
TEST(FznRun, SolutionsThatDifferOnlyOutsideTheOutputArePrintedOnce) {
    // There are 2*2*2 = 8 assignments, four for each x, and they must shrink to two printed
    // solutions.
    const char* const model =
        "var 1..2: x :: output_var;\nvar 0..1: X_INTRODUCED_0_ ::var_is_introduced;\n"
        "var 0..1: X_INTRODUCED_1_ ::var_is_introduced;\nsolve satisfy;\n";
    FznOptions all;
    all.allSolutions = true;
    const Output every = run(model, all);
    EXPECT_EQ(every.text, "x = 1;\n----------\nx = 2;\n----------\n==========\n");
    EXPECT_EQ(every.end, RunEnd::Complete);
    // The limit equals the number of distinct solutions. The run stops on printing the second,
    // before it knows that no other follows, hence Limit and no "==========". With a limit of 3
    // the third never comes, so the search finishes and prints the same as with all solutions.
    FznOptions two;
    two.solutions = 2;
    const Output limited = run(model, two);
    EXPECT_EQ(limited.text, "x = 1;\n----------\nx = 2;\n----------\n");
    EXPECT_EQ(limited.end, RunEnd::Limit);
    FznOptions three;
    three.solutions = 3;
    EXPECT_EQ(run(model, three).text, every.text);
}

TEST(FznRun, ReportsUnsatisfiableAndUnknown) {
    // Two ways to the same status: here the constraint involves x and no value from 1 to 3 is
    // below 1, while the next model fails on constants alone, which the reader has already marked
    // as unsatisfiable.
    EXPECT_EQ(run("var 1..3: x;\nconstraint int_lt(x, 1);\nsolve satisfy;\n").text, "=====UNSATISFIABLE=====\n");
    EXPECT_EQ(run("var 1..3: x;\nconstraint int_le(5, 3);\nsolve satisfy;\n").text, "=====UNSATISFIABLE=====\n");
    // The flag is up before the run starts, so nothing is found and nothing is proved. The status
    // must be unknown, not unsatisfiable, as the model does have solutions.
    std::atomic<bool> stop{true};
    const Output stopped = run("var 1..3: x;\nsolve satisfy;\n", {}, &stop);
    EXPECT_EQ(stopped.text, "=====UNKNOWN=====\n");
    EXPECT_EQ(stopped.end, RunEnd::Stopped);
}

// Branch and bound: each solution better than the last, then "==========" once no better one
// exists.
TEST(FznRun, OptimisationPrintsEachBetterSolutionThenProvesTheOptimum) {
    const char* const model =
        "var 0..9: x :: output_var;\nvar 0..9: y :: output_var;\nvar -20..20: cost :: output_var;\n"
        "constraint int_lin_le([-1,-1],[x,y],-7);\n"        // x + y >= 7
        "constraint int_lin_eq([2,-3,-1],[x,y,cost],0);\n"  // cost = 2x - 3y
        "solve minimize cost;\n";
    const Output minimised = run(model);
    EXPECT_EQ(minimised.end, RunEnd::Complete);
    // 2x - 3y would reach -27 at x = 0, y = 9, but cost's domain stops at -20 (x = 2, y = 8).
    EXPECT_TRUE(minimised.text.ends_with("cost = -20;\n----------\n==========\n")) << minimised.text;
    // Every printed cost is below the one before.
    std::istringstream lines(minimised.text);
    std::string line;
    // Starts above 20, the largest value in cost's domain, so the first printed cost passes the
    // comparison.
    int previous = 1000;
    int printed = 0;
    while (std::getline(lines, line)) {
        if (!line.starts_with("cost = ")) continue;
        // The prefix "cost = " is 7 characters long, and stoi stops at the ';' that ends the line:
        // "cost = -20;" gives -20.
        const int cost = std::stoi(line.substr(7));
        EXPECT_LT(cost, previous);
        previous = cost;
        ++printed;
    }
    // With a single printed solution the check for falling costs would hold without showing any
    // improvement.
    EXPECT_GT(printed, 1);

    FznOptions one;
    // A limit also cuts an optimisation short: the first solution is printed, but nothing proves
    // it the best, so the closing line must be missing.
    one.solutions = 1;
    const Output cut = run(model, one);
    EXPECT_EQ(cut.end, RunEnd::Limit);
    EXPECT_EQ(cut.text.find("=========="), std::string::npos);

    // The constraint removes 5, so the optimum is 4 and not the upper bound of the domain.
    const std::string maximised = run("var 1..5: x :: output_var;\nconstraint int_ne(x, 5);\nsolve maximize x;\n").text;
    EXPECT_TRUE(maximised.ends_with("x = 4;\n----------\n==========\n")) << maximised;
}

TEST(FznRun, TheOutputIsTheSameOnAnyNumberOfThreads) {
    // Seven queens, where r1 to r7 hold the column of the queen in each row. A pair i < j must
    // differ in column and on both diagonals: for rows 1 and 3, r1-r3 may not be 0, 2 or -2. That
    // makes 21 pairs with three constraints each.
    std::string queens;
    for (int i = 1; i <= 7; ++i) queens += "var 1..7: r" + std::to_string(i) + ";\n";
    queens += "array [1..7] of var int: q :: output_array([1..7]) = [r1,r2,r3,r4,r5,r6,r7];\n";
    for (int i = 1; i <= 7; ++i) {
        for (int j = i + 1; j <= 7; ++j) {
            const std::string pair = "[r" + std::to_string(i) + ",r" + std::to_string(j) + "]";
            queens += "constraint int_lin_ne([1,-1]," + pair + ",0);\n";
            queens += "constraint int_lin_ne([1,-1]," + pair + "," + std::to_string(j - i) + ");\n";
            queens += "constraint int_lin_ne([1,-1]," + pair + "," + std::to_string(i - j) + ");\n";
        }
    }
    queens += "solve satisfy;\n";
    FznOptions single;
    single.allSolutions = true;
    FznOptions parallel = single;
    parallel.threads = 4;
    parallel.parallelAfter = {};  // shared out from the first node
    const std::string expected = run(queens, single).text;
    // Each solution ends in ten hyphens and no other output holds one, as the values run from 1 to
    // 7 and the closing line is made of '='. 400 hyphens thus mean 40 solutions, the known count
    // for seven queens.
    EXPECT_EQ(std::count(expected.begin(), expected.end(), '-') / 10, 40);
    // Comparing the text and not just the count demands the same order of solutions from four
    // threads as from one.
    EXPECT_EQ(run(queens, parallel).text, expected);
}

TEST(FznRun, OptionsOverrideTheModelsAnnotationsAndFreeSearchDropsThem) {
    const flatzinc::TranslatedModel model =
        flatzinc::readFlatZinc("var 1..3: x;\nsolve :: int_search([x], input_order, indomain_max, complete) satisfy;\n");
    FznOptions options;
    // With no option set, the model's annotation decides: input_order becomes the default order
    // and indomain_max decreasing values.
    EXPECT_EQ(tavi::fzn::searchSettings(model, options).variableHeuristicIndex, VariableOrdering::DefaultOrder);
    EXPECT_EQ(tavi::fzn::searchSettings(model, options).valueHeuristicIndex, ValueOrdering::Decreasing);
    options.valueOrdering = ValueOrdering::Growing;
    EXPECT_EQ(tavi::fzn::searchSettings(model, options).valueHeuristicIndex, ValueOrdering::Growing);
    FznOptions free;
    // Free search falls back to first-fail and growing values, so neither choice of the annotation
    // survives.
    free.freeSearch = true;
    EXPECT_EQ(tavi::fzn::searchSettings(model, free).variableHeuristicIndex, VariableOrdering::FirstFail);
    EXPECT_EQ(tavi::fzn::searchSettings(model, free).valueHeuristicIndex, ValueOrdering::Growing);
}

TEST(FznOptions, ReadsMiniZincsFlagsAndTavisChoices) {
    const auto parsed = tavi::fzn::parseFznOptions(
        {"-a", "-n", "3", "-s", "-t", "500", "-p", "2", "-f", "-r", "7", "--tavi-propagation", "ac", "model.fzn"});
    // ASSERT ends the test here when parsing fails, since the fields checked below mean something
    // only after a successful parse.
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_TRUE(parsed.options.allSolutions);
    EXPECT_EQ(parsed.options.solutions, 3);
    EXPECT_EQ(parsed.options.timeLimitMs, 500);
    EXPECT_EQ(parsed.options.threads, 2u);
    EXPECT_EQ(parsed.options.propagation, PropagationChoice::ArcConsistency);
    EXPECT_EQ(parsed.options.file, "model.fzn");
    // An error names the option and quotes the rejected value, and where the choices are few it
    // lists them.
    EXPECT_EQ(tavi::fzn::parseFznOptions({"--tavi-value-order", "up", "m.fzn"}).error,
              "option --tavi-value-order takes one of growing, decreasing, not 'up'");
    EXPECT_EQ(tavi::fzn::parseFznOptions({"-n", "0", "m.fzn"}).error, "-n takes a number of solutions from 1, not '0'");
    EXPECT_EQ(tavi::fzn::parseFznOptions({"-x", "m.fzn"}).error, "unknown option -x");
}

}  // namespace

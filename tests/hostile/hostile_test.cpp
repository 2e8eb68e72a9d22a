// Hostile inputs, each through tavi-solve as a child process and through the command logic
// that the workbench shares: every one must end with the result worked out below or with a
// clear message, never by a signal and never with a sanitizer report (the sanitizer build runs
// this same table).

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "commands/problem_commands.h"
#include "tests/search/search_fixture.h"
#include "tests/cli/child_process.h"

namespace {

using tavi::clitest::ChildProcess;
using tavi::clitest::ProcessResult;
using tavi::clitest::TemporaryFile;

// What a case runs: a search the catalog offers, or the reduction.
struct Method {
    std::optional<search_test::Method> search;  // none: the reduction

    static const Method Backtracking, ForwardChecking, PartialLookAhead, FullLookAhead, ArcConsistency, Reduce;
    bool operator==(const Method&) const = default;
};
const Method Method::Backtracking{search_test::Method::Backtracking};
const Method Method::ForwardChecking{search_test::Method::ForwardChecking};
const Method Method::PartialLookAhead{search_test::Method::PartialLookAhead};
const Method Method::FullLookAhead{search_test::Method::FullLookAhead};
const Method Method::ArcConsistency{search_test::Method::ArcConsistency};
const Method Method::Reduce{std::nullopt};

std::vector<Method> runsOf(const std::vector<search_test::Method>& searches, bool withReduction) {
    std::vector<Method> runs(searches.begin(), searches.end());
    if (withReduction) runs.push_back(Method::Reduce);
    return runs;
}
const std::vector<Method> kPropagation = runsOf(search_test::propagationMethods(), false);
const std::vector<Method> kSearches = runsOf(search_test::allMethods(), false);
const std::vector<Method> kEverything = runsOf(search_test::allMethods(), true);

// The command line's name in camel case ("full-look-ahead" becomes FullLookAhead), as a test
// name may hold it.
std::string nameOf(const Method& method) {
    if (!method.search) return "Reduce";
    std::string name;
    bool capital = true;
    for (char c : search_test::methodName(*method.search)) {
        if (c == '-') {
            capital = true;
            continue;
        }
        name += capital ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        capital = false;
    }
    return name;
}

// Heuristics and limit of a solve; the defaults are tavi-solve's, except that every solution is
// asked for.
struct Order {
    bool declarationOrder = false;  // else first fail
    bool decreasing = false;        // else growing
    int limit = -1;                 // -1: all
};

struct Expected {
    CommandStatus status = CommandStatus::Done;
    std::vector<std::string> solutions;  // a solve that ends normally
    std::string reduced;                 // a reduction that ends normally
    std::string message;                 // the core's message of a failure
    std::size_t line = 0, column = 0;    // where reading stopped, worked out by hand
};

Expected solutions(std::vector<std::string> texts) { return Expected{CommandStatus::Done, std::move(texts), {}, {}}; }
Expected reducedTo(std::string text) { return Expected{CommandStatus::Done, {}, std::move(text), {}}; }
Expected readingError(std::string message, std::size_t line, std::size_t column) {
    return Expected{CommandStatus::ReadingError, {}, {}, std::move(message), line, column};
}
Expected solvingError(std::string message) { return Expected{CommandStatus::SolvingError, {}, {}, std::move(message)}; }

const char* const kDivisionByZero = "Division by zero error.";
const char* const kNoKeyword = "Expected keyword \"Variables\".";

SolveSettings settingsOf(Method method, const Order& order) {
    SolveSettings settings;
    settings.methodIndex = method.search->method;
    settings.propagationIndex = method.search->propagation.value_or(settings.propagationIndex);
    settings.variableHeuristicIndex = order.declarationOrder ? VariableOrdering::DefaultOrder : VariableOrdering::FirstFail;
    settings.valueHeuristicIndex = order.decreasing ? ValueOrdering::Decreasing : ValueOrdering::Growing;
    settings.solutionCount = order.limit;
    return settings;
}

std::vector<std::string> argumentsOf(Method method, const Order& order) {
    if (method == Method::Reduce) return {"--reduce"};
    const SolveSettings settings = settingsOf(method, order);
    auto nameOf = [](auto rows, auto choice) { return std::string(rowOf(rows, choice).name); };
    return {"--method", nameOf(searchMethods(), settings.methodIndex),
            "--propagation", nameOf(propagationAlgorithms(), settings.propagationIndex),
            "--variables", nameOf(variableOrderings(), settings.variableHeuristicIndex),
            "--values", nameOf(valueOrderings(), settings.valueHeuristicIndex),
            "--solutions", order.limit < 0 ? "all" : std::to_string(order.limit)};
}

std::string joined(const std::vector<std::string>& lines, const char* end) {
    std::string text;
    for (const std::string& line : lines) text += line + end;
    return text;
}

// A reading error's place is the one worked out by hand; nothing else has one.
void expectPlace(const std::optional<TextPlace>& place, const Expected& expected) {
    if (expected.status != CommandStatus::ReadingError) {
        EXPECT_FALSE(place.has_value());
        return;
    }
    ASSERT_TRUE(place.has_value());
    EXPECT_EQ(place->line, expected.line);
    EXPECT_EQ(place->column, expected.column);
}

void expectCommand(const std::string& text, Method method, const Order& order, const Expected& expected) {
    SCOPED_TRACE("command logic");
    if (method == Method::Reduce) {
        const ReductionOutcome outcome = runApplyConsistencyCommand(text);
        ASSERT_EQ(outcome.status, expected.status) << outcome.message;
        EXPECT_EQ(outcome.problemText, expected.reduced);
        EXPECT_EQ(outcome.message, expected.message);
        expectPlace(outcome.place, expected);
        return;
    }
    const SolveOutcome outcome = runSolveCommand(text, settingsOf(method, order));
    ASSERT_EQ(outcome.status, expected.status) << outcome.message;
    EXPECT_EQ(outcome.solutions.texts(), expected.solutions);
    EXPECT_EQ(outcome.solutionsText(), joined(expected.solutions, "\r\n"));
    EXPECT_EQ(outcome.count, static_cast<std::int32_t>(expected.solutions.size()));
    EXPECT_EQ(outcome.message, expected.message);
    expectPlace(outcome.place, expected);
}

void expectTaviSolve(const std::string& text, Method method, const Order& order, const Expected& expected) {
    SCOPED_TRACE("tavi-solve");
    const TemporaryFile file(text);
    std::vector<std::string> arguments = argumentsOf(method, order);
    arguments.push_back(file.path());
    ChildProcess child(arguments);
    const ProcessResult result = child.finish(std::chrono::minutes(5));
    ASSERT_FALSE(result.timedOut);
    ASSERT_TRUE(result.exited) << "ended by signal " << result.termSignal << "\n" << result.err;

    switch (expected.status) {
    case CommandStatus::Done:
        EXPECT_EQ(result.exitCode, 0) << result.err;
        if (method == Method::Reduce) {
            EXPECT_EQ(result.out, expected.reduced);
            EXPECT_EQ(result.err, "");
        } else {
            EXPECT_EQ(result.out, joined(expected.solutions, "\n"));
            const std::regex summary(std::to_string(expected.solutions.size()) + " solutions in [0-9.e+-]+ s\n");
            EXPECT_TRUE(std::regex_match(result.err, summary)) << result.err;
        }
        break;
    case CommandStatus::ReadingError: {
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, kReadingErrorHeading + expected.message + "\n" + file.path() + ":" +
                                  std::to_string(expected.line) + ":" + std::to_string(expected.column) + ": " +
                                  expected.message + "\n");
        break;
    }
    case CommandStatus::SolvingError:
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.out, "");  // nothing of a failed search is shown
        EXPECT_EQ(result.err, kSolvingErrorHeading + expected.message + "\n");
        break;
    case CommandStatus::Stopped: FAIL() << "no case expects a stop";
    }
}

void expectBoth(const std::string& text, Method method, const Order& order, const Expected& expected) {
    expectCommand(text, method, order, expected);
    expectTaviSolve(text, method, order, expected);
}

// ---- The inputs ----

std::string problem(const std::string& declarations, const std::string& relations) {
    return "Variables:\n" + declarations + "\nConstraints:\n" + relations + "\n";
}

// The problem as the reduction writes it: one declaration or relation a line, then an empty line.
std::string written(const std::vector<std::string>& declarations, const std::vector<std::string>& relations) {
    return "Variables:\n" + joined(declarations, "\n") + "Constraints:\n" + joined(relations, "\n") + "\n";
}

std::string repeated(const std::string& piece, std::size_t times) {
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t k = 0; k < times; ++k) text += piece;
    return text;
}

std::string highBytes() {
    std::string bytes;
    for (int code = 128; code <= 255; ++code) bytes += static_cast<char>(code);
    return bytes;
}

const std::string kMin = "-2147483648";
const std::string kMax = "2147483647";
const std::string kFull = "[" + kMin + ".." + kMax + "]";

// x+x+...+x over a million terms.
const std::string& millionTerms() {
    static const std::string sum = "x" + repeated("+x", 999999);
    return sum;
}

// v0<v1<...: count variables over the first `values` odd numbers.
std::string oddChain(int count, int values) {
    std::string domain = "[1";
    for (int k = 1; k < values; ++k) domain += ", " + std::to_string(2 * k + 1);
    domain += "]";
    std::string declarations;
    std::string relations;
    for (int k = 0; k < count; ++k) {
        declarations += "v" + std::to_string(k) + "::" + domain + "\n";
        if (k > 0) relations += "v" + std::to_string(k - 1) + "<v" + std::to_string(k) + "\n";
    }
    return problem(declarations, relations);
}

// Its first solution: each variable the smallest odd number above the one before.
std::string smallestOddChainSolution(int count) {
    std::vector<std::string> names;
    for (int k = 0; k < count; ++k) names.push_back("v" + std::to_string(k));
    std::sort(names.begin(), names.end());  // a solution lists its names in byte order
    std::string text;
    for (const std::string& name : names) {
        if (!text.empty()) text += ", ";
        text += name + "=" + std::to_string(2 * std::stoi(name.substr(1)) + 1);
    }
    return text;
}

// 100,000 declarations v0::[0..1] ... on one line.
const std::string& hundredThousandDeclarations() {
    static const std::string line = [] {
        std::string text;
        for (int k = 0; k < 100000; ++k) text += "v" + std::to_string(k) + "::[0..1] ";
        return text;
    }();
    return line;
}

// About 50 MB of comment lines, blank lines and blanks.
const std::string& fiftyMegabytesOfComments() {
    static const std::string text = repeated("; " + std::string(70, '=') + " \t\r\n   \n", 640000);
    return text;
}

// 9999999, 9999997, ..., 3, 1
const std::string& descendingOddNumbers() {
    static const std::string list = [] {
        std::string text;
        for (int value = 9999999; value > 0; value -= 2) text += std::to_string(value) + (value > 1 ? ", " : "");
        return text;
    }();
    return list;
}

struct Case {
    std::string label;
    std::function<std::string()> text;
    std::vector<Method> methods;
    Expected expected;
    Order order = {};
};

std::vector<Case> cases() {
    const std::string pair = problem("x::[1..2] y::[1..2]", "x<y");
    const std::string pairReduced = written({"x::[1]", "y::[2]"}, {"x<y"});
    return {
        // Nothing to read.
        {"EmptyFile", [] { return std::string(); }, kEverything, readingError(kNoKeyword, 1, 1)},
        {"OnlyComments",
         [] { return std::string("; a comment\n\n   ; another ;;; one\r\n;\n; the last, without a line end"); },
         // The end of the text counts from the start of the comment that runs to it.
         kEverything, readingError(kNoKeyword, 5, 1)},
        // Both read up to the first zero byte, whatever follows it.
        {"ZeroByteAfterTheProblem", [=] { return pair + std::string("\0(((", 4) + "\nx>"; }, kSearches,
         solutions({"x=1, y=2"})},
        {"ZeroByteAfterTheProblemReduced", [=] { return pair + std::string("\0(((", 4); }, {Method::Reduce},
         reducedTo(pairReduced)},
        {"ZeroByteInsideADomain", [] { return "Variables:\nx::[1" + std::string("\0]\n", 3) + "Constraints:\nx=1\n"; },
         kEverything, readingError("Missing closing ].", 2, 6)},
        {"ZeroByteFirst", [=] { return std::string(1, '\0') + pair; }, kEverything, readingError(kNoKeyword, 1, 1)},
        // Bytes above 127 are no letters; in comments they are skipped like anything else.
        {"HighBytesInComments",
         [] {
             const std::string bytes = highBytes();
             return ";" + bytes + "\nVariables:\nx::[1..2] ;" + bytes + "\nConstraints:\nx>1 ;" + bytes;
         },
         kSearches, solutions({"x=2"})},
        {"ByteOrderMark", [=] { return "\xEF\xBB\xBF" + pair; }, kEverything, readingError(kNoKeyword, 1, 1)},
        // A carriage return is a blank: alone it ends no line.
        {"CarriageReturnsOnly", [] { return std::string("Variables:\rx::[1..2]\rConstraints:\rx>1\r"); },
         kEverything, readingError("Expected end of line after \"Variables:\".", 1, 12)},
        {"MixedLineEnds",
         [] { return std::string("Variables:\r\n\rx::[1..\r2]\n\r\ny::[1..2]\r\rConstraints:\n\rx<y\r\n\r"); },
         kSearches, solutions({"x=1, y=2"})},
        {"MixedLineEndsReduced",
         [] { return std::string("Variables:\r\n\rx::[1..\r2]\n\r\ny::[1..2]\r\rConstraints:\n\rx<y\r\n\r"); },
         {Method::Reduce}, reducedTo(pairReduced)},
        // The ends of the 32-bit range read and print; one beyond them is refused.
        {"LimitsInADomain", [=] { return problem("x::[" + kMin + ", " + kMax + "]", "x!=0"); }, kSearches,
         solutions({"x=" + kMin, "x=" + kMax})},
        {"LimitsInADomainReduced", [=] { return problem("x::[" + kMax + ", " + kMin + "]", "x!=0"); },
         {Method::Reduce}, reducedTo(written({"x::[" + kMin + ", " + kMax + "]"}, {"x!=0"}))},
        {"SmallestIntegerInARelation", [=] { return problem("x::[" + kMin + ".." + kMin + "]", "x=" + kMin); },
         kSearches, solutions({"x=" + kMin})},
        {"OneAboveTheLargest", [] { return problem("x::[2147483648]", "x=1"); }, kEverything,
         readingError("Number out of range: 2147483648.", 2, 5)},
        {"OneBelowTheSmallest", [] { return problem("x::[-2147483649..0]", "x=1"); }, kEverything,
         readingError("Number out of range: -2147483649.", 2, 6)},  // the digits after the sign
        {"OneAboveTheLargestInARelation", [] { return problem("x::[1]", "x<2147483648"); }, kEverything,
         readingError("Number out of range: 2147483648.", 4, 3)},
        // Relations may share a line, so a minus sign there continues the sum before it, and the
        // smallest integer then stands unsigned.
        {"SmallestIntegerStartingARelationOnTheSameLine", [=] { return problem("x::[1]", "x>0 " + kMin + "<x"); },
         kEverything, readingError("Number out of range: 2147483648.", 4, 6)},
        {"LongDigitRun", [] { return problem("x::[1]", "x<" + std::string(100, '9')); }, kEverything,
         readingError("Number out of range: " + std::string(40, '9') + "....", 4, 3)},
        {"LongRunOfLeadingZeros",
         [] {
             const std::string zeros(1000, '0');
             return problem("x::[" + zeros + "7.." + zeros + "9] y::[-" + zeros + "2147483648]", "x<" + zeros + "8");
         },
         kSearches, solutions({"x=7, y=" + kMin})},
        {"LeadingZerosDoNotBringARunIntoRange", [] { return problem("x::[" + std::string(30, '0') + "2147483648]", "x=1"); },
         kEverything, readingError("Number out of range: 2147483648.", 2, 5)},
        // Arithmetic wraps around in 32 bits; the smallest integer divided by -1 is itself.
        {"ArithmeticWrapsAtTheLimits",
         [=] { return problem("x::[" + kMax + "] y::[" + kMin + "]", "x+1=y y-1=x x*2=-2 y*-1=y"); }, kSearches,
         solutions({"x=" + kMax + ", y=" + kMin})},
        {"SmallestIntegerDividedByMinusOne",
         [=] { return problem("x::[" + kMin + "] y::[-1]", "x/y=x\nx/-1<0\n" + kMin + "/-1=" + kMin); }, kSearches,
         solutions({"x=" + kMin + ", y=-1"})},
        {"SmallestIntegerDividedByMinusOneReduced",
         [=] { return problem("x::[" + kMin + "] y::[-1]", "x/y=x\nx/-1<0\n" + kMin + "/-1=" + kMin); },
         {Method::Reduce},
         reducedTo(written({"x::[" + kMin + "]", "y::[-1]"}, {"x/y=x", "x/-1<0", kMin + "/-1=" + kMin}))},
        // Domains of all 2^32 integers: read, written, and solved wherever the engine does not
        // enumerate them (a support test or a one-variable constraint over such a domain walks
        // every value).
        {"FullRangeDomainsWrittenBack",
         [=] {
             return problem("x::" + kFull + " y::[0.." + kMax + ", " + kMin + "..-1] z::[" + kMax + ", " + kMin +
                                "..2147483646]",
                            "1<2");
         },
         {Method::Reduce}, reducedTo(written({"x::" + kFull, "y::" + kFull, "z::" + kFull}, {"1<2"}))},
        {"FullRangeDomainsSolvedSmallestFirst", [=] { return problem("x::" + kFull + " y::" + kFull, "1<2"); },
         kSearches, solutions({"x=" + kMin + ", y=" + kMin}), Order{false, false, 1}},
        {"FullRangeDomainsSolvedLargestFirst", [=] { return problem("x::" + kFull + " y::" + kFull, "1<2"); },
         kSearches, solutions({"x=" + kMax + ", y=" + kMax}), Order{false, true, 1}},
        {"FullRangeDomainsWithBacktracking", [=] { return problem("x::" + kFull + " y::" + kFull, "x<y"); },
         {Method::Backtracking}, solutions({"x=" + kMin + ", y=-2147483647"}), Order{false, false, 1}},
        {"FullRangeDomainNextToASmallOne", [=] { return problem("x::" + kFull + " y::[1..3]", "y>1"); }, kSearches,
         solutions({"x=" + kMin + ", y=2"}), Order{false, false, 1}},
        {"FullRangeDomainNextToASmallOneReduced", [=] { return problem("x::" + kFull + " y::[1..3]", "y>1"); },
         {Method::Reduce}, reducedTo(written({"x::" + kFull, "y::[2..3]"}, {"y>1"}))},
        // Four billion values tested one by one took minutes; the linear form answers at once.
        {"FullRangeDomainHalvedReduced", [=] { return problem("x::" + kFull, "x>0"); }, {Method::Reduce},
         reducedTo(written({"x::[1.." + kMax + "]"}, {"x>0"}))},
        {"FullRangeDomainHalvedByArcConsistency", [=] { return problem("x::" + kFull, "x>0"); },
         {Method::ArcConsistency}, solutions({"x=1"}), Order{false, false, 1}},
        // Size.
        {"RelationOfAMillionTerms", [] { return problem("x::[1..3]", millionTerms() + "=3000000"); }, kSearches,
         solutions({"x=3"})},
        {"RelationOfAMillionTermsReduced", [] { return problem("x::[1..3]", millionTerms() + "=3000000"); },
         {Method::Reduce}, reducedTo(written({"x::[3]"}, {millionTerms() + "=3000000"}))},
        {"HundredThousandDeclarationsOnOneLine",
         [] { return problem(hundredThousandDeclarations(), "v0<v1 v99998>v99999"); }, {Method::Reduce},
         reducedTo([] {
             std::vector<std::string> declarations;
             for (int k = 0; k < 100000; ++k) declarations.push_back("v" + std::to_string(k) + "::[0..1]");
             declarations[0] = "v0::[0]";
             declarations[1] = "v1::[1]";
             declarations[99998] = "v99998::[1]";
             declarations[99999] = "v99999::[0]";
             return written(declarations, {"v0<v1", "v99998>v99999"});
         }())},
        // The first solution: v0=0 forces v1=1, v99998=0 leaves v99999 nothing, so v99998=1.
        // The look-ahead algorithms must not scan the variables that share no constraint at
        // every node: a hundred thousand nodes of that took minutes.
        {"HundredThousandDeclarationsOnOneLineSolved",
         [] { return problem(hundredThousandDeclarations(), "v0<v1 v99998>v99999"); }, kSearches,
         solutions({[] {
             std::vector<std::string> names;
             for (int k = 0; k < 100000; ++k) names.push_back("v" + std::to_string(k));
             std::sort(names.begin(), names.end());  // a solution lists its names in byte order
             std::string text;
             for (const std::string& name : names) {
                 if (!text.empty()) text += ", ";
                 text += name + (name == "v1" || name == "v99998" ? "=1" : "=0");
             }
             return text;
         }()}),
         Order{false, false, 1}},
        {"HundredThousandDeclarationsThenAnUnclosedDomain",
         [] { return problem(hundredThousandDeclarations() + "w::[0..1", "w=0"); }, kEverything,
         // Right after the last 1 of the line: the declarations, "w::[0..1", then one more.
         readingError("Missing closing ].", 2, hundredThousandDeclarations().size() + 9)},
        {"FiftyMegabytes",
         [] { return "Variables:\n" + fiftyMegabytesOfComments() + "x::[1..2] y::[1..2]\nConstraints:\nx<y\n"; },
         {Method::Backtracking, Method::ForwardChecking, Method::ArcConsistency}, solutions({"x=1, y=2"})},
        {"FiftyMegabytesReduced",
         [=] { return "Variables:\n" + fiftyMegabytesOfComments() + "x::[1..2] y::[1..2]\nConstraints:\nx<y\n"; },
         {Method::Reduce}, reducedTo(pairReduced)},
        {"FiftyMegabytesThenALexicalError",
         [] { return "Variables:\n" + fiftyMegabytesOfComments() + "x::[1..2]\nConstraints:\nx>1\n(\n"; },
         {Method::ForwardChecking, Method::Reduce}, readingError("Not a Token : '('", 1 + 1280000 + 4, 1)},
        // About 44 MB: five million odd numbers, largest first.
        {"DomainListedInDescendingOrder", [] { return problem("x::[" + descendingOddNumbers() + "]", "x<2"); },
         {Method::Backtracking, Method::ForwardChecking, Method::ArcConsistency}, solutions({"x=1"}),
         Order{false, false, 1}},
        // Arc consistency removes the five million values but one together, not shifting the
        // interval list at each.
        {"DomainListedInDescendingOrderReduced", [] { return problem("x::[" + descendingOddNumbers() + "]", "x<2"); },
         {Method::Reduce}, reducedTo(written({"x::[1]"}, {"x<2"}))},
        // Revised by forward checking against y, value by value: the same.
        {"DomainListedInDescendingOrderAgainstAPartner",
         [] { return problem("y::[1..2] x::[" + descendingOddNumbers() + "]", "x*y<3"); },
         {Method::ForwardChecking}, solutions({"x=1, y=1"}), Order{false, false, 1}},
        // 50 variables over 20,000 odd numbers each (20,000 intervals), chained by v0<v1<...<v49:
        // the look-ahead passes test every value against each neighbour, and each test and each
        // removal must cost little more than a logarithm of the domain, not a walk of it.
        {"ChainOverTwentyThousandIntervals", [] { return oddChain(50, 20000); },
         {Method::PartialLookAhead, Method::FullLookAhead}, solutions({smallestOddChainSolution(50)}),
         Order{false, false, 1}},
        // A name declared twice gives two variables; constraints name the first. Every method ends,
        // and the solution text shows the later binding of the name.
        {"DuplicateNames", [] { return problem("x::[1..2] x::[3..4]", "x>0"); }, kSearches,
         solutions({"x=3", "x=4", "x=3", "x=4"})},
        {"DuplicateNamesReduced", [] { return problem("x::[1..2] x::[3..4]", "x>0"); }, {Method::Reduce},
         reducedTo(written({"x::[1..2]", "x::[3..4]"}, {"x>0"}))},
        // Backtracking and arc consistency leave the second x free. The look-ahead algorithms link
        // variables through constraints by name, so they test the second x's values as x against
        // y and remove them all: no solution.
        {"DuplicateNameLinkedByName", [] { return problem("x::[1..2] y::[1..3] x::[3..4]", "x<y"); },
         {Method::Backtracking, Method::ArcConsistency},
         solutions({"x=3, y=2", "x=4, y=2", "x=3, y=3", "x=4, y=3", "x=3, y=3", "x=4, y=3"}), Order{true, false, -1}},
        {"DuplicateNameLinkedByNameLookAhead", [] { return problem("x::[1..2] y::[1..3] x::[3..4]", "x<y"); },
         {Method::ForwardChecking, Method::PartialLookAhead, Method::FullLookAhead}, solutions({}),
         Order{true, false, -1}},
        {"DuplicateNameLinkedByNameReduced", [] { return problem("x::[1..2] y::[1..3] x::[3..4]", "x<y"); },
         {Method::Reduce}, reducedTo(written({"x::[1..2]", "y::[2..3]", "x::[3..4]"}, {"x<y"}))},
        // Division by zero met in the pass before the search: x=0 is tested first by every pass,
        // while backtracking from the top never reaches it.
        {"DivisionByZeroInThePrePass", [] { return problem("x::[0..2]", "6/x>1"); }, kPropagation,
         solvingError(kDivisionByZero), Order{false, true, 1}},
        {"DivisionByZeroInThePrePassNotReachedByBacktracking", [] { return problem("x::[0..2]", "6/x>1"); },
         {Method::Backtracking}, solutions({"x=2"}), Order{false, true, 1}},
        {"DivisionByZeroInThePrePassReduced", [] { return problem("x::[0..2]", "6/x>1"); }, {Method::Reduce},
         solvingError(kDivisionByZero)},
        // Met by propagation after x=1 is assigned (arc consistency meets it in its pre-pass);
        // backtracking stops at y=-1.
        {"DivisionByZeroInPropagation", [] { return problem("x::[1] y::[-1..1]", "x/y<0"); }, kPropagation,
         solvingError(kDivisionByZero), Order{false, false, 1}},
        {"DivisionByZeroInPropagationNotReachedByBacktracking", [] { return problem("x::[1] y::[-1..1]", "x/y<0"); },
         {Method::Backtracking}, solutions({"x=1, y=-1"}), Order{false, false, 1}},
        // Met while searching for more, after a solution: the solution is not shown.
        {"DivisionByZeroAfterASolution", [] { return problem("x::[1..2] y::[-1..1]", "x/y<2"); }, kEverything,
         solvingError(kDivisionByZero), Order{true, false, -1}},
        // Propagation never evaluates a constraint that names no variable; backtracking does, at every node.
        {"FalseConstraintWithoutVariables", [] { return problem("x::[1..2]", "2<1"); }, kPropagation,
         solutions({"x=1", "x=2"})},
        {"FalseConstraintWithoutVariablesBacktracking", [] { return problem("x::[1..2]", "2<1"); },
         {Method::Backtracking}, solutions({})},
        {"FalseConstraintWithoutVariablesReduced", [] { return problem("x::[1..2]", "2<1"); }, {Method::Reduce},
         reducedTo(written({"x::[1..2]"}, {"2<1"}))},
        {"DivisionByZeroWithoutVariables", [] { return problem("x::[1..2]", "1/0=0"); }, kPropagation,
         solutions({"x=1", "x=2"})},
        {"DivisionByZeroWithoutVariablesBacktracking", [] { return problem("x::[1..2]", "1/0=0"); },
         {Method::Backtracking}, solvingError(kDivisionByZero)},
        {"DivisionByZeroWithoutVariablesReduced", [] { return problem("x::[1..2]", "1/0=0"); }, {Method::Reduce},
         reducedTo(written({"x::[1..2]"}, {"1/0=0"}))},
    };
}

struct HostileRun {
    Case input;
    Method method;
};

std::vector<HostileRun> runs() {
    std::vector<HostileRun> all;
    for (const Case& input : cases()) {
        for (Method method : input.methods) all.push_back(HostileRun{input, method});
    }
    return all;
}

// What ctest shows for a run, instead of its bytes.
void PrintTo(const HostileRun& run, std::ostream* out) { *out << run.input.label << " " << nameOf(run.method); }

class Hostile : public ::testing::TestWithParam<HostileRun> {};

TEST_P(Hostile, EndsWithTheResultOrAClearMessage) {
    const HostileRun& run = GetParam();
    expectBoth(run.input.text(), run.method, run.input.order, run.input.expected);
}

INSTANTIATE_TEST_SUITE_P(Inputs, Hostile, ::testing::ValuesIn(runs()),
                         [](const ::testing::TestParamInfo<HostileRun>& info) {
                             return info.param.input.label + "_" + nameOf(info.param.method);
                         });

// Every byte from 128 to 255 where a token must begin: the lexer's message quotes it as it is.
TEST(HostileBytes, EachHighByteIsNotAToken) {
    for (int code = 128; code <= 255; ++code) {
        const std::string byte(1, static_cast<char>(code));
        SCOPED_TRACE(code);
        const Expected expected = readingError("Not a Token : '" + byte + "'", 2, 1);
        const std::string text = "Variables:\n" + byte + "::[1]\nConstraints:\nx=1\n";
        expectBoth(text, Method::ForwardChecking, Order{}, expected);
        expectCommand(text, Method::Reduce, Order{}, expected);
    }
}

}  // namespace

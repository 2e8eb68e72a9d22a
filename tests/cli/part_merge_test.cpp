// --part I/K and --merge: the parts of a split search, merged, print exactly what one run
// prints (solutions, their order, the first N, an error where one run meets it, the counts and
// the exit status); a merge that lacks a part, or holds a damaged or foreign one, says which.
#include <gtest/gtest.h>

#include <random>
#include <regex>

#include "in_process.h"
#include "search/strategy_catalog.h"
#include "test_support.h"

namespace {

using namespace tavi::clitest;
using Arguments = std::vector<std::string>;

// The seconds differ from run to run; every other byte must not.
std::string withoutTimes(const std::string& text) {
    static const std::regex summary(R"(( solutions in )[0-9.e-]+( s))");
    static const std::regex searchSeconds(R"((search-seconds: )[0-9.e-]+)");
    static const std::regex json(R"(("seconds":|"search-seconds":)[0-9.e-]+)");
    return std::regex_replace(
        std::regex_replace(std::regex_replace(text, summary, "$1<S>$2"), searchSeconds, "$1<S>"), json, "$1<S>");
}

// The outputs of parts 0 to K-1 of the problem on standard input, each with its status.
std::vector<ProcessResult> runParts(const std::string& problem, const Arguments& settings, unsigned count) {
    std::vector<ProcessResult> parts;
    for (unsigned i = 0; i < count; ++i) {
        Arguments arguments = settings;
        arguments.insert(arguments.end(), {"--part", std::to_string(i) + "/" + std::to_string(count), "-"});
        parts.push_back(runInProcess(arguments, problem));
    }
    return parts;
}

ProcessResult merge(const std::vector<ProcessResult>& parts) {
    std::string all;
    for (const ProcessResult& part : parts) all += part.out;
    return runInProcess({"--merge"}, all);
}

ProcessResult oneRun(const std::string& problem, const Arguments& settings) {
    Arguments arguments = settings;
    arguments.insert(arguments.end(), {"--threads", "1", "-"});
    return runInProcess(arguments, problem);
}

void expectMergedIsOneRun(const std::string& problem, const Arguments& settings, unsigned count) {
    const ProcessResult one = oneRun(problem, settings);
    const ProcessResult merged = merge(runParts(problem, settings, count));
    EXPECT_EQ(merged.exitCode, one.exitCode) << merged.err;
    EXPECT_EQ(merged.out, one.out);
    EXPECT_EQ(withoutTimes(merged.err), withoutTimes(one.err));
    // JSON summaries carry the seconds on standard output.
    if (merged.out != one.out) {
        EXPECT_EQ(withoutTimes(merged.out), withoutTimes(one.out));
    }
}

// Small random problems whose trees are a few hundred nodes: sums and products, and now and
// then a division whose divisor may reach zero somewhere in the tree.
class RandomProblem {
public:
    explicit RandomProblem(unsigned seed) : random_(seed) {}

    std::string text() {
        const int count = uniform(3, 6);
        std::string text = "Variables:\n";
        for (int i = 0; i < count; ++i) {
            names_.push_back("v" + std::to_string(i));
            std::string values;
            for (int value = -2; value <= 4; ++value) {
                if (uniform(1, 100) > 70) continue;
                values += (values.empty() ? "" : ", ") + std::to_string(value);
            }
            text += names_.back() + "::[" + (values.empty() ? "1" : values) + "]\n";
        }
        text += "Constraints:\n";
        for (int i = uniform(1, 4); i > 0; --i) {
            static const char* const kOperators[] = {"<", ">", "<=", ">=", "=", "!="};
            text += term() + (uniform(1, 100) <= 30 ? " * " + name() : "") + " + " + term() + " " +
                    kOperators[uniform(0, 5)] + " " + term() + "\n";
        }
        if (uniform(1, 100) <= 40) text += name() + " / (" + name() + " - " + std::to_string(uniform(0, 3)) + ") != 7\n";
        return text;
    }

private:
    int uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    std::string name() { return names_[static_cast<std::size_t>(uniform(0, static_cast<int>(names_.size()) - 1))]; }
    std::string term() { return uniform(1, 100) <= 70 ? name() : std::to_string(uniform(0, 3)); }

    std::mt19937 random_;
    std::vector<std::string> names_;
};

// Every method, and every algorithm of the propagation method.
std::vector<Arguments> everyMethodAndAlgorithm() {
    std::vector<Arguments> methods;
    for (const MethodRow& method : searchMethods()) {
        for (const PropagationRow& propagation : propagationAlgorithms()) {
            if (!method.usesPropagation && propagation.choice != propagationAlgorithms().front().choice) continue;
            methods.push_back({"--method", std::string(method.name), "--propagation", std::string(propagation.shortName)});
        }
    }
    return methods;
}

constexpr unsigned kPartCounts[] = {1, 2, 3, 7, 64};

TEST(PartMerge, RandomProblemsMergeIntoTheOneRunOutput) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
        const std::string problem = RandomProblem(seed).text();
        // The orderings vary with the problem; the output forms too.
        const std::string variables(variableOrderings()[seed % variableOrderings().size()].name);
        const std::string values(valueOrderings()[seed % valueOrderings().size()].name);
        for (const Arguments& method : everyMethodAndAlgorithm()) {
            for (const char* limit : {"all", "2"}) {
                Arguments settings = method;
                settings.insert(settings.end(), {"--variables", variables, "--values", values, "--solutions", limit, "--stats"});
                if (seed % 3 == 0) settings.push_back("--json");
                for (unsigned count : kPartCounts) {
                    SCOPED_TRACE(problem + method[1] + " " + method[3] + " " + limit + " K=" + std::to_string(count));
                    expectMergedIsOneRun(problem, settings, count);
                }
            }
        }
    }
}

TEST(PartMerge, GoldenProblemsMergeIntoTheOneRunOutput) {
    // A sample of the corpus, each problem under another method and limit.
    const std::vector<Arguments> methods = everyMethodAndAlgorithm();
    const char* const limits[] = {"all", "1", "3"};
    for (int number = 0; number < 210; number += 9) {
        char name[16];
        std::snprintf(name, sizeof name, "%03d.tavi", number);
        const std::string problem = readFile(std::string(TAVI_GOLDEN_DIR) + "/problems/" + name);
        Arguments settings = methods[static_cast<std::size_t>(number / 9) % methods.size()];
        settings.insert(settings.end(), {"--solutions", limits[number % 3], "--stats"});
        for (unsigned count : kPartCounts) {
            SCOPED_TRACE(std::string(name) + " " + settings[1] + " " + settings[3] + " K=" + std::to_string(count));
            expectMergedIsOneRun(problem, settings, count);
        }
    }
}

TEST(PartMerge, DivisionByZeroDeepInTheTreeComesWhereOneRunMeetsIt) {
    // a=8 makes y=0 possible: the error comes after every solution with a smaller a, deep in the
    // tree, and under a limit the solutions before it are all that is printed.
    const std::string lateError = "Variables:\na::[1..8] y::[0..7] b::[1..9]\nConstraints:\ny>=8-a b/y>0\n";
    // An error in the pass over the top: the first label already divides by zero.
    const std::string earlyError = "Variables:\na::[0..3] b::[0..3] c::[1..3]\nConstraints:\nc/a>0 b+c>1\n";
    for (const std::string& problem : {lateError, earlyError}) {
        for (const char* limit : {"all", "140", "1"}) {
            for (const Arguments& method : everyMethodAndAlgorithm()) {
                Arguments settings = method;
                settings.insert(settings.end(), {"--variables", "default-order", "--solutions", limit, "--stats"});
                for (unsigned count : kPartCounts) {
                    SCOPED_TRACE(problem + method[1] + " " + method[3] + " " + limit + " K=" + std::to_string(count));
                    expectMergedIsOneRun(problem, settings, count);
                }
            }
        }
    }
    // The error is the one-run error, not a silently short result.
    const ProcessResult merged = merge(runParts(lateError, {"-a", "--variables", "default-order"}, 7));
    EXPECT_EQ(merged.exitCode, 2);
    EXPECT_NE(merged.err.find("Division by zero"), std::string::npos) << merged.err;
}

TEST(PartMerge, ReadingErrorsAndEmptyProblemsMergeAsOneRun) {
    for (const std::string& problem : {std::string("Variables:\nx::[1..3]\nConstraints:\nx<(\n"), std::string("Variables:\n"),
                                       std::string("Variables:\nx::[]\nConstraints:\n")}) {
        for (const Arguments& settings : {Arguments{"-a"}, Arguments{"-a", "--json"}, Arguments{"--method", "backtracking", "-s"}}) {
            for (unsigned count : {1u, 3u}) {
                SCOPED_TRACE(problem + settings.back() + " K=" + std::to_string(count));
                expectMergedIsOneRun(problem, settings, count);
            }
        }
    }
}

TEST(PartMerge, SixteenSubtreesPerPartAtLeastWhereTheTreeHasThem) {
    // The split is what balances the parts: every part of queens 8 has work.
    const std::vector<ProcessResult> parts = runParts(queensProblem(8), {"-a"}, 7);
    for (const ProcessResult& part : parts) {
        ASSERT_EQ(part.exitCode, 0) << part.err;
        std::size_t subtrees = 0;
        for (std::size_t at = part.out.find("{\"subtree\":"); at != std::string::npos; at = part.out.find("{\"subtree\":", at + 1)) {
            ++subtrees;
        }
        EXPECT_GE(subtrees, 16u);
    }
    // And the same split on every run.
    EXPECT_EQ(withoutTimes(runParts(queensProblem(8), {"-a"}, 7)[3].out), withoutTimes(parts[3].out));
}

// The parts' outputs of queens 6, all solutions, in three parts.
std::vector<std::string> queenParts(const Arguments& extra = {}) {
    Arguments settings{"-a"};
    settings.insert(settings.end(), extra.begin(), extra.end());
    std::vector<std::string> outputs;
    for (const ProcessResult& part : runParts(queensProblem(6), settings, 3)) outputs.push_back(part.out);
    return outputs;
}

TEST(PartMerge, AMissingDamagedOrForeignPartIsNamedWithItsNumber) {
    const std::vector<std::string> parts = queenParts();
    const std::vector<std::string> otherSettings = queenParts({"--method", "backtracking"});
    const std::string lastLineCut = parts[1].substr(0, parts[1].rfind('\n', parts[1].size() - 2) + 1);
    std::string garbled = parts[2];
    garbled.replace(garbled.find("{\"rows\":[["), 10, "{\"rows\":[{");
    std::string shortRow = parts[2];
    shortRow.erase(shortRow.find("]]}") - 2, 2);  // the last solution lacks its last value
    struct Case {
        std::string input;
        std::string message;
    };
    for (const Case& c : {Case{parts[0] + parts[2], "tavi-solve: part 1 of 3 is missing\n"},
                          Case{parts[0], "tavi-solve: parts 1, 2 of 3 are missing\n"},
                          Case{parts[0] + lastLineCut + parts[2], "part 1 (<stdin>) is incomplete"},
                          Case{parts[0] + parts[1] + garbled, "part 2 (<stdin>:"},
                          Case{parts[0] + parts[1] + shortRow, "is damaged: solutions unreadable"},
                          Case{parts[0] + parts[1] + parts[1] + parts[2], "part 1 of 3 is given twice"},
                          Case{parts[0] + otherSettings[1] + parts[2], "part 1 of 3 (<stdin>) belongs to another split"},
                          Case{"x\n", "<stdin>:1: not the output of a part"},
                          Case{"", "tavi-solve: no part given\n"}}) {
        SCOPED_TRACE(c.message);
        const ProcessResult merged = runInProcess({"--merge"}, c.input);
        EXPECT_EQ(merged.exitCode, 65);
        EXPECT_EQ(merged.out, "");
        EXPECT_NE(merged.err.find(c.message), std::string::npos) << merged.err;
    }
}

TEST(PartMerge, PartsInFilesOfTheirOwnAndOnStandardInputMergeAlike) {
    const std::vector<std::string> parts = queenParts();
    const TemporaryFile first(parts[0]);
    const TemporaryFile rest(parts[1] + parts[2]);
    const ProcessResult fromFiles = runInProcess({"--merge", rest.path(), first.path()});
    const ProcessResult fromInput = runInProcess({"--merge", first.path(), "-"}, parts[1] + parts[2]);
    const ProcessResult one = oneRun(queensProblem(6), {"-a"});
    EXPECT_EQ(fromFiles.exitCode, 0) << fromFiles.err;
    EXPECT_EQ(fromFiles.out, one.out);
    EXPECT_EQ(fromInput.out, one.out);
    EXPECT_EQ(runInProcess({"--merge", "/nonexistent/part"}).exitCode, 66);
}

TEST(PartMerge, APartItsTimeLimitStoppedIsRunAgainAlone) {
    const std::string problem = queensProblem(7);
    std::vector<ProcessResult> parts = runParts(problem, {"-a"}, 3);
    // A limit passed at once: the part says so, and so does the merge, with the solutions of the
    // subtrees before the part's first one.
    const ProcessResult stopped = runInProcess({"-a", "--part", "1/3", "--time-limit", "0.0000001", "-"}, problem);
    EXPECT_EQ(stopped.exitCode, 3);
    EXPECT_NE(stopped.err.find("time limit reached in part 1 of 3"), std::string::npos) << stopped.err;
    const ProcessResult one = oneRun(problem, {"-a"});
    std::vector<ProcessResult> withStopped = parts;
    withStopped[1] = stopped;
    const ProcessResult cut = merge(withStopped);
    EXPECT_EQ(cut.exitCode, 3);
    EXPECT_TRUE(one.out.starts_with(cut.out));
    EXPECT_TRUE(cut.err.ends_with("tavi-solve: time limit reached\n")) << cut.err;
    // Run again alone, the part completes the merge.
    withStopped[1] = runInProcess({"-a", "--part", "1/3", "-"}, problem);
    const ProcessResult whole = merge(withStopped);
    EXPECT_EQ(whole.exitCode, 0);
    EXPECT_EQ(whole.out, one.out);
}

TEST(PartMerge, CommandLinesThatCannotSplitAreRefused) {
    for (const Arguments& arguments : {Arguments{"--part", "3/3", "-"}, Arguments{"--part", "0/0", "-"}, Arguments{"--part", "1", "-"},
                                       Arguments{"--part", "-1/3", "-"}, Arguments{"--part", "0/10001", "-"},
                                       Arguments{"--part", "0/2", "--tree", "t.dot", "-"}, Arguments{"--part", "0/2", "--reduce", "-"},
                                       Arguments{"--part", "0/2", "--threads", "2", "-"}, Arguments{"--merge", "-a"},
                                       Arguments{"--merge", "--json", "parts"}}) {
        SCOPED_TRACE(arguments[0] + " " + arguments[1]);
        const ProcessResult result = runInProcess(arguments, "Variables:\nx::[1]\n");
        EXPECT_EQ(result.exitCode, 64) << result.err;
        EXPECT_EQ(result.out, "");
    }
}

}  // namespace

// The golden corpus: for every recorded problem and every combination of settings, tavi-solve
// must write exactly the recorded standard output, standard error and exit status. Only the
// seconds are masked, since they depend on the machine, and so is the folder of the problem file
// in a reading error's place line, since it depends on the checkout. Each solve runs with
// --stats, so the transcripts pin the search's counts as well.
//
// The runs go through tavi-solve's work in-process, which costs no process start. That the
// program itself writes the same bytes is checked on one combination a problem, a different
// one for each, run as a child process.
//
// To record anew (only when a change of behaviour is intended):
//   TAVI_GOLDEN_RECORD=1 ctest -R Golden

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

#include "search/strategy_catalog.h"
#include "tests/cli/child_process.h"
#include "tests/cli/in_process.h"

namespace {

namespace fs = std::filesystem;

const fs::path kProblems = fs::path(TAVI_GOLDEN_DIR) / "problems";
const fs::path kExpected = fs::path(TAVI_GOLDEN_DIR) / "expected";

// Every combination of the catalog's settings, each as the arguments that select it; the
// algorithms by their short names.
std::vector<std::vector<std::string>> settingsCombinations() {
    std::vector<std::vector<std::string>> combinations;
    for (const char* limit : {"all", "1", "3"}) {
        for (const MethodRow& method : searchMethods()) {
            for (const PropagationRow& propagation : propagationAlgorithms()) {
                // Backtracking never looks at the algorithm: one of them is enough for it.
                if (!method.usesPropagation && propagation.choice != propagationAlgorithms().front().choice) {
                    continue;
                }
                for (const VariableOrderingRow& variable : variableOrderings()) {
                    for (const ValueOrderingRow& value : valueOrderings()) {
                        combinations.push_back({"--method", std::string(method.name), "--propagation",
                                                std::string(propagation.shortName), "--variables",
                                                std::string(variable.name), "--values", std::string(value.name),
                                                "--solutions", limit});
                    }
                }
            }
        }
    }
    combinations.push_back({"--reduce"});
    return combinations;
}

// The seconds depend on the machine; every count beside them must not.
std::string maskSeconds(const std::string& err) {
    static const std::regex summary(R"(^(\d+ solutions in )\S+( s)$)", std::regex::multiline);
    static const std::regex searchSeconds(R"(^(search-seconds: )\S+$)", std::regex::multiline);
    return std::regex_replace(std::regex_replace(err, summary, "$1<S>$2"), searchSeconds, "$1<S>");
}

std::string withoutFolder(std::string err, const fs::path& problem) {
    const std::string path = problem.string() + ":";
    const std::string name = problem.filename().string() + ":";
    for (std::size_t at = err.find(path); at != std::string::npos; at = err.find(path, at + name.size())) {
        err.replace(at, path.size(), name);
    }
    return err;
}

using Runner = std::function<tavi::clitest::ProcessResult(const std::vector<std::string>&)>;

// The block of the transcript for one combination of settings.
std::string block(const fs::path& problem, std::vector<std::string> arguments, const Runner& run) {
    std::string line = "==";
    for (const auto& a : arguments) line += " " + a;
    // Every solve also records the search's counts, so that a change of pruning shows.
    if (arguments.front() != "--reduce") arguments.push_back("--stats");
    arguments.push_back(problem.string());
    const auto result = run(arguments);
    return line + "\nexit " + (result.exited ? std::to_string(result.exitCode) : "signal") + "\n-- stdout\n" +
           result.out + "-- stderr\n" + withoutFolder(maskSeconds(result.err), problem);
}

std::string transcript(const fs::path& problem) {
    std::string out;
    for (const auto& arguments : settingsCombinations()) {
        out += block(problem, arguments, [](const auto& a) { return tavi::clitest::runInProcess(a); });
    }
    return out;
}

std::vector<std::string> problemNames();

class Golden : public ::testing::TestWithParam<std::string> {};

TEST_P(Golden, ReproducesTheRecordedRun) {
    const fs::path problem = kProblems / (GetParam() + ".tavi");
    const fs::path expected = kExpected / (GetParam() + ".txt");
    const std::string actual = transcript(problem);
    {
        // The program, started as a process, against its work in-process: spread over the
        // corpus, the problems together try every combination.
        const auto names = problemNames();
        const auto combinations = settingsCombinations();
        const auto index = static_cast<std::size_t>(std::find(names.begin(), names.end(), GetParam()) - names.begin());
        const auto& arguments = combinations[index % combinations.size()];
        EXPECT_EQ(block(problem, arguments, [](const auto& a) { return tavi::clitest::runTaviSolve(a); }),
                  block(problem, arguments, [](const auto& a) { return tavi::clitest::runInProcess(a); }));
    }
    if (std::getenv("TAVI_GOLDEN_RECORD") != nullptr) {
        fs::create_directories(kExpected);
        std::ofstream(expected, std::ios::binary) << actual;
        return;
    }
    ASSERT_TRUE(fs::exists(expected)) << expected << " was never recorded";
    const std::string recorded = tavi::clitest::readFile(expected.string());
    if (recorded == actual) return;
    // Show the first block that differs rather than two whole transcripts.
    std::istringstream a(recorded), b(actual);
    std::string lineA, lineB, block;
    for (int number = 1;; ++number) {
        const bool moreA = static_cast<bool>(std::getline(a, lineA));
        const bool moreB = static_cast<bool>(std::getline(b, lineB));
        if (!moreA && !moreB) break;
        if (lineA.rfind("==", 0) == 0) block = lineA;
        if (lineA != lineB) {
            FAIL() << "first difference at line " << number << " in block '" << block << "'\n recorded: " << lineA
                   << "\n now:      " << lineB;
        }
        lineA.clear();
        lineB.clear();
    }
    FAIL() << "transcripts differ";
}

std::vector<std::string> problemNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(kProblems)) names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

INSTANTIATE_TEST_SUITE_P(Corpus, Golden, ::testing::ValuesIn(problemNames()),
                         [](const auto& info) { return "problem" + info.param; });

}  // namespace

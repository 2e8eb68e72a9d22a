// Tavi and Gecode on the same models, through the minizinc program: the same solutions for
// satisfaction, the same optimum for optimisation, and Tavi's exported problems solved by
// Gecode with Tavi's own solutions. Skipped where minizinc is not installed.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "commands/problem_commands.h"
#include "flatzinc/minizinc_export.h"
#include "model/csp.h"
#include "model/csp_exception.h"

namespace {

namespace fs = std::filesystem;

// CMake leaves a value ending in NOTFOUND when a program was not found at configuration. The
// second test covers a path that was found then but no longer exists when the tests run.
bool haveMiniZinc() { return std::string(TAVI_MINIZINC).find("NOTFOUND") == std::string::npos && fs::exists(TAVI_MINIZINC); }

// Standard output of a command run by the shell; standard error is dropped (Gecode's library
// warns about files this MiniZinc overrides).
std::string commandOutput(const std::string& command) {
    std::string output;
    FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
    // An empty output has no completion line, so for the callers a shell that could not start
    // looks like an unfinished solve.
    if (pipe == nullptr) return output;
    std::array<char, 4096> buffer{};
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) output.append(buffer.data(), n);
    // The exit status is not looked at; whether a run succeeded is judged from the completion line
    // in its output.
    pclose(pipe);
    return output;
}

struct Solutions {
    std::vector<std::string> found;  // each solution's text, in the order printed
    bool complete = false;           // "==========" ended the output
};

// Splits the output at the separator lines: "x=1", "----------", "x=2", "----------", "=========="
// gives two solutions and complete. Text after the last separator is dropped, so a message printed
// without one is not taken for a solution.
Solutions solutionsOf(const std::string& output) {
    Solutions solutions;
    std::istringstream lines(output);
    std::string line;
    std::string current;
    while (std::getline(lines, line)) {
        if (line == "----------") {
            solutions.found.push_back(current);
            current.clear();
        } else if (line == "==========") {
            solutions.complete = true;
        } else {
            // getline strips the line end; putting it back keeps the lines of a solution of
            // several lines apart.
            current += line + "\n";
        }
    }
    return solutions;
}

// The solver argument stands outside the quotes so that the shell splits it: "gecode -G linear"
// becomes the solver's name and an option for MiniZinc. -a asks for all solutions or, when
// optimising, for each better one on the way.
Solutions solve(const std::string& solver, const fs::path& model) {
    return solutionsOf(commandOutput("MZN_SOLVER_PATH='" TAVI_SOLVER_PATH "' '" TAVI_MINIZINC "' --solver " + solver +
                                     " -a '" + model.string() + "'"));
}

// The two solvers may find the same solutions in different orders, so they are compared as sets.
std::set<std::string> asSet(const std::vector<std::string>& solutions) { return {solutions.begin(), solutions.end()}; }

TEST(MiniZincAgreement, SatisfactionModelsHaveGecodesSolutions) {
    if (!haveMiniZinc()) GTEST_SKIP() << "minizinc is not installed";
    for (const char* name : {"queens", "langford", "magic_sequence", "implications", "division"}) {
        const fs::path model = fs::path(TAVI_MODELS_DIR) / (std::string(name) + ".mzn");
        const Solutions tavi = solve("tavi", model);
        const Solutions gecode = solve("gecode -G linear", model);
        EXPECT_TRUE(tavi.complete) << name;
        EXPECT_TRUE(gecode.complete) << name;
        // Two empty sets would agree as well, so an empty result must not count as agreement.
        EXPECT_FALSE(tavi.found.empty()) << name;
        // A set drops repeats, so this has to be checked on the list before the sets are compared.
        EXPECT_EQ(tavi.found.size(), asSet(tavi.found).size()) << name << ": a solution printed twice";
        EXPECT_EQ(asSet(tavi.found), asSet(gecode.found)) << name;
    }
}

TEST(MiniZincAgreement, OptimisationModelsReachGecodesOptimum) {
    if (!haveMiniZinc()) GTEST_SKIP() << "minizinc is not installed";
    for (const char* name : {"knapsack", "offsets"}) {
        const fs::path model = fs::path(TAVI_MODELS_DIR) / (std::string(name) + ".mzn");
        const Solutions tavi = solve("tavi", model);
        const Solutions gecode = solve("gecode -G linear", model);
        // back() on an empty list is undefined, so these must be ASSERTs. Completeness matters
        // too: only in a finished run is the last solution printed the optimum.
        ASSERT_TRUE(tavi.complete && !tavi.found.empty()) << name;
        ASSERT_TRUE(gecode.complete && !gecode.found.empty()) << name;
        EXPECT_EQ(tavi.found.back(), gecode.found.back()) << name;
    }
}

// Tavi's solutions of a problem, as solution lines; empty when there are too many to compare
// or the problem cannot be searched without an error.
std::optional<std::set<std::string>> taviSolutions(const std::string& text) {
    constexpr std::int32_t kMost = 2000;
    SolveSettings settings;
    // One more than the most accepted tells a full list from a cut one: 2000 solutions are
    // complete, while 2001 mean too many and the problem is skipped.
    settings.solutionCount = kMost + 1;
    const SolveOutcome outcome = runSolveCommand(text, settings);
    if (outcome.status != CommandStatus::Done || outcome.count > kMost) return std::nullopt;
    std::set<std::string> lines;
    std::istringstream solutions(outcome.solutions.joinedText("\n"));
    std::string line;
    while (std::getline(solutions, line)) lines.insert(line);
    return lines;
}

TEST(MiniZincAgreement, ExportedGoldenProblemsHaveTavisSolutionsUnderGecode) {
    if (!haveMiniZinc()) GTEST_SKIP() << "minizinc is not installed";
    std::vector<fs::path> problems;
    for (const auto& entry : fs::directory_iterator(fs::path(TAVI_GOLDEN_DIR) / "problems")) problems.push_back(entry.path());
    // A directory is listed in no particular order; sorting makes every run pick the same sample.
    std::sort(problems.begin(), problems.end());
    // The process id keeps test processes running at the same time out of each other's files.
    const fs::path directory = fs::temp_directory_path() / ("tavi-export-" + std::to_string(getpid()));
    fs::create_directories(directory);
    // A sample spread over the corpus keeps the suite fast.
    int compared = 0;
    // Takes problems 0, 5, 10 and so on. Those skipped below do not count towards the twelve, so
    // the loop goes further into the corpus to replace them.
    for (std::size_t k = 0; k < problems.size() && compared < 12; k += 5) {
        std::ifstream file(problems[k], std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        CSP problem;
        try {
            problem.parse(commandText(text));
        } catch (const CSPException&) {
            continue;
        }
        const flatzinc::MiniZincExport exported = flatzinc::exportToMiniZinc(problem);
        if (!exported.model) continue;
        const auto expected = taviSolutions(text);
        if (!expected) continue;
        const fs::path model = directory / (problems[k].stem().string() + ".mzn");
        // The temporary stream closes at the end of this statement, so the model is fully written
        // before minizinc opens it.
        std::ofstream(model) << *exported.model;
        const std::string output = commandOutput("'" TAVI_MINIZINC "' --solver gecode -a '" + model.string() + "'");
        std::set<std::string> gecode;
        std::istringstream lines(output);
        std::string line;
        bool complete = false;
        while (std::getline(lines, line)) {
            // An unsatisfiable problem counts as finished too: it leaves the set empty, to match
            // an empty set from Tavi. Separators can be dropped because the exported model prints
            // each solution on one line.
            if (line == "==========" || line == "=====UNSATISFIABLE=====") complete = true;
            else if (line != "----------") gecode.insert(line);
        }
        EXPECT_TRUE(complete) << problems[k];
        EXPECT_EQ(gecode, *expected) << problems[k];
        ++compared;
    }
    fs::remove_all(directory);
    // Without a minimum the test would pass even if every problem had been skipped.
    EXPECT_GE(compared, 8);
}

}  // namespace

// --tree FILE: the dot file of the search tree, its shape against the search's own counts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "child_process.h"
#include "test_support.h"

namespace {

using namespace tavi::clitest;

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The value of one "name: value" line of --stats.
long long statistic(const std::string& err, const std::string& name) {
    const std::size_t at = err.find("\n" + name + ": ");
    return at == std::string::npos ? -1 : std::stoll(err.substr(at + name.size() + 3));
}

TEST(TreeOption, WritesOneNodePerAssignmentAndALabelledEdgeToEach) {
    const TemporaryFile problem(queensProblem(6));
    const std::string dot = std::filesystem::temp_directory_path() / ("tavi-tree-" + std::to_string(getpid()) + ".dot");
    const ProcessResult plain = runTaviSolve({"--solutions", "all", problem.path()});
    const ProcessResult run = runTaviSolve({"--tree", dot, "--stats", "--solutions", "all", problem.path()});
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, plain.out);  // the solutions are those of the search without a tree
    const std::string text = readAll(dot);
    std::filesystem::remove(dot);

    const std::regex node(R"re(  n(\d+) \[class="(inner|solution|failure|open|pending)", [^\n]*\];)re");
    const std::regex edge(R"(  n(\d+) -> n(\d+) \[label="q[1-6]=[1-6]"\];)");
    std::istringstream lines(text);
    std::string line;
    std::vector<std::string> header;
    long long nodes = 0, edges = 0, failures = 0, solutions = 0;
    while (std::getline(lines, line)) {
        std::smatch match;
        if (std::regex_match(line, match, edge)) {
            // Each edge goes from a node already written to the one just written.
            EXPECT_LT(std::stoll(match[1]), std::stoll(match[2])) << line;
            EXPECT_EQ(std::stoll(match[2]), nodes - 1) << line;
            ++edges;
        } else if (std::regex_match(line, match, node)) {
            EXPECT_EQ(std::stoll(match[1]), nodes) << line;
            ++nodes;
            failures += match[2] == "failure";
            solutions += match[2] == "solution";
        } else {
            header.push_back(line);
        }
    }
    // The search ran to its end: every node entered, none pending; the root is not a node.
    EXPECT_EQ(nodes, statistic(run.err, "nodes") + 1);
    EXPECT_EQ(edges, nodes - 1);
    EXPECT_EQ(failures, statistic(run.err, "failures"));
    EXPECT_EQ(solutions, 4);
    ASSERT_EQ(header.size(), 7u) << text;
    EXPECT_EQ(header[2], "digraph search_tree {");
    EXPECT_NE(header[3].find("Forward Checking, First Fail, Growing Order: " +
                             std::to_string(statistic(run.err, "nodes")) + " nodes, 4 solutions"),
              std::string::npos)
        << header[3];
    EXPECT_EQ(header.back(), "}");
}

TEST(TreeOption, NeedsAPathAndSaysWhenItCannotWriteThere) {
    const TemporaryFile problem("Variables:\nx::[1..2]\nConstraints:\nx>1\n");
    EXPECT_EQ(runTaviSolve({problem.path(), "--tree"}).exitCode, 64);
    EXPECT_EQ(runTaviSolve({"--tree=", problem.path()}).exitCode, 64);

    const ProcessResult run = runTaviSolve({"--tree", "/nonexistent-folder/tree.dot", problem.path()});
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 73);
    EXPECT_EQ(run.out, "x=2\n");
    EXPECT_EQ(run.err.rfind("tavi-solve: cannot write /nonexistent-folder/tree.dot: ", 0), 0u) << run.err;
}

}  // namespace

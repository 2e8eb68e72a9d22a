// --tree FILE: the dot file of the search tree, its shape against the search's own counts.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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

TEST(TreeOption, NeedsAPathAndRefusesOneItCannotWriteBeforeSearching) {
    const TemporaryFile problem("Variables:\nx::[1..2]\nConstraints:\nx>1\n");
    EXPECT_EQ(runTaviSolve({problem.path(), "--tree"}).exitCode, 64);
    EXPECT_EQ(runTaviSolve({"--tree=", problem.path()}).exitCode, 64);

    // A missing folder, a folder, a loop of links: refused before the search, so no solution
    // and no summary.
    const std::string loop = problem.directory() + "/loop.dot";
    ASSERT_EQ(symlink(loop.c_str(), loop.c_str()), 0);
    for (const std::string& path : {std::string("/nonexistent-folder/tree.dot"), problem.directory(), loop}) {
        const ProcessResult run = runTaviSolve({"--tree", path, problem.path()});
        ASSERT_TRUE(run.exited);
        EXPECT_EQ(run.exitCode, 73) << path;
        EXPECT_EQ(run.out, "") << path;
        EXPECT_EQ(run.err.rfind("tavi-solve: cannot write " + path + ": ", 0), 0u) << run.err;
        EXPECT_EQ(run.err.find("solutions in"), std::string::npos) << run.err;
    }
    std::filesystem::remove(loop);
}

// What a --tree path is left as, and where the tree went: a file is replaced, and a link stays
// a link whatever it names; a pipe, a device and what a link to them names are written through.
TEST(TreeOption, ReplacesFilesAndWritesThroughEverythingElse) {
    const TemporaryFile problem("Variables:\nx::[1..2]\nConstraints:\nx>1\n");
    const std::filesystem::path folder = problem.directory();
    const auto run = [&](const std::filesystem::path& tree) {
        const ProcessResult result = runTaviSolve({"--tree", tree.string(), problem.path()});
        EXPECT_TRUE(result.exited && result.exitCode == 0) << tree << ": " << result.err;
    };
    const auto isTree = [](const std::string& text) { return text.find("digraph search_tree {") != std::string::npos; };
    namespace fs = std::filesystem;

    // A file, and a link to one: the file replaced, the link left a link.
    { std::ofstream(folder / "old.dot") << "old"; }
    fs::create_symlink("old.dot", folder / "link.dot");
    run(folder / "link.dot");
    EXPECT_TRUE(fs::is_symlink(folder / "link.dot"));
    EXPECT_TRUE(isTree(readAll(folder / "old.dot")));
    run(folder / "old.dot");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder / "old.dot")));

    // A link to a path not yet there: the path created, the link kept.
    fs::create_symlink("new.dot", folder / "ahead.dot");
    run(folder / "ahead.dot");
    EXPECT_TRUE(fs::is_symlink(folder / "ahead.dot"));
    EXPECT_TRUE(isTree(readAll(folder / "new.dot")));

    // A device behind a link: written through, the link kept.
    fs::create_symlink("/dev/null", folder / "null.dot");
    run(folder / "null.dot");
    EXPECT_TRUE(fs::is_symlink(folder / "null.dot"));
    EXPECT_EQ(fs::read_symlink(folder / "null.dot"), "/dev/null");

    // A named pipe with a reader: the tree goes down the pipe, which stays a pipe. The reader
    // does not wait, so a pipe replaced by a file fails here instead of hanging.
    const fs::path pipe = folder / "pipe.dot";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    run(pipe);
    std::string received(65536, '\0');
    const ssize_t length = read(reader, received.data(), received.size());
    close(reader);
    received.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    EXPECT_TRUE(isTree(received)) << received;
    EXPECT_EQ(fs::status(pipe).type(), fs::file_type::fifo);

    for (const char* name : {"old.dot", "link.dot", "ahead.dot", "new.dot", "null.dot", "pipe.dot"}) fs::remove(folder / name);
}

}  // namespace

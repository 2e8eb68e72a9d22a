// The recorded search tree against the search itself: its nodes, failures and solutions as the
// statistics count them, its shape, and the domains it works out at every node against the
// domains the search really had there.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <sstream>

#include "search/search_tree_dot.h"
#include "search/search_tree_recorder.h"
#include "search/solution_table.h"
#include "tests/search/search_fixture.h"

namespace {

using namespace search_test;

// Forwards to a recorder and keeps a copy of the real domains wherever a node's propagation
// is over (at the next call after the node was entered), and as each node is entered, before
// its assignment.
class DomainSpy final : public SearchObserver {
public:
    explicit DomainSpy(SearchTreeRecorder& recorder) : recorder_(recorder) {}

    void onBegin(const CSP& problem) override {
        problem_ = &problem;
        recorder_.onBegin(problem);
    }
    void onNode(std::uint32_t position, std::int32_t value, std::size_t depth) override {
        snap();
        std::vector<CompoundDomain>& domains = before[entered_ + 1];
        for (const auto& variable : *problem_->variables) domains.push_back(variable->domain());
        recorder_.onNode(position, value, depth);
        fresh_ = true;
        ++entered_;
    }
    void onRemoval(const Variable& variable, std::int32_t low, std::int32_t high) override {
        recorder_.onRemoval(variable, low, high);
    }
    void onCheckFailed(std::uint32_t constraint) override {
        snap();
        recorder_.onCheckFailed(constraint);
    }
    void onWipeOut() override {
        snap();
        recorder_.onWipeOut();
    }
    void onSolution(bool limitReached) override {
        snap();
        recorder_.onSolution(limitReached);
    }
    void onBacktrack() override {
        snap();
        recorder_.onBacktrack();
    }

    // After the search: a root with no node after it has its domains seen now.
    void end() { snap(); }

    // By node index: the root is 0, the nodes follow as they were entered.
    std::map<std::uint32_t, std::vector<CompoundDomain>> seen, before;

private:
    void snap() {
        if (!fresh_) return;
        fresh_ = false;
        std::vector<CompoundDomain>& domains = seen[entered_];
        for (const auto& variable : *problem_->variables) domains.push_back(variable->domain());
    }

    SearchTreeRecorder& recorder_;
    const CSP* problem_ = nullptr;
    bool fresh_ = true;  // the root's pre-pass
    std::uint32_t entered_ = 0;
};

struct Recorded {
    SearchTree tree;
    SearchControl control;
    SolutionTable solutions;
    std::map<std::uint32_t, std::vector<CompoundDomain>> seen, before;
};

Recorded record(const std::string& declarations, const std::string& relations, Method method, std::int32_t limit,
                VariableHeuristic* ordering = nullptr) {
    Recorded result;
    auto problem = parseProblem(declarations, relations);
    Strategy strategy(method);
    if (ordering != nullptr) strategy.variableHeuristic = ordering;
    strategy.attachTo(*problem, limit);
    SearchTreeRecorder recorder;
    DomainSpy spy(recorder);
    result.control.sink = &result.solutions;
    result.control.observer = &spy;
    strategy.run(*problem, result.control);
    spy.end();
    result.tree = recorder.finish();
    result.seen = std::move(spy.seen);
    result.before = std::move(spy.before);
    return result;
}

// "x=1, y=2" from the assignments on the path, names in byte order, as a solution is shown:
// a name declared twice shows its last variable's value.
std::string pathText(const SearchTree& tree, std::uint32_t index) {
    std::map<std::uint32_t, std::int32_t> byPosition;
    for (const std::uint32_t step : tree.pathTo(index)) byPosition[tree.node(step).variable] = tree.node(step).value;
    std::map<std::string, std::int32_t> values;
    for (const auto& [position, value] : byPosition) values[tree.variableName(position)] = value;
    std::string text;
    for (const auto& [name, value] : values) text += (text.empty() ? "" : ", ") + name + "=" + std::to_string(value);
    return text;
}

void expectTreeMatchesSearch(const Recorded& r, std::int32_t limit) {
    const SearchTree& tree = r.tree;
    const SearchStatistics& statistics = r.control.statistics;
    ASSERT_GT(tree.size(), 0u);
    EXPECT_EQ(tree.truncation(), TreeTruncation::None);
    EXPECT_EQ(tree.nodeCount(), statistics.nodes);
    EXPECT_EQ(tree.failuresIn(0, tree.size()), statistics.failures);
    EXPECT_EQ(tree.solutionsIn(0, tree.size()), r.control.solutions);

    const bool limitReached = limit > 0 && r.control.solutions == static_cast<std::uint64_t>(limit);
    std::vector<std::string> solutionPaths;
    std::uint64_t removed = 0;
    std::uint32_t deepest = 0;
    for (std::uint32_t i = 0; i < tree.size(); ++i) {
        SCOPED_TRACE("node " + std::to_string(i));
        const SearchTreeNode& node = tree.node(i);
        const bool entered = i < tree.enteredEnd();
        EXPECT_EQ(node.outcome == NodeOutcome::Pending, !entered);
        // A finished search leaves no node open: inner nodes have children, leaves an outcome.
        EXPECT_NE(node.outcome, NodeOutcome::Open);
        const std::uint32_t child = tree.firstChild(i);
        EXPECT_EQ(child != kNoTreeNode, node.outcome == NodeOutcome::Inner);
        for (std::uint32_t c = child; c != kNoTreeNode; c = tree.nextSibling(c)) {
            EXPECT_EQ(tree.node(c).parent, i);
            EXPECT_EQ(tree.node(c).depth, node.depth + 1);
            EXPECT_EQ(tree.node(c).variable, tree.node(child).variable);  // one variable branches
        }
        EXPECT_EQ(node.endedSearch, limitReached && i + 1 == tree.enteredEnd());
        if (node.outcome == NodeOutcome::Solution) solutionPaths.push_back(pathText(tree, i));
        deepest = std::max(deepest, entered ? node.depth : 0);
        if (!entered) {
            // Values still to try: none of them is a child already tried.
            const CompoundDomain& values = tree.pendingValues(i);
            EXPECT_FALSE(values.isEmpty());
            for (std::uint32_t c = tree.firstChild(node.parent); c != kNoTreeNode; c = tree.nextSibling(c)) {
                if (c != i) {
                    EXPECT_FALSE(values.contains(tree.node(c).value));
                }
            }
            continue;
        }
        const NodeDomains domains = tree.domainsAt(i);
        ASSERT_TRUE(r.seen.count(i));
        EXPECT_EQ(domains.domains, r.seen.at(i));
        if (i > 0) {
            ASSERT_TRUE(r.before.count(i));
            EXPECT_EQ(tree.domainsBefore(i).domains, r.before.at(i));
        }
        for (std::size_t v = 0; v < domains.removed.size(); ++v) {
            removed += static_cast<std::uint64_t>(domains.removed[v].size());
            for (const Interval& gone : domains.removed[v].intervals()) {
                EXPECT_FALSE(domains.domains[v].contains(gone.low));
            }
        }
        if (node.cause == FailureCause::WipeOut) {
            ASSERT_LT(node.causeIndex, tree.variableCount());
            EXPECT_TRUE(domains.domains[node.causeIndex].isEmpty());
        }
        if (node.cause == FailureCause::Check) {
            EXPECT_FALSE(tree.constraintText(node.causeIndex).empty());
        }
    }
    EXPECT_EQ(solutionPaths, r.solutions.texts());
    EXPECT_EQ(removed, statistics.removals);
    EXPECT_EQ(deepest, statistics.depth);
    // Only a search that the limit ended leaves values untried.
    if (!limitReached) {
        EXPECT_EQ(tree.size(), tree.enteredEnd());
    }
}

TEST(SearchTree, CountsAndDomainsAgreeWithTheSearchForEveryMethod) {
    const struct {
        const char* declarations;
        const char* relations;
    } problems[] = {
        {"q1::[1..4] q2::[1..4] q3::[1..4] q4::[1..4]",
         "q1!=q2 q1-q2!=1 q2-q1!=1 q1!=q3 q1-q3!=2 q3-q1!=2 q1!=q4 q1-q4!=3 q4-q1!=3\n"
         "q2!=q3 q2-q3!=1 q3-q2!=1 q2!=q4 q2-q4!=2 q4-q2!=2 q3!=q4 q3-q4!=1 q4-q3!=1"},
        {"wa::[1..3] nt::[1..3] sa::[1..3] q::[1..3] nsw::[1..3] v::[1..3] t::[1..3]",
         "wa!=nt wa!=sa nt!=sa nt!=q sa!=q sa!=nsw sa!=v q!=nsw nsw!=v"},
        {"x::[1..3] y::[1..3] z::[1..3]", "x+y+z=6 x!=y x*y>z"},
        {"a::[0..9] b::[0..9] c::[0..18]", "a+b=c a*2=b+1 c>9"},
        {"x::[1..3] y::[1..2]", "x>5 x<y"},       // the pre-pass empties x
        {"x::[1..2] z::[] y::[1..2]", "x<y"},    // declared empty
        {"x::[1..2] y::[5]", "2<1 x<y"},         // fails at the root, when checked
        {"x::[1..2] x::[2..3] y::[1..3]", "x<y"},  // a name declared twice
    };
    FirstFailHeuristic firstFail;
    for (const auto& problem : problems) {
        for (Method method : allMethods()) {
            for (const std::int32_t limit : {1, 2, -1}) {
                for (VariableHeuristic* ordering : {static_cast<VariableHeuristic*>(nullptr),
                                                    static_cast<VariableHeuristic*>(&firstFail)}) {
                    SCOPED_TRACE(std::string(problem.declarations) + " | " + methodName(method) + " limit " +
                                 std::to_string(limit) + (ordering ? " first fail" : ""));
                    const Recorded r = record(problem.declarations, problem.relations, method, limit, ordering);
                    expectTreeMatchesSearch(r, limit);
                }
            }
        }
    }
}

TEST(SearchTree, FourQueensWithForwardCheckingNodeByNode) {
    const Recorded r = record("q1::[1..4] q2::[1..4] q3::[1..4] q4::[1..4]",
                              "q1!=q2 q1-q2!=1 q2-q1!=1 q1!=q3 q1-q3!=2 q3-q1!=2 q1!=q4 q1-q4!=3 q4-q1!=3\n"
                              "q2!=q3 q2-q3!=1 q3-q2!=1 q2!=q4 q2-q4!=2 q4-q2!=2 q3!=q4 q3-q4!=1 q4-q3!=1",
                              Method::ForwardChecking, 1);
    const SearchTree& tree = r.tree;
    std::vector<std::string> nodes;
    for (std::uint32_t i = 1; i < tree.size(); ++i) {
        const SearchTreeNode& node = tree.node(i);
        std::string text = std::to_string(node.depth) + ":" + assignmentText(tree, i);
        if (node.outcome == NodeOutcome::Failure) text += " (" + failureText(tree, i) + ")";
        if (node.outcome == NodeOutcome::Solution) text += node.endedSearch ? " solution, limit" : " solution";
        if (node.outcome == NodeOutcome::Pending) text += " pending";
        nodes.push_back(text);
    }
    // q1=1 leaves q2 [3..4]; q2=3 takes q3's last values, q2=4 then q3=2 q4's; q1=2 solves,
    // and q1=3, q1=4 are never tried.
    const std::vector<std::string> expected{
        "1:q1=1", "2:q2=3 (domain of q3 emptied)", "2:q2=4", "3:q3=2 (domain of q4 emptied)",
        "1:q1=2", "2:q2=4", "3:q3=1", "4:q4=3 solution, limit", "1:q1::[3..4] pending"};
    EXPECT_EQ(nodes, expected);

    // At q2=3 forward checking took 2 and 4 from q3, its last two values, and 3 from q4.
    const NodeDomains at = tree.domainsAt(2);
    EXPECT_EQ(at.domains[2].toString(), "[]");
    EXPECT_EQ(at.removed[2].toString(), "[2, 4]");
    EXPECT_EQ(at.domains[3].toString(), "[2]");
    EXPECT_EQ(at.removed[3].toString(), "[3]");
    EXPECT_EQ(at.domains[1].toString(), "[3]");
    EXPECT_EQ(at.removed[1].toString(), "[]");
    EXPECT_EQ(std::vector<std::uint8_t>(at.assigned), (std::vector<std::uint8_t>{1, 1, 0, 0}));
}

TEST(SearchTree, TheNodeBoundEndsTheRecordingAndStopsTheSearchOrLetsItGoOn) {
    for (const auto atBound : {SearchTreeRecorder::AtBound::StopSearch, SearchTreeRecorder::AtBound::LetSearchGoOn}) {
        const bool stops = atBound == SearchTreeRecorder::AtBound::StopSearch;
        SCOPED_TRACE(stops ? "stops" : "goes on");
        auto problem = parseProblem("a::[1..6] b::[1..6] c::[1..6]", "a!=b b!=c a!=c");
        Strategy strategy(Method::ForwardChecking);
        strategy.attachTo(*problem, -1);
        SearchTreeRecorder recorder(25, atBound);
        SearchControl control;
        control.observer = &recorder;
        bool stopped = false;
        try {
            strategy.run(*problem, control);
        } catch (const SearchStopped&) {
            stopped = true;
        }
        const SearchTree tree = recorder.finish();
        EXPECT_EQ(stopped, stops);
        EXPECT_EQ(tree.truncation(), TreeTruncation::NodeBound);
        EXPECT_EQ(tree.nodeCount(), 25u);
        // 6 + 30 + 120 nodes in all: stopped, the search entered just the nodes recorded.
        EXPECT_EQ(control.statistics.nodes, stops ? 25u : 156u);
        EXPECT_TRUE(problem->savedVariables.empty());
        if (stops) {
            // What the search had still to try at each level, the refused node's value among it.
            ASSERT_GT(tree.size(), tree.enteredEnd());
            for (std::uint32_t i = tree.enteredEnd(); i < tree.size(); ++i) {
                EXPECT_EQ(tree.node(i).outcome, NodeOutcome::Pending);
                EXPECT_LT(tree.node(i).parent, tree.enteredEnd());
            }
        } else {
            // The search went on to its end and tried every value: nothing pending, and no node
            // it finished (its children unrecorded) drawn as open.
            EXPECT_EQ(tree.size(), tree.enteredEnd());
            for (std::uint32_t i = 1; i < tree.size(); ++i) EXPECT_NE(tree.node(i).outcome, NodeOutcome::Open) << i;
        }
        // Every subtree is still one range of the preorder.
        for (std::uint32_t i = 1; i < tree.size(); ++i) {
            const std::uint32_t parent = tree.node(i).parent;
            EXPECT_LT(parent, i);
            EXPECT_LE(i + tree.node(i).size, parent + tree.node(parent).size);
        }
    }
}

// The pending nodes of a tree: the assignments leading to each one's parent, and its text.
std::set<std::pair<std::string, std::string>> pendingNodes(const SearchTree& tree) {
    std::set<std::pair<std::string, std::string>> pending;
    for (std::uint32_t i = 0; i < tree.size(); ++i) {
        if (tree.node(i).outcome == NodeOutcome::Pending) pending.emplace(pathText(tree, tree.node(i).parent), assignmentText(tree, i));
    }
    return pending;
}

TEST(SearchTree, PastTheBoundOnlyTheValuesNeverTriedArePending) {
    // 26 nodes under each value of a, 20 solutions: the bound of 25 stops the recording at a=2,
    // and the limit of 50 ends the search under a=3. Recorded in full, the search leaves a's
    // values 4 to 6 untried at the root; past the bound the same must be pending there, not the
    // values tried unrecorded.
    const auto treeOf = [](std::uint64_t bound) {
        auto problem = parseProblem("a::[1..6] b::[1..6] c::[1..6]", "a!=b b!=c a!=c");
        Strategy strategy(Method::ForwardChecking);
        strategy.attachTo(*problem, 50);
        SearchTreeRecorder recorder(bound, SearchTreeRecorder::AtBound::LetSearchGoOn);
        SearchControl control;
        control.observer = &recorder;
        strategy.run(*problem, control);
        EXPECT_EQ(control.solutions, 50u);
        return recorder.finish();
    };
    const SearchTree bounded = treeOf(25);
    const SearchTree full = treeOf(SearchTreeRecorder::kDefaultNodeBound);
    ASSERT_EQ(bounded.truncation(), TreeTruncation::NodeBound);
    const std::set<std::pair<std::string, std::string>> expected{{"", "a::[4..6]"}};
    EXPECT_EQ(pendingNodes(bounded), expected);
    const auto all = pendingNodes(full);
    EXPECT_TRUE(all.count(*expected.begin()) == 1);
    EXPECT_GT(all.size(), 1u);  // the levels under a=3, which the bounded tree does not hold
}

TEST(SearchTree, DotHasANodeStatementPerNodeAndALabelledEdgeToEachChild) {
    const Recorded r = record("x::[1..3] y::[1..3]", "x<y", Method::ForwardChecking, 2);
    std::ostringstream out;
    writeSearchTreeDot(out, r.tree, "Forward Checking: a \"quoted\" title");
    const std::string dot = out.str();
    std::istringstream lines(dot);
    std::string line;
    std::vector<std::string> nodes, edges, other;
    while (std::getline(lines, line)) {
        const bool statement = line.rfind("  n", 0) == 0 && line.size() > 3 && std::isdigit(static_cast<unsigned char>(line[3]));
        if (statement && line.find(" -> ") != std::string::npos) {
            edges.push_back(line);
        } else if (statement) {
            nodes.push_back(line);
        } else {
            other.push_back(line);
        }
    }
    // x=1 leaves y [2..3]: y=2 solves, y=3 solves and ends the search; x=2 and x=3 are never tried.
    EXPECT_EQ(edges, (std::vector<std::string>{"  n0 -> n1 [label=\"x=1\"];", "  n1 -> n2 [label=\"y=2\"];",
                                               "  n1 -> n3 [label=\"y=3\"];", "  n0 -> n4 [label=\"x::[2..3]\"];"}));
    ASSERT_EQ(nodes.size(), 5u);
    EXPECT_EQ(nodes[0], "  n0 [class=\"inner\", fillcolor=\"#4a78c2\"];");
    EXPECT_NE(nodes[2].find("class=\"solution\""), std::string::npos);
    EXPECT_EQ(nodes[2].find("peripheries"), std::string::npos);
    EXPECT_NE(nodes[3].find("peripheries=2"), std::string::npos);
    EXPECT_NE(nodes[4].find("class=\"pending\""), std::string::npos);
    ASSERT_GE(other.size(), 4u);
    EXPECT_EQ(other[2], "digraph search_tree {");
    EXPECT_NE(other[3].find("label=\"Forward Checking: a \\\"quoted\\\" title\""), std::string::npos);
    EXPECT_EQ(other.back(), "}");
}

TEST(SearchTree, DotElidesTextsTooLongForGraphvizAroundTheirEnds) {
    // Graphviz refuses a quoted string of some 16,000 bytes: a name of 20,000 characters, in
    // the edge labels and in a failed constraint's tooltip, must not reach the file whole.
    const std::string name(20000, 'v');
    const Recorded r = record(name + "::[1..2] w::[1..2]", name + "<w", Method::Backtracking, -1);
    std::ostringstream out;
    writeSearchTreeDot(out, r.tree, "Standard Backtracking");
    const std::string dot = out.str();
    std::size_t longest = 0, tooltips = 0;
    for (std::size_t at = dot.find('"'); at != std::string::npos; at = dot.find('"', at + 1)) {
        const std::size_t end = dot.find('"', at + 1);  // no quotes inside these texts
        ASSERT_NE(end, std::string::npos);
        longest = std::max(longest, end - at - 1);
        tooltips += dot.compare(at - 8, 8, "tooltip=") == 0 ? 1 : 0;
        at = end;
    }
    EXPECT_LE(longest, 1000u);
    EXPECT_GT(tooltips, 0u);
    // The beginning and the end are kept: the value of each assignment shows.
    EXPECT_NE(dot.find("[label=\"" + name.substr(0, 400)), std::string::npos);
    EXPECT_NE(dot.find(name.substr(0, 400) + "=1\"]"), std::string::npos);
    EXPECT_NE(dot.find("...v"), std::string::npos);
}

}  // namespace

/*
 * Writes a recorded tree as one Graphviz digraph in a single pass over the nodes: the header with
 * its defaults, then each node's statement followed by the edge from its parent. lookOf turns the
 * outcome into a class and drawing attributes, assignmentText labels the edge and failureText
 * fills the tooltip of a failure. Names, values and the title go through quoted, which shortens
 * and escapes them, while the attributes from lookOf are written as they are.
 */
#include "search/search_tree_dot.h"

namespace {

// Graphviz's reader refuses a quoted string of some 16,000 bytes (the piece of input it scans
// at once), and a label that long is unreadable anyway: a longer text keeps its beginning and
// its end (the value of x=v) around "...".
constexpr std::size_t kLongestText = 1000;

std::string elided(const std::string& text) {
    if (text.size() <= kLongestText) return text;
    // Room is left for the three dots: 997 / 2 gives 498 bytes from each end, so an elided text
    // has 999.
    const std::size_t kept = (kLongestText - 3) / 2;
    return text.substr(0, kept) + "..." + text.substr(text.size() - kept);
}

// A dot string: backslashes and quotes escaped, a long text elided.
std::string quoted(const std::string& text) {
    std::string result = "\"";
    // Eliding before escaping means the cut cannot part a backslash from the character it escapes.
    // Escaping at most doubles the 1000 bytes, still far below the reader's limit.
    for (char c : elided(text)) {
        if (c == '"' || c == '\\') result += '\\';
        result += c;
    }
    return result + '"';
}

// Both members point to string literals. The attributes reach the output unquoted, so they must
// already be valid dot with quotes of their own.
struct Look {
    const char* className;
    const char* attributes;
};

Look lookOf(NodeOutcome outcome) {
    switch (outcome) {
    case NodeOutcome::Inner: return {"inner", "fillcolor=\"#4a78c2\""};
    case NodeOutcome::Solution: return {"solution", "fillcolor=\"#2e9d4f\""};
    case NodeOutcome::Failure: return {"failure", "fillcolor=\"#d64541\", shape=square"};
    case NodeOutcome::Open: return {"open", "fillcolor=\"#b8b8b8\""};
    // A node's own style replaces the default style=filled, so filled is repeated here; with
    // dashed alone the fill colour would not show.
    case NodeOutcome::Pending: return {"pending", "fillcolor=\"#eeeeee\", style=\"filled,dashed\""};
    }
    return {"inner", ""};
}

}  // namespace

std::string assignmentText(const SearchTree& tree, std::uint32_t index) {
    const SearchTreeNode& node = tree.node(index);
    if (node.variable == kNoTreeNode) return {};
    const std::string& name = tree.variableName(node.variable);
    if (node.outcome != NodeOutcome::Pending) return name + "=" + std::to_string(node.value);
    const CompoundDomain& values = tree.pendingValues(index);
    // A single pending value reads like an ordinary assignment: 4 alone gives x=4, while 3 and 4
    // give x::[3..4].
    if (values.size() == 1) return name + "=" + std::to_string(values.minValue());
    return name + "::" + values.toString();
}

std::string failureText(const SearchTree& tree, std::uint32_t index) {
    const SearchTreeNode& node = tree.node(index);
    if (node.outcome != NodeOutcome::Failure) return {};
    if (node.cause == FailureCause::Check) return tree.constraintText(node.causeIndex) + " does not hold";
    // variableName does not check its index, so a cause outside the variables falls through to the
    // plain "failed".
    if (node.cause == FailureCause::WipeOut && node.causeIndex < tree.variableCount()) {
        return "domain of " + tree.variableName(node.causeIndex) + " emptied";
    }
    return "failed";
}

void writeSearchTreeDot(std::ostream& out, const SearchTree& tree, const std::string& title) {
    std::string label = title;
    // The node bound is quoted as the limit that was set; the other two cases give the number of
    // assignments actually recorded.
    if (tree.truncation() == TreeTruncation::NodeBound) {
        label += "; recording stopped at " + std::to_string(tree.nodeBound()) + " nodes";
    } else if (tree.truncation() == TreeTruncation::RemovalBound) {
        label += "; recording stopped at " + std::to_string(tree.nodeCount()) + " nodes (too many removals to keep)";
    } else if (tree.truncation() == TreeTruncation::Stopped) {
        label += "; search stopped at " + std::to_string(tree.nodeCount()) + " nodes";
    }
    // Dot applies node and edge defaults only to what is declared after them, so these lines must
    // stay ahead of the loop. The empty default label keeps the node's name from being drawn in
    // the small circle.
    out << "// Search tree recorded by tavi-solve. n0 is the root; node classes: inner, solution,\n"
           "// failure, open (entered, not finished), pending (values not tried).\n"
           "digraph search_tree {\n"
           "  graph [label="
        << quoted(label)
        << ", labelloc=t, fontsize=12];\n"
           "  node [shape=circle, style=filled, fixedsize=true, width=0.3, label=\"\"];\n"
           "  edge [fontsize=9];\n";
    for (std::uint32_t i = 0; i < tree.size(); ++i) {
        const SearchTreeNode& node = tree.node(i);
        const Look look = lookOf(node.outcome);
        out << "  n" << i << " [class=" << quoted(look.className) << ", " << look.attributes;
        std::string tip;
        if (node.outcome == NodeOutcome::Failure) tip = failureText(tree, i);
        // Comes after the failure text so that its tooltip wins; the second outline marks the node
        // where the search ended.
        if (node.endedSearch) {
            tip = "solution limit reached";
            out << ", peripheries=2";
        }
        if (!tip.empty()) out << ", tooltip=" << quoted(tip);
        out << "];\n";
        // The root has no parent and so no edge.
        if (node.parent != kNoTreeNode) {
            out << "  n" << node.parent << " -> n" << i << " [label=" << quoted(assignmentText(tree, i)) << "];\n";
        }
    }
    out << "}\n";
}

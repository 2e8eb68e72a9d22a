#pragma once
// The constraint graph of a problem, as the graph window draws it: a node per variable, an edge
// per constraint over two variables, a small node of its own for a constraint over more, with
// an edge to each of its variables; a constraint over one variable stands on its variable's
// node. Constraints that name no variable have no place in it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CSP;

struct GraphNode {
    enum class Kind : std::uint8_t { Variable, Constraint };
    Kind kind;
    std::uint32_t index;  // the variable's position, or the constraint's index in the problem's list
};

struct GraphEdge {
    std::uint32_t from, to;   // node indices; from < to for an edge between two variables
    std::uint32_t constraint;  // its index in the problem's list
};

struct ConstraintGraph {
    std::vector<GraphNode> nodes;  // the variables in declaration order, then the constraints' own nodes
    std::vector<GraphEdge> edges;
    // Per variable: the constraints over it alone, in the problem's order.
    std::vector<std::vector<std::uint32_t>> unary;
    // Per constraint: the node that stands for it (a variable's for one over it alone), or
    // kNone for a constraint over two variables or none.
    std::vector<std::uint32_t> constraintNode;
    // Per constraint: its edges, by index.
    std::vector<std::vector<std::uint32_t>> constraintEdges;
    std::size_t variableCount = 0;

    static constexpr std::uint32_t kNone = UINT32_MAX;
};

ConstraintGraph buildConstraintGraph(const CSP& problem);

/*
 * Turns a problem's variables and constraints into nodes and edges that refer to each other by
 * index. Variables become nodes first, so a variable's position is also its node index; then each
 * constraint is classed by how many of its names match a declared variable. The per-constraint
 * tables lead from a constraint to its node and edges.
 */
#include "app/graph/constraint_graph.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "model/csp.h"

ConstraintGraph buildConstraintGraph(const CSP& problem) {
    ConstraintGraph graph;
    const VariableList& variables = *problem.variables;
    const ConstraintList& constraints = *problem.constraints;
    graph.variableCount = variables.size();
    graph.unary.resize(variables.size());
    graph.constraintNode.assign(constraints.size(), ConstraintGraph::kNone);
    graph.constraintEdges.resize(constraints.size());
    // A name stands for its first declaration, as the search finds variables by name.
    std::unordered_map<std::string_view, std::uint32_t> positions;
    for (std::uint32_t v = 0; v < variables.size(); ++v) {
        positions.emplace(variables[v]->getName(), v);
        graph.nodes.push_back({GraphNode::Kind::Variable, v});
    }
    for (std::uint32_t c = 0; c < constraints.size(); ++c) {
        std::vector<std::uint32_t> over;
        for (const auto name : constraints[c]->variableNames()) {
            // An undeclared name is skipped and does not count: a constraint over x, y and an
            // undeclared z becomes a plain edge.
            const auto found = positions.find(std::string_view(name));
            if (found != positions.end()) over.push_back(found->second);
        }
        auto addEdge = [&](std::uint32_t from, std::uint32_t to) {
            graph.constraintEdges[c].push_back(static_cast<std::uint32_t>(graph.edges.size()));
            // Names found at positions 3 and 1 give an edge from 1 to 3.
            graph.edges.push_back({std::min(from, to), std::max(from, to), c});
        };
        if (over.size() == 1) {
            graph.unary[over.front()].push_back(c);
            graph.constraintNode[c] = over.front();
        } else if (over.size() == 2) {
            addEdge(over[0], over[1]);
        } else if (over.size() > 2) {
            // Taken before the push, the size is the new node's index: with four variables the
            // first hub is node 4.
            const auto hub = static_cast<std::uint32_t>(graph.nodes.size());
            graph.nodes.push_back({GraphNode::Kind::Constraint, c});
            graph.constraintNode[c] = hub;
            for (const std::uint32_t v : over) {
                graph.constraintEdges[c].push_back(static_cast<std::uint32_t>(graph.edges.size()));
                graph.edges.push_back({v, hub, c});
            }
        }
    }
    return graph;
}

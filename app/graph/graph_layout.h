#pragma once
// Where the nodes of a graph go: Graphviz's force-directed layouts (neato for the graphs a
// person reads node by node, sfdp for larger ones), keeping nodes of the given sizes apart.
// Graphviz keeps global state: one layout at a time, on whichever thread calls.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct LayoutPoint {
    double x = 0, y = 0;  // points, y growing downwards
};

struct LayoutRequest {
    std::vector<LayoutPoint> sizes;  // each node's width and height, in points
    std::vector<std::pair<std::uint32_t, std::uint32_t>> edges;  // repeated pairs count once
    std::vector<double> lengths;  // by edge: the distance wanted between its nodes' centres, in points
};

struct GraphPlacement {
    std::vector<LayoutPoint> centres;  // by node; empty when the layout failed
    std::string engine;                // the layout that placed them
    std::string error;                 // why it failed
};

// The layout a graph of that size gets.
const char* layoutEngineFor(std::size_t nodes);
GraphPlacement layOutGraph(const LayoutRequest& request);

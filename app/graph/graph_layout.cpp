#include "app/graph/graph_layout.h"

#include <graphviz/cgraph.h>
#include <graphviz/gvc.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <set>

namespace {

// Above this many nodes neato's quadratic stress majorisation takes seconds; sfdp's multilevel
// layout stays near linear.
constexpr std::size_t kNeatoNodes = 300;

std::mutex& graphvizLock() {
    static std::mutex lock;
    return lock;
}

// Graphviz's text arguments are not const in its older headers.
char* text(const char* literal) { return const_cast<char*>(literal); }

std::string inches(double points) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.4f", points / 72.0);
    return buffer;
}

struct GraphDeleter {
    GVC_t* context;
    void operator()(Agraph_t* graph) const {
        gvFreeLayout(context, graph);
        agclose(graph);
    }
};

// One Graphviz context for the whole run: making one reads the plugins' configuration, and
// Graphviz 2.43 does not free all of that again; so it is made once and kept.
GVC_t* sharedContext() {
    static GVC_t* const context = gvContext();
    return context;
}

}  // namespace

const char* layoutEngineFor(std::size_t nodes) { return nodes <= kNeatoNodes ? "neato" : "sfdp"; }

GraphPlacement layOutGraph(const LayoutRequest& request) {
    GraphPlacement placement;
    placement.engine = layoutEngineFor(request.sizes.size());
    if (request.sizes.empty()) return placement;
    const std::lock_guard<std::mutex> held(graphvizLock());
    agseterr(AGMAX);  // its warnings (overlap removal's, say) are not the user's business
    GVC_t* const context = sharedContext();
    if (!context) {
        placement.error = "Graphviz could not start";
        return placement;
    }
    std::unique_ptr<Agraph_t, GraphDeleter> graph(agopen(text("G"), Agstrictundirected, nullptr),
                                                  GraphDeleter{context});
    // Scaled apart, neato keeps the edges' lengths; its default removal packs the nodes tight
    // and shrinks them. sfdp's graphs are too large to scale up: they are packed.
    agattr(graph.get(), AGRAPH, text("overlap"), text(placement.engine == "neato" ? "scale" : "prism"));
    agattr(graph.get(), AGRAPH, text("sep"), text("+14"));
    agattr(graph.get(), AGRAPH, text("pack"), text("true"));
    agattr(graph.get(), AGRAPH, text("splines"), text("false"));
    agattr(graph.get(), AGRAPH, text("start"), text("1"));  // the same picture every time
    agattr(graph.get(), AGNODE, text("shape"), text("box"));
    agattr(graph.get(), AGNODE, text("fixedsize"), text("true"));
    agattr(graph.get(), AGNODE, text("label"), text(""));
    agattr(graph.get(), AGNODE, text("width"), text("0.75"));
    agattr(graph.get(), AGNODE, text("height"), text("0.5"));
    agattr(graph.get(), AGEDGE, text("len"), text("1"));

    std::vector<Agnode_t*> nodes;
    nodes.reserve(request.sizes.size());
    for (std::size_t i = 0; i < request.sizes.size(); ++i) {
        const std::string name = "n" + std::to_string(i);
        Agnode_t* node = agnode(graph.get(), const_cast<char*>(name.c_str()), 1);
        agset(node, text("width"), const_cast<char*>(inches(request.sizes[i].x).c_str()));
        agset(node, text("height"), const_cast<char*>(inches(request.sizes[i].y).c_str()));
        nodes.push_back(node);
    }
    for (std::size_t e = 0; e < request.edges.size(); ++e) {
        const auto [from, to] = request.edges[e];
        if (from == to || from >= nodes.size() || to >= nodes.size()) continue;
        Agedge_t* edge = agedge(graph.get(), nodes[from], nodes[to], nullptr, 1);
        // Of parallel edges, the longest wish counts.
        if (e < request.lengths.size()) {
            const double wanted = request.lengths[e] / 72.0;
            if (wanted > std::atof(agget(edge, text("len")))) agset(edge, text("len"), const_cast<char*>(inches(request.lengths[e]).c_str()));
        }
    }
    if (gvLayout(context, graph.get(), placement.engine.c_str()) != 0) {
        placement.error = "Graphviz could not lay the graph out";
        return placement;
    }
    // Graphviz's y grows upwards.
    placement.centres.reserve(nodes.size());
    for (Agnode_t* node : nodes) placement.centres.push_back({ND_coord(node).x, -ND_coord(node).y});
    return placement;
}

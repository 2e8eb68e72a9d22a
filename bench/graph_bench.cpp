// How long the constraint graph takes to lay out and to draw a frame while panning, as the
// graph grows: random problems of N variables and 2N constraints over two of them, plus one
// over three for every ten variables.
//   tavi-graph-bench [FRAMES] [N...]
// Run it on the platform to measure (QT_QPA_PLATFORM=xcb under an X server, or offscreen):
// each frame is a synchronous repaint of the shown view after a pan.

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "app/graph/constraint_graph.h"
#include "app/graph/graph_layout.h"
#include "app/graph/graph_scene.h"
#include "app/graph/graph_view.h"
#include "model/csp.h"

namespace {

std::string randomProblem(int variables, std::mt19937& random) {
    std::string text = "Variables:\n";
    for (int v = 0; v < variables; ++v) text += "v" + std::to_string(v) + "::[1..9]\n";
    text += "Constraints:\n";
    std::uniform_int_distribution<int> pick(0, variables - 1);
    for (int c = 0; c < 2 * variables; ++c) {
        const int a = pick(random);
        int b = pick(random);
        if (a == b) b = (b + 1) % variables;
        text += "v" + std::to_string(a) + "!=v" + std::to_string(b) + "\n";
    }
    for (int c = 0; c < variables / 10; ++c) {
        text += "v" + std::to_string(pick(random)) + "+v" + std::to_string(pick(random)) + "+v" +
                std::to_string(pick(random)) + ">5\n";
    }
    return text;
}

struct Frames {
    double median, p95, worst;
};

Frames measure(GraphView& view, int frames) {
    std::vector<double> times;
    QScrollBar* bar = view.horizontalScrollBar();
    for (int i = 0; i < frames; ++i) {
        // Where the whole graph is in sight there is nothing to pan: the frame is drawn again.
        bar->setValue(bar->value() + (i % 100 < 50 ? 8 : -8));
        view.viewport()->update();
        QElapsedTimer timer;
        timer.start();
        view.viewport()->repaint();
        QCoreApplication::processEvents();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times[times.size() * 95 / 100], times.back()};
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 200;
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty()) sizes = {50, 200, 500, 1000, 2000, 4000};
    std::mt19937 random(26);
    std::printf("%7s %7s %7s %6s %10s %12s %12s %12s %12s\n", "vars", "nodes", "edges", "engine", "layout ms",
                "fit median", "fit 95%", "zoom median", "zoom 95%");
    for (const int n : sizes) {
        CSP problem;
        problem.parse(randomProblem(n, random));
        ConstraintGraph graph = buildConstraintGraph(problem);
        const std::size_t nodes = graph.nodes.size();
        const std::size_t edges = graph.edges.size();
        GraphScene scene(problem, std::move(graph));
        QElapsedTimer timer;
        timer.start();
        const GraphPlacement placement = layOutGraph(scene.layoutRequest());
        const double layout = timer.nsecsElapsed() / 1e6;
        scene.place(placement);
        GraphView view;
        view.resize(1280, 800);
        view.show();
        view.setGraph(&scene);
        if (!QTest::qWaitForWindowExposed(&view)) std::fprintf(stderr, "the view did not show\n");
        const Frames fitted = measure(view, frames);  // the whole graph in sight
        view.resetTransform();                         // its natural size: a part in sight
        view.scale(1.5, 1.5);
        view.centerOn(scene.drawingBounds().center());
        const Frames zoomed = measure(view, frames);
        std::printf("%7d %7zu %7zu %6s %10.0f %9.2f ms %9.2f ms %9.2f ms %9.2f ms\n", n, nodes, edges,
                    placement.engine.c_str(), layout, fitted.median, fitted.p95, zoomed.median, zoomed.p95);
        std::fflush(stdout);
    }
}

// How long the search tree view takes to lay out and to draw a frame while panning, on a
// recorded tree as large as the window records (200000 nodes by default):
//   tavi-tree-bench [PROBLEM [PROPAGATION [FRAMES]]]
// Run it on the platform to measure (QT_QPA_PLATFORM=xcb under an X server, or offscreen):
// each frame is a synchronous repaint of the shown window after a pan.

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/search_tree/search_tree_view.h"
#include "commands/search_tree_command.h"
#include "search/search_tree_recorder.h"

namespace {

struct Frames {
    double median, p95, worst;
};

Frames measure(SearchTreeView& view, int frames, QPointF step) {
    std::vector<double> times;
    for (int i = 0; i < frames; ++i) {
        view.panBy(i % 200 < 100 ? step : -step);
        QElapsedTimer timer;
        timer.start();
        view.repaint();
        QCoreApplication::processEvents();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times[times.size() * 95 / 100], times.back()};
}

void report(const char* what, const Frames& f) {
    std::printf("%-44s median %6.2f ms   95%% %6.2f ms   worst %6.2f ms\n", what, f.median, f.p95, f.worst);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QString problem = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("queens12.tavi");
    const std::string propagation = argc > 2 ? argv[2] : "full-look-ahead";
    const int frames = argc > 3 ? std::max(10, std::atoi(argv[3])) : 400;

    QFile file(problem);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const QByteArray text = file.readAll();
    SolveSettings settings;
    settings.solutionCount = -1;
    settings.propagationIndex = choiceNamed(propagationAlgorithms(), propagation).value_or(PropagationChoice::FullLookAhead);

    QElapsedTimer timer;
    timer.start();
    SearchTreeOutcome outcome =
        recordSearchTree(text.toStdString(), settings, {}, SearchTreeRecorder::kDefaultNodeBound);
    std::printf("recorded %llu nodes in %.0f ms\n", static_cast<unsigned long long>(outcome.tree.nodeCount()),
                timer.nsecsElapsed() / 1e6);

    SearchTreeView view(std::make_shared<const SearchTree>(std::move(outcome.tree)));
    view.resize(1280, 800);
    view.show();
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();

    timer.restart();
    view.showAll();
    std::printf("overview layout (large subtrees collapsed): %.1f ms, %zu nodes shown\n", timer.nsecsElapsed() / 1e6,
                view.layout().shownCount());
    report("overview, fitted, panning", measure(view, frames, QPointF(6, 0)));

    timer.restart();
    view.expandAll();
    std::printf("full layout: %.1f ms, %zu nodes shown\n", timer.nsecsElapsed() / 1e6, view.layout().shownCount());
    view.fitToWindow();
    report("every node open, fitted, panning", measure(view, frames, QPointF(6, 0)));
    view.zoomAt(40, QPointF(640, 400));
    report("every node open, zoomed x40, panning", measure(view, frames, QPointF(12, 3)));
    view.zoomAt(1.0 / (view.scale()), QPointF(640, 400));
    report("every node open, scale 1, panning", measure(view, frames, QPointF(12, 3)));
    return 0;
}

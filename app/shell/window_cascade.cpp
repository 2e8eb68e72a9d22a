#include "app/shell/window_cascade.h"

#include <algorithm>

namespace window_cascade {

namespace {

// Windows smaller than this are of no use; a smaller area just gets the whole area.
constexpr QSize kSmallest(320, 200);

}  // namespace

QSize newWindowSize(QSize area) {
    const QSize wanted(std::max(area.width() * 3 / 4, kSmallest.width()),
                       std::max(area.height() * 3 / 4, kSmallest.height()));
    return wanted.boundedTo(area).expandedTo(QSize(1, 1));
}

QPoint newWindowPosition(QSize area, QSize window, std::optional<QPoint> previous, int step) {
    if (!previous) return {0, 0};
    const QPoint next(std::max(previous->x(), 0) + step, std::max(previous->y(), 0) + step);
    if (next.x() + window.width() > area.width() || next.y() + window.height() > area.height()) return {0, 0};
    return next;
}

std::vector<QRect> cascade(QSize area, int count, int step) {
    std::vector<QRect> places;
    if (count <= 0) return places;
    step = std::max(step, 1);
    // The deepest stack whose windows keep at least half the area in each direction.
    const int deepest = 1 + std::max(0, std::min(area.width() / 2, area.height() / 2) / step);
    const int depth = std::min(count, deepest);
    const QSize size(std::max(area.width() - (depth - 1) * step, 1), std::max(area.height() - (depth - 1) * step, 1));
    for (int index = 0; index < count; ++index) {
        const int offset = (index % depth) * step;
        places.emplace_back(QPoint(offset, offset), size);
    }
    return places;
}

}  // namespace window_cascade

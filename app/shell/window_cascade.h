#pragma once
// Where document windows stand in the workspace: each new window a step below and to the right
// of the one before, starting again at the top-left corner where the next step would not fit;
// Sovrapponi puts all of them in such a stack, as large as the stack lets them be. A step is
// the height of a window's title bar, so every title stays in sight.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>
#include <vector>

namespace window_cascade {

// The size a new window opens at: three quarters of the area, within the area.
QSize newWindowSize(QSize area);

// Where a new window of the given size opens, after the window that came before it (if any).
QPoint newWindowPosition(QSize area, QSize window, std::optional<QPoint> previous, int step);

// The places of count windows stacked one step apart, bottom to top. Each is as large as the
// area leaves once the stack's steps are taken off, and no smaller than half the area: a stack
// deeper than that starts again at the corner.
std::vector<QRect> cascade(QSize area, int count, int step);

}  // namespace window_cascade

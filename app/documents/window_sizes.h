#pragma once
// Where the workbench's own windows open and how large: a share of the screen they open on,
// never more than it holds with the window manager's frame, and the size the user last gave a
// window kept between runs in the profile (under "Windows/" and the window's key).

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QSizeF>
#include <QString>

class QWidget;

namespace window_sizes {

// The screen a window opens on: its free area, and the frame the window manager adds around a
// window (title bar and borders).
struct Room {
    QRect available;
    QSize frame;
};

// The room of window's screen (its parent's, else the primary one).
Room roomFor(const QWidget& window);

// The largest size whose frame the room holds.
QSize largest(const Room& room);
// size, no larger than the room holds.
QSize fitted(const Room& room, QSize size);
// share of the room in each direction, at least least where the room holds that.
QSize opening(const Room& room, QSizeF share, QSize least);
// The place of the frame of a window of size: centred over over (the whole room if empty),
// then moved so that the whole frame lies in the room.
QPoint placed(const Room& room, QSize size, QRect over);

// Sizes window now, as the profile keeps it or else as opening() gives it, and places it over
// its parent (or the screen; a dialog places itself); keeps its size in the profile whenever it
// is hidden.
void manage(QWidget& window, const QString& key, QSizeF share, QSize least);

// The size kept for key, invalid if none.
QSize kept(const QString& key);

}  // namespace window_sizes

/*
 * Works out how large a window opens and where, and remembers the size the user leaves it at.
 * manage() runs the whole sequence: it measures the room, takes the kept size or else a share of
 * the room, limits it, places the window and installs a Keeper that writes the size back when the
 * window is hidden. Sizes here leave out the window manager's frame, while positions are those of
 * the frame's corner, as QWidget::resize and QWidget::move expect.
 */
#include "app/documents/window_sizes.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>
#include <algorithm>

#include "app/documents/recent_file_list.h"

namespace window_sizes {
namespace {

const QString kProfile = QString::fromLatin1(RecentFileList::kProfileKey);

QString profileKey(const QString& key) { return QStringLiteral("Windows/") + key; }

// Must open the same QSettings pair and use the same profileKey() as kept(), or the saved size is
// never found again.
void keep(const QString& key, QSize size) {
    QSettings settings(kProfile, kProfile);
    settings.setValue(profileKey(key), size);
}

// Keeps the window's size whenever it is hidden, unless it is maximised or minimised then.
class Keeper : public QObject {
public:
    // The window is the filter's QObject parent and so deletes it, which is why manage() keeps no
    // pointer to it.
    Keeper(QWidget& window, QString key) : QObject(&window), m_window(window), m_key(std::move(key)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &m_window && event->type() == QEvent::Hide && !m_window.isMinimized() &&
            !m_window.isMaximized() && !m_window.isFullScreen()) {
            keep(m_key, m_window.size());
        }
        // False lets the hide event go on to the window.
        return false;
    }

private:
    QWidget& m_window;
    QString m_key;
};

}  // namespace

Room roomFor(const QWidget& window) {
    const QWidget* parent = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    const QScreen* screen = parent ? parent->screen() : window.screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    Room room{screen ? screen->availableGeometry() : QRect(0, 0, 1024, 700), QSize(16, 40)};
    // The frame the window manager gives the main window, when it has one, stands for every window's.
    if (parent && parent->isVisible()) {
        // An 800x600 window with an 816x638 frame gives 16x38. A zero difference means no frame is
        // known, and the 16x40 guess stays.
        const QSize frame = parent->frameGeometry().size() - parent->geometry().size();
        if (frame.width() > 0 || frame.height() > 0) room.frame = frame;
    }
    return room;
}

QSize largest(const Room& room) { return (room.available.size() - room.frame).expandedTo(QSize(1, 1)); }

QSize fitted(const Room& room, QSize size) { return size.boundedTo(largest(room)); }

// With 1008x660 as the largest size, a share of 0.5 by 0.5 gives 504x330, and a least of 600x300
// raises that to 600x330. Fitting comes last, so the screen wins over least.
QSize opening(const Room& room, QSizeF share, QSize least) {
    const QSize most = largest(room);
    const QSize shared(int(most.width() * share.width()), int(most.height() * share.height()));
    return fitted(room, shared.expandedTo(least));
}

QPoint placed(const Room& room, QSize size, QRect over) {
    const QSize frame = size + room.frame;
    const QRect centre = over.isEmpty() ? room.available : over;
    QPoint corner = centre.center() - QPoint(frame.width() / 2, frame.height() / 2);
    const QRect& area = room.available;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow; a frame wider than the area then starts at its left edge.
    corner.setX(std::clamp(corner.x(), area.left(), std::max(area.left(), area.left() + area.width() - frame.width())));
    corner.setY(std::clamp(corner.y(), area.top(), std::max(area.top(), area.top() + area.height() - frame.height())));
    return corner;
}

void manage(QWidget& window, const QString& key, QSizeF share, QSize least) {
    const Room room = roomFor(window);
    const QSize saved = kept(key);
    // A kept size is fitted too, since the screen may now be smaller than when it was saved.
    const QSize size = fitted(room, saved.isValid() ? saved : opening(room, share, least));
    window.resize(size);
    // A dialog is centred over its parent by its own showing; other windows are placed here.
    if (!window.inherits("QDialog")) {
        const QWidget* over = window.parentWidget() ? window.parentWidget()->window() : nullptr;
        window.move(placed(room, size, over && over->isVisible() ? over->frameGeometry() : QRect()));
    }
    window.installEventFilter(new Keeper(window, key));
}

QSize kept(const QString& key) {
    QSettings settings(kProfile, kProfile);
    const QVariant value = settings.value(profileKey(key));
    if (settings.status() != QSettings::NoError) return {};
    const QSize size = value.toSize();
    return size.isValid() && !size.isEmpty() ? size : QSize();
}

}  // namespace window_sizes

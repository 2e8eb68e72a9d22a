#include "app/run/input_hold.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QMdiSubWindow>
#include <QWidget>

namespace {

bool isUserInput(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::InputMethod:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop: return true;
        default: return false;
    }
}

// The widget an event is meant for: the receiver itself, or the widget that owns a shortcut's
// action.
QWidget* widgetOf(QObject* receiver) {
    for (QObject* object = receiver; object; object = object->parent()) {
        if (object->isWidgetType()) return static_cast<QWidget*>(object);
    }
    return nullptr;
}

// A document window's own frame: its title bar and buttons, or those of a maximised one, which
// stand in the menu bar.
bool isWindowFrame(const QWidget& widget) {
    return qobject_cast<const QMdiSubWindow*>(&widget) != nullptr ||
           QLatin1String(widget.metaObject()->className()).startsWith(QLatin1String("QMdi::"));
}

}  // namespace

InputHold::InputHold(QWidget& window) : m_window(&window) { QCoreApplication::instance()->installEventFilter(this); }

InputHold::~InputHold() {
    if (QCoreApplication* application = QCoreApplication::instance()) application->removeEventFilter(this);
}

bool InputHold::holds(QObject* receiver, const QEvent* event) const {
    if (!m_window || !isUserInput(event->type())) return false;
    const QWidget* widget = widgetOf(receiver);
    if (!widget || widget->window() != m_window) return false;
    // Keyboard shortcuts are held wherever they belong, as the keys that trigger them are.
    return event->type() == QEvent::Shortcut || !isWindowFrame(*widget);
}

bool InputHold::eventFilter(QObject* receiver, QEvent* event) {
    if (!holds(receiver, event)) return false;
    event->accept();  // taken care of: nobody else acts on it
    return true;
}

#pragma once
// Holds back the user's input to one window while a command runs there: clicks, keys, the wheel,
// shortcuts, context menus and drops meant for it are dropped, so nothing can start another
// command or edit a document halfway. What only moves, resizes or closes windows still gets
// through: the window manager's close request, and the frames of the document windows with their
// title-bar buttons. Other top-level windows (a dialog or menu opened meanwhile) are not held.

#include <QObject>
#include <QPointer>

class QWidget;

class InputHold : public QObject {
    Q_OBJECT
public:
    // Holds input to window and everything in it for as long as the object lives.
    explicit InputHold(QWidget& window);
    ~InputHold() override;
    InputHold(const InputHold&) = delete;
    InputHold& operator=(const InputHold&) = delete;

    // Whether the event, sent to receiver, is user input the hold drops.
    bool holds(QObject* receiver, const QEvent* event) const;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override;

private:
    QPointer<QWidget> m_window;
};

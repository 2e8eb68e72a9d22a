/*
 * Keeps one button of a group reachable by Tab and the others by click, choosing again whenever a
 * button is toggled.
 */
#include "app/dialogs/radio_tab_stop.h"

#include <QAbstractButton>
#include <QButtonGroup>

namespace {

void moveTabStop(QButtonGroup& group) {
    const QList<QAbstractButton*> buttons = group.buttons();
    if (buttons.isEmpty()) return;
    QAbstractButton* stop = group.checkedButton() ? group.checkedButton() : buttons.front();
    for (QAbstractButton* button : buttons) button->setFocusPolicy(button == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

}  // namespace

void makeSingleTabStop(QButtonGroup& group) {
    QObject::connect(&group, &QButtonGroup::buttonToggled, &group, [&group] { moveTabStop(group); });
    // The signal reports later changes only, so the starting state is set here.
    moveTabStop(group);
}

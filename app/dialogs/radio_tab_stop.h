#pragma once
// A group of radio buttons is one stop of the tab order, as in every dialog: tabbing into it
// lands on the checked button (on the first while none is checked), and the arrow keys move
// between its buttons. A click still focuses any of them.

class QButtonGroup;

void makeSingleTabStop(QButtonGroup& group);

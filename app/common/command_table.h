#pragma once
// The resources that tie commands to the user interface: the two menus, the accelerator
// table and the toolbar. The main frame builds its menus, shortcuts and toolbar from them.

#include <QKeyCombination>
#include <vector>

namespace command_table {

// One menu entry; id 0 is a separator.
struct MenuItem {
    int id;
    const char* text;
};

struct Menu {
    const char* title;
    std::vector<MenuItem> items;
};

// Menu 128, while no document window is open.
const std::vector<Menu>& mainMenu();
// Menu 129, while a document window is active.
const std::vector<Menu>& documentMenu();

struct Accelerator {
    QKeyCombination key;
    int id;
};
// Accelerator table 128.
const std::vector<Accelerator>& accelerators();

// The toolbar's slots, left to right; 0 is a separator.
const std::vector<int>& toolbarSlots();

// Whether the key belongs to a command of the frame that an editor must not take for itself
// (the editor's own handling of the edit keys does what the edit commands do).
bool isFrameKey(QKeyCombination key);

}  // namespace command_table

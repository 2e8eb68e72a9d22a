/*
 * Holds the workbench's menus, shortcuts and toolbar as constant tables keyed by command number.
 * Each table is a function-local static, built on the first call and kept until the program ends,
 * so callers may hold on to the reference they get. The two menu bars take copies of the same view
 * and help menus. A shortcut shown in a menu is only text after a tab: it is not derived from the
 * accelerator table, so the two have to be changed together. The key test at the end searches that
 * accelerator table.
 */
#include "app/common/command_table.h"

#include <algorithm>

#include "app/common/command_ids.h"

namespace command_table {
namespace {

using namespace cmd;

// An entry added here shows up in both menu bars, since each copies this Menu into its own list.
const Menu& viewMenu() {
    static const Menu menu{"&Visualizza",
                           {{ID_VIEW_TOOLBAR, "Barra degli st&rumenti"},
                            {ID_VIEW_STATUS_BAR, "Barra di st&ato"},
                            {ID_VIEW_LINE_NUMBERS, "&Numeri di riga"}}};
    return menu;
}

const Menu& helpMenu() {
    static const Menu menu{"&?",
                           {{ID_HELP_LANGUAGE, "&Guida al linguaggio"}, {ID_APP_ABOUT, "Infor&mazioni su Tavi..."}}};
    return menu;
}

}  // namespace

// An ampersand marks the letter that picks an entry from the keyboard. A separator has a null text
// as well as id 0, so the id must be tested before the text is read.
const std::vector<Menu>& mainMenu() {
    static const std::vector<Menu> menus = {
        {"&File",
         {{ID_FILE_NEW, "&Nuovo\tCtrl+N"},
          {ID_FILE_OPEN, "&Apri...\tCtrl+O"},
          {ID_FILE_EXAMPLES, "Esemp&i"},
          {ID_FILE_IMPORT_MINIZINC, "Importa modello Mini&Zinc..."},
          {0, nullptr},
          {ID_FILE_PRINT_SETUP, "Imposta s&tampante..."},
          {0, nullptr},
          {ID_FILE_MRU_FILE1, "Ultimo file usato"},
          {0, nullptr},
          {ID_APP_EXIT, "&Esci"}}},
        viewMenu(),
        helpMenu(),
    };
    return menus;
}

// The File menu is written out again here, not extended from mainMenu: an entry wanted with and
// without a document has to be added to both.
const std::vector<Menu>& documentMenu() {
    // Within each menu the letters after the ampersands all differ, and so do those of the titles;
    // a new entry needs a free one.
    static const std::vector<Menu> menus = {
        {"&File",
         {{ID_FILE_NEW, "&Nuovo\tCtrl+N"},
          {ID_FILE_OPEN, "&Apri...\tCtrl+O"},
          {ID_FILE_EXAMPLES, "Esemp&i"},
          {ID_FILE_CLOSE, "&Chiudi"},
          {ID_FILE_SAVE, "&Salva\tCtrl+S"},
          {ID_FILE_SAVE_AS, "Sa&lva con nome..."},
          {0, nullptr},
          {ID_FILE_IMPORT_MINIZINC, "Importa modello Mini&Zinc..."},
          {ID_FILE_EXPORT_MINIZINC, "Esp&orta come MiniZinc..."},
          {0, nullptr},
          {ID_FILE_PRINT, "Stam&pa...\tCtrl+P"},
          {ID_FILE_PRINT_PREVIEW, "Antepri&ma di stampa"},
          {ID_FILE_PRINT_SETUP, "Imposta s&tampante..."},
          {0, nullptr},
          {ID_FILE_MRU_FILE1, "Ultimo file usato"},
          {0, nullptr},
          {ID_APP_EXIT, "&Esci"}}},
        {"&Modifica",
         {{ID_EDIT_UNDO, "&Annulla\tCtrl+Z"},
          {ID_EDIT_REDO, "&Ripristina\tCtrl+Y"},
          {0, nullptr},
          {ID_EDIT_CUT, "Tag&lia\tCtrl+X"},
          {ID_EDIT_COPY, "&Copia\tCtrl+C"},
          {ID_EDIT_PASTE, "&Incolla\tCtrl+V"},
          {0, nullptr},
          // No shortcut: Ctrl+A applies arc consistency.
          {ID_EDIT_SELECT_ALL, "Sele&ziona tutto"},
          {0, nullptr},
          {ID_EDIT_FIND, "&Trova…\tCtrl+F"},
          {ID_EDIT_REPEAT, "Trova &successivo\tF3"},
          {ID_EDIT_REPLACE, "S&ostituisci…\tCtrl+H"}}},
        viewMenu(),
        {"&Risoluzione",
         {{ID_SETTINGS, "&Impostazioni\tCtrl+I"},
          {0, nullptr},
          {ID_SOLVE, "&Risolvi\tCtrl+R"},
          {ID_COMPARE_ALGORITHMS, "&Confronta algoritmi\tCtrl+Maiusc+R"},
          {ID_APPLY_CONSISTENCY, "&Applica Consistenza\tCtrl+A"},
          {ID_CONSISTENCY_STEPS, "Applica Consistenza &passo passo"},
          {ID_SEARCH_TREE, "Al&bero di ricerca"},
          {ID_CONSTRAINT_GRAPH, "&Grafo dei vincoli"},
          {0, nullptr},
          {ID_PARALLEL_SEARCH, "Ricerca su &tutti i core"}}},
        {"Fi&nestra",
         {{ID_WINDOW_NEW, "&Nuova finestra"},
          {ID_WINDOW_CASCADE, "&Sovrapponi"},
          {ID_WINDOW_TILE_HORZ, "&Affianca"},
          {ID_WINDOW_ARRANGE, "&Disponi icone"}}},
        helpMenu(),
    };
    return menus;
}

// Several keys may lead to one command (Ctrl+C and Ctrl+Insert both copy), but each key stands
// here once.
const std::vector<Accelerator>& accelerators() {
    static const std::vector<Accelerator> table = {
        {Qt::CTRL | Qt::Key_A, ID_APPLY_CONSISTENCY},
        {Qt::CTRL | Qt::Key_C, ID_EDIT_COPY},
        {Qt::CTRL | Qt::Key_F, ID_EDIT_FIND},
        {Qt::CTRL | Qt::Key_H, ID_EDIT_REPLACE},
        {Qt::CTRL | Qt::Key_I, ID_SETTINGS},
        {Qt::CTRL | Qt::Key_N, ID_FILE_NEW},
        {Qt::CTRL | Qt::Key_O, ID_FILE_OPEN},
        {Qt::CTRL | Qt::Key_P, ID_FILE_PRINT},
        {Qt::CTRL | Qt::Key_R, ID_SOLVE},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_R, ID_COMPARE_ALGORITHMS},
        {Qt::CTRL | Qt::Key_S, ID_FILE_SAVE},
        {Qt::CTRL | Qt::Key_V, ID_EDIT_PASTE},
        {Qt::ALT | Qt::Key_Backspace, ID_EDIT_UNDO},
        {Qt::SHIFT | Qt::Key_Delete, ID_EDIT_CUT},
        {QKeyCombination(Qt::Key_F6), ID_NEXT_PANE},
        {Qt::SHIFT | Qt::Key_F6, ID_PREV_PANE},
        {Qt::CTRL | Qt::Key_Insert, ID_EDIT_COPY},
        {Qt::SHIFT | Qt::Key_Insert, ID_EDIT_PASTE},
        {Qt::CTRL | Qt::Key_X, ID_EDIT_CUT},
        {Qt::CTRL | Qt::Key_Y, ID_EDIT_REDO},
        {Qt::CTRL | Qt::Key_Z, ID_EDIT_UNDO},
        {QKeyCombination(Qt::Key_F3), ID_EDIT_REPEAT},
    };
    return table;
}

// Each command listed here also has an image in icons::command; one added only here would get an
// empty icon.
const std::vector<int>& toolbarSlots() {
    static const std::vector<int> buttons = {
        ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0, ID_FILE_PRINT, 0,
        ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, 0,
        ID_SETTINGS, ID_SOLVE, ID_COMPARE_ALGORITHMS, ID_APPLY_CONSISTENCY, 0, ID_APP_ABOUT,
    };
    return buttons;
}

// The key must match with its modifiers: F3 belongs to the frame, Ctrl+F3 does not. Ctrl+A gives
// true, which keeps an editor from selecting everything when arc consistency is asked for.
bool isFrameKey(QKeyCombination key) {
    const auto& table = accelerators();
    return std::any_of(table.begin(), table.end(), [key](const Accelerator& accelerator) {
        // Edit commands are excluded by id, not by key, so every shortcut of theirs is left to the
        // editor: Ctrl+V and Shift+Insert both give false. Find, repeat and replace are not in the
        // list and stay with the frame.
        const bool editCommand = accelerator.id == ID_EDIT_COPY || accelerator.id == ID_EDIT_CUT ||
                                 accelerator.id == ID_EDIT_PASTE || accelerator.id == ID_EDIT_UNDO ||
                                 accelerator.id == ID_EDIT_REDO;
        return !editCommand && accelerator.key == key;
    });
}

}  // namespace command_table

#pragma once
// The numbers that identify the workbench's commands, strings and dialog controls. The three
// problem commands have numbers of their own; the rest keep the standard numbers that menus,
// accelerators, the toolbar and the string table share.

namespace cmd {

// The problem commands.
inline constexpr int ID_SETTINGS = 32771;
inline constexpr int ID_SOLVE = 32772;
inline constexpr int ID_APPLY_CONSISTENCY = 32773;
inline constexpr int ID_COMPARE_ALGORITHMS = 32784;

// The editor's helps, numbered apart from the problem commands.
inline constexpr int ID_VIEW_LINE_NUMBERS = 32800;
inline constexpr int ID_HELP_LANGUAGE = 32801;
inline constexpr int ID_FILE_EXAMPLES = 32802;  // the submenu of the bundled examples
inline constexpr int ID_SEARCH_TREE = 32820;  // Risoluzione > Albero di ricerca
inline constexpr int ID_PARALLEL_SEARCH = 32821;  // Risoluzione > Ricerca su tutti i core
inline constexpr int ID_CONSTRAINT_GRAPH = 32840;  // Risoluzione > Grafo dei vincoli
inline constexpr int ID_CONSISTENCY_STEPS = 32841;  // Risoluzione > Applica Consistenza passo passo
inline constexpr int ID_FILE_IMPORT_MINIZINC = 32830;  // File > Importa modello MiniZinc
inline constexpr int ID_FILE_EXPORT_MINIZINC = 32831;  // File > Esporta come MiniZinc

// File.
inline constexpr int ID_FILE_NEW = 57600;
inline constexpr int ID_FILE_OPEN = 57601;
inline constexpr int ID_FILE_CLOSE = 57602;
inline constexpr int ID_FILE_SAVE = 57603;
inline constexpr int ID_FILE_SAVE_AS = 57604;
inline constexpr int ID_FILE_PAGE_SETUP = 57605;
inline constexpr int ID_FILE_PRINT_SETUP = 57606;
inline constexpr int ID_FILE_PRINT = 57607;
inline constexpr int ID_FILE_PRINT_PREVIEW = 57609;
inline constexpr int ID_FILE_MRU_FILE1 = 57616;  // the recent files take 57616 onwards
inline constexpr int kRecentFileCount = 4;

// Edit.
inline constexpr int ID_EDIT_CLEAR = 57632;
inline constexpr int ID_EDIT_CLEAR_ALL = 57633;
inline constexpr int ID_EDIT_COPY = 57634;
inline constexpr int ID_EDIT_CUT = 57635;
inline constexpr int ID_EDIT_FIND = 57636;
inline constexpr int ID_EDIT_PASTE = 57637;
inline constexpr int ID_EDIT_REPEAT = 57640;
inline constexpr int ID_EDIT_REPLACE = 57641;
inline constexpr int ID_EDIT_SELECT_ALL = 57642;
inline constexpr int ID_EDIT_UNDO = 57643;
inline constexpr int ID_EDIT_REDO = 57644;

// Window.
inline constexpr int ID_WINDOW_NEW = 57648;
inline constexpr int ID_WINDOW_ARRANGE = 57649;
inline constexpr int ID_WINDOW_CASCADE = 57650;
inline constexpr int ID_WINDOW_TILE_HORZ = 57651;
inline constexpr int ID_WINDOW_TILE_VERT = 57652;
inline constexpr int ID_WINDOW_SPLIT = 57653;

// Application and panes.
inline constexpr int ID_APP_ABOUT = 57664;
inline constexpr int ID_APP_EXIT = 57665;
inline constexpr int ID_NEXT_PANE = 57680;
inline constexpr int ID_PREV_PANE = 57681;

// View toggles.
inline constexpr int ID_VIEW_TOOLBAR = 59392;
inline constexpr int ID_VIEW_STATUS_BAR = 59393;

// Status-bar panes.
inline constexpr int ID_INDICATOR_EXT = 59136;
inline constexpr int ID_INDICATOR_CAPS = 59137;
inline constexpr int ID_INDICATOR_NUM = 59138;
inline constexpr int ID_INDICATOR_SCRL = 59139;
inline constexpr int ID_INDICATOR_OVR = 59140;
inline constexpr int ID_INDICATOR_REC = 59141;

// Strings of the application.
inline constexpr int IDR_MAINFRAME = 128;  // also the no-document menu, accelerators, toolbar, icon
inline constexpr int IDR_TAVITYPE = 129;   // also the document menu and the document icon
inline constexpr int AFX_IDS_APP_TITLE = 57344;
inline constexpr int AFX_IDS_IDLEMESSAGE = 57345;

// Dialogs and their controls.
inline constexpr int IDD_ABOUTBOX = 100;
inline constexpr int IDD_IMPOSTAZIONI = 130;
inline constexpr int IDD_SOLUZIONI = 133;
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDC_ALGORITHM = 1000;
inline constexpr int IDC_VARIABLE_HEURISTIC = 1001;
inline constexpr int IDC_VALUE_HEURISTIC = 1002;
inline constexpr int IDC_ALL_SOLUTIONS = 1003;
inline constexpr int IDC_SOME_SOLUTIONS = 1004;
inline constexpr int IDC_SOLUTION_COUNT = 1005;
inline constexpr int IDC_METHOD = 1010;
inline constexpr int IDC_SOLUTIONS = 1005;
inline constexpr int IDC_SECONDS = 1006;
inline constexpr int IDC_COUNT = 1007;

}  // namespace cmd

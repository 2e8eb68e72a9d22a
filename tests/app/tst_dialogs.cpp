// The settings, solutions and About dialogs: controls and their order, the settings command's
// copying in and out, the validation of the number box on every OK, and Annulla.

#include <QButtonGroup>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QtTest>
#include <array>
#include <string>
#include <vector>

#include "app/dialogs/about_dialog.h"
#include "app/common/file_dialogs.h"
#include "app/dialogs/imp_dialog.h"
#include "app/shell/main_frame.h"
#include "app/run/sol_dialog.h"
#include "app/run/solution_list_model.h"
#include "app/run/solution_list_view.h"
#include "app/shell/tavi_app.h"
#include "tests/app/test_support.h"

namespace {

// Builds a table the way a search would fill it: begin() sets the variable names first, then
// accept() takes the rows one by one. A row holds its values in the order of the names, so {1, 3}
// under {"x", "y"} reads x=1, y=3.
SolutionTable tableOf(const std::vector<std::string>& names, const std::vector<std::vector<std::int32_t>>& rows) {
    SolutionTable table;
    table.begin(names, false);
    for (const auto& row : rows) table.accept(row);
    return table;
}

// Finds a control by its template number, which the dialogs use as object name in decimal. The
// search is by type too, so a number that belongs to another class of widget counts as missing.
// Callers use the pointer without a check, hence the qFatal instead of a null return.
template <typename Control>
Control* control(QDialog& dialog, int id) {
    auto* found = dialog.findChild<Control*>(QString::number(id));
    if (!found) qFatal("control %d is missing", id);
    return found;
}

// The dialog's controls as the user sees them.
struct SettingsView {
    // Positions in the four lists, counted from 0, not the enumerators that the settings hold.
    int method, algorithm, variableHeuristic, valueHeuristic;
    bool all, some;
    QString count;
};

// The values fill SettingsView by position, so the method list, 1010, has to come first although
// its number is the highest. Reordering the fields means reordering these lines too.
SettingsView readSettings(QDialog& dialog) {
    return {control<QComboBox>(dialog, 1010)->currentIndex(), control<QComboBox>(dialog, 1000)->currentIndex(),
            control<QComboBox>(dialog, 1001)->currentIndex(), control<QComboBox>(dialog, 1002)->currentIndex(),
            control<QRadioButton>(dialog, 1003)->isChecked(), control<QRadioButton>(dialog, 1004)->isChecked(),
            control<QLineEdit>(dialog, 1005)->text()};
}

// Opens the settings dialog through the command and lets `act` play the user.
SettingsView runSettings(CMainFrame& frame, TestPresenter& presenter, const std::function<int(QDialog&)>& act) {
    // The controls are read before `act` runs, so the result is what the dialog showed on opening,
    // whatever `act` changes afterwards.
    SettingsView shown{};
    presenter.onDialog = [&](QDialog& dialog) {
        shown = readSettings(dialog);
        return act(dialog);
    };
    frame.OnSettings();
    // The handler refers to `shown` and `act`, which end with this call; left in place it would
    // dangle for the next dialog.
    presenter.onDialog = nullptr;
    return shown;
}

// Goes through the real button, so the dialog's own validation runs. When OK is refused the dialog
// stays open and result() keeps the value it had before the click.
int pressOk(QDialog& dialog) {
    control<QPushButton>(dialog, 1)->click();
    return dialog.result();
}

// Whatever the font, the controls stay inside the dialog, clear of each other, and wide
// enough for their texts.
void checkLayout(QDialog& dialog) {
    // Group boxes are left out because they surround other controls and would count as
    // overlapping. isHidden() is asked rather than isVisible(), since the children of a dialog
    // that has not been shown yet are not visible but are not hidden either.
    std::vector<QWidget*> controls;
    for (QWidget* child : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!qobject_cast<QGroupBox*>(child) && !child->isHidden()) controls.push_back(child);
    }
    for (QWidget* one : controls) {
        // The text is read as a property so that one line serves widgets of different classes;
        // those without one give an empty string. The name is there just to tell a failure's
        // culprit.
        const QString name = one->objectName() + QStringLiteral(" ") + one->property("text").toString();
        QVERIFY2(dialog.rect().contains(one->geometry()), qPrintable(name));
        for (QWidget* other : controls) {
            // QVERIFY2 returns from this function alone, which must therefore stay void. A failure
            // is recorded for the running test, but the caller goes on after the call.
            if (one != other) QVERIFY2(!one->geometry().intersects(other->geometry()), qPrintable(name + QStringLiteral(" / ") + other->objectName()));
        }
        const QString text = one->property("text").toString();
        // A radio button needs room for its indicator as well as its text, so its size hint is
        // compared. For labels and push buttons the text alone is measured, including the & of a
        // mnemonic, which makes the check slightly stricter than the drawn text needs.
        if (qobject_cast<QRadioButton*>(one)) QVERIFY2(one->sizeHint().width() <= one->width(), qPrintable(name));
        else if (!text.isEmpty() && (qobject_cast<QLabel*>(one) || qobject_cast<QPushButton*>(one)))
            QVERIFY2(one->fontMetrics().horizontalAdvance(text) <= one->width(), qPrintable(name));
    }
}

}  // namespace

// Qt Test runs the private slots as tests, in the order declared here. Each of them builds its own
// frame, dialog or application, so settings do not pass from one to the next; the clipboard and
// m_profile are shared.
class DialogsTest : public QObject {
    Q_OBJECT
private slots:
    void settingsStartAtTheirInitialValues();
    void okStoresEveryControl();
    // Not a test itself: Qt Test calls it before the slot of the same name without _data, which
    // then runs once for each row.
    void numberBoxIsCheckedOnEveryOk_data();
    void numberBoxIsCheckedOnEveryOk();
    void allIsStoredAsMinusOneAndReopensWithOne();
    void cancelAndCloseBoxChangeNothing();
    void settingsControlsAndTabOrder();
    void settingsLabelsTakeTheFocusToTheirControls();
    void dialogsHaveNothingToMaximiseThem();
    void tabEntersTheRadioGroupAtTheCheckedButton();
    void dialogLayoutsFitTheirTexts();
    void solutionsDialogShowsItsMembers();
    void solutionsDialogGrowsWithItsList();
    void solutionsDialogShowsAHugeLineInPieces();
    void solutionsDialogListsATableOfMillions();
    void solutionsCopyCanBeCancelled();
    void aboutDialog();
    void qtDialogsSpeakItalian();
    void fileDialogsSpeakItalianAndTheirColumnsFit();

private:
    // A member rather than a local, so one folder lasts from before the first test until after the
    // last.
    ProfileFolder m_profile;
};

void DialogsTest::settingsStartAtTheirInitialValues() {
    TestPresenter presenter;
    CMainFrame frame(presenter);
    QCOMPARE(frame.settings(), SolveSettings{});
    // Rejected is returned without touching a control: the dialog is opened just to be read.
    const SettingsView shown = runSettings(frame, presenter, [](QDialog&) { return int(QDialog::Rejected); });
    QCOMPARE(shown.method, 0);
    QCOMPARE(shown.algorithm, 0);
    QCOMPARE(shown.variableHeuristic, 0);
    QCOMPARE(shown.valueHeuristic, 0);
    QVERIFY(!shown.all);
    QVERIFY(shown.some);
    QCOMPARE(shown.count, QStringLiteral("1"));
}

void DialogsTest::okStoresEveryControl() {
    TestPresenter presenter;
    CMainFrame frame(presenter);
    // The radio buttons are left alone: Numero is checked from the start, so the 9999 in the box
    // is what gets stored.
    runSettings(frame, presenter, [](QDialog& dialog) {
        control<QComboBox>(dialog, 1010)->setCurrentIndex(1);
        control<QComboBox>(dialog, 1000)->setCurrentIndex(3);
        control<QComboBox>(dialog, 1001)->setCurrentIndex(2);
        control<QComboBox>(dialog, 1002)->setCurrentIndex(1);
        control<QLineEdit>(dialog, 1005)->setText(QStringLiteral("9999"));
        return pressOk(dialog);
    });
    // Each position chosen above must arrive as its enumerator: method 1 as Backtracking,
    // algorithm 3 as ArcConsistency, variables 2 as LeastConstraining, values 1 as Decreasing. All
    // five values differ from the initial ones, so a control that was not copied shows up here.
    const SolveSettings expected{SearchMethod::Backtracking, PropagationChoice::ArcConsistency,
                                 VariableOrdering::LeastConstraining, ValueOrdering::Decreasing, 9999};
    QCOMPARE(frame.settings(), expected);
    // And the dialog opens with them next time.
    const SettingsView shown = runSettings(frame, presenter, [](QDialog&) { return int(QDialog::Rejected); });
    QCOMPARE(shown.method, 1);
    QCOMPARE(shown.algorithm, 3);
    QCOMPARE(shown.variableHeuristic, 2);
    QCOMPARE(shown.valueHeuristic, 1);
    QCOMPARE(shown.count, QStringLiteral("9999"));
}

void DialogsTest::numberBoxIsCheckedOnEveryOk_data() {
    QTest::addColumn<int>("radio");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");  // empty when OK is taken
    // Compared only in the rows where OK is taken; the 0 in the others is a filler, as a refused
    // OK must leave the initial settings.
    QTest::addColumn<int>("stored");
    const QString range = QStringLiteral("Immettere un numero intero compreso tra 1 e 9999.");
    const QString integer = QStringLiteral("Immettere un numero intero.");
    QTest::newRow("Numero 1") << 1004 << "1" << QString() << 1;
    QTest::newRow("Numero 9999") << 1004 << "9999" << QString() << 9999;
    QTest::newRow("Numero 10000") << 1004 << "10000" << range << 0;
    QTest::newRow("Numero 0") << 1004 << "0" << range << 0;
    QTest::newRow("Numero -5") << 1004 << "-5" << range << 0;
    // Twenty digits do not fit even in 64 bits. It is still a whole number, so the range message
    // is expected and not the one for text.
    QTest::newRow("Numero huge") << 1004 << "99999999999999999999" << range << 0;
    QTest::newRow("Numero empty") << 1004 << "" << integer << 0;
    QTest::newRow("Numero text") << 1004 << "tre" << integer << 0;
    // Leading digits are not enough: the whole text has to be a number.
    QTest::newRow("Numero trailing text") << 1004 << "12x" << integer << 0;
    // The box is checked with Tutte as well, although its number is not used then. A valid 7 lets
    // OK through, but -1 is stored in its place.
    QTest::newRow("Tutte empty") << 1003 << "" << integer << 0;
    QTest::newRow("Tutte 0") << 1003 << "0" << range << 0;
    QTest::newRow("Tutte 7") << 1003 << "7" << QString() << -1;
}

void DialogsTest::numberBoxIsCheckedOnEveryOk() {
    QFETCH(int, radio);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(int, stored);
    TestPresenter presenter;
    CMainFrame frame(presenter);
    bool keptOpen = false;
    bool focusOnNumber = false;
    runSettings(frame, presenter, [&](QDialog& dialog) {
        // A change besides the number box, to show that OK copies all or nothing: taken, it
        // arrives as FullLookAhead; refused, it must not reach the settings.
        control<QComboBox>(dialog, 1000)->setCurrentIndex(2);
        control<QRadioButton>(dialog, radio)->click();
        control<QLineEdit>(dialog, 1005)->setText(typed);
        const int result = pressOk(dialog);
        // Both facts are read before Annulla is pressed, since that closes the dialog.
        // dialog.focusWidget() is the dialog's own record of its focus and, unlike the
        // application's, does not need the window to be active.
        keptOpen = dialog.isVisible();
        focusOnNumber = dialog.focusWidget() == control<QLineEdit>(dialog, 1005);
        if (keptOpen) control<QPushButton>(dialog, 2)->click();  // give up
        return result;
    });
    if (message.isEmpty()) {
        QVERIFY(presenter.messages.isEmpty());
        QVERIFY(!keptOpen);
        QCOMPARE(frame.settings().solutionCount, stored);
        QCOMPARE(frame.settings().propagationIndex, PropagationChoice::FullLookAhead);
    } else {
        // The whole list is compared, so a second message for the same OK would fail too.
        QCOMPARE(presenter.messages, QStringList{message});
        QVERIFY(keptOpen);
        QVERIFY(focusOnNumber);
        QCOMPARE(frame.settings(), SolveSettings{});  // nothing changed
    }
}

void DialogsTest::allIsStoredAsMinusOneAndReopensWithOne() {
    TestPresenter presenter;
    CMainFrame frame(presenter);
    runSettings(frame, presenter, [](QDialog& dialog) {
        // A number other than 1, so that the reopened dialog shows whether it was kept. Tutte is
        // stored as -1 and takes the place of the 250, which is why the box comes back with 1.
        control<QLineEdit>(dialog, 1005)->setText(QStringLiteral("250"));
        control<QRadioButton>(dialog, 1003)->click();
        // Choosing a radio button leaves the number box as it is, and usable.
        [&] {
            // The checks sit in a lambda of their own because QCOMPARE and QVERIFY leave with a
            // plain return, which does not compile in the outer lambda, as that one returns an
            // int.
            QCOMPARE(control<QLineEdit>(dialog, 1005)->text(), QStringLiteral("250"));
            QVERIFY(control<QLineEdit>(dialog, 1005)->isEnabled());
        }();
        return pressOk(dialog);
    });
    QCOMPARE(frame.settings().solutionCount, -1);
    const SettingsView shown = runSettings(frame, presenter, [](QDialog&) { return int(QDialog::Rejected); });
    QVERIFY(shown.all);
    QVERIFY(!shown.some);
    QCOMPARE(shown.count, QStringLiteral("1"));
}

void DialogsTest::cancelAndCloseBoxChangeNothing() {
    TestPresenter presenter;
    CMainFrame frame(presenter);
    // "abc" would be refused by OK. That no message appears in the whole test shows that neither
    // way of leaving validates the box.
    auto changeEverything = [](QDialog& dialog) {
        control<QComboBox>(dialog, 1010)->setCurrentIndex(1);
        control<QComboBox>(dialog, 1000)->setCurrentIndex(1);
        control<QComboBox>(dialog, 1001)->setCurrentIndex(3);
        control<QComboBox>(dialog, 1002)->setCurrentIndex(1);
        control<QRadioButton>(dialog, 1003)->click();
        control<QLineEdit>(dialog, 1005)->setText(QStringLiteral("abc"));
    };
    runSettings(frame, presenter, [&](QDialog& dialog) {
        changeEverything(dialog);
        control<QPushButton>(dialog, 2)->click();
        return dialog.result();
    });
    QCOMPARE(frame.settings(), SolveSettings{});
    runSettings(frame, presenter, [&](QDialog& dialog) {
        changeEverything(dialog);
        // QDialog turns close() on a visible dialog into a rejection, so this takes the same way
        // out as the window's close box.
        dialog.close();  // the close box
        return dialog.result();
    });
    QCOMPARE(frame.settings(), SolveSettings{});
    QVERIFY(presenter.messages.isEmpty());
}

void DialogsTest::settingsControlsAndTabOrder() {
    TestPresenter presenter;
    ImpDialog dialog(presenter);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Impostazioni - Tavi"));
    const struct {
        int id;
        QStringList items;
    } lists[] = {
        {1000, {"Forward Checking", "Partial Look Ahead", "Full Look Ahead", "Arc Consistency"}},
        {1001, {"First Fail", "Default Order", "Least Constraining", "Most Constraining"}},
        {1002, {"Growing Order", "Decreasing Order"}},
        {1010, {"Propagation", "Standard Backtracking"}},
    };
    for (const auto& list : lists) {
        QComboBox* box = control<QComboBox>(dialog, list.id);
        QStringList items;
        // The order of the texts matters as much as the texts: the position is what gets stored,
        // so a swapped pair would silently change the meaning of a choice.
        for (int index = 0; index < box->count(); ++index) items.append(box->itemText(index));
        QCOMPARE(items, list.items);
        QVERIFY(!box->isEditable());
    }
    QCOMPARE(control<QPushButton>(dialog, 1)->text(), QStringLiteral("OK"));
    QVERIFY(control<QPushButton>(dialog, 1)->isDefault());
    QCOMPARE(control<QPushButton>(dialog, 2)->text(), QStringLiteral("Annulla"));
    QCOMPARE(control<QRadioButton>(dialog, 1003)->text(), QStringLiteral("Tutte"));
    QCOMPARE(control<QRadioButton>(dialog, 1004)->text(), QStringLiteral("Numero"));
    // The template's texts, with only the marker of a mnemonic added.
    QStringList labels;
    // findChildren gives the labels in the order of their creation, which is of no interest here,
    // so both sides are compared in alphabetical order.
    for (QLabel* label : dialog.findChildren<QLabel*>()) labels.append(QString(label->text()).remove(u'&'));
    labels.sort();
    QCOMPARE(labels, (QStringList{"Algoritmo di propagazione:", "Euristica per i valori:", "Euristica per le variabili:",
                                  "Metodo di risoluzione:", "Soluzioni richieste:"}));

    // Tab order is template order: the method list, first on screen, comes last. The radio
    // group is one stop, its first button while none is checked.
    QStringList order;
    // The focus chain is a ring, so the walk starts at OK and ends when it is back there. It also
    // passes widgets that Tab skips, which the focus policy filters out. Button 1004 is absent
    // from the expected list because the radio group offers a single stop.
    QWidget* widget = control<QPushButton>(dialog, 1);
    do {
        if (widget->focusPolicy() & Qt::TabFocus) order.append(widget->objectName());
        widget = widget->nextInFocusChain();
    } while (widget != control<QPushButton>(dialog, 1));
    QCOMPARE(order, (QStringList{"1", "2", "1000", "1001", "1002", "1003", "1005", "1010"}));
}

void DialogsTest::settingsLabelsTakeTheFocusToTheirControls() {
    TestPresenter presenter;
    ImpDialog dialog(presenter);
    // The members are filled before show(), and the controls are expected to show them. A choice
    // of 1 means Numero, 0 means Tutte.
    dialog.m_solutionsChoice = 1;
    dialog.m_solutionCount = 1;
    dialog.m_method = 0;
    dialog.show();
    dialog.activateWindow();
    // QApplication::focusWidget() is null while no window of the application is active, so the
    // comparisons below depend on this wait.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    const struct {
        Qt::Key key;
        int control;
    } mnemonics[] = {{Qt::Key_M, 1010}, {Qt::Key_P, 1000}, {Qt::Key_V, 1001}, {Qt::Key_L, 1002}, {Qt::Key_S, 1005}};
    for (const auto& mnemonic : mnemonics) {
        // Back to OK each time, so that a mnemonic that does nothing cannot pass on the focus left
        // by the one before.
        control<QPushButton>(dialog, 1)->setFocus();
        QTest::keyClick(&dialog, mnemonic.key, Qt::AltModifier);
        // Looked up as a plain QWidget because the targets are of two classes: four lists and a
        // number box.
        QCOMPARE(QApplication::focusWidget(), dialog.findChild<QWidget*>(QString::number(mnemonic.control)));
    }
    // The solutions' label goes to the number box and leaves the choice as it was.
    QVERIFY(control<QRadioButton>(dialog, 1004)->isChecked());
}

void DialogsTest::dialogsHaveNothingToMaximiseThem() {
    TestPresenter presenter;
    ImpDialog settings(presenter);
    SolDialog solutions;
    CAboutDlg about;
    for (QDialog* dialog : std::initializer_list<QDialog*>{&settings, &solutions, &about}) {
        const Qt::WindowFlags flags = dialog->windowFlags();
        QVERIFY2(!(flags & (Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint)), qPrintable(dialog->windowTitle()));
        // Said in full, so the window manager adds nothing of its own.
        QVERIFY(flags & Qt::CustomizeWindowHint);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
    }
}

void DialogsTest::tabEntersTheRadioGroupAtTheCheckedButton() {
    // Both ways round, so that a stop fixed on one of the two buttons fails in one of the passes.
    for (const int choice : {1, 0}) {
        TestPresenter presenter;
        ImpDialog dialog(presenter);
        dialog.m_solutionsChoice = choice;
        dialog.m_solutionCount = 1;
        dialog.m_method = 0;
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QWidget* checked = control<QRadioButton>(dialog, choice == 1 ? 1004 : 1003);
        QWidget* other = control<QRadioButton>(dialog, choice == 1 ? 1003 : 1004);
        const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
            // The receiver is looked up at every press, so each key goes to where the previous one
            // left the focus.
            QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        };

        // List 1002 is the stop just before the radio group and box 1005 the one just after, so
        // Tab and Shift+Tab enter the group from either side.
        control<QComboBox>(dialog, 1002)->setFocus();
        press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), checked);
        press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), control<QLineEdit>(dialog, 1005));
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), checked);

        // An arrow key moves to the other button and checks it, which becomes the stop.
        press(choice == 1 ? Qt::Key_Up : Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), other);
        QVERIFY(other->property("checked").toBool());
        // Shift+Tab has to leave the group for list 1002, not step to the button that has just
        // lost its check.
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), control<QComboBox>(dialog, 1002));
        press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), other);
    }
}

void DialogsTest::dialogLayoutsFitTheirTexts() {
    TestPresenter presenter;
    ImpDialog settings(presenter);
    // None of the three dialogs has been shown, so their controls must already have their places
    // when the constructor is done.
    checkLayout(settings);
    SolDialog solutions;
    checkLayout(solutions);
    CAboutDlg about;
    checkLayout(about);
    // The method list stands above the algorithm list, as in the template.
    QVERIFY(control<QComboBox>(settings, 1010)->y() < control<QComboBox>(settings, 1000)->y());
}

void DialogsTest::solutionsDialogShowsItsMembers() {
    const struct {
        double seconds;
        // The seconds appear without padding: 1.5 and not 1.500, 0 and not 0.000, while a
        // thousandth is still written out.
        const char* shown;
    } times[] = {{0, "0"}, {0.016, "0.016"}, {1.5, "1.5"}, {123.456, "123.456"}, {0.001, "0.001"}};
    for (const auto& time : times) {
        SolDialog dialog;
        dialog.m_solutions = tableOf({"x", "y"}, {{1, 2}, {1, 3}});
        dialog.m_seconds = time.seconds;
        // The count is a member of its own beside the table; box 1007 is expected to show it.
        dialog.m_count = 2;
        dialog.show();
        QCOMPARE(control<QLineEdit>(dialog, 1006)->text(), QString::fromLatin1(time.shown));
        QCOMPARE(control<QLineEdit>(dialog, 1007)->text(), QStringLiteral("2"));
        auto* solutions = control<QListView>(dialog, 1005);
        QCOMPARE(solutions->model()->rowCount(), 2);
        QCOMPARE(solutions->model()->index(1, 0).data().toString(), QStringLiteral("x=1, y=3"));
        // In a copy each solution ends with a line break, the last one included.
        QCOMPARE(copiedSolutions(dialog), QStringLiteral("x=1, y=2\nx=1, y=3\n"));
        QCOMPARE(solutions->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QVERIFY(control<QLineEdit>(dialog, 1006)->isReadOnly());
        QVERIFY(control<QLineEdit>(dialog, 1007)->isReadOnly());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Soluzioni"));
    }
}

// Rows are built only when drawn or copied: the list is ready at once for millions of them,
// every row as wide as the widest, and a partial selection copies just its rows, in order.
void DialogsTest::solutionsDialogListsATableOfMillions() {
    SolutionTable table;
    table.begin({"first_of_two_long_names", "second_of_two_long_names"}, false);
    constexpr int kRows = 3000000;
    for (int k = 0; k < kRows; ++k) {
        // Row 1234567 is the one wide row: 1234567 % 10 gives 7 for the first name, and the second
        // gets the 32-bit minimum. That is written as -2147483647 - 1 because 2147483648 itself
        // does not fit in an int, and the minus sign would apply only afterwards.
        const std::int32_t row[] = {k % 10, k == 1234567 ? -2147483647 - 1 : k % 3};
        table.accept(row);
    }
    SolDialog dialog;
    dialog.m_solutions = std::move(table);
    dialog.m_count = kRows;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* list = control<QListView>(dialog, 1005);
    QCOMPARE(list->model()->rowCount(), kRows);
    // With uniform sizes the view can take one measurement for all its rows instead of measuring
    // three million. The width check below proves that this measurement is not just that of the
    // short first row.
    QVERIFY(list->uniformItemSizes());
    // The widest row sets the width of all: the one with the 32-bit minimum is not cut off.
    const QString widest = QStringLiteral("first_of_two_long_names=7, second_of_two_long_names=-2147483648");
    // The scroll bar's maximum is the part that does not fit; together with the visible width it
    // gives the full width of the contents.
    const int scrolledWidth = list->horizontalScrollBar()->maximum() + list->viewport()->width();
    QVERIFY(scrolledWidth > list->fontMetrics().horizontalAdvance(widest));

    list->scrollToBottom();
    // The last row is k = 2999999, which leaves 9 when divided by 10 and 2 when divided by 3.
    QCOMPARE(list->model()->index(kRows - 1, 0).data().toString(), QStringLiteral("first_of_two_long_names=9, second_of_two_long_names=2"));
    QCOMPARE(list->model()->index(1234567, 0).data().toString(), widest);

    // Rows 12 and 13 are picked before row 3, yet the copy must follow the order of the list: row
    // 3 gives 3 and 0, row 12 gives 2 and 0, row 13 gives 3 and 1.
    QItemSelection picked;
    picked.select(list->model()->index(12, 0), list->model()->index(13, 0));
    picked.select(list->model()->index(3, 0), list->model()->index(3, 0));
    list->selectionModel()->select(picked, QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("first_of_two_long_names=3, second_of_two_long_names=0\n"
                                                                   "first_of_two_long_names=2, second_of_two_long_names=0\n"
                                                                   "first_of_two_long_names=3, second_of_two_long_names=1\n"));
}

// Copying every row of a long list shows its progress; cancelled, it leaves the clipboard as
// it was.
void DialogsTest::solutionsCopyCanBeCancelled() {
    SolutionTable table;
    table.begin({"x"}, false);
    // The number of rows is tied to kCopyStep, so the list stays long in comparison if the step is
    // changed.
    for (int k = 0; k < 5 * SolutionListView::kCopyStep; ++k) table.accept(std::array<std::int32_t, 1>{k});
    SolDialog dialog;
    dialog.m_solutions = std::move(table);
    dialog.show();
    auto* list = control<SolutionListView>(dialog, 1005);
    // Without a delay the progress dialog appears even when the copy is quick, so the test does
    // not depend on the machine's speed.
    list->setProgressDelay(0);
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    bool progressShown = false;
    // The timer fires once events are processed, which here has to happen inside copySelection()
    // while its progress is on screen. It fires a single time, so the second copy further down
    // runs to its end.
    QTimer::singleShot(0, &dialog, [&] {
        auto* progress = dialog.findChild<QProgressDialog*>();
        progressShown = progress != nullptr && progress->isVisible();
        if (progress) progress->cancel();
    });
    list->selectAll();
    QVERIFY(!list->copySelection());
    QVERIFY(progressShown);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    // Not cancelled, it copies them all.
    QVERIFY(list->copySelection());
    // One line break for each row, so their number is the number of rows copied.
    QCOMPARE(QGuiApplication::clipboard()->text().count(QLatin1Char('\n')), 5 * SolutionListView::kCopyStep);
}

void DialogsTest::solutionsDialogGrowsWithItsList() {
    // Eleven variables make a solution longer than the dialog is wide.
    QStringList pairs;
    // Gives q1=1001 up to q11=1011. The joined text serves to measure the width, so it has to
    // match what the list builds from the names and values below.
    for (int variable = 1; variable <= 11; ++variable) pairs.append(QStringLiteral("q%1=%2").arg(variable).arg(1000 + variable));
    const QString solution = pairs.join(QStringLiteral(", "));
    std::vector<std::string> names;
    std::vector<std::int32_t> values;
    for (int variable = 1; variable <= 11; ++variable) {
        names.push_back("q" + std::to_string(variable));
        values.push_back(1000 + variable);
    }
    SolDialog dialog;
    dialog.m_solutions = tableOf(names, {values});
    dialog.m_count = 1;
    // The lines under the solutions take room of their own and move with the list.
    dialog.m_note = QStringLiteral("Ricerca interrotta.");
    dialog.m_statistics = QStringLiteral("nodi 1, fallimenti 0, verifiche 0, rimozioni 0");
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* list = control<QListView>(dialog, 1005);
    auto* ok = control<QPushButton>(dialog, 1);
    auto* seconds = control<QLineEdit>(dialog, 1006);
    auto* count = control<QLineEdit>(dialog, 1007);
    const QSize opened = dialog.size();
    // The places at opening are the base for the comparisons that follow, so they are taken before
    // the first resize.
    const QRect listAt = list->geometry(), okAt = ok->geometry(), secondsAt = seconds->geometry(), countAt = count->geometry();
    // The template's size is the least; a large screen opens it larger.
    QVERIFY(opened.width() >= dialog.minimumWidth() && opened.height() >= dialog.minimumHeight());
    // The line must not fit yet; otherwise its fitting after the dialog has grown would prove
    // nothing.
    QVERIFY(list->fontMetrics().horizontalAdvance(solution) > list->viewport()->width());

    dialog.resize(opened + QSize(600, 200));
    // The window system may apply a new size later, so the comparison is retried until it holds.
    QTRY_COMPARE(dialog.size(), opened + QSize(600, 200));
    QCOMPARE(list->geometry(), listAt.adjusted(0, 0, 600, 200));
    // The list takes the whole gain. OK moves down by all of the 200 but sideways by half of the
    // 600, which keeps it centred, and the two boxes at 1006 and 1007 grow in width alone.
    QCOMPARE(ok->geometry(), okAt.translated(300, 200));
    QCOMPARE(seconds->geometry(), secondsAt.adjusted(0, 0, 600, 0));
    QCOMPARE(count->geometry(), countAt.adjusted(0, 0, 600, 0));
    QVERIFY(list->fontMetrics().horizontalAdvance(solution) <= list->viewport()->width());
    checkLayout(dialog);
    // QRect::bottom() is the last row of pixels inside the list, so a greater top means the two do
    // not share one.
    QVERIFY(dialog.findChild<QLabel*>(QStringLiteral("details"))->geometry().top() > list->geometry().bottom());

    // Never smaller than the template.
    dialog.resize(100, 80);
    QTRY_COMPARE(dialog.size(), dialog.minimumSize());
    // How much smaller than at opening the dialog is at its minimum. In the offset for OK the sign
    // comes before the division, which drops the fraction: for an odd width such as 601 the button
    // is expected 300 to the left, not 301.
    const QSize shrunk = opened - dialog.minimumSize();
    QCOMPARE(list->geometry(), listAt.adjusted(0, 0, -shrunk.width(), -shrunk.height()));
    QCOMPARE(ok->geometry(), okAt.translated(-shrunk.width() / 2, -shrunk.height()));
}

// One solution of a million variables is an 11 MB line: Qt cannot lay it out as one paragraph
// (seconds of work, and glyph positions past what it can hold: drawn garbled). It is shown as
// rows that end after a whole name=value, and a copy still gives the line itself.
void DialogsTest::solutionsDialogShowsAHugeLineInPieces() {
    QString huge;
    std::vector<std::string> names;
    std::vector<std::int32_t> values;
    for (int k = 0; k < 1000000; ++k) {
        huge += QStringLiteral("v%1=%2, ").arg(k).arg(k % 7);
        names.push_back("v" + std::to_string(k));
        values.push_back(k % 7);
    }
    // Takes off the ", " after the last pair, which a solution does not have.
    huge.chop(2);
    SolutionTable mixed;  // the huge line, then a short one: the short one stays one row
    mixed.begin(names, false);
    mixed.accept(values);
    // The same million names with 0 everywhere except v0=1. Every value in both rows is a single
    // digit, so the two lines are equally long, and the doubled size below relies on that.
    std::vector<std::int32_t> other(names.size(), 0);
    other[0] = 1;
    mixed.accept(other);
    SolDialog dialog;
    dialog.m_solutions = std::move(mixed);
    dialog.m_count = 2;
    dialog.show();
    auto* solutions = control<QListView>(dialog, 1005);
    const QAbstractItemModel& rows = *solutions->model();
    QVERIFY(rows.rowCount() > 1000);
    QString joined;
    for (int row = 0; row < rows.rowCount(); ++row) {
        const QString text = rows.index(row, 0).data().toString();
        QVERIFY(text.size() <= qsizetype(SolutionListModel::kPieceLength));
        // A piece ends either after a separator or at the end of a solution. 999999 is a multiple
        // of 7, so the last pair is v999999=0 in the first row, and it is the same in the second,
        // which lets one ending serve for both.
        QVERIFY2(text.endsWith(QLatin1String(", ")) || text.endsWith(QStringLiteral("v999999=%1").arg(999999 % 7)),
                 qPrintable(text.right(20)));
        joined += text;
    }
    // Put together, the pieces give both lines without a character lost, repeated or added at the
    // cuts.
    QCOMPARE(joined.size(), 2 * huge.size());
    // Derives the second line from the first: all values become 0, then v0 gets its 1. The text
    // looked for begins with the v, so v10=0, and the like are left alone.
    const QString second = QString(huge).replace(QRegularExpression(QStringLiteral("=\\d+")), QStringLiteral("=0"))
                               .replace(QStringLiteral("v0=0,"), QStringLiteral("v0=1,"));
    QCOMPARE(copiedSolutions(dialog), huge + QStringLiteral("\n") + second + QStringLiteral("\n"));
}

void DialogsTest::aboutDialog() {
    CAboutDlg dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Informazioni su Tavi"));
    bool name = false, icon = false;
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        // The name and the icon may be on different labels and in either order, so each flag stays
        // set once a label has matched.
        name = name || label->text() == QStringLiteral("Tavi Versione 1.0");
        icon = icon || !label->pixmap().isNull();
    }
    QVERIFY(name);
    QVERIFY(icon);
    QVERIFY(control<QPushButton>(dialog, 1)->isDefault());
}

void DialogsTest::qtDialogsSpeakItalian() {
    auto owned = std::make_unique<TestPresenter>();
    // The reference is taken before the pointer moves into the application, which owns the
    // presenter from then on; it is good for as long as `app` lives.
    TestPresenter& presenter = *owned;
    CTaviApp app(std::move(owned));
    QVERIFY(app.InitInstance({}));
    // Buttons get their texts when they are created, so the box has to be built after the
    // application has started and its translations apply.
    QDialogButtonBox buttons(QDialogButtonBox::Yes | QDialogButtonBox::Cancel);
    QCOMPARE(buttons.button(QDialogButtonBox::Yes)->text(), QStringLiteral("&Sì"));
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Annulla"));
    // The About command shows dialog 100.
    app.mainFrame()->action(57664)->trigger();
    // Compared as a whole list, so the command must have opened one dialog and no other.
    QCOMPARE(presenter.dialogs, QStringList{QStringLiteral("100")});
}

void DialogsTest::fileDialogsSpeakItalianAndTheirColumnsFit() {
    CTaviApp app(std::make_unique<TestPresenter>());
    QVERIFY(app.InitInstance({}));
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("cartella")));
    writeFile(folder.filePath(QStringLiteral("piccolo")), QByteArray(20, 'x'));
    // 3000 bytes are 2.93 times 1024, so the size column should begin with "2,93", with the
    // Italian decimal comma. The smaller file stays below 1024 and is shown in bytes.
    writeFile(folder.filePath(QStringLiteral("grande")), QByteArray(3000, 'x'));
    // A day and month that differ, so that 03/12 cannot be mistaken for the order with the month
    // first.
    const QDateTime december(QDate(2024, 12, 3), QTime(10, 15));
    {
        // The time can be set only on an open file, and the block closes it again before the
        // dialog reads the folder.
        QFile small(folder.filePath(QStringLiteral("piccolo")));
        QVERIFY(small.open(QIODevice::ReadWrite));
        QVERIFY(small.setFileTime(december, QFileDevice::FileModificationTime));
    }

    QFileDialog dialog(nullptr, QStringLiteral("Apri"), folder.path());
    file_dialogs::prepare(dialog);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // "treeView" is the object name Qt gives the detail view of its own file dialog; the system's
    // native dialog has no such widget to find.
    auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    QVERIFY(details);
    details->setVisible(true);
    const QAbstractItemModel& model = *details->model();
    // Qt reads the folder in the background, so the rows arrive some time after the dialog is
    // shown: one folder and two files.
    QTRY_COMPARE(model.rowCount(details->rootIndex()), 3);
    // Looks a row up by its name, since its position depends on the sorting. An absent name gives
    // a text that none of the comparisons below accepts. Column 1 is the size, 2 the type and 3
    // the date.
    const auto cell = [&](const QString& name, int column) {
        for (int row = 0; row < model.rowCount(details->rootIndex()); ++row) {
            if (model.index(row, 0, details->rootIndex()).data().toString() == name) {
                return model.index(row, column, details->rootIndex()).data().toString();
            }
        }
        return QStringLiteral("(missing)");
    };
    QCOMPARE(cell(QStringLiteral("piccolo"), 1), QStringLiteral("20 byte"));
    QVERIFY2(cell(QStringLiteral("grande"), 1).startsWith(QStringLiteral("2,93 ")), qPrintable(cell(QStringLiteral("grande"), 1)));
    QCOMPARE(cell(QStringLiteral("cartella"), 1), QString());
    QCOMPARE(cell(QStringLiteral("cartella"), 2), QStringLiteral("Cartella"));
    QVERIFY2(cell(QStringLiteral("piccolo"), 3).startsWith(QStringLiteral("03/12/24")), qPrintable(cell(QStringLiteral("piccolo"), 3)));

    // Every heading fits its column; the names take what the dialog gains.
    QHeaderView* header = details->header();
    // Starts at 1 because column 0, the names, is the one that stretches and is checked separately
    // below.
    for (int column = 1; column < header->count(); ++column) {
        const QString heading = model.headerData(column, Qt::Horizontal).toString();
        QVERIFY2(header->sectionSize(column) >= header->fontMetrics().horizontalAdvance(heading), qPrintable(heading));
    }
    const int names = header->sectionSize(0);
    dialog.resize(dialog.width() + 300, dialog.height());
    // Of the 300 gained, 50 may go elsewhere, and the check is retried because the columns follow
    // the resize later.
    QTRY_VERIFY(header->sectionSize(0) >= names + 250);
}

// Supplies a main() that creates the QApplication before the test object, which widgets need. The
// .moc below has to be included here because the Q_OBJECT class is declared in a source file and
// not in a header.
QTEST_MAIN(DialogsTest)
#include "tst_dialogs.moc"

// The command surface of the main window: both menus, the accelerator table, the toolbar,
// the status bar texts, and which commands are enabled with and without a document window.

#include <QLabel>
#include <QMenuBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <set>

#include "app/documents/child_frame.h"
#include "app/common/command_table.h"
#include "app/shell/lock_state.h"
#include "app/shell/main_frame.h"
#include "app/documents/tavi_doc.h"
#include "app/documents/tavi_view.h"
#include "tests/app/test_support.h"

namespace {

// A menu as the user sees it: its title, then each visible entry ("-" for a separator),
// an entry that cannot be chosen marked with a leading "~".
QStringList visibleEntries(QMenu* menu) {
    QStringList entries{menu->title()};
    for (QAction* entry : menu->actions()) {
        if (!entry->isVisible()) continue;
        if (entry->isSeparator()) entries.append(QStringLiteral("-"));
        else entries.append((entry->isEnabled() ? QString() : QStringLiteral("~")) + entry->text());
    }
    return entries;
}

std::vector<QStringList> menuBarEntries(CMainFrame& frame) {
    std::vector<QStringList> menus;
    for (QAction* top : frame.menuBar()->actions()) menus.push_back(visibleEntries(top->menu()));
    return menus;
}

// Enabling depends on the selection and the clipboard; only texts are compared here.
QStringList withoutMarks(QStringList entries) {
    for (QString& entry : entries) {
        if (entry.startsWith(u'~') && entry != QStringLiteral("~Ultimo file usato")) entry.remove(0, 1);
    }
    return entries;
}

}  // namespace

class MenusTest : public QObject {
    Q_OBJECT
private slots:
    void noDocumentMenu();
    void documentMenu();
    void acceleratorTable();
    void toolbarSlots();
    void promptsAndTooltips();
    void enablingFollowsTheActiveWindow();
    void ctrlAInTheEditorAppliesConsistency();
    void ctrlIOpensSettingsWithoutDocument();
    void longLinesWrapWithoutHorizontalScrollBar();

private:
    ProfileFolder m_profile;
};

void MenusTest::noDocumentMenu() {
    TestPresenter presenter;
    CMainFrame frame(presenter);
    const std::vector<QStringList> expected = {
        {"&File", "&Nuovo\tCtrl+N", "&Apri...\tCtrl+O", "Esemp&i", "Importa modello Mini&Zinc...", "-",
         "Imposta s&tampante...", "-",
         "~Ultimo file usato", "-", "&Esci"},
        {"&Visualizza", "Barra degli st&rumenti", "Barra di st&ato", "&Numeri di riga"},
        {"&?", "&Guida al linguaggio", "Infor&mazioni su Tavi..."},
    };
    QCOMPARE(menuBarEntries(frame), expected);
}

void MenusTest::documentMenu() {
    TestPresenter presenter;
    CMainFrame frame(presenter);
    frame.OnFileNew();
    const std::vector<QStringList> expected = {
        {"&File", "&Nuovo\tCtrl+N", "&Apri...\tCtrl+O", "Esemp&i", "&Chiudi", "&Salva\tCtrl+S", "Sa&lva con nome...",
         "-", "Importa modello Mini&Zinc...", "Esp&orta come MiniZinc...", "-", "Stam&pa...\tCtrl+P", "Antepri&ma di stampa", "Imposta s&tampante...", "-", "~Ultimo file usato", "-",
         "&Esci"},
        {"&Modifica", "&Annulla\tCtrl+Z", "&Ripristina\tCtrl+Y", "-", "Tag&lia\tCtrl+X", "&Copia\tCtrl+C",
         "&Incolla\tCtrl+V", "-", "Sele&ziona tutto", "-", "&Trova…\tCtrl+F", "Trova &successivo\tF3",
         "S&ostituisci…\tCtrl+H"},
        {"&Visualizza", "Barra degli st&rumenti", "Barra di st&ato", "&Numeri di riga"},
        {"&Risoluzione", "&Impostazioni\tCtrl+I", "-", "&Risolvi\tCtrl+R", "&Confronta algoritmi\tCtrl+Maiusc+R",
         "&Applica Consistenza\tCtrl+A", "Applica Consistenza &passo passo", "Al&bero di ricerca", "&Grafo dei vincoli",
         "-", "Ricerca su &tutti i core"},
        // The window list that follows is filled when the menu opens.
        {"Fi&nestra", "&Nuova finestra", "&Sovrapponi", "&Affianca", "&Disponi icone", "-"},
        {"&?", "&Guida al linguaggio", "Infor&mazioni su Tavi..."},
    };
    std::vector<QStringList> actual = menuBarEntries(frame);
    for (QStringList& menu : actual) menu = withoutMarks(menu);
    QCOMPARE(actual, expected);
}

void MenusTest::acceleratorTable() {
    TestPresenter presenter;
    CMainFrame frame(presenter);
    const struct {
        QKeySequence key;
        int command;
    } table[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_A), 32773}, {QKeySequence(Qt::CTRL | Qt::Key_C), 57634},
        {QKeySequence(Qt::CTRL | Qt::Key_I), 32771}, {QKeySequence(Qt::CTRL | Qt::Key_N), 57600},
        {QKeySequence(Qt::CTRL | Qt::Key_O), 57601}, {QKeySequence(Qt::CTRL | Qt::Key_P), 57607},
        {QKeySequence(Qt::CTRL | Qt::Key_R), 32772}, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R), 32784},
        {QKeySequence(Qt::CTRL | Qt::Key_S), 57603},
        {QKeySequence(Qt::CTRL | Qt::Key_V), 57637}, {QKeySequence(Qt::ALT | Qt::Key_Backspace), 57643},
        {QKeySequence(Qt::SHIFT | Qt::Key_Delete), 57635}, {QKeySequence(Qt::Key_F6), 57680},
        {QKeySequence(Qt::SHIFT | Qt::Key_F6), 57681}, {QKeySequence(Qt::CTRL | Qt::Key_Insert), 57634},
        {QKeySequence(Qt::SHIFT | Qt::Key_Insert), 57637}, {QKeySequence(Qt::CTRL | Qt::Key_X), 57635},
        {QKeySequence(Qt::CTRL | Qt::Key_Z), 57643},
        // The editor's: find, find next, replace, redo. Select all keeps no key (Ctrl+A is above).
        {QKeySequence(Qt::CTRL | Qt::Key_F), 57636}, {QKeySequence(Qt::Key_F3), 57640},
        {QKeySequence(Qt::CTRL | Qt::Key_H), 57641}, {QKeySequence(Qt::CTRL | Qt::Key_Y), 57644},
    };
    // Every key of the table reaches its command, and no other action of the frame claims it.
    for (const auto& row : table) {
        QStringList owners;
        for (QAction* candidate : frame.findChildren<QAction*>()) {
            if (candidate->shortcuts().contains(row.key)) owners.append(candidate->data().toString());
        }
        QCOMPARE(owners, QStringList{QString::number(row.command)});
    }
    // And no action answers a key the table does not hold.
    int bound = 0;
    for (QAction* candidate : frame.findChildren<QAction*>()) bound += candidate->shortcuts().size();
    QCOMPARE(bound, int(std::size(table)));

    // No key of the table stands twice, and each menu entry's key is its command's.
    std::set<int> keys;
    for (const command_table::Accelerator& accelerator : command_table::accelerators()) {
        QVERIFY2(keys.insert(accelerator.key.toCombined()).second, qPrintable(QKeySequence(accelerator.key).toString()));
    }
    frame.OnFileNew();
    for (QAction* top : frame.menuBar()->actions()) {
        for (QAction* entry : top->menu()->actions()) {
            const qsizetype tab = entry->text().indexOf(u'\t');
            if (tab < 0) continue;
            // The menus name Shift in Italian.
            const QKeySequence shown(entry->text().mid(tab + 1).replace(QStringLiteral("Maiusc"), QStringLiteral("Shift")));
            QVERIFY2(entry->shortcuts().contains(shown), qPrintable(entry->text()));
        }
    }
    QVERIFY(frame.action(57642)->shortcuts().isEmpty());
}

void MenusTest::toolbarSlots() {
    TestPresenter presenter;
    CMainFrame frame(presenter);
    QStringList slotIds;
    for (QAction* button : frame.toolBar()->actions()) {
        slotIds.append(button->isSeparator() ? QStringLiteral("-") : button->data().toString());
        if (!button->isSeparator()) QVERIFY2(!button->icon().isNull(), qPrintable(button->text()));
    }
    const QStringList expected = {"57600", "57601", "57603", "-", "57607", "-", "57635", "57634",
                                  "57637", "-", "32771", "32772", "32784", "32773", "-", "57664"};
    QCOMPARE(slotIds, expected);
    QVERIFY(frame.toolBar()->isMovable());
}

void MenusTest::promptsAndTooltips() {
    TestPresenter presenter;
    CMainFrame frame(presenter);
    frame.show();
    const struct {
        int command;
        const char* prompt;
        const char* tip;
    } table[] = {
        {32771, "Mostra la finestra di dialogo delle impostazioni", "Impostazioni"},
        {32772, "Risolve il problema corrente", "Risolvi"},
        {32773, "Crea un nuovo problema ottenuto applicando l'arc-consistenza", "Applica arc-consistenza"},
        {32784, "Risolve il problema corrente con ogni metodo e algoritmo e ne confronta il lavoro", "Confronta algoritmi"},
        {57600, "Crea un nuovo documento", "Nuovo"},
        {57665, "Esce dall'applicazione e chiede di salvare i documenti", "Esci"},
    };
    QStatusBar* bar = frame.statusBar();
    QVERIFY(bar->findChild<QLabel*>() != nullptr);
    QCOMPARE(bar->findChildren<QLabel*>().front()->text(), QStringLiteral("Pronto"));
    for (const auto& row : table) {
        QAction* command = frame.action(row.command);
        QCOMPARE(command->toolTip(), QString::fromUtf8(row.tip));
        // Hovering over the command puts its prompt in the status bar.
        command->showStatusText(&frame);
        QCOMPARE(bar->currentMessage(), QString::fromUtf8(row.prompt));
    }
    // Every command has an Italian prompt, the standard ones included.
    for (QAction* command : frame.actions()) QVERIFY2(!command->statusTip().isEmpty(), qPrintable(command->text()));
    // Each lock pane shows its own lock's name exactly when that lock is known to be on, and is
    // empty when it is off or cannot be read (offscreen it never can): never a guess.
    const LockState lock = queryLockState();
    const struct {
        const char* pane;
        std::optional<bool> on;
        const char* name;
    } panes[] = {{"59137", lock.capsLock, "MA"}, {"59138", lock.numLock, "NUM"}, {"59139", lock.scrollLock, "BS"}};
    for (const auto& pane : panes) {
        auto* label = bar->findChild<QLabel*>(QString::fromLatin1(pane.pane));
        QVERIFY(label != nullptr);
        QCOMPARE(label->text(), pane.on.value_or(false) ? QString::fromLatin1(pane.name) : QString());
    }
}

void MenusTest::enablingFollowsTheActiveWindow() {
    TestPresenter presenter;
    CMainFrame frame(presenter);
    frame.show();
    const int documentCommands[] = {32772, 32773, 32784, 32820, 32840, 32841, 57602, 57603, 57604, 57607, 57609, 57648};
    auto check = [&](bool documentOpen) {
        QVERIFY(frame.action(32771)->isEnabled());
        QVERIFY(frame.action(57600)->isEnabled());
        for (const int id : documentCommands) QCOMPARE(frame.action(id)->isEnabled(), documentOpen);
        QCOMPARE(frame.menuBar()->actions().size(), documentOpen ? 6 : 3);
    };
    check(false);
    CChildFrame* child = frame.OnFileNew();
    check(true);
    // The edit commands follow the selection in the active editor.
    QVERIFY(!frame.action(57634)->isEnabled());
    child->view()->insertPlainText(QStringLiteral("Variables:"));
    child->view()->selectAll();
    QVERIFY(frame.action(57634)->isEnabled());
    QVERIFY(frame.action(57635)->isEnabled());
    QVERIFY(frame.action(57643)->isEnabled());
    child->GetDocument().setModified(false);
    child->close();
    settle();
    check(false);
}

void MenusTest::ctrlAInTheEditorAppliesConsistency() {
    TestPresenter presenter;
    CMainFrame frame(presenter);
    frame.show();
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    CChildFrame* child = frame.OnFileNew();
    child->view()->setPlainText(QStringLiteral("Variables:\nx::[1..3]\ny::[1..3]\nConstraints:\nx<y\n"));
    child->view()->setFocus();
    QTRY_VERIFY(child->view()->hasFocus());

    QTest::keyClick(child->view(), Qt::Key_A, Qt::ControlModifier);

    // A reduced document opened; the editor did not take the key to select its text.
    QCOMPARE(frame.childFrames().size(), size_t(2));
    QCOMPARE(frame.activeChild()->title(), QStringLiteral("Tavi1 ridotto"));
    QVERIFY(!child->view()->textCursor().hasSelection());
}

void MenusTest::ctrlIOpensSettingsWithoutDocument() {
    TestPresenter presenter;
    CMainFrame frame(presenter);
    frame.show();
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    QTest::keyClick(&frame, Qt::Key_R, Qt::ControlModifier);  // no document: solving does nothing
    QTest::keyClick(&frame, Qt::Key_I, Qt::ControlModifier);
    QCOMPARE(presenter.dialogs, QStringList{QStringLiteral("130")});
    QVERIFY(presenter.messages.isEmpty());
}

void MenusTest::longLinesWrapWithoutHorizontalScrollBar() {
    TestPresenter presenter;
    CMainFrame frame(presenter);
    frame.resize(600, 400);
    frame.show();
    CChildFrame* child = frame.OnFileNew();
    CTaviView* view = child->view();
    view->setPlainText(QString(2000, u'x') + QStringLiteral(" y"));
    QCOMPARE(view->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(view->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QTRY_VERIFY(view->document()->firstBlock().layout()->lineCount() > 1);
}

QTEST_MAIN(MenusTest)
#include "tst_menus.moc"

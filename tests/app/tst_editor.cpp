// The editor's helps: where a reading error stands after a command, the live check, the
// cursor's place, line numbers, colours, find and replace, the examples and the guide.

#include <QAction>
#include <QClipboard>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextLayout>
#include <QtTest>
#include <cmath>

#include "app/documents/child_frame.h"
#include "app/editor/editor_status.h"
#include "app/documents/examples.h"
#include "app/editor/find_dialog.h"
#include "app/dialogs/language_guide.h"
#include "app/editor/live_check.h"
#include "app/editor/long_lines.h"
#include "app/shell/main_frame.h"
#include "app/editor/problem_highlighter.h"
#include "app/documents/tavi_doc.h"
#include "app/documents/tavi_view.h"
#include "app/editor/text_search.h"
#include "app/editor/document_text.h"
#include "commands/problem_commands.h"
#include "tests/app/test_support.h"

namespace {

// The text goes in through the view, as an edit would, so the modified flag is cleared afterwards.
// A test thus starts with a document that has content and counts as unchanged. The child belongs
// to the frame's windows and is only borrowed here.
CChildFrame* documentWith(CMainFrame& frame, const QString& text) {
    CChildFrame* child = frame.OnFileNew();
    child->view()->setPlainText(text);
    child->GetDocument().setModified(false);
    return child;
}

// Reads the label afresh on each call, which is what lets QTRY_COMPARE poll it until the live
// check has reported.
QString checkPane(CMainFrame& frame) { return frame.editorStatus().checkPane()->text(); }

// The live check's delay, shortened so that the tests wait for its verdict without sleeping.
void checkSoon(CTaviView& view) { view.liveCheck().setDelay(10); }
QString placePane(CMainFrame& frame) { return frame.editorStatus().placePane()->text(); }

// textCursor() hands out a copy, so moving it does nothing until setTextCursor puts it back.
// Positions count from 0 over the whole document, with one position for each paragraph end.
void moveCursor(QPlainTextEdit& editor, int position) {
    QTextCursor cursor = editor.textCursor();
    cursor.setPosition(position);
    editor.setTextCursor(cursor);
}

// The colour a character of a block is shown in by the highlighter.
QColor colourAt(const QTextBlock& block, int column) {
    // The highlighter's colours lie in the block's layout and not in the character formats of the
    // document, so they are looked up there. A range is half open: start 4 with length 2 covers
    // columns 4 and 5. The first range that covers the column decides.
    for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
        if (column >= range.start && column < range.start + range.length) return range.format.foreground().color();
    }
    // No range covers the column: the invalid QColor returned here is how a test recognises
    // uncoloured text.
    return {};
}

// Relative luminance as WCAG defines it: each sRGB channel is made linear, then weighted. The
// weights add up to 1, so black gives 0 and white gives 1.
double luminance(const QColor& colour) {
    auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

// Contrast ratio as WCAG defines it. The lighter colour is put on top whichever argument it is, so
// the order does not matter. Equal colours give 1, black and white give 1.05 / 0.05 = 21.
double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Each byte becomes one character, so nothing is merged or lost as it could be with UTF-8. Passing
// the size keeps the conversion from stopping at a zero byte.
QString latin1(const std::string& bytes) { return QString::fromLatin1(bytes.data(), qsizetype(bytes.size())); }

}  // namespace

// QtTest runs each private slot as a test of its own, in the order declared, and takes the rows
// for a test from the slot of the same name ending in _data. Most tests build their own presenter
// and frame, so windows and documents do not carry over from one to the next.
class EditorTest : public QObject {
    Q_OBJECT
private slots:
    void commandsPutTheCursorAtTheReadingError_data();
    void commandsPutTheCursorAtTheReadingError();
    void liveCheckReportsWithoutADialog();
    void liveCheckReportsOnlyTheLatestText();
    void cursorPlaceFollowsTheActiveEditor();
    void lineNumbersAreShownAndSwitchable();
    void coloursFollowTheLexer();
    void coloursReadOnLightAndDarkBackgrounds();
    void colouringLeavesAnOpenedFileUnmodified();
    void findAndReplace();
    void editKeysReachTheirCommandsFromTheEditor();
    void examplesOpenAsUntitledDocuments();
    void guideDescribesTheLanguageAndItsExamplesHold();
    void aLongLineIsHeldInPiecesThatReadAsOneLine();
    void aLongLineFileIsSavedByteForByte();
    void theLiveCheckLeavesAHugeTextAlone();

private:
    // A member, so it exists before the first test runs and stays until the last has finished.
    ProfileFolder m_profile;
};

// Each case is a program text with one reading error, together with what the user should find
// afterwards. The places count lines and columns from 1: in "x<1 x<qq" the name starts at index 6,
// which is column 7. Where reading stops at the end of a line or of the text there is no character
// to underline, so the one before is marked, as with "3" and "<".
void EditorTest::commandsPutTheCursorAtTheReadingError_data() {
    QTest::addColumn<bool>("solve");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("place");   // as the status bar shows the cursor after the message
    QTest::addColumn<QString>("marked");  // the characters under the wavy line
    QTest::addColumn<QString>("typed");   // typed at the cursor: the line it gives
    const struct {
        const char* name;
        QString text, message, place, marked, typed;
    } cases[] = {
        // The line end after "3" is where reading stopped: the cursor stands at the end of the line.
        {"missing ]", QStringLiteral("Variables:\nx::[1..3\ny::[1..3]\nConstraints:\nx<y\n"),
         QStringLiteral("Missing closing ]."), QStringLiteral("Riga 2, colonna 9"), QStringLiteral("3"),
         QStringLiteral("x::[1..3]")},
        {"undeclared", QStringLiteral("Variables:\nx::[1]\nConstraints:\nx<1 x<qq\n"),
         QStringLiteral("Variable qq not declared in constraint x<qq."), QStringLiteral("Riga 4, colonna 7"),
         QStringLiteral("qq"), QStringLiteral("x<1 x<]qq")},
        {"lexical", QStringLiteral("Variables:\nx::[1]\nConstraints:\n  x!<1\n"), QStringLiteral("Not a Token : '!'"),
         QStringLiteral("Riga 4, colonna 4"), QStringLiteral("!"), QStringLiteral("  x]!<1")},
        {"end of text", QStringLiteral("Variables:\nx::[1]\nConstraints:\nx<"), QStringLiteral("Eof reached."),
         QStringLiteral("Riga 4, colonna 3"), QStringLiteral("<"), QStringLiteral("x<]")},
    };
    // Both commands read the program first, so the four cases are expected to end alike under
    // each: eight rows in all.
    for (const auto& c : cases) {
        for (const bool solve : {true, false}) {
            // The values must be streamed in the order in which the columns were added. The row
            // name holds the command's label, so that a failure tells which of the two commands it
            // came from.
            QTest::addRow("%s, %s", c.name, solve ? "Risolvi" : "Applica Consistenza")
                << solve << c.text << c.message << c.place << c.marked << c.typed;
        }
    }
}

// Runs one row. QFETCH finds a column by the variable's name, so a variable renamed here must be
// renamed in the addColumn call too.
void EditorTest::commandsPutTheCursorAtTheReadingError() {
    QFETCH(bool, solve);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(QString, place);
    QFETCH(QString, marked);
    QFETCH(QString, typed);

    // The frame is given the presenter by reference. Declared first, the presenter is destroyed
    // last and outlives the frame, and the other tests keep the same order.
    TestPresenter presenter;
    CMainFrame frame(presenter);
    frame.show();
    // A widget has the focus only inside the active window, so without this wait the hasFocus
    // check below could fail for reasons that have nothing to do with the command.
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    CChildFrame* child = documentWith(frame, text);
    CTaviView* view = child->view();
    moveCursor(*view, 0);

    if (solve) frame.OnSolve();
    else frame.OnApplyConsistency();

    // The message box as before, and no other document.
    QCOMPARE(presenter.messages, QStringList{QStringLiteral("Errore durante la lettura del programma:\n") + message});
    // A failed reading opens no window for a result: the program's own window is still the only
    // one.
    QCOMPARE(frame.childFrames().size(), size_t(1));
    // Then the cursor at the place, the token marked, the place in the status bar.
    QCOMPARE(placePane(frame), place);
    // The mark is a cursor whose selection spans the underlined characters, so the selected text
    // is exactly what the user sees underlined.
    QCOMPARE(view->readingErrorMark().selectedText(), marked);
    const QList<QTextEdit::ExtraSelection> marks = view->extraSelections();
    QCOMPARE(marks.size(), 1);
    QCOMPARE(marks.front().format.underlineStyle(), QTextCharFormat::WaveUnderline);
    // The focus has to be back in the editor after the message, so that the user can type the
    // correction without clicking first.
    QVERIFY(view->hasFocus());

    // Typing goes in at the place, and the mark goes with the first change.
    QTest::keyClicks(view, QStringLiteral("]"));
    // Shows that the cursor stands before the offending token and not after it: "x<1 x<qq" becomes
    // "x<1 x<]qq".
    QCOMPARE(view->textCursor().block().text(), typed);
    // Checked right after the key with no waiting, so the mark must be removed by the change
    // itself and not by the next run of the live check.
    QVERIFY(view->extraSelections().isEmpty());
    QVERIFY(view->readingErrorMark().isNull());
}

void EditorTest::liveCheckReportsWithoutADialog() {
    TestPresenter presenter;
    CMainFrame frame(presenter);
    frame.show();
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    CChildFrame* child = frame.OnFileNew();
    CTaviView* view = child->view();
    checkSoon(*view);
    QVERIFY(checkPane(frame).isEmpty());  // an empty document is not checked

    // keyClicks sends \r as the Return key. The text typed here ends with one, so the cursor is
    // left on the empty fifth line, where the next keys go in.
    QTest::keyClicks(view, QStringLiteral("Variables:\rx::[1..3] y::[1..3]\rConstraints:\rx<y\r"));
    // The verdict comes after a delay, so QTRY_COMPARE keeps the event loop running and compares
    // again until the text matches or time runs out.
    QTRY_COMPARE(checkPane(frame), QStringLiteral("Problema corretto: 2 variabili, 1 vincolo"));
    QVERIFY(view->extraSelections().isEmpty());

    // An undeclared name typed into the correct problem: the error and its place, underlined.
    QTest::keyClicks(view, QStringLiteral("x<q"));
    // In "x<q" the name is the third character, hence column 3. The cursor stands behind it in
    // column 4, which the place pane shows further down.
    QTRY_COMPARE(checkPane(frame), QStringLiteral("Riga 5, colonna 3: Variable q not declared in constraint x<q."));
    QCOMPARE(view->readingErrorMark().selectedText(), QStringLiteral("q"));
    // The cursor stays where the user types.
    QCOMPARE(placePane(frame), QStringLiteral("Riga 5, colonna 4"));

    QTest::keyClick(view, Qt::Key_Backspace);
    QVERIFY(view->extraSelections().isEmpty());  // the mark goes at once with the change
    QTest::keyClicks(view, QStringLiteral("y"));
    QTRY_COMPARE(checkPane(frame), QStringLiteral("Problema corretto: 2 variabili, 2 vincoli"));
    QVERIFY(view->extraSelections().isEmpty());
    QVERIFY(presenter.messages.isEmpty());
    QVERIFY(presenter.dialogs.isEmpty());
}

void EditorTest::liveCheckReportsOnlyTheLatestText() {
    TestPresenter presenter;
    CMainFrame frame(presenter);
    frame.show();
    CChildFrame* child = frame.OnFileNew();
    CTaviView* view = child->view();
    checkSoon(*view);
    // Attached before the first edit, so that no report is missed in the count.
    QSignalSpy reports(&view->liveCheck(), &LiveCheck::checked);

    // A long text, then at once a short one: only the short one is reported.
    QString many = QStringLiteral("Variables:\n");
    // About 740000 characters on a single line: long enough to keep the reader busy, yet below the
    // length at which the live check gives up.
    for (int k = 0; k < 50000; ++k) many += QStringLiteral("v%1::[0..1] ").arg(k);
    many += QStringLiteral("\nConstraints:\nv0<v1\n");
    view->setPlainText(many);
    QTRY_COMPARE(checkPane(frame), QStringLiteral("Problema corretto: 50.000 variabili, 1 vincolo"));
    // The event loop does not run between these two calls, so the first text is replaced before
    // any verdict on it can be shown. It names the undeclared w, so a late report on it would
    // change the pane and be noticed.
    view->setPlainText(QStringLiteral("Variables:\nx::[1]\nConstraints:\nx<w\n"));
    view->setPlainText(QStringLiteral("Variables:\nx::[1]\nConstraints:\nx<1\n"));
    QTRY_COMPARE(checkPane(frame), QStringLiteral("Problema corretto: 1 variabile, 1 vincolo"));
    // Takes the count once the right verdict is showing, then waits three delays: a report still
    // on its way for an older text would raise the count or change the pane.
    const int settled = int(reports.count());
    QTest::qWait(3 * view->liveCheck().delay());
    QCOMPARE(reports.count(), settled);
    QCOMPARE(checkPane(frame), QStringLiteral("Problema corretto: 1 variabile, 1 vincolo"));

    // Emptied, the document shows no verdict.
    view->clear();
    QTRY_VERIFY(checkPane(frame).isEmpty());
}

void EditorTest::cursorPlaceFollowsTheActiveEditor() {
    TestPresenter presenter;
    CMainFrame frame(presenter);
    frame.show();
    // Without a document there is no cursor, and the pane is empty.
    QVERIFY(placePane(frame).isEmpty());
    CChildFrame* first = documentWith(frame, QStringLiteral("Variables:\nx::[1]\n"));
    moveCursor(*first->view(), 14);
    QCOMPARE(placePane(frame), QStringLiteral("Riga 2, colonna 4"));
    CChildFrame* second = documentWith(frame, QStringLiteral("abc"));
    moveCursor(*second->view(), 2);
    QCOMPARE(placePane(frame), QStringLiteral("Riga 1, colonna 3"));
    // No cursor moves here. The pane must change because another window became active, and show
    // the place that window's cursor kept.
    frame.mdiArea()->setActiveSubWindow(first);
    QCOMPARE(placePane(frame), QStringLiteral("Riga 2, colonna 4"));
    for (CChildFrame* child : frame.childFrames()) child->closeWithoutAsking();
    settle();
    QVERIFY(placePane(frame).isEmpty());
}

void EditorTest::lineNumbersAreShownAndSwitchable() {
    TestPresenter presenter;
    CMainFrame frame(presenter);
    frame.show();
    // Actions are looked up by their command number. The same number has to stay with the same
    // command, since other tests find theirs this way too.
    QAction* toggle = frame.action(32800);
    QVERIFY(toggle->isCheckable());
    QVERIFY(toggle->isChecked());
    CChildFrame* first = documentWith(frame, QStringLiteral("a\nb\nc\n"));
    QVERIFY(first->view()->lineNumbersVisible());
    // The numbers are drawn in the margin, so a margin narrower than they are would let them run
    // into the text.
    QVERIFY(first->view()->leftMargin() >= first->view()->lineNumberWidth());

    toggle->trigger();
    QVERIFY(!first->view()->lineNumbersVisible());
    QCOMPARE(first->view()->leftMargin(), 0);
    // The setting holds for the whole frame: a window opened while it is off starts without
    // numbers, and switching it on again reaches both windows.
    CChildFrame* second = frame.OnFileNew();  // a new window follows the setting
    QVERIFY(!second->view()->lineNumbersVisible());
    toggle->trigger();
    QVERIFY(first->view()->lineNumbersVisible());
    QVERIFY(second->view()->lineNumbersVisible());

    // The margin widens with the number of lines.
    const int narrow = first->view()->lineNumberWidth();
    // 2000 line ends make 2001 lines, so the largest number has four digits, where the text before
    // had four lines and needed one.
    first->view()->setPlainText(QString(2000, u'\n'));
    QVERIFY(first->view()->lineNumberWidth() > narrow);
}

// The text packs in the cases where one character changes its meaning with its neighbours: ".." is
// a bracket but a lone "." is refused, and "!=" is a relation but a lone "!" is refused. An
// accented letter is refused in the program but is plain comment after ";".
void EditorTest::coloursFollowTheLexer() {
    using Kind = ProblemHighlighter::Kind;
    TestPresenter presenter;
    CMainFrame frame(presenter);
    CChildFrame* child = documentWith(frame, QStringLiteral("variables: ; note è\n"
                                                            "x1::[-2..3, 5]\n"
                                                            "Constraints:\n"
                                                            "x1*2+y/3 <= 4 x1!=y é_(1.5) ! . x!y\n"));
    ProblemHighlighter& highlighter = child->view()->highlighter();
    // Colours every block at once, so that the layouts can be read without showing the window or
    // running the event loop.
    highlighter.rehighlight();
    // Lines and columns count from 0 here, unlike in the status bar. In the last line "!=" stands
    // at 16 and 17, and the "." inside "1.5" at 24, between the numbers at 23 and 25.
    const struct {
        int line;
        int column;
        Kind kind;
    } cases[] = {
        {0, 0, Kind::Keyword},      {0, 9, Kind::Keyword},   {0, 11, Kind::Comment},  {0, 18, Kind::Comment},
        {1, 0, Kind::Name},         {1, 1, Kind::Name},      {1, 2, Kind::Declaration}, {1, 4, Kind::Bracket},
        {1, 5, Kind::Operator},     {1, 6, Kind::Number},    {1, 7, Kind::Bracket},   {1, 10, Kind::Bracket},
        {1, 12, Kind::Number},      {1, 13, Kind::Bracket},  {2, 5, Kind::Keyword},   {3, 2, Kind::Operator},
        {3, 4, Kind::Operator},     {3, 6, Kind::Operator},  {3, 9, Kind::Relation},  {3, 10, Kind::Relation},
        {3, 12, Kind::Number},      {3, 16, Kind::Relation}, {3, 20, Kind::Refused},  {3, 21, Kind::Refused},
        {3, 22, Kind::Refused},     {3, 24, Kind::Refused},  {3, 23, Kind::Number},   {3, 25, Kind::Number},
        {3, 26, Kind::Refused},     {3, 28, Kind::Refused},  {3, 30, Kind::Refused},  {3, 33, Kind::Refused},
        {3, 34, Kind::Name},
    };
    for (const auto& c : cases) {
        const QTextBlock block = child->view()->document()->findBlockByNumber(c.line);
        // The message names the position and the character there, since a bare comparison in a
        // loop would not tell which case failed.
        QVERIFY2(colourAt(block, c.column) == highlighter.format(c.kind).foreground().color(),
                 qPrintable(QStringLiteral("line %1 column %2 '%3'").arg(c.line).arg(c.column).arg(block.text().at(c.column))));
    }
    // Blanks between tokens carry no colour.
    QVERIFY(!colourAt(child->view()->document()->findBlockByNumber(3), 8).isValid());
    child->GetDocument().setModified(false);
}

void EditorTest::coloursReadOnLightAndDarkBackgrounds() {
    using Kind = ProblemHighlighter::Kind;
    TestPresenter presenter;
    CMainFrame frame(presenter);
    CChildFrame* child = frame.OnFileNew();
    CTaviView* view = child->view();
    // Listed by hand: a kind added to the highlighter is measured only once it is added here as
    // well.
    const Kind kinds[] = {Kind::Keyword, Kind::Name,    Kind::Number,  Kind::Operator, Kind::Relation,
                          Kind::Declaration, Kind::Bracket, Kind::Comment, Kind::Refused};
    // Two light and three dark backgrounds. The lightness of 0x3c3f41 is about 62, under the limit
    // of 128, so it takes white text.
    for (const QColor base : {QColor(Qt::white), QColor(0xf0f0f0), QColor(0x1e1e1e), QColor(0x2b2b2b), QColor(0x3c3f41)}) {
        QPalette palette = view->palette();
        palette.setColor(QPalette::Base, base);
        palette.setColor(QPalette::Text, base.lightness() < 128 ? Qt::white : Qt::black);
        view->setPalette(palette);
        // Read straight after setPalette, so the highlighter has to follow a change of palette at
        // once.
        QCOMPARE(view->highlighter().darkBackground(), base.lightness() < 128);
        for (const Kind kind : kinds) {
            const QTextCharFormat format = view->highlighter().format(kind);
            // A kind with a background of its own is read against that one, not against the
            // editor's.
            const QColor behind = format.hasProperty(QTextFormat::BackgroundBrush) ? format.background().color() : base;
            // 4.5 is the least contrast WCAG asks for in text of normal size at level AA.
            QVERIFY2(contrast(format.foreground().color(), behind) >= 4.5,
                     qPrintable(QStringLiteral("kind %1 on %2").arg(int(kind)).arg(base.name())));
        }
    }
}

void EditorTest::colouringLeavesAnOpenedFileUnmodified() {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("p.tavi"));
    // The CR LF line ends are there on purpose: the editor holds lines without them, so the last
    // comparison shows that the document still gives back the file's own bytes.
    const QByteArray bytes = "Variables:\r\nx::[1..3] ; c\r\nConstraints:\r\nx<(2)\r\n";
    writeFile(path, bytes);
    TestPresenter presenter;
    CMainFrame frame(presenter);
    frame.show();
    CChildFrame* child = frame.openDocument(path);
    QVERIFY(child);
    checkSoon(*child->view());
    QTRY_VERIFY(!checkPane(frame).isEmpty());  // colours applied and the live check done
    QVERIFY(!child->GetDocument().isModified());
    // Colours applied as edits to the text would leave a step to undo, and the user's first Ctrl+Z
    // would appear to do nothing.
    QVERIFY(!child->view()->document()->isUndoAvailable());
    QCOMPARE(child->GetDocument().fileBytes(), bytes);
}

void EditorTest::findAndReplace() {
    QPlainTextEdit editor;
    // The positions used below: x at 0, X at 4, the x of "xy" at 8, then x at 11 and 13. The line
    // end takes position 7.
    editor.setPlainText(QStringLiteral("x<y X<y\nxy<x x"));
    // The two flags are the matching of case and whole words, in that order, both off to begin
    // with.
    SearchOptions options{QStringLiteral("x"), false, false};
    QVERIFY(findNext(editor, options));
    QCOMPARE(editor.textCursor().selectionStart(), 0);
    QVERIFY(findNext(editor, options));
    QCOMPARE(editor.textCursor().selectionStart(), 4);  // X: case does not matter
    // From here on the search continues from the X found at 4. The new options pass over position
    // 8, where x is only part of a word.
    options.matchCase = true;
    options.wholeWords = true;
    QVERIFY(findNext(editor, options));
    QCOMPARE(editor.textCursor().selectionStart(), 11);  // "xy" is not the whole word x
    QVERIFY(findNext(editor, options));
    QCOMPARE(editor.textCursor().selectionStart(), 13);
    QVERIFY(findNext(editor, options));  // round past the end
    QCOMPARE(editor.textCursor().selectionStart(), 0);
    // A search that finds nothing leaves the cursor and its selection where they were, so the x at
    // 0 is still selected for the replacement that follows.
    QVERIFY(!findNext(editor, SearchOptions{QStringLiteral("zz"), false, false}));
    QCOMPARE(editor.textCursor().selectionStart(), 0);

    // Replacing one: the selection if it is an occurrence, then on to the next.
    QVERIFY(replaceNext(editor, options, QStringLiteral("a")));
    QCOMPARE(editor.toPlainText(), QStringLiteral("a<y X<y\nxy<x x"));
    QCOMPARE(editor.textCursor().selectionStart(), 11);

    // Replacing all: a replacement holding the text is not replaced again, and one undo step
    // takes the whole lot back.
    const QString before = editor.toPlainText();
    // The case is matched but whole words are not asked for, so the y inside "xy" counts too:
    // positions 2, 6 and 9 make three.
    QCOMPARE(replaceAll(editor, SearchOptions{QStringLiteral("y"), true, false}, QStringLiteral("yy")), 3);
    QCOMPARE(editor.toPlainText(), QStringLiteral("a<yy X<yy\nxyy<x x"));
    editor.undo();
    QCOMPARE(editor.toPlainText(), before);

    // Through the window: Ctrl+F opens it on the active editor, F3 finds again, "not found" is said.
    TestPresenter presenter;
    CMainFrame frame(presenter);
    frame.show();
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    CChildFrame* child = documentWith(frame, QStringLiteral("Variables:\nqq::[1] b::[2]\nConstraints:\nqq<b\n"));
    CTaviView* view = child->view();
    moveCursor(*view, 0);
    view->setFocus();
    QTest::keyClick(view, Qt::Key_F, Qt::ControlModifier);
    FindDialog& dialog = frame.findDialog();
    QTRY_VERIFY(dialog.isVisible());
    // Opened for finding, the window hides the field for the replacement. It is the same window
    // that shows it later, after Sostituisci.
    QVERIFY(!dialog.replaceField()->isVisible());
    dialog.findField()->setText(QStringLiteral("qq"));
    frame.action(57640)->trigger();  // Trova successivo
    QCOMPARE(view->textCursor().selectedText(), QStringLiteral("qq"));
    QCOMPARE(view->textCursor().blockNumber(), 1);
    frame.action(57640)->trigger();
    QCOMPARE(view->textCursor().blockNumber(), 3);
    dialog.findField()->setText(QStringLiteral("zz"));
    // Called directly rather than through the action, so that the result can be checked along with
    // the note.
    QVERIFY(!dialog.findNext());
    QCOMPARE(dialog.note(), QStringLiteral("Impossibile trovare \"zz\"."));
    frame.action(57641)->trigger();  // Sostituisci…
    QVERIFY(dialog.replaceField()->isVisible());
    // A search without a match is told in the window's note. No message box may interrupt the
    // user.
    QVERIFY(presenter.messages.isEmpty());
}

void EditorTest::editKeysReachTheirCommandsFromTheEditor() {
    TestPresenter presenter;
    CMainFrame frame(presenter);
    frame.show();
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    CChildFrame* child = frame.OnFileNew();
    CTaviView* view = child->view();
    view->setFocus();
    QTRY_VERIFY(view->hasFocus());

    QTest::keyClicks(view, QStringLiteral("ab"));
    // The letters typed one after the other form a single undo step, so one Ctrl+Z takes both away
    // and Ctrl+Y brings both back.
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(view->toPlainText(), QString());
    QVERIFY(frame.action(57644)->isEnabled());
    QTest::keyClick(view, Qt::Key_Y, Qt::ControlModifier);  // Ripristina
    QCOMPARE(view->toPlainText(), QStringLiteral("ab"));

    QTest::keyClick(view, Qt::Key_H, Qt::ControlModifier);  // Sostituisci…
    QTRY_VERIFY(frame.findDialog().isVisible());
    QVERIFY(frame.findDialog().replaceField()->isVisible());
    // The window opened by Ctrl+H took the keyboard. It is hidden and the editor made active
    // again, so that F3 is pressed in the editor once more.
    frame.findDialog().hide();
    view->activateWindow();
    view->setFocus();
    QTRY_VERIFY(view->hasFocus());
    QTest::keyClick(view, Qt::Key_F3);  // Trova successivo, with the last text searched: none
    QTRY_VERIFY(frame.findDialog().isVisible());
    // The same window was showing the replacement field a moment ago. F3 has to bring it back in
    // its find form.
    QVERIFY(!frame.findDialog().replaceField()->isVisible());

    // Seleziona tutto has no key; Ctrl+A is still arc consistency.
    frame.action(57642)->trigger();
    QCOMPARE(view->textCursor().selectedText(), QStringLiteral("ab"));
    QVERIFY(frame.action(57642)->shortcuts().isEmpty());
}

void EditorTest::examplesOpenAsUntitledDocuments() {
    const QString folder = examples::folder();
    const QStringList files = examples::files(folder);
    // A folder that is not found shows up as too few files, so the failure prints where the
    // examples were looked for.
    QVERIFY2(files.size() >= 5, qPrintable(folder));
    QVERIFY(files.contains(folder + QStringLiteral("/queens8.tavi")));

    TestPresenter presenter;
    CMainFrame frame(presenter);
    frame.show();
    // The menu lists them by name, numbered, in both File menus.
    QStringList entries;
    for (QAction* entry : frame.examplesMenu()->actions()) entries.append(entry->text());
    QCOMPARE(entries.size(), files.size());
    QCOMPARE(entries.front(), QStringLiteral("&1 australia"));
    // The same index is used for the files and for the menu's entries, so the menu must keep the
    // order of the list. The number in an entry counts from 1.
    const qsizetype queens = files.indexOf(folder + QStringLiteral("/queens8.tavi"));
    QCOMPARE(entries[queens], QStringLiteral("&%1 queens8").arg(queens + 1));

    // Read before the example is opened, to be compared with the file again after the copy has
    // been changed and saved.
    const QByteArray installed = readFile(files[queens]);
    frame.examplesMenu()->actions()[queens]->trigger();
    CChildFrame* child = frame.activeChild();
    QVERIFY(child);
    CTaviDoc& document = child->GetDocument();
    // An example has a title but no path. Without a path, Save cannot write over the installed
    // file and has to ask for a name.
    QVERIFY(document.filePath().isEmpty());
    QCOMPARE(document.title(), QStringLiteral("queens8"));
    QVERIFY(!document.isModified());
    // toPlainText gives a bare line feed between lines, so this equality also requires the
    // example's file to use line feeds alone.
    QCOMPARE(child->view()->toPlainText().toLatin1(), installed);

    // Saving asks for a name, proposing the example's; the installed file stays as it is.
    presenter.saveName.clear();
    frame.action(57603)->trigger();
    // Compared between the two saves, while the list of proposed names still holds one entry.
    QCOMPARE(presenter.proposedNames, QStringList{QStringLiteral("queens8")});
    QTemporaryDir target;
    presenter.saveName = target.filePath(QStringLiteral("mine.tavi"));
    child->view()->appendPlainText(QStringLiteral("q1<q2"));
    frame.action(57603)->trigger();
    QCOMPARE(document.filePath(), presenter.saveName);
    QCOMPARE(readFile(files[queens]), installed);
    QVERIFY(readFile(presenter.saveName).endsWith("q1<q2\r\n") || readFile(presenter.saveName).endsWith("q1<q2"));

    // An example is a problem that solves.
    QVERIFY(runSolveCommand(document.commandText(), SolveSettings{}).status == CommandStatus::Done);
}

void EditorTest::guideDescribesTheLanguageAndItsExamplesHold() {
    TestPresenter presenter;
    CMainFrame frame(presenter);
    frame.show();
    frame.action(32801)->trigger();
    // Found by its object name among the frame's children, so that name has to stay as it is.
    auto* guide = frame.findChild<QTextBrowser*>(QStringLiteral("languageGuide"));
    QVERIFY(guide);
    QTRY_VERIFY(guide->isVisible());
    // A second call returns the same window. The pointer is compared again after Escape, which
    // shows that closing only hides the guide.
    QCOMPARE(showLanguageGuide(&frame), guide);  // one guide, raised again
    // The page as plain text, without its markup. Everything the guide must contain is looked up
    // in this copy.
    const QString page = guide->toPlainText();
    // Put away with Escape, and brought back whole.
    QVERIFY(QTest::qWaitForWindowActive(guide));
    QTest::keyClick(guide, Qt::Key_Escape);
    QTRY_VERIFY(!guide->isVisible());
    QCOMPARE(showLanguageGuide(&frame), guide);
    QTRY_VERIFY(guide->isVisible());

    // Every reading error and every choice of the settings.
    for (const char* text :
         {"Expected keyword \"Variables\".", "Expected ':' after \"Variables\".",
          "Expected end of line after \"Variables:\".", "Expected ':' after \"Constraints\".",
          "Expected end of line after \"Constraints:\".", "Not valid identifier: ", "Missing \"::\" operator after ",
          "Missing opening [.", "Missing closing ].", "Eof reached.", "Number expected.", "Number out of range: ",
          "Relational operator expected.", "Expected factor.", "Not a Token : '", " not declared in constraint ",
          "Division by zero error.", "Propagation", "Standard Backtracking", "Forward Checking", "Partial Look Ahead",
          "Full Look Ahead", "Arc Consistency", "First Fail", "Default Order", "Least Constraining",
          "Most Constraining", "Growing Order", "Decreasing Order", "Tutte", "Numero"}) {
        // Messages that go on with a name or a number are listed only up to that point, so the
        // page may show any example of them. The text itself is the failure message, naming the
        // entry that is absent.
        QVERIFY2(page.contains(QString::fromUtf8(text)), text);
    }

    // The worked examples say what the program does.
    const QString heuristics = QStringLiteral(
        "Variables:\na::[1..4] b::[1..2] c::[1..4] d::[1..4]\nConstraints:\n"
        "a!=b a!=c a!=d b!=c b!=d c!=d\na+b+c+d=10 a>0 b>0 c>0 c<5\n");
    // The program has to stand in the guide letter for letter, because what is solved below is
    // this string and not what the page shows.
    QVERIFY(page.contains(heuristics));
    // The four values are 1 to 4 in some order with b either 1 or 2, which leaves 12 solutions.
    // The default settings stop at one, so the ordering decides which is found first, and the
    // guide must show that one for each choice.
    for (const VariableOrderingRow& variables : variableOrderings()) {
        SolveSettings settings;
        settings.variableHeuristicIndex = variables.choice;
        const SolveOutcome outcome = runSolveCommand(heuristics.toStdString(), settings);
        QCOMPARE(outcome.count, 1);
        QVERIFY2(page.contains(latin1(outcome.solutions.text(0))), outcome.solutions.text(0).c_str());
    }
    const QString pair = QStringLiteral("Variables:\nx::[1..3] y::[1..3]\nConstraints:\nx<y\n");
    QVERIFY(page.contains(pair));
    // With -1 the solver returns all solutions. There are three pairs with x<y in 1..3, and the
    // ordering of values changes only their sequence, so the guide must hold the three lines
    // together and in that sequence.
    for (const ValueOrderingRow& values : valueOrderings()) {
        SolveSettings settings;
        settings.valueHeuristicIndex = values.choice;
        settings.solutionCount = -1;
        const SolveOutcome outcome = runSolveCommand(pair.toStdString(), settings);
        QStringList listed;
        for (const std::string& solution : outcome.solutions.texts()) listed.append(latin1(solution));
        QVERIFY2(page.contains(listed.join(u'\n')), qPrintable(listed.join(u';')));
    }
    const QString wrapping = QStringLiteral("Variables:\nx::[2147483640..2147483647]\nConstraints:\nx+1<x\n");
    QVERIFY(page.contains(wrapping));
    SolveSettings all;
    all.solutionCount = -1;
    // x+1<x can be true only where the sum wraps round: 2147483647+1 becomes -2147483648 in 32
    // bits. All solutions are asked for, so the single one listed shows that no other value
    // passes.
    QCOMPARE(runSolveCommand(wrapping.toStdString(), all).solutions.texts(), std::vector<std::string>{"x=2147483647"});
    const QString division = QStringLiteral("Variables:\nx::[1] y::[-1..1]\nConstraints:\nx/y<0\n");
    QVERIFY(page.contains(division));
    SolveSettings backtracking;
    backtracking.methodIndex = SearchMethod::Backtracking;
    // y takes -1, 0 and 1 in turn. Backtracking meets 1/-1 = -1, which is below 0, and has its one
    // solution before it reaches the zero. With the default method the same program ends in the
    // division error instead.
    QCOMPARE(runSolveCommand(division.toStdString(), backtracking).solutions.texts(), std::vector<std::string>{"x=1, y=-1"});
    QCOMPARE(runSolveCommand(division.toStdString(), SolveSettings{}).message, "Division by zero error.");
    // The chain leaves one value each: x<y and y<z take 1 and 3 from y, so x can only be 1 and z
    // only 3. The text returned has one declaration and one constraint to a line.
    QCOMPARE(runApplyConsistencyCommand("Variables:\nx::[1..3] y::[1..3] z::[1..3]\nConstraints:\nx<y y<z\n").problemText,
             "Variables:\nx::[1]\ny::[2]\nz::[3]\nConstraints:\nx<y\ny<z\n\n");
}

namespace {

// A line of declarations of about length characters, and the problem it stands in.
QString longDeclarations(int length) {
    // Adds whole declarations until the length is reached, so the line can be longer than asked
    // for by part of one declaration, and it ends in a blank. The names v0, v1 and so on are all
    // different, so the problem is correct as it stands.
    QString line;
    for (int k = 0; line.size() < length; ++k) line += QStringLiteral("v%1::[0..1] ").arg(k);
    return line;
}

}  // namespace

void EditorTest::aLongLineIsHeldInPiecesThatReadAsOneLine() {
    TestPresenter presenter;
    CMainFrame frame(presenter);
    frame.show();
    const QString line = longDeclarations(30000);
    const QString text = QStringLiteral("Variables:\n") + line + QStringLiteral("\nConstraints:\nv0<v1\n");
    CChildFrame* child = documentWith(frame, text);
    CTaviView* view = child->view();
    checkSoon(*view);

    // No paragraph is laid out longer than a piece, nor coloured when it holds a piece.
    QVERIFY(view->blockCount() > 5);
    for (QTextBlock block = view->document()->firstBlock(); block.isValid(); block = block.next()) {
        QVERIFY(block.length() <= long_lines::kLongLine);
        // The pieces lie between "Variables:" in block 0 and the last three blocks:
        // "Constraints:", "v0<v1" and the empty one.
        const bool piece = block.blockNumber() >= 1 && block.blockNumber() < view->blockCount() - 3;
        QCOMPARE(ProblemHighlighter::colours(block), !piece);
    }
    view->highlighter().rehighlight();
    // Even when asked to colour everything again, the highlighter has to pass over the pieces,
    // while the short lines after them keep their colours.
    QVERIFY(view->document()->findBlockByNumber(1).layout()->formats().isEmpty());
    QVERIFY(!view->document()->lastBlock().previous().layout()->formats().isEmpty());  // "v0<v1"
    // The note: a pane of its own where the bar has room, else in the check pane's tooltip.
    QVERIFY(frame.editorStatus().longLinesPane()->isVisible() ||
            frame.editorStatus().checkPane()->toolTip().contains(frame.editorStatus().longLinesPane()->text()));
    QCOMPARE(frame.editorStatus().longLinesPane()->text(),
             QStringLiteral("Righe di oltre 10000 caratteri: mostrate senza colori"));

    // What leaves the editor is the text, the line whole: the document, the commands, the live check.
    QString raw = text;
    // rawText separates lines with the paragraph separator. Only the line ends written in the text
    // are replaced, so a boundary between pieces that slipped through would make the comparison
    // fail.
    raw.replace(QLatin1Char('\n'), QChar::ParagraphSeparator);
    QCOMPARE(view->rawText(), raw);
    QCOMPARE(view->problemText(), commandBytes(raw));
    // Each declaration has one "::", so counting them gives the number of variables without
    // repeating how the line was built.
    const int variables = int(line.count(QStringLiteral("::")));
    QTRY_COMPARE(checkPane(frame), QStringLiteral("Problema corretto: %1 variabili, 1 vincolo").arg(QLocale(QLocale::Italian).toString(variables)));

    // The cursor's place counts the line written; so does the place of an error on it.
    const QTextBlock third = view->document()->findBlockByNumber(3);
    const int blank = int(third.text().indexOf(QLatin1Char(' '))) + 1;  // a name starts there
    moveCursor(*view, third.position() + blank);
    // The column on the written line: the lengths of the two pieces before, each less the 1 that
    // length() adds for the paragraph end, then the offset in this piece, and 1 because columns
    // count from 1.
    const int column = view->document()->findBlockByNumber(1).length() - 1 +
                       view->document()->findBlockByNumber(2).length() - 1 + blank + 1;
    QCOMPARE(placePane(frame), QStringLiteral("Riga 2, colonna %1").arg(column));
    // Typed where the cursor stands, so the error must be reported at the very column worked out
    // above.
    QTest::keyClicks(view, QStringLiteral("#"));
    QTRY_COMPARE(checkPane(frame), QStringLiteral("Riga 2, colonna %1: Not a Token : '#'").arg(column));
    QCOMPARE(view->readingErrorMark().selectedText(), QStringLiteral("#"));
    // Takes the # away again, as the comparisons that follow use the line as it was first built.
    QTest::keyClick(view, Qt::Key_Backspace);

    // Copying across a piece boundary gives the line as written.
    QTextCursor across = view->textCursor();
    // Six positions are selected: two characters, the boundary and three characters. The boundary
    // takes up a position in the document but not in the line, so five characters are copied.
    across.setPosition(third.position() - 3);
    across.setPosition(third.position() + 3, QTextCursor::KeepAnchor);
    view->setTextCursor(across);
    view->copy();
    const int thirdStart = column - 1 - blank;  // where the third block starts on the line
    QCOMPARE(QGuiApplication::clipboard()->text(), line.mid(thirdStart - 2, 5));  // the boundary is no character

    // At a piece boundary, Backspace takes the character before it and Return breaks the line.
    moveCursor(*view, third.position());
    // In a plain text editor Backspace at the start of a paragraph only joins it to the one
    // before. Here that would change nothing the user can see, so a character of the line must go.
    QTest::keyClick(view, Qt::Key_Backspace);
    QString expected = line;
    expected.remove(thirdStart - 1, 1);
    QCOMPARE(view->rawText().section(QChar::ParagraphSeparator, 1, 1), expected);
    // After the deletion this piece begins one character earlier on the line, so one position into
    // it is again thirdStart, where the line is expected to break.
    moveCursor(*view, view->document()->findBlockByNumber(3).position() + 1);
    QTest::keyClick(view, Qt::Key_Return);
    QCOMPARE(view->rawText().section(QChar::ParagraphSeparator, 1, 1), expected.left(thirdStart));
    QCOMPARE(placePane(frame), QStringLiteral("Riga 3, colonna 1"));
    // Pasted lines stay lines, however long.
    QGuiApplication::clipboard()->setText(QStringLiteral("a\nb"));
    view->paste();
    QCOMPARE(view->rawText().section(QChar::ParagraphSeparator, 2, 3), QStringLiteral("a") + QChar::ParagraphSeparator +
                                                                            QStringLiteral("b") + expected.mid(thirdStart));
}

void EditorTest::aLongLineFileIsSavedByteForByte() {
    // A long line with CR LF line ends and a lone CR: read, shown in pieces, written back the same.
    QByteArray bytes = "Variables:\r\n" + longDeclarations(25000).toLatin1() + "\r\nConstraints:\rv0<v1\r\n";
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("long.tavi"));
    writeFile(path, bytes);
    auto document = std::make_shared<CTaviDoc>();
    QString reason;
    QVERIFY(document->load(path, &reason));
    CTaviView view(document);
    // Makes sure that the test does deal with a split line. Without it, a higher limit would let
    // the comparisons pass without trying anything.
    QVERIFY(view.hasPiecedLines());
    QVERIFY(!document->isModified());
    // Written to another name, so that the bytes compared were produced by save and are not those
    // of the file that was loaded.
    QVERIFY(document->save(folder.filePath(QStringLiteral("copy.tavi")), &reason));
    QCOMPARE(readFile(folder.filePath(QStringLiteral("copy.tavi"))), bytes);
    // A second window holds the same pieces, so that an edit in one lands at its place in the other.
    CTaviView second(document);
    QCOMPARE(second.blockCount(), view.blockCount());
    // The edit is made on the first view's document directly, not through key presses. It must
    // still arrive in the second view, at a position that is the same only if both are split at
    // the same places.
    QTextCursor cursor(view.document());
    cursor.setPosition(view.document()->findBlockByNumber(4).position() + 2);
    cursor.insertText(QStringLiteral("w"));
    QCOMPARE(second.rawText(), view.rawText());
}

void EditorTest::theLiveCheckLeavesAHugeTextAlone() {
    int reads = 0;
    // The check is given a function that fetches the text, not the text itself. Counting the calls
    // shows whether the text was read at all.
    LiveCheck check([&] {
        ++reads;
        return std::string("Variables:\nx::[1]\n");
    });
    check.setDelay(10);
    QSignalSpy skipped(&check, &LiveCheck::skipped);
    QSignalSpy checked(&check, &LiveCheck::checked);
    // Only the length is passed on, so a text over the limit is turned down before it is fetched.
    // The signal is counted right away: it does not wait for the delay.
    check.textChanged(LiveCheck::kLongestText + 1);
    QCOMPARE(skipped.count(), 1);
    // Ten times the delay, time enough for a check that was started after all to show itself.
    QTest::qWait(100);
    QCOMPARE(reads, 0);
    QCOMPARE(checked.count(), 0);
    // The limit itself is still allowed: a text of exactly this length is checked, one character
    // more is not.
    check.textChanged(LiveCheck::kLongestText);
    QTRY_COMPARE(checked.count(), 1);
    QCOMPARE(reads, 1);

    // In the editor, the pane says why there is no verdict.
    TestPresenter presenter;
    CMainFrame frame(presenter);
    frame.show();
    CChildFrame* child = frame.OnFileNew();
    child->view()->setPlainText(QString(LiveCheck::kLongestText + 10, QLatin1Char('x')));
    // Compared without waiting, since the note must appear with the change itself and not after
    // the delay of a check.
    QCOMPARE(checkPane(frame),
             QStringLiteral("Testo di oltre 2000000 caratteri: non verificato durante la scrittura (Risolvi lo legge per intero)"));
}

// Supplies main with the application object that widgets need, then runs the test class. The class
// is declared in a source file, so the moc output is included after it.
QTEST_MAIN(EditorTest)
#include "tst_editor.moc"

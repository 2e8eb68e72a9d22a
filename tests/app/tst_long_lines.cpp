// The editor's long lines held in pieces: two windows on one document, find and replace,
// the cursor keys and the status bar's note, all across the pieces' boundaries.

#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QtTest>
#include <memory>
#include <random>

#include "app/editor/document_text.h"
#include "app/editor/editor_status.h"
#include "app/editor/live_check.h"
#include "app/shell/main_frame.h"
#include "app/documents/child_frame.h"
#include "app/editor/long_lines.h"
#include "app/documents/tavi_doc.h"
#include "app/documents/tavi_view.h"
#include "app/editor/text_search.h"
#include "tests/app/test_support.h"

namespace {

// One line of declarations of about length characters.
QString longDeclarations(int length) {
    QString line;
    for (int k = 0; line.size() < length; ++k) line += QStringLiteral("v%1::[0..1] ").arg(k);
    return line;
}

// The positions where a piece begins.
std::vector<int> boundaries(const QTextDocument& document) {
    std::vector<int> positions;
    for (QTextBlock block = document.firstBlock(); block.isValid(); block = block.next()) {
        if (long_lines::continues(block)) positions.push_back(block.position());
    }
    return positions;
}

}  // namespace

class LongLinesTest : public QObject {
    Q_OBJECT
private slots:
    void deletingFromAParagraphsStartKeepsTheLines_data();
    void deletingFromAParagraphsStartKeepsTheLines();
    void twoWindowsStayInStepAcrossPieces();
    void findAndReplaceReadTheLineAcrossPieces();
    void oneKeyGoesPastAPieceBoundary();
    void theNoteOfLongLinesFollowsTheText();
    void theCheckReadsWholeBesideTheNote_data();
    void theCheckReadsWholeBesideTheNote();
    void findAndReplaceAcrossARealBoundary();

private:
    ProfileFolder m_profile;
};

void LongLinesTest::deletingFromAParagraphsStartKeepsTheLines_data() {
    // A selection from the start of a paragraph (block, column) to a place in another, in a
    // text of a short line, a long line in pieces and a short line.
    QTest::addColumn<int>("fromBlock");
    QTest::addColumn<int>("toBlock");
    QTest::addColumn<int>("toColumn");
    QTest::newRow("a line's start into a piece") << 1 << 2 << 5;
    QTest::newRow("a line's start to its end") << 1 << -2 << -1;
    QTest::newRow("a piece's start into the next line") << 2 << -1 << 1;
    QTest::newRow("a piece's start into the next piece") << 2 << 3 << 0;
}

void LongLinesTest::deletingFromAParagraphsStartKeepsTheLines() {
    QFETCH(int, fromBlock);
    QFETCH(int, toBlock);
    QFETCH(int, toColumn);
    auto document = std::make_shared<CTaviDoc>();
    document->setText(QStringLiteral("Variables:\n") + longDeclarations(12000) + QStringLiteral("\nv0<v1"));
    CTaviView view(document);
    const QTextDocument& shown = *view.document();
    const std::vector<int> at = boundaries(shown);
    auto written = [&](int position) {
        return position - int(std::upper_bound(at.begin(), at.end(), position) - at.begin());
    };
    const QTextBlock to = shown.findBlockByNumber(toBlock < 0 ? shown.blockCount() + toBlock : toBlock);
    QTextCursor cursor = view.textCursor();
    cursor.setPosition(shown.findBlockByNumber(fromBlock).position());
    cursor.setPosition(toColumn < 0 ? to.position() + to.length() - 1 : to.position() + toColumn, QTextCursor::KeepAnchor);
    QString expected = view.rawText();
    expected.remove(written(cursor.anchor()), written(cursor.position()) - written(cursor.anchor()));
    const QString before = view.rawText();
    view.setTextCursor(cursor);
    QTest::keyClick(&view, Qt::Key_Delete);
    QCOMPARE(view.rawText(), expected);
    view.undo();
    QCOMPARE(view.rawText(), before);
    view.redo();
    QCOMPARE(view.rawText(), expected);
}

void LongLinesTest::twoWindowsStayInStepAcrossPieces() {
    // Random edits, undos and redos at the pieces' boundaries in either window. Each edit does
    // to the text exactly what it does to the line written; an undo or a redo gives back a
    // text seen before; both windows always hold the same text in the same pieces.
    const QString text = QStringLiteral("Variables:\n") + longDeclarations(14000) + QStringLiteral("\nConstraints:\nv0<v1\n");
    for (unsigned seed = 1; seed <= 12; ++seed) {
        auto document = std::make_shared<CTaviDoc>();
        document->setText(text);
        auto first = std::make_unique<CTaviView>(document);
        CTaviView second(document);
        QSet<QString> seen{first->rawText()};
        std::mt19937 random(seed);
        auto pick = [&](int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); };
        for (int step = 0; step < 60; ++step) {
            const QString done = QStringLiteral("seed %1 step %2").arg(seed).arg(step);
            CTaviView& view = pick(2) == 0 ? *first : second;
            const QTextDocument& shown = *view.document();
            // Deletions across boundaries join pieces; once none is left, only undo brings them back.
            const std::vector<int> at = boundaries(shown);
            const int boundary = at.empty() ? 0 : at[std::size_t(pick(int(at.size())))];
            auto written = [&](int position) {  // where a position stands on the text written
                return position - int(std::upper_bound(at.begin(), at.end(), position) - at.begin());
            };
            QString expected = view.rawText();
            QTextCursor cursor = view.textCursor();
            switch (at.empty() ? 5 : pick(9)) {
            case 0:  // a selection across the boundary, deleted
                cursor.setPosition(boundary - 1 - pick(5));
                cursor.setPosition(boundary + 1 + pick(5), QTextCursor::KeepAnchor);
                expected.remove(written(cursor.anchor()), written(cursor.position()) - written(cursor.anchor()));
                view.setTextCursor(cursor);
                QTest::keyClick(&view, Qt::Key_Delete);
                break;
            case 1:  // a selection across the boundary, typed over
                cursor.setPosition(boundary - 1 - pick(3));
                cursor.setPosition(boundary + pick(3), QTextCursor::KeepAnchor);
                expected.replace(written(cursor.anchor()), written(cursor.position()) - written(cursor.anchor()), QStringLiteral("z"));
                view.setTextCursor(cursor);
                QTest::keyClicks(&view, QStringLiteral("z"));
                break;
            case 2:  // Backspace at the boundary, or Delete just before it
                if (pick(2) == 0) {
                    cursor.setPosition(boundary);
                    expected.remove(written(boundary) - 1, 1);
                } else {
                    cursor.setPosition(boundary - 1);
                    expected.remove(written(boundary), 1);
                }
                view.setTextCursor(cursor);
                QTest::keyClick(&view, cursor.position() == boundary ? Qt::Key_Backspace : Qt::Key_Delete);
                break;
            case 3: {  // a long line pasted at the boundary
                const QString pasted = longDeclarations(11000);
                cursor.setPosition(boundary);
                expected.insert(written(boundary), pasted);
                view.setTextCursor(cursor);
                QGuiApplication::clipboard()->setText(pasted);
                view.paste();
                break;
            }
            case 4: {  // the whole line deleted, from its start to its end
                QTextBlock line = shown.findBlock(boundary);
                while (long_lines::continues(line)) line = line.previous();
                QTextBlock last = line;
                while (last.next().isValid() && long_lines::continues(last.next())) last = last.next();
                cursor.setPosition(line.position());
                cursor.setPosition(last.position() + last.length() - 1, QTextCursor::KeepAnchor);
                expected.remove(written(cursor.anchor()), written(cursor.position()) - written(cursor.anchor()));
                view.setTextCursor(cursor);
                QTest::keyClick(&view, Qt::Key_Delete);
                break;
            }
            case 5:
            case 6:
                view.undo();
                expected.clear();
                break;
            default:
                view.redo();
                expected.clear();
                break;
            }
            const QString now = first->rawText();
            if (expected.isEmpty()) {
                QVERIFY2(seen.contains(now), qPrintable(done));
            } else {
                QVERIFY2(now == expected, qPrintable(done));
                seen.insert(now);
            }
            QVERIFY2(second.rawText() == now, qPrintable(done));
            QVERIFY2(second.document()->toRawText() == first->document()->toRawText(), qPrintable(done));
        }
        // The first window closed, the document's bytes are the text shown in the second.
        const QString shown = first->rawText();
        first.reset();
        QCOMPARE(document->text(), shown);
        QCOMPARE(document->fileBytes(), encodeText(shown, LineEnd::CrLf, TextEncoding::Utf8));
    }
}

namespace {

// The editor's search as it always was on ordinary lines: the text document's own.
QList<int> referenceFinds(QPlainTextEdit& editor, const SearchOptions& options, int times) {
    QTextDocument::FindFlags flags;
    if (options.matchCase) flags |= QTextDocument::FindCaseSensitively;
    if (options.wholeWords) flags |= QTextDocument::FindWholeWords;
    QList<int> starts;
    QTextCursor cursor(editor.document());
    for (int k = 0; k < times; ++k) {
        QTextCursor found = editor.document()->find(options.text, cursor, flags);
        if (found.isNull()) found = editor.document()->find(options.text, 0, flags);
        if (found.isNull()) break;
        starts.push_back(found.selectionStart());
        cursor = found;
    }
    return starts;
}

int referenceReplaceAll(QPlainTextEdit& editor, const SearchOptions& options, const QString& replacement) {
    QTextDocument::FindFlags flags;
    if (options.matchCase) flags |= QTextDocument::FindCaseSensitively;
    if (options.wholeWords) flags |= QTextDocument::FindWholeWords;
    int count = 0;
    for (QTextCursor found = editor.document()->find(options.text, 0, flags); !found.isNull();
         found = editor.document()->find(options.text, found, flags)) {
        found.insertText(replacement);
        ++count;
    }
    return count;
}

}  // namespace

void LongLinesTest::findAndReplaceReadTheLineAcrossPieces() {
    // Random texts, searched on ordinary lines by the text document's own search and held in
    // pieces cut anywhere within their lines: the same occurrences, in the same order, and the
    // same text after replacing them all.
    const QString letters = QStringLiteral("xxyX <\n") + QChar::Nbsp;
    for (unsigned seed = 1; seed <= 300; ++seed) {
        std::mt19937 random(seed);
        auto pick = [&](int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); };
        QString text;
        for (int k = 0, length = 1 + pick(40); k < length; ++k) text += letters[pick(int(letters.size()))];
        QString term;
        for (int k = 0, length = 1 + pick(3); k < length; ++k) term += letters[pick(5)];
        const SearchOptions options{term, pick(2) == 0, pick(2) == 0};
        const QString replacement = QStringList{QString(), QStringLiteral("x"), QStringLiteral("yy"), QStringLiteral("a")}[pick(4)];
        const QString done = QStringLiteral("seed %1: \"%2\" in \"%3\"").arg(seed).arg(term, text);

        QPlainTextEdit lines;
        lines.setPlainText(text);
        QPlainTextEdit pieces;
        QString cut;
        std::vector<int> breaks;
        int block = 0;
        for (const QChar c : text) {
            if (c == u'\n') ++block;
            else if (!cut.isEmpty() && !cut.endsWith(QChar::ParagraphSeparator) && pick(3) == 0) {
                cut += QChar::ParagraphSeparator;
                breaks.push_back(++block);
            }
            cut += c == u'\n' ? QChar(QChar::ParagraphSeparator) : c;
        }
        pieces.setPlainText(cut);
        long_lines::markBreaks(*pieces.document(), breaks);
        QCOMPARE(long_lines::joined(*pieces.document()), lines.document()->toRawText());

        const QList<int> expected = referenceFinds(lines, options, 6);
        QList<int> found;
        for (int k = 0; k < 6 && findNext(pieces, options); ++k) {
            const QTextCursor selection = pieces.textCursor();
            found.push_back(long_lines::joinedText(*pieces.document()).joinedPosition(selection.selectionStart()));
            QString selected = long_lines::joinedSelection(selection);
            QString wanted = term;
            selected.replace(QChar::Nbsp, u' ');  // a no-break space is found as a blank
            wanted.replace(QChar::Nbsp, u' ');
            QVERIFY2(selected.compare(wanted, options.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0, qPrintable(done));
        }
        QVERIFY2(found == expected, qPrintable(done));

        const int count = referenceReplaceAll(lines, options, replacement);
        QVERIFY2(replaceAll(pieces, options, replacement) == count, qPrintable(done));
        QVERIFY2(long_lines::joined(*pieces.document()) == lines.document()->toRawText(), qPrintable(done));
    }
}

void LongLinesTest::findAndReplaceAcrossARealBoundary() {
    // A file's long line: Trova successivo, Sostituisci and Sostituisci tutto find what runs
    // across its pieces' boundaries, replacing keeps the pieces, and one undo takes all back.
    auto document = std::make_shared<CTaviDoc>();
    document->setText(QStringLiteral("Variables:\n") + longDeclarations(30000) + QStringLiteral("\nConstraints:\nv0<v1\n"));
    CTaviView view(document);
    const QString before = view.rawText();
    const QTextBlock piece = view.document()->findBlockByNumber(3);
    QVERIFY(long_lines::continues(piece));
    const QString across = QStringLiteral("1] ") + piece.text().section(QLatin1Char(':'), 0, 0);  // "1] v1234"
    QCOMPARE(before.count(across), 1);
    const SearchOptions options{across, true, true};
    QVERIFY(findNext(view, options));
    QCOMPARE(long_lines::joinedSelection(view.textCursor()), across);
    QVERIFY(view.textCursor().selectionStart() < piece.position() && view.textCursor().selectionEnd() > piece.position());
    const int blocks = view.blockCount();
    QVERIFY(!replaceNext(view, options, QStringLiteral("1]  w")));
    QString expected = before;
    expected.replace(across, QStringLiteral("1]  w"));
    QCOMPARE(view.rawText(), expected);
    QCOMPARE(view.blockCount(), blocks);

    const QString replacedOne = view.rawText();
    const int occurrences = int(expected.count(QStringLiteral("] v")));
    QCOMPARE(replaceAll(view, SearchOptions{QStringLiteral("] v"), true, false}, QStringLiteral("]\tv")), occurrences);
    expected.replace(QStringLiteral("] v"), QStringLiteral("]\tv"));
    QCOMPARE(view.rawText(), expected);
    QCOMPARE(view.blockCount(), blocks);
    view.undo();
    QCOMPARE(view.rawText(), replacedOne);
}

void LongLinesTest::oneKeyGoesPastAPieceBoundary() {
    // Each press of Right, Left, Shift+Right and Ctrl+Right moves the cursor on the line
    // written, across the pieces' boundaries as within a piece.
    auto document = std::make_shared<CTaviDoc>();
    document->setText(QStringLiteral("Variables:\n") + longDeclarations(12000) + QStringLiteral("\nv0<v1"));
    CTaviView view(document);
    const int boundary = view.document()->findBlockByNumber(2).position();
    QVERIFY(long_lines::continues(view.document()->findBlockByNumber(2)));
    auto column = [&] { return view.placeOf(view.textCursor().position()).column; };
    QTextCursor cursor = view.textCursor();
    cursor.setPosition(boundary - 3);
    view.setTextCursor(cursor);
    const int start = column();
    for (int press = 1; press <= 6; ++press) {
        QTest::keyClick(&view, Qt::Key_Right);
        QCOMPARE(column(), start + press);
    }
    for (int press = 5; press >= 0; --press) {
        QTest::keyClick(&view, Qt::Key_Left);
        QCOMPARE(column(), start + press);
    }
    for (int press = 1; press <= 6; ++press) QTest::keyClick(&view, Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(long_lines::joinedSelection(view.textCursor()).size(), 6);
    QCOMPARE(column(), start + 6);
    // At the boundary, a word's move leaves the place, whichever side of it the cursor stands.
    for (const int side : {boundary - 1, boundary}) {
        cursor.setPosition(side);
        view.setTextCursor(cursor);
        const int at = column();
        QTest::keyClick(&view, Qt::Key_Right, Qt::ControlModifier);
        QVERIFY(column() > at);
        cursor.setPosition(side);
        view.setTextCursor(cursor);
        QTest::keyClick(&view, Qt::Key_Left, Qt::ControlModifier);
        QVERIFY(column() < at);
    }
}

namespace {

const QString kNote = QStringLiteral("Righe di oltre 10000 caratteri: mostrate senza colori");

// Whether the status bar tells of long lines: in a pane of its own, or in the check's tooltip.
bool notesLongLines(CMainFrame& frame) {
    const EditorStatus& status = frame.editorStatus();
    return status.longLinesPane()->isVisible() || status.checkPane()->toolTip().contains(kNote);
}

}  // namespace

void LongLinesTest::theNoteOfLongLinesFollowsTheText() {
    TestPresenter presenter;
    CMainFrame frame(presenter);
    frame.resize(1920, 1200);
    frame.show();
    CTaviView& view = *frame.OnFileNew()->view();
    view.setPlainText(QStringLiteral("Variables:\nx::[1]\n"));
    QVERIFY(!notesLongLines(frame));
    view.moveCursor(QTextCursor::End);
    QGuiApplication::clipboard()->setText(longDeclarations(12000));
    view.paste();
    QVERIFY(frame.editorStatus().longLinesPane()->isVisible());
    // The long line deleted, the note goes; undone, it comes back.
    QTextCursor cursor = view.textCursor();
    cursor.setPosition(view.document()->findBlockByNumber(1).position() + 6);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    view.setTextCursor(cursor);
    QTest::keyClick(&view, Qt::Key_Delete);
    QCOMPARE(view.rawText(), QStringLiteral("Variables:") + QChar::ParagraphSeparator + QStringLiteral("x::[1]"));
    QVERIFY(!notesLongLines(frame));
    view.undo();
    QVERIFY(frame.editorStatus().longLinesPane()->isVisible());
}

void LongLinesTest::theCheckReadsWholeBesideTheNote_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("ownPane");
    QTest::newRow("1024") << 1024 << false;
    QTest::newRow("1920") << 1920 << true;
}

void LongLinesTest::theCheckReadsWholeBesideTheNote() {
    // The longest check text, of a text too long to check: it reads whole, and the note is told
    // beside it where there is room, else in its tooltip.
    QFETCH(int, width);
    QFETCH(bool, ownPane);
    TestPresenter presenter;
    CMainFrame frame(presenter);
    frame.resize(width, 700);
    frame.show();
    frame.OnFileNew()->view()->setPlainText(QString(LiveCheck::kLongestText + 10, QLatin1Char('x')));
    const QLabel& check = *frame.editorStatus().checkPane();
    QVERIFY(check.text().startsWith(QStringLiteral("Testo di oltre 2000000 caratteri")));
    QTRY_VERIFY(check.width() >= check.fontMetrics().horizontalAdvance(check.text()));
    QCOMPARE(frame.editorStatus().longLinesPane()->isVisible(), ownPane);
    QCOMPARE(check.toolTip().contains(kNote), !ownPane);
    QVERIFY(check.toolTip().startsWith(check.text()));
}

QTEST_MAIN(LongLinesTest)
#include "tst_long_lines.moc"

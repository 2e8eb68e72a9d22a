/*
 * Answers in the user's place during the workbench's tests and prepares what they work on. The
 * presenter takes its answers from queues, a callback or fixed names, which a test sets before the
 * command, and a test compares the recorded texts after it. The remaining functions redirect the
 * profile, build problem texts and read back what windows show.
 */
#include "tests/app/test_support.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QListView>
#include <QWidget>
#include <QSettings>
#include <QtTest>

void TestPresenter::message(QWidget*, const QString& text) { messages.append(text); }

QMessageBox::StandardButton TestPresenter::askToSave(QWidget*, const QString& text) {
    saveQuestions.append(text);
    if (saveAnswers.empty()) return QMessageBox::Cancel;
    const QMessageBox::StandardButton answer = saveAnswers.front();
    saveAnswers.pop_front();
    return answer;
}

bool TestPresenter::confirm(QWidget*, const QString& text, const QString& acceptText) {
    questions.append(text + u'|' + acceptText);
    if (confirmAnswers.empty()) return false;
    const bool answer = confirmAnswers.front();
    confirmAnswers.pop_front();
    return answer;
}

int TestPresenter::exec(QDialog& dialog) {
    dialogs.append(dialog.objectName());
    dialog.show();  // as the modal loop would, so the dialog fills its controls
    // The callback's return value is what the caller gets, whatever the dialog's own result holds,
    // so a callback that accepts the dialog has to return dialog.result() or a code itself.
    const int result = onDialog ? onDialog(dialog) : QDialog::Rejected;
    dialog.hide();
    return result;
}

QString TestPresenter::openFileName(QWidget*) { return openName; }

QString TestPresenter::saveFileName(QWidget*, const QString& proposedName) {
    proposedNames.append(proposedName);
    return saveName;
}

ProfileFolder::ProfileFolder() {
    // setPath reaches only QSettings objects created afterwards, so this object must exist before
    // the code under test opens its settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_folder.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_folder.path());
    // The workbench keeps its recovery files there: a test must never meet the user's own.
    m_hadDataHome = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    // An unset variable and one set to nothing both read as empty here; the flag above tells them
    // apart for the destructor.
    m_savedDataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", m_folder.filePath(QStringLiteral("data")).toLocal8Bit());
}

ProfileFolder::~ProfileFolder() {
    if (m_hadDataHome) {
        qputenv("XDG_DATA_HOME", m_savedDataHome);
    } else {
        qunsetenv("XDG_DATA_HOME");
    }
}

QString ProfileFolder::profileFile() const { return m_folder.path() + QStringLiteral("/Tavi/Tavi.conf"); }

QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

void settle() {
    // Deletions asked for with deleteLater are sent explicitly, as processEvents alone does not
    // deliver them when no event loop is running.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

QString queens(int n) {
    QString text = QStringLiteral("Variables:\n");
    for (int i = 1; i <= n; ++i) text += QStringLiteral("q%1::[1..%2]\n").arg(i).arg(n);
    text += QStringLiteral("Constraints:\n");
    for (int i = 1; i <= n; ++i) {
        for (int j = i + 1; j <= n; ++j) {
            // Both signs of the difference are excluded, one for each diagonal: rows 1 and 3 give
            // q1!=q3 q1-q3!=2 q3-q1!=2.
            text += QStringLiteral("q%1!=q%2 q%1-q%2!=%3 q%2-q%1!=%3\n").arg(i).arg(j).arg(j - i);
        }
    }
    return text;
}

QString endlessProblem() {
    const int pigeons = 24;
    QString text = QStringLiteral("Variables:\n");
    for (int p = 0; p < pigeons; ++p) text += QStringLiteral("p%1::[1..%2]\n").arg(p).arg(pigeons - 1);
    text += QStringLiteral("Constraints:\n");
    for (int p = 0; p < pigeons; ++p) {
        for (int q = p + 1; q < pigeons; ++q) text += QStringLiteral("p%1!=p%2\n").arg(p).arg(q);
    }
    return text;
}

QString copiedSolutions(QDialog& solutionsDialog) {
    auto* list = solutionsDialog.findChild<QListView*>(QStringLiteral("1005"));
    if (list == nullptr) return QStringLiteral("(no list 1005)");
    if (list->model()->rowCount() == 0) return QString();  // no line to copy
    // Without this marker, a Ctrl+C that copied nothing would return what an earlier call left on
    // the clipboard.
    QGuiApplication::clipboard()->setText(QStringLiteral("(nothing copied)"));
    QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    return QGuiApplication::clipboard()->text();
}

QString shownTitle(const QWidget& window) {
    QString title = window.windowTitle();
    const QString mark = window.isWindowModified() ? QStringLiteral("*") : QString();
    QString shown;
    for (qsizetype at = 0; at < title.size();) {
        // The doubled placeholder is tried first because it begins with the single one: "a[*][*]"
        // shows as "a[*]", while "a[*]" shows as "a*" or "a".
        if (title.mid(at, 6) == QStringLiteral("[*][*]")) {
            shown += QStringLiteral("[*]");
            at += 6;
        } else if (title.mid(at, 3) == QStringLiteral("[*]")) {
            shown += mark;
            at += 3;
        } else {
            shown += title[at++];
        }
    }
    return shown;
}

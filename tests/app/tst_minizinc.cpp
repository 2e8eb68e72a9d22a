// The workbench's MiniZinc import and export, below their file dialogs: what reaches the new
// document or the .mzn file, and the Italian message of each failure.

#include <QTemporaryDir>
#include <QtTest>

#include "app/minizinc/minizinc_export.h"
#include "app/minizinc/minizinc_import.h"

// Calls the import and export functions directly, with files in temporary folders where the
// workbench would show its dialogs. Each result carries an error text, empty on success, beside
// the problem or model text, and the tests look at both. The two tests that compile a model skip
// themselves when minizinc is not on the PATH; the other two run without it. initTestCase sets the
// solver path for the whole process, so it holds for every test after it.
class MiniZincTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void importsAModelWithItsData();
    void importFailuresSayWhy();
    void missingMinizincIsNamed();
    void exportsOrSaysWhyNot();
};

void MiniZincTest::initTestCase() {
    // The test program does not stand beside the solver's configuration as the workbench does.
    qputenv("MZN_SOLVER_PATH", TAVI_SOLVER_PATH);
}

void MiniZincTest::importsAModelWithItsData() {
    if (QStandardPaths::findExecutable(QStringLiteral("minizinc")).isEmpty()) QSKIP("minizinc is not installed");
    QTemporaryDir work;
    QFile model(work.filePath(QStringLiteral("pair.mzn")));
    QVERIFY(model.open(QIODevice::WriteOnly));
    // The model leaves n open, so the bound can come only from the data file: n = 3 turns 1..n
    // into [1..3] for both elements. The array is flattened to q1 and q2.
    model.write("int: n;\narray[1..2] of var 1..n: q;\nconstraint q[1] < q[2];\nsolve satisfy;\n");
    model.close();
    QFile data(work.filePath(QStringLiteral("pair.dzn")));
    QVERIFY(data.open(QIODevice::WriteOnly));
    data.write("n = 3;\n");
    data.close();
    const auto imported = minizinc_import::importModel(model.fileName(), data.fileName());
    QCOMPARE(imported.error, QString());
    QCOMPARE(imported.problemText, QStringLiteral("Variables:\nq1::[1..3]\nq2::[1..3]\nConstraints:\nq1<q2\n"));
}

void MiniZincTest::importFailuresSayWhy() {
    if (QStandardPaths::findExecutable(QStringLiteral("minizinc")).isEmpty()) QSKIP("minizinc is not installed");
    QTemporaryDir work;
    QFile broken(work.filePath(QStringLiteral("broken.mzn")));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    // The missing semicolon after x makes the compilation itself fail.
    broken.write("var 1..3: x\nsolve satisfy;\n");
    broken.close();
    const auto compileError = minizinc_import::importModel(broken.fileName(), QString());
    QVERIFY2(compileError.error.startsWith(QStringLiteral("minizinc non ha potuto compilare il modello:\n")),
             qPrintable(compileError.error));
    QVERIFY(compileError.problemText.isEmpty());

    QFile wide(work.filePath(QStringLiteral("wide.mzn")));
    QVERIFY(wide.open(QIODevice::WriteOnly));
    // This model compiles, but x + y can reach 4000000000, above the largest signed 32-bit value,
    // 2147483647, so the translation is refused.
    wide.write("var 0..2000000000: x;\nvar 0..2000000000: y;\nconstraint x + y > 5;\nsolve satisfy;\n");
    wide.close();
    const auto refused = minizinc_import::importModel(wide.fileName(), QString());
    QVERIFY2(refused.error.startsWith(
                 QStringLiteral("Il modello non si può scrivere come problema di Tavi con lo stesso significato:\nLine ")),
             qPrintable(refused.error));
    QVERIFY2(refused.error.contains(QStringLiteral("cannot be evaluated exactly in 32 bits")), qPrintable(refused.error));
}

void MiniZincTest::missingMinizincIsNamed() {
    const QByteArray path = qgetenv("PATH");
    QTemporaryDir empty;
    // An empty folder as the whole PATH hides an installed minizinc.
    qputenv("PATH", empty.path().toLocal8Bit());
    const auto imported = minizinc_import::importModel(QStringLiteral("model.mzn"), QString());
    const QString missing = minizinc_import::missingCompiler();
    // Restored before the first check, because a failing QCOMPARE returns at once and would leave
    // the later tests without their PATH.
    qputenv("PATH", path);
    QCOMPARE(missing, imported.error);
    if (!QStandardPaths::findExecutable(QStringLiteral("minizinc")).isEmpty()) QCOMPARE(minizinc_import::missingCompiler(), QString());
    QVERIFY2(imported.error.startsWith(QStringLiteral("Per importare un modello MiniZinc serve il programma minizinc")),
             qPrintable(imported.error));
}

void MiniZincTest::exportsOrSaysWhyNot() {
    const auto exported = minizinc_export::exportProblem("Variables:\r\nx::[1..3]\r\nConstraints:\r\nx>1\r\n");
    QCOMPARE(exported.error, QString());
    QVERIFY(exported.model.contains(QStringLiteral("var 1..3: x;\nconstraint x > 1;\n")));
    QTemporaryDir work;
    const QString path = work.filePath(QStringLiteral("x.mzn"));
    QCOMPARE(minizinc_export::writeModel(path, exported.model), QString());
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromLatin1(written.readAll()), exported.model);
    // The parent folders do not exist and are not made, so the file cannot be opened and a message
    // comes back.
    QVERIFY(!minizinc_export::writeModel(work.filePath(QStringLiteral("no/such/folder/x.mzn")), exported.model).isEmpty());

    // Without a Constraints section the text is not a readable problem.
    QCOMPARE(minizinc_export::exportProblem("Variables:\r\nx::[1..3]\r\n").error,
             QStringLiteral("Errore durante la lettura del programma:\nNot valid identifier: (empty)."));
    // The domain of y holds -1, 0 and 1, so y = 0 makes the division undefined and the export is
    // refused.
    QCOMPARE(minizinc_export::exportProblem("Variables:\nx::[1..3]\ny::[-1..1]\nConstraints:\nx/y=1\n").error,
             QStringLiteral("Il problema non si può esportare come modello MiniZinc con lo stesso significato:\n"
                            "the relation x/y=1 cannot be exported with the same meaning: x/y may divide by zero."));
}

QTEST_MAIN(MiniZincTest)
#include "tst_minizinc.moc"

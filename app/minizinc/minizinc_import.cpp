/*
 * Imports a MiniZinc model by running the external minizinc program and translating what it
 * compiles. The model goes in by its path, FlatZinc comes out in a temporary folder, and the
 * FlatZinc reader turns that into problem text. Each failure on the way returns at once with the
 * error filled in and problemText empty. The call is synchronous, so the calling thread waits for
 * the compiler.
 */
#include "app/minizinc/minizinc_import.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "flatzinc/fzn_error.h"
#include "flatzinc/tavi_model.h"

namespace minizinc_import {
namespace {

// A compile that runs longer than this is given up: the window waits for it.
constexpr int kCompileMilliseconds = 120'000;

// minizinc's own message, shortened to what a message box can show.
QString compilerMessage(QByteArray output) {
    QString text = QString::fromLocal8Bit(output).trimmed();
    constexpr qsizetype kMost = 2000;
    if (text.size() > kMost) text = text.left(kMost) + QStringLiteral("\n...");
    return text;
}

}  // namespace

QString solverConfigurations() {
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../share/minizinc/solvers"));
}

QString missingCompiler() {
    if (!QStandardPaths::findExecutable(QStringLiteral("minizinc")).isEmpty()) return QString();
    return QStringLiteral(
        "Per importare un modello MiniZinc serve il programma minizinc, che non si trova nel PATH.\n"
        "Installa MiniZinc (il pacchetto Debian minizinc) e riprova.");
}

Result importModel(const QString& model, const QString& data) {
    Result result;
    const QString program = QStandardPaths::findExecutable(QStringLiteral("minizinc"));
    if (program.isEmpty()) {
        result.error = missingCompiler();
        return result;
    }
    // The folder and the compiled model in it are deleted when work goes out of scope, so the
    // model must be read before this function returns.
    QTemporaryDir work;
    if (!work.isValid()) {
        result.error = QStringLiteral("Impossibile creare una cartella temporanea: ") + work.errorString();
        return result;
    }
    const QString flat = work.filePath(QStringLiteral("model.fzn"));
    // The name tavi is resolved through the solver configurations, so this depends on the
    // MZN_SOLVER_PATH set below.
    QStringList arguments{QStringLiteral("--solver"), QStringLiteral("tavi"), QStringLiteral("-c"), model};
    if (!data.isEmpty()) arguments << data;
    arguments << QStringLiteral("-o") << flat;

    QProcess compiler;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString configured = environment.value(QStringLiteral("MZN_SOLVER_PATH"));
    // Our folder is put in front and the user's own entries stay: with /opt/solvers configured,
    // the value becomes our folder, a colon, then /opt/solvers.
    environment.insert(QStringLiteral("MZN_SOLVER_PATH"),
                       solverConfigurations() + (configured.isEmpty() ? QString() : QStringLiteral(":") + configured));
    compiler.setProcessEnvironment(environment);
    // The compiler runs inside the temporary folder, so a relative model or data path would be
    // looked up there: callers should pass absolute ones.
    compiler.setWorkingDirectory(work.path());
    compiler.start(program, arguments);
    if (!compiler.waitForFinished(kCompileMilliseconds)) {
        compiler.kill();
        // Waits for the killed process to be gone before its QProcess and its working folder are
        // destroyed.
        compiler.waitForFinished();
        result.error = QStringLiteral("minizinc non ha finito di compilare il modello entro %1 secondi.").arg(kCompileMilliseconds / 1000);
        return result;
    }
    if (compiler.exitStatus() != QProcess::NormalExit || compiler.exitCode() != 0) {
        // Standard error goes first, so that shortening to 2000 characters cuts the ordinary
        // output before it cuts the errors.
        result.error = QStringLiteral("minizinc non ha potuto compilare il modello:\n") +
                       compilerMessage(compiler.readAllStandardError() + compiler.readAllStandardOutput());
        return result;
    }
    QFile file(flat);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = QStringLiteral("Impossibile leggere il modello compilato: ") + file.errorString();
        return result;
    }
    try {
        result.problemText = QString::fromLatin1(flatzinc::readFlatZinc(file.readAll().toStdString()).problemText());
    } catch (const flatzinc::FlatZincError& error) {
        result.error = QStringLiteral("Il modello non si può scrivere come problema di Tavi con lo stesso significato:\n") +
                       QString::fromUtf8(error.what());
    }
    return result;
}

}  // namespace minizinc_import

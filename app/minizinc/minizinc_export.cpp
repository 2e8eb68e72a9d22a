/*
 * Turns problem text into a MiniZinc model and puts a model on disk, as two separate steps so that
 * the caller can ask for a path in between. The text is first read into a CSP, then translated;
 * either step can refuse, and then only the error is set.
 */
#include "app/minizinc/minizinc_export.h"

#include <QSaveFile>

#include "commands/problem_commands.h"
#include "commands/problem_reading.h"
#include "flatzinc/minizinc_export.h"
#include "model/csp.h"

namespace minizinc_export {

Result exportProblem(const std::string& commandText) {
    Result result;
    CSP problem;
    if (const std::optional<ReadingError> error = readProblemText(problem, commandText)) {
        result.error = QString::fromLatin1(std::string(kReadingErrorHeading) + error->message);
        return result;
    }
    const flatzinc::MiniZincExport exported = flatzinc::exportToMiniZinc(problem);
    if (!exported.model) {
        result.error = QStringLiteral("Il problema non si può esportare come modello MiniZinc con lo stesso significato:\n") +
                       QString::fromLatin1(exported.refusal) + QStringLiteral(".");
        return result;
    }
    result.model = QString::fromLatin1(*exported.model);
    return result;
}

QString writeModel(const QString& path, const QString& model) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    // A write error needs no check here: QSaveFile remembers it and commit then fails, leaving a
    // file already at path untouched.
    file.write(model.toLatin1());
    if (!file.commit()) return file.errorString();
    return QString();
}

}  // namespace minizinc_export

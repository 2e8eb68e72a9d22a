#pragma once
// File > Esporta come MiniZinc: the active problem as a MiniZinc model with exactly its
// solutions, or the reason it cannot be one.

#include <QString>
#include <string>

namespace minizinc_export {

struct Result {
    QString model;  // the .mzn text, when the problem could be exported
    QString error;  // why not, in Italian (a reading error with its heading), otherwise
};

Result exportProblem(const std::string& commandText);

// Writes the model to path; the system's reason on failure, else empty.
QString writeModel(const QString& path, const QString& model);

}  // namespace minizinc_export

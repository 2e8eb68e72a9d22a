#pragma once
// File > Importa modello MiniZinc: a .mzn model (and an optional .dzn) compiled by the
// minizinc program with Tavi's library, then read as Tavi problem text.

#include <QString>

namespace minizinc_import {

struct Result {
    QString problemText;  // the problem, lines ended by "\n", when it could be imported
    QString error;        // why not, in Italian, otherwise
};

// The folder of the solver configurations beside the program (../share/minizinc/solvers),
// where the build tree and an installation both keep tavi.msc.
QString solverConfigurations();

// Why an import cannot start (minizinc is not on the PATH), in Italian; empty when it can.
QString missingCompiler();

// Compiles model (with data, when not empty) and translates it. minizinc must be on the PATH.
Result importModel(const QString& model, const QString& data);

}  // namespace minizinc_import

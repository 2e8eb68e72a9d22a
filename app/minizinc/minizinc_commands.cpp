// The main window's MiniZinc commands, kept beside their logic rather than in main_frame.cpp.

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>

#include "app/documents/child_frame.h"
#include "app/common/file_dialogs.h"
#include "app/shell/main_frame.h"
#include "app/minizinc/minizinc_export.h"
#include "app/minizinc/minizinc_import.h"
#include "app/common/presenter.h"
#include "app/common/strings.h"
#include "app/documents/tavi_doc.h"
#include "commands/problem_commands.h"

namespace {

// A file chosen in an Italian open or save dialog of its own title and filter; empty when the
// user gives up.
QString chooseFile(QWidget* parent, const QString& title, const QString& filter, QFileDialog::AcceptMode mode,
                   const QString& proposed = QString()) {
    QFileDialog dialog(parent, title);
    dialog.setAcceptMode(mode);
    // A save may name a file that does not exist yet, while an import needs one that does.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilters({filter, QStringLiteral("Tutti i file (*)")});
    if (!proposed.isEmpty()) dialog.selectFile(proposed);
    file_dialogs::prepare(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().front();
}

}  // namespace

// A missing compiler, no chosen model or a failed translation ends the import before OnFileNew is
// reached, so giving up or failing leaves no empty document window behind.
void CMainFrame::OnImportMiniZinc() {
    // Said before the files are chosen, not after.
    if (const QString missing = minizinc_import::missingCompiler(); !missing.isEmpty()) {
        m_presenter.message(this, missing);
        return;
    }
    const QString model = chooseFile(this, QStringLiteral("Importa modello MiniZinc"),
                                     QStringLiteral("Modelli MiniZinc (*.mzn)"), QFileDialog::AcceptOpen);
    if (model.isEmpty()) return;
    // The data file is optional: giving up here imports the model alone.
    const QString data = chooseFile(this, QStringLiteral("Dati del modello (facoltativi: Annulla per nessuno)"),
                                    QStringLiteral("Dati MiniZinc (*.dzn)"), QFileDialog::AcceptOpen);
    minizinc_import::Result imported;
    {
        // importModel blocks this thread until minizinc ends, hence the wait cursor. Override
        // cursors stack, so this one needs its own restore, which comes before the error box so
        // that the box shows the usual cursor.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        imported = minizinc_import::importModel(model, data);
        QApplication::restoreOverrideCursor();
    }
    if (!imported.error.isEmpty()) {
        m_presenter.message(this, imported.error);
        return;
    }
    CChildFrame* child = OnFileNew();
    // problemText has lines ended by "\n", so it passes through toEditorLineEnds before the
    // document takes it.
    child->GetDocument().setText(QString::fromLatin1(toEditorLineEnds(imported.problemText.toStdString())));
    // The text is in no problem file yet, so the new document counts as modified from the start.
    child->GetDocument().setModified(true);
}

void CMainFrame::OnExportMiniZinc() {
    CChildFrame* child = activeChild();
    if (!child) return;
    // The translation comes before the file dialog: a problem that cannot be exported is refused
    // without first asking for a file name.
    const minizinc_export::Result exported = minizinc_export::exportProblem(child->GetDocument().commandText());
    if (!exported.error.isEmpty()) {
        m_presenter.message(this, exported.error);
        return;
    }
    // completeBaseName drops only the last suffix: the title rete.v2.csp proposes rete.v2.mzn, and
    // a title without a dot just gains .mzn.
    const QString path = chooseFile(this, QStringLiteral("Esporta come MiniZinc"), QStringLiteral("Modelli MiniZinc (*.mzn)"),
                                    QFileDialog::AcceptSave, QFileInfo(child->GetDocument().title()).completeBaseName() +
                                                                 QStringLiteral(".mzn"));
    if (path.isEmpty()) return;
    const QString failure = minizinc_export::writeModel(path, exported.model);
    if (!failure.isEmpty()) m_presenter.message(this, QStringLiteral("Impossibile salvare %1:\n%2").arg(path, failure));
}

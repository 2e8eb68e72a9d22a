/*
 * Asks for a file to open or save through a modal QFileDialog and returns the chosen path. Both
 * requests pass through chooseFile, which sets the mode, lets prepare adjust the dialog and then
 * runs it. When the dialog is built from Qt's own widgets, prepare puts a proxy over the file
 * model to rewrite sizes and dates, then sets the column and window sizes.
 */
#include "app/common/file_dialogs.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QScreen>
#include <QTreeView>

namespace file_dialogs {

namespace {

// The dialog's file model formats sizes and dates with the system locale, which need not be
// Italian; these columns are written again with the program's own.
class ItalianColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // Icons, alignment and other roles pass through unchanged. QLocale() is the program's default
    // locale, so the Italian form depends on that default having been set.
    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files || !index.isValid()) return QIdentityProxyModel::data(index, role);
        // The index belongs to the proxy, while QFileSystemModel answers only for its own.
        const QModelIndex source = mapToSource(index);
        switch (index.column()) {
            case kSizeColumn: return files->isDir(source) ? QString() : QLocale().formattedDataSize(files->size(source));
            case kDateColumn: return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
            default: return QIdentityProxyModel::data(index, role);
        }
    }

private:
    static constexpr int kSizeColumn = 1;
    static constexpr int kDateColumn = 3;
};

QString chooseFile(QWidget* parent, const QString& caption, QFileDialog::AcceptMode mode, const QString& proposed) {
    QFileDialog dialog(parent, caption, proposed);
    dialog.setAcceptMode(mode);
    // Saving must accept a name that does not exist yet; opening must not.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    prepare(dialog);
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles().value(0);
}

}  // namespace

QString openFileName(QWidget* parent) {
    return chooseFile(parent, QStringLiteral("Apri"), QFileDialog::AcceptOpen, QString());
}

QString saveFileName(QWidget* parent, const QString& proposedName) {
    return chooseFile(parent, QStringLiteral("Salva con nome"), QFileDialog::AcceptSave, proposedName);
}

void prepare(QFileDialog& dialog) {
    auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!details) return;  // a desktop dialog, in the desktop's own language
    // The dialog is the proxy's parent and deletes it.
    dialog.setProxyModel(new ItalianColumns(&dialog));
    QHeaderView* header = details->header();
    header->setStretchLastSection(false);
    // This sets every column, so the exception for Name has to follow it.
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    // Wide enough that the names keep room beside the three other columns.
    const QFontMetrics metrics(dialog.font());
    QSize wanted = dialog.sizeHint().expandedTo(QSize(metrics.averageCharWidth() * 120, metrics.lineSpacing() * 30));
    // Keeps the wished size within nine tenths of the screen.
    if (const QScreen* screen = dialog.screen()) wanted = wanted.boundedTo(screen->availableSize() * 9 / 10);
    dialog.resize(wanted.expandedTo(dialog.size()));
}

}  // namespace file_dialogs

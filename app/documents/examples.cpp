/*
 * Finds the folder of examples, lists its .tavi files and builds a menu from them. An empty folder
 * name stands for no folder and carries through as an empty list, which the menu shows as one
 * disabled entry.
 */
#include "app/documents/examples.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

#include "app/common/strings.h"

namespace examples {

QString folder() {
    QStringList candidates{QCoreApplication::applicationDirPath() + QStringLiteral("/../share/tavi/examples")};
#ifdef TAVI_SOURCE_EXAMPLES_DIR
    candidates.append(QStringLiteral(TAVI_SOURCE_EXAMPLES_DIR));
#endif
    for (const QString& candidate : candidates) {
        if (QFileInfo(candidate).isDir()) return QDir::cleanPath(candidate);
    }
    return {};
}

QStringList files(const QString& folder) {
    // QDir takes an empty path as the current directory, whose files would then be listed as
    // examples.
    if (folder.isEmpty()) return {};
    QStringList paths;
    const QDir dir(folder);
    for (const QFileInfo& entry : dir.entryInfoList({QStringLiteral("*.tavi")}, QDir::Files | QDir::Readable, QDir::Name)) {
        paths.append(entry.absoluteFilePath());
    }
    return paths;
}

QMenu* createMenu(const QString& title, const QString& folder, const std::function<void(const QString&)>& open,
                  QWidget* parent) {
    auto* menu = new QMenu(title, parent);
    const QStringList paths = files(folder);
    if (paths.isEmpty()) {
        menu->addAction(strings::noExamples())->setEnabled(false);
        return menu;
    }
    for (qsizetype index = 0; index < paths.size(); ++index) {
        QString name = QFileInfo(paths[index]).completeBaseName();
        name.replace(u'&', QStringLiteral("&&"));
        // Indexes 0 to 8 get the shortcut digits 1 to 9; from the tenth entry on the name stands
        // alone.
        QAction* entry = menu->addAction(index < 9 ? QStringLiteral("&%1 %2").arg(index + 1).arg(name) : name);
        entry->setStatusTip(QStringLiteral("Apre questo esempio come nuovo documento"));
        // The lambda holds copies of open and the path, since it runs after this function has
        // returned.
        QObject::connect(entry, &QAction::triggered, menu, [open, path = paths[index]] { open(path); });
    }
    return menu;
}

}  // namespace examples

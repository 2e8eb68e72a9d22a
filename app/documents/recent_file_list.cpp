/*
 * Keeps a list of paths, newest first and without duplicates, and turns entries into menu texts.
 * load() and save() carry it from and to numbered settings keys; add() and remove() change only
 * the list in memory, so save() must follow for a change to last.
 */
#include "app/documents/recent_file_list.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QVariant>
#include <algorithm>

namespace {

const QString kSection = QStringLiteral("Recent File List");
QString entryKey(int index) { return QStringLiteral("File%1").arg(index + 1); }

const QString kProfile = QString::fromLatin1(RecentFileList::kProfileKey);

// Paths longer than this are shown with their middle left out.
constexpr qsizetype kMaxShownLength = 40;

}  // namespace

RecentFileList::RecentFileList(int capacity) : m_capacity(capacity) {}

void RecentFileList::load() {
    m_files.clear();
    QSettings settings(kProfile, kProfile);
    if (settings.status() != QSettings::NoError) return;  // a damaged profile gives an empty list
    settings.beginGroup(kSection);
    for (int index = 0; index < m_capacity; ++index) {
        const QVariant value = settings.value(entryKey(index));
        // A missing or foreign value is skipped, not taken as the end: with File2 missing, File3
        // becomes the second entry.
        if (value.typeId() != QMetaType::QString) continue;
        const QString path = value.toString();
        if (!path.isEmpty() && !m_files.contains(path)) m_files.append(path);
    }
}

void RecentFileList::save() const {
    QSettings settings(kProfile, kProfile);
    settings.beginGroup(kSection);
    // Runs over the full capacity to clear keys left from a longer list: with two files and a
    // capacity of four, File3 and File4 are removed.
    for (int index = 0; index < m_capacity; ++index) {
        if (index < m_files.size()) settings.setValue(entryKey(index), m_files[index]);
        else settings.remove(entryKey(index));
    }
}

void RecentFileList::add(const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    m_files.removeAll(absolute);
    m_files.prepend(absolute);
    while (m_files.size() > m_capacity) m_files.removeLast();
}

void RecentFileList::remove(const QString& path) { m_files.removeAll(path); }

QString RecentFileList::menuText(int index, const QString& path) {
    QString shown = QDir::toNativeSeparators(path);
    if (shown.size() > kMaxShownLength) {
        // The folder's start, then the file's name; a name too long of itself loses its middle.
        const QString ellipsis = QStringLiteral("...");
        QString name = QFileInfo(path).fileName();
        if (name.size() > kMaxShownLength - 4) {
            const qsizetype kept = (kMaxShownLength - 4 - ellipsis.size()) / 2;
            name = name.left(kept) + ellipsis + name.right(kept);
        }
        // The 4 stands for the dots and the separator: a 10-character name leaves 40 - 10 - 4 = 26
        // for the head, 40 in all. At least 3 characters of the head stay, so a 36-character name
        // gives 43.
        const qsizetype head = std::max<qsizetype>(3, kMaxShownLength - name.size() - 4);
        shown = shown.left(head) + ellipsis + QDir::separator() + name;
    }
    // Doubled only after shortening, so that a cut cannot split a pair.
    shown.replace(u'&', QStringLiteral("&&"));
    return QStringLiteral("&%1 %2").arg(index + 1).arg(shown);
}

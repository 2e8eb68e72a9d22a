#pragma once
// The recent-file list of the File menu: the files last opened or saved, newest first, kept
// between runs in the profile under the key "Tavi" (QSettings organisation and application).

#include <QString>
#include <QStringList>

class RecentFileList {
public:
    explicit RecentFileList(int capacity);

    // Reads the profile; whatever it holds that is not a file name is passed over.
    void load();
    // Writes the list to the profile at once, so a run that ends abruptly keeps it.
    void save() const;

    void add(const QString& path);  // to the top, without duplicates, the oldest dropping off
    void remove(const QString& path);  // the entry with exactly this path
    const QStringList& files() const { return m_files; }

    // The menu text of entry index: "&1 " and the file's path with '&' escaped, shortened to
    // a few dozen characters however long the path or its name (the menu shows it whole as a tip).
    static QString menuText(int index, const QString& path);

    static constexpr const char* kProfileKey = "Tavi";

private:
    int m_capacity;
    QStringList m_files;
};

#pragma once
// The profile (recent files, preferences) is read through QSettings, which blocks for ever in
// opening a FIFO found at its path. Before anything reads it, the files it would read are
// checked; when one is not a regular file, this session keeps its profile in a private
// temporary folder instead, and the user is told.

#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class ProfileGuard {
public:
    // Checks the profile of the application named by QCoreApplication's organization and
    // application names, wherever QSettings would look for it now.
    ProfileGuard();

    // The profile files that exist but are not regular files; empty when all is well.
    const QStringList& unusable() const { return m_unusable; }
    // What to tell the user when some are; empty otherwise.
    QString message() const;

private:
    QStringList m_unusable;
    std::unique_ptr<QTemporaryDir> m_replacement;  // this session's profile, when the real one is unusable
};

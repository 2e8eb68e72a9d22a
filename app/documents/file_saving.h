#pragma once
// Writes a document's bytes to a new file beside its path and renames that over the path, so
// that a failed save leaves the old file whole and no half-written copy behind. The reasons
// of a failure are Italian and name the cause (a full disk, a quota, no permission).

#include <QByteArray>
#include <QString>
#include <sys/types.h>

class FileSaver {
public:
    virtual ~FileSaver() = default;

    // What a symbolic link at the path means: the file it points to is the one saved (Follow),
    // or the link itself gives way to the saved file and what it pointed to stays (Replace).
    enum class Link { Follow, Replace };

    // Empty when the bytes are in place; the reason otherwise.
    QString save(const QString& path, const QByteArray& bytes, Link link);

    // The bytes in a new file of the given mode beside target, synced, then renamed over it: a
    // link at target is replaced, never followed. 0, or the system error of the step that failed
    // (and no temporary file left).
    int replace(const QByteArray& target, const QByteArray& bytes, mode_t mode);

protected:
    // Writes every byte to the descriptor; false with errno set when the disk refuses them.
    virtual bool writeAll(int fd, const QByteArray& bytes);
};

// The reason a write failed with the system error, in Italian; folder is where the file goes.
QString writeFailure(int error, const QString& folder);

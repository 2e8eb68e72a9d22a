/*
 * Saves bytes by writing a temporary file, syncing it and renaming it into place. save() settles
 * which path is written and with which permissions, then hands both to replace(), whose error
 * number it turns into an Italian reason. Until the rename nothing at the target changes, so an
 * earlier failure leaves only the temporary file to remove.
 */
#include "app/documents/file_saving.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file a link at the path leads to, or the path itself.
QString writtenPath(const QString& path, FileSaver::Link link) {
    const QFileInfo info(path);
    if (link == FileSaver::Link::Replace || !info.isSymLink()) return info.absoluteFilePath();
    // The canonical path follows a chain of links to its end, so that the rename replaces the file
    // and leaves the links alone; it is empty when the file does not exist.
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.symLinkTarget() : canonical;  // a dangling link: where it points
}

mode_t newFileMode() {
    // The mask can be read only by setting it, hence the second call that puts it back; a mask of
    // 022 gives 0666 & ~022 = 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

QString writeFailure(int error, const QString& folder) {
    switch (error) {
        case ENOSPC: return QStringLiteral("Il disco è pieno: non c'è spazio per scrivere il file.");
#ifdef EDQUOT
        case EDQUOT: return QStringLiteral("È esaurita la quota di spazio su disco concessa all'utente.");
#endif
        case EFBIG: return QStringLiteral("Il file supera la dimensione massima consentita.");
        case EROFS: return QStringLiteral("Il disco è in sola lettura.");
        case EIO: return QStringLiteral("Errore di input/output del disco.");
        case EACCES:
        case EPERM:
            return QStringLiteral("Non si hanno i permessi per scrivere nella cartella \"%1\".")
                .arg(QDir::toNativeSeparators(folder));
        default: return QStringLiteral("Errore di scrittura: %1.").arg(QString::fromLocal8Bit(std::strerror(error)));
    }
}

bool FileSaver::writeAll(int fd, const QByteArray& bytes) {
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return false;
        data += written;
        left -= written;
    }
    return true;
}

QString FileSaver::save(const QString& path, const QByteArray& bytes, Link link) {
    const QString target = writtenPath(path, link);
    const QByteArray targetName = QFile::encodeName(target);
    // The new file keeps the old one's permissions; a new one takes the usual ones.
    struct stat old {};
    const bool replacing = ::stat(targetName.constData(), &old) == 0 && S_ISREG(old.st_mode);
    const int error = replace(targetName, bytes, replacing ? (old.st_mode & 07777) : newFileMode());
    return error == 0 ? QString() : writeFailure(error, QFileInfo(target).absolutePath());
}

int FileSaver::replace(const QByteArray& target, const QByteArray& bytes, mode_t mode) {
    // In the target's own folder, since a rename cannot cross file systems; mkostemp fills in the
    // X's.
    QByteArray temporaryName = target + ".XXXXXX";
    const int fd = ::mkostemp(temporaryName.data(), O_CLOEXEC);
    if (fd < 0) return errno;
    ::fchmod(fd, mode);

    int error = 0;
    // Synced before the rename, so that the name does not come to lead to data the disk has yet to
    // receive. errno is kept at once because close and unlink may change it.
    if (!writeAll(fd, bytes) || ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temporaryName.constData(), target.constData()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temporaryName.constData());
        return error;
    }
    // The rename itself reaches the disk with the folder.
    const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(target)).absolutePath());
    // The new file is already in place, so a failure here does not count as a failed save.
    if (const int folderFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return 0;
}

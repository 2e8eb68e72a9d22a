/*
 * Reads a file whole into memory through plain system calls and gives back either its bytes or a
 * reason in Italian. The path is examined first, then opened, and the open descriptor is examined
 * again before a loop reads it to the end. Each check that fails fills in the reason and returns
 * nothing, while the descriptor closes itself.
 */
#include "app/documents/file_reading.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Closes the descriptor on every way out.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

QString openFailure(int error) {
    switch (error) {
        case ENOENT: return QStringLiteral("Il file non esiste.");
        case EISDIR: return QStringLiteral("È una cartella, non un file.");
        case EACCES:
        case EPERM: return QStringLiteral("Non si hanno i permessi per leggerlo.");
        default: return QStringLiteral("Errore di lettura: %1.").arg(systemReason(error));
    }
}

// Why a file that is not regular is not read, or empty for a regular one.
QString kindObstacle(mode_t mode) {
    if (S_ISREG(mode)) return {};
    if (S_ISDIR(mode)) return QStringLiteral("È una cartella, non un file.");
    if (S_ISFIFO(mode)) return QStringLiteral("È una FIFO (pipe con nome), non un file: non viene aperta.");
    if (S_ISSOCK(mode)) return QStringLiteral("È un socket, non un file: non viene aperto.");
    return QStringLiteral("È un dispositivo, non un file: non viene aperto.");
}

QString tooLarge(qint64 maxBytes) {
    return QStringLiteral("Il file è troppo grande per l'editor: può contenere al massimo %1 MB.")
        .arg(maxBytes / (1024 * 1024));
}

}  // namespace

std::optional<QByteArray> readDocumentFile(const QString& path, QString* reason, qint64 maxBytes) {
    const QByteArray name = QFile::encodeName(path);
    // stat follows links, so a link to a regular file passes and one to a folder is refused.
    // Nothing is opened yet, as opening a device can already act on it.
    struct stat before {};
    if (::stat(name.constData(), &before) != 0) {
        *reason = openFailure(errno);
        return std::nullopt;
    }
    if (QString obstacle = kindObstacle(before.st_mode); !obstacle.isEmpty()) {
        *reason = obstacle;
        return std::nullopt;
    }
    // Not blocking: the path may have become a FIFO since the look above.
    const Descriptor file(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0) {
        *reason = openFailure(errno);
        return std::nullopt;
    }
    // The descriptor stays with the file that was opened, so this answer, unlike the first one,
    // holds whatever happens to the path afterwards.
    struct stat opened {};
    if (::fstat(file.get(), &opened) != 0) {
        *reason = openFailure(errno);
        return std::nullopt;
    }
    if (QString obstacle = kindObstacle(opened.st_mode); !obstacle.isEmpty()) {
        *reason = obstacle;
        return std::nullopt;
    }
    if (opened.st_size > maxBytes) {
        *reason = tooLarge(maxBytes);
        return std::nullopt;
    }
    // The file may grow while it is read: no more than the limit is ever taken.
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(opened.st_size));
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        // A signal that interrupts the read before any byte arrives is no failure; the read is
        // made again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            *reason = QStringLiteral("Errore di lettura: %1.").arg(systemReason(errno));
            return std::nullopt;
        }
        if (got == 0) break;
        // Checked before appending, so bytes never exceeds maxBytes; a file of exactly maxBytes
        // still passes.
        if (bytes.size() + got > maxBytes) {
            *reason = tooLarge(maxBytes);
            return std::nullopt;
        }
        bytes.append(buffer, got);
    }
    // An empty file gives an empty array, which is still a value and differs from the nothing of a
    // failure.
    return bytes;
}

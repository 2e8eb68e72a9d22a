#include "app/recovery/recovery_file.h"

#include "app/documents/file_saving.h"

#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace recovery_file {

namespace {

constexpr quint32 kMagic = 0x54415652;  // "TAVR"
constexpr quint32 kVersion = 1;
// A version number past this one is a garbled header, not a newer program.
constexpr quint32 kLastPlausibleVersion = 1000;

bool fail(QString* reason, const QString& text) {
    if (reason) *reason = text;
    return false;
}

// Reads to the end, but never more than the limit and one byte: a file that grows while it
// is read is still told apart from one that fits.
bool readAll(int fd, qint64 expected, QByteArray* bytes) {
    bytes->resize(static_cast<qsizetype>(std::min(expected, kMaxBytes) + 1));
    qint64 filled = 0;
    while (filled <= kMaxBytes) {
        if (filled == bytes->size()) bytes->resize(static_cast<qsizetype>(std::min<qint64>(bytes->size() * 2, kMaxBytes + 1)));
        const ssize_t got = ::read(fd, bytes->data() + filled, static_cast<size_t>(bytes->size() - filled));
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (got == 0) break;
        filled += got;
    }
    bytes->resize(filled);
    return true;
}

Reading parse(const QByteArray& bytes) {
    Reading reading;
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0;
    quint32 version = 0;
    quint32 count = 0;
    in >> magic >> version >> count;
    if (in.status() == QDataStream::Ok && magic == kMagic && version > kVersion &&
        version <= kLastPlausibleVersion) {
        return unread(QStringLiteral("è stato scritto da una versione più recente di Tavi"));
    }
    reading.outcome = Reading::Outcome::Damaged;
    if (in.status() != QDataStream::Ok || magic != kMagic || version != kVersion) {
        reading.problem = QStringLiteral("non è un file di recupero di Tavi, o è danneggiato");
        return reading;
    }
    for (quint32 k = 0; k < count; ++k) {
        Document document;
        in >> document.title >> document.path >> document.text;
        if (in.status() != QDataStream::Ok) {
            reading.problem = QStringLiteral("è danneggiato (documenti letti per intero: %1)").arg(k);
            return reading;
        }
        reading.documents.push_back(std::move(document));
    }
    reading.outcome = Reading::Outcome::Whole;
    return reading;
}

}  // namespace

Reading unread(const QString& problem) {
    Reading reading;
    reading.outcome = Reading::Outcome::Unread;
    reading.problem = problem;
    return reading;
}

QString describeError(int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("il disco è pieno");
    case EFBIG:
        return QStringLiteral("il file supera il limite di dimensione");
    case EACCES:
    case EPERM:
        return QStringLiteral("permesso negato");
    case EROFS:
        return QStringLiteral("il disco è in sola lettura");
    case ENOTDIR:
        return QStringLiteral("un file occupa il posto di una cartella");
    case ENOENT:
        return QStringLiteral("la cartella non esiste");
    case EISDIR:
        return QStringLiteral("una cartella occupa il posto del file");
    case ELOOP:
        return QStringLiteral("è un collegamento simbolico");
    case EIO:
        return QStringLiteral("errore di lettura o scrittura del disco");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

bool makePrivateFolder(const QString& path, QString* reason) {
    const QStringList parts = QFileInfo(path).absoluteFilePath().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString prefix;
    for (const QString& part : parts) {
        prefix += QLatin1Char('/') + part;
        const QByteArray name = QFile::encodeName(prefix);
        struct stat status {};
        if (::stat(name.constData(), &status) == 0) {
            if (!S_ISDIR(status.st_mode)) return fail(reason, describeError(ENOTDIR));
            continue;
        }
        if (errno != ENOENT) return fail(reason, describeError(errno));
        if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) return fail(reason, describeError(errno));
    }
    // Made by an earlier version with the default rights: the texts inside are the user's alone.
    struct stat status {};
    const QByteArray name = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    if (::stat(name.constData(), &status) == 0 && status.st_uid == ::geteuid() && (status.st_mode & 077) != 0) {
        ::chmod(name.constData(), status.st_mode & 0700);
    }
    return true;
}

bool write(const QString& path, const std::vector<Document>& documents, QString* reason) {
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_0);
        out << kMagic << kVersion << static_cast<quint32>(documents.size());
        for (const Document& document : documents) out << document.title << document.path << document.text;
        if (out.status() != QDataStream::Ok) return fail(reason, describeError(ENOMEM));
    }
    if (bytes.size() > kMaxBytes) return fail(reason, QStringLiteral("i documenti modificati sono troppo grandi"));

    // A new file of our own beside the old one, then renamed over it: a crash in the middle
    // leaves the old one, and a link planted at the path is replaced, never followed.
    FileSaver saver;
    if (const int error = saver.replace(QFile::encodeName(path), bytes, 0600); error != 0) {
        return fail(reason, describeError(error));
    }
    return true;
}

Reading read(const QString& path) {
    // Not blocking, not following: a FIFO or a link to a device is seen for what it is.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ELOOP) return unread(describeError(ELOOP));
        return unread(QStringLiteral("non si può aprire: %1").arg(describeError(errno)));
    }
    struct stat status {};
    QByteArray bytes;
    Reading reading;
    if (::fstat(fd, &status) != 0) {
        reading = unread(QStringLiteral("non si può leggere: %1").arg(describeError(errno)));
    } else if (!S_ISREG(status.st_mode)) {
        reading = unread(QStringLiteral("non è un file regolare"));
    } else if (status.st_size > kMaxBytes) {
        reading = unread(QStringLiteral("è troppo grande per un file di recupero"));
    } else if (!readAll(fd, status.st_size, &bytes)) {
        reading = unread(QStringLiteral("non si può leggere: %1").arg(describeError(errno)));
    } else if (bytes.size() > kMaxBytes) {
        reading = unread(QStringLiteral("è troppo grande per un file di recupero"));
    } else {
        // Written by an earlier version with the default rights: the user's alone from now on.
        if ((status.st_mode & 077) != 0 && status.st_uid == ::geteuid()) ::fchmod(fd, status.st_mode & 0700);
        reading = parse(bytes);
    }
    ::close(fd);
    return reading;
}

}  // namespace recovery_file

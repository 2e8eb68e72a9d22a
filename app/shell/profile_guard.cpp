/*
 * Checks, without opening them, the files QSettings would read for this application, and redirects
 * QSettings when one is unfit. The constructor works out the paths for each scope and collects the
 * unfit ones in m_unusable; if there are any, it points both scopes at a temporary folder.
 * message() later builds its text from that same list.
 */
#include "app/shell/profile_guard.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QUuid>
#include <sys/stat.h>

namespace {

// The folder QSettings keeps a scope's files in, learnt from a profile that does not exist:
// constructing it reads nothing and writes nothing.
QString settingsFolder(QSettings::Scope scope) {
    const QSettings probe(QSettings::NativeFormat, scope, QUuid::createUuid().toString(QUuid::WithoutBraces));
    return QFileInfo(probe.fileName()).path();
}

bool existsButIsNotRegular(const QString& path) {
    // stat follows symbolic links and opens nothing, so a FIFO cannot block here; a link to a
    // regular file passes, while a directory counts as unusable.
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) return false;  // nothing there to open
    return !S_ISREG(status.st_mode);
}

}  // namespace

ProfileGuard::ProfileGuard() {
    const QString organization = QCoreApplication::organizationName();
    const QString application = QCoreApplication::applicationName();
    for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope}) {
        const QString folder = settingsFolder(scope);
        // The application's own file, then the organization's, which QSettings reads too.
        for (const QString& path : {folder + QStringLiteral("/") + organization + QStringLiteral("/") + application +
                                        QStringLiteral(".conf"),
                                    folder + QStringLiteral("/") + organization + QStringLiteral(".conf")}) {
            if (existsButIsNotRegular(path)) m_unusable.append(path);
        }
    }
    if (m_unusable.isEmpty()) return;
    // The folder is deleted with this object, so the guard must outlive the use of the settings.
    // setPath affects only QSettings objects created afterwards, so the guard has to come before
    // them.
    m_replacement = std::make_unique<QTemporaryDir>();
    for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope}) {
        QSettings::setPath(QSettings::NativeFormat, scope, m_replacement->path());
    }
}

QString ProfileGuard::message() const {
    if (m_unusable.isEmpty()) return {};
    QStringList shown;
    for (const QString& path : m_unusable) shown.append(QDir::toNativeSeparators(path));
    return QStringLiteral("Il profilo di Tavi non è un file regolare e non si può leggere:\n%1\n"
                          "I file usati di recente e le preferenze valgono solo fino alla chiusura.")
        .arg(shown.join(QLatin1Char('\n')));
}

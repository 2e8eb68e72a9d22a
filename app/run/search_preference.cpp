#include "app/run/search_preference.h"

#include <QSettings>
#include <QVariant>

#include "app/documents/recent_file_list.h"

namespace search_preference {
namespace {

const QString kProfile = QString::fromLatin1(RecentFileList::kProfileKey);
const QString kKey = QStringLiteral("Settings/EveryCore");

}  // namespace

bool everyCore() {
    QSettings settings(kProfile, kProfile);
    const QVariant value = settings.value(kKey);
    // A damaged or foreign entry reads as the default rather than as off.
    if (settings.status() != QSettings::NoError || !value.isValid()) return true;
    const QString text = value.toString();
    if (text == QStringLiteral("false") || text == QStringLiteral("0")) return false;
    return true;
}

void setEveryCore(bool on) {
    QSettings settings(kProfile, kProfile);
    settings.setValue(kKey, on);
}

}  // namespace search_preference

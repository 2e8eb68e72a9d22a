/*
 * Builds icons from the PNG images compiled into the library, preferring the desktop theme's for
 * standard commands. The resource registration stands outside the namespace because
 * Q_INIT_RESOURCE cannot be used inside one.
 */
#include "app/common/icons.h"

#include <QFile>
#include <map>

#include "app/common/command_ids.h"

// The images are compiled into the workbench library; a static library must register them.
static void registerTaviResources() { Q_INIT_RESOURCE(tavi); }

namespace icons {
namespace {

struct IconNames {
    const char* theme;  // the freedesktop name, or empty for an icon of the workbench alone
    const char* file;   // the workbench's image, under :/icons/
};

QIcon ownIcon(const QString& file) {
    // Runs the registration once, on the first icon asked for; it has to precede the existence
    // tests below, which would otherwise find no image.
    static const bool registered = [] {
        registerTaviResources();
        return true;
    }();
    (void)registered;
    QIcon icon;
    for (const int size : {16, 24, 32, 48}) {
        const QString path = QStringLiteral(":/icons/%1-%2.png").arg(file).arg(size);
        // A size without an image is skipped; with none at all the icon stays null.
        if (QFile::exists(path)) icon.addFile(path, QSize(size, size));
    }
    return icon;
}

}  // namespace

QIcon application() { return ownIcon(QStringLiteral("tavi")); }
QIcon document() { return ownIcon(QStringLiteral("document")); }

QIcon command(int commandId) {
    using namespace cmd;
    static const std::map<int, IconNames> names = {
        {ID_FILE_NEW, {"document-new", "new"}},
        {ID_FILE_OPEN, {"document-open", "open"}},
        {ID_FILE_SAVE, {"document-save", "save"}},
        {ID_FILE_PRINT, {"document-print", "print"}},
        {ID_EDIT_CUT, {"edit-cut", "cut"}},
        {ID_EDIT_COPY, {"edit-copy", "copy"}},
        {ID_EDIT_PASTE, {"edit-paste", "paste"}},
        {ID_SETTINGS, {"", "settings"}},
        {ID_SOLVE, {"", "solve"}},
        {ID_COMPARE_ALGORITHMS, {"", "compare"}},
        {ID_APPLY_CONSISTENCY, {"", "apply-consistency"}},
        {ID_APP_ABOUT, {"help-about", "about"}},
    };
    const auto found = names.find(commandId);
    if (found == names.end()) return {};
    QIcon own = ownIcon(QString::fromLatin1(found->second.file));
    // An empty theme name means there is no standard icon to look up. Otherwise the workbench's
    // own image is the fallback when the theme lacks the name.
    if (*found->second.theme == '\0') return own;
    return QIcon::fromTheme(QString::fromLatin1(found->second.theme), own);
}

}  // namespace icons

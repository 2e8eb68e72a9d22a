#include "app/dialogs/language_guide.h"

#include <QShortcut>
#include <QTextBrowser>
#include <algorithm>
#include <QUrl>

#include "app/documents/window_sizes.h"

// The page is compiled into the workbench library; a static library must register it.
static void registerGuideResources() { Q_INIT_RESOURCE(guide); }

QTextBrowser* showLanguageGuide(QWidget* parent) {
    static const bool registered = [] {
        registerGuideResources();
        return true;
    }();
    (void)registered;
    auto* guide = parent->findChild<QTextBrowser*>(QStringLiteral("languageGuide"), Qt::FindDirectChildrenOnly);
    if (!guide) {
        guide = new QTextBrowser(parent);
        guide->setObjectName(QStringLiteral("languageGuide"));
        guide->setWindowFlag(Qt::Window);
        guide->setWindowTitle(QStringLiteral("Guida al linguaggio"));
        guide->setOpenExternalLinks(true);
        guide->setSource(QUrl(QStringLiteral("qrc:/guide/linguaggio.html")));
        // A page to read and put away: Escape closes it, as it would a dialog.
        auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), guide);
        QObject::connect(escape, &QShortcut::activated, guide, &QWidget::close);
        // Over the main window, a reading page's width, most of the screen's height.
        window_sizes::manage(*guide, QStringLiteral("Guida"), {0.45, 0.85}, {760, 640});
    }
    guide->show();
    guide->raise();
    guide->activateWindow();
    return guide;
}

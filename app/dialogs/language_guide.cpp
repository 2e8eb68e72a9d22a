#include "app/dialogs/language_guide.h"

#include <QTextBrowser>
#include <algorithm>
#include <QUrl>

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
        // Over the main window, and no larger than it.
        const QRect frame = parent->window()->geometry();
        guide->resize(std::min(760, frame.width()), std::min(640, frame.height()));
        guide->move(frame.center() - guide->rect().center());
    }
    guide->show();
    guide->raise();
    guide->activateWindow();
    return guide;
}

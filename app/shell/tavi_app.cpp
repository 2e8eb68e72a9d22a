#include "app/shell/tavi_app.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <csignal>

#include "app/dialogs/about_dialog.h"
#include "app/documents/child_frame.h"
#include "app/common/command_ids.h"
#include "app/common/icons.h"
#include "app/documents/window_sizes.h"
#include "app/shell/main_frame.h"
#include "app/common/presenter.h"
#include "app/shell/profile_guard.h"
#include "app/shell/qt_translations.h"
#include "app/documents/recent_file_list.h"
#include "app/recovery/recovery_store.h"
#include "app/shell/signal_watcher.h"

CTaviApp::CTaviApp(std::unique_ptr<Presenter> presenter)
    : m_presenter(presenter ? std::move(presenter) : std::make_unique<DesktopPresenter>()),
      m_renamedContexts(m_qtTranslator) {}

CTaviApp::~CTaviApp() {
    // Ended by the user, the documents were saved or given up on purpose; ended by a signal,
    // the recovery file stays for the next start.
    if (m_recovery && m_exitCode == 0) m_recovery->discard();
}

void CTaviApp::loadTranslations() {
    // The workbench speaks Italian whatever the system's language, and so do Qt's own dialogs.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    if (m_qtTranslator.load(QStringLiteral("qtbase_it"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(&m_qtTranslator);
        QCoreApplication::installTranslator(&m_renamedContexts);
    }
}

bool CTaviApp::InitInstance(const QStringList& arguments) {
    QCoreApplication::setOrganizationName(QString::fromLatin1(RecentFileList::kProfileKey));
    QCoreApplication::setApplicationName(QString::fromLatin1(RecentFileList::kProfileKey));
    // No application display name: on X11, Qt would append it to every window title.
    QGuiApplication::setDesktopFileName(QStringLiteral("tavi"));
    QGuiApplication::setWindowIcon(icons::application());
    loadTranslations();
    // A write past the file size limit fails with EFBIG, which the recovery file and the
    // saves report, instead of killing the program with the user's edits.
    std::signal(SIGXFSZ, SIG_IGN);
    // Before anything reads the profile: a FIFO at its path would hang the start for ever.
    m_profileGuard = std::make_unique<ProfileGuard>();
    if (!m_profileGuard->unusable().isEmpty()) m_presenter->message(nullptr, m_profileGuard->message());

    m_mainFrame = std::make_unique<CMainFrame>(*m_presenter);
    connect(m_mainFrame->action(cmd::ID_APP_ABOUT), &QAction::triggered, this, &CTaviApp::OnAppAbout);
    connect(m_mainFrame.get(), &CMainFrame::sessionEnded, this, [this](int code) {
        m_exitCode = code;
        QCoreApplication::exit(code);
    });
    m_signals = std::make_unique<SignalWatcher>();
    connect(m_signals.get(), &SignalWatcher::signalled, m_mainFrame.get(), [this](int signalNumber) {
        if (m_recovery) m_recovery->writeNow();
        m_mainFrame->endSession(128 + signalNumber);
    });

    window_sizes::manage(*m_mainFrame, QStringLiteral("Principale"), {0.75, 0.75}, {});
    // The first argument names the document; without one (and nothing recovered) an empty
    // document opens. Recovery comes after a failed open could end the program, so that the
    // recovered documents are never dropped with it.
    // A signal during the start (the offer waits for an answer) ends the program there: the
    // event loop that would end is not running yet.
    if (!arguments.isEmpty() && !m_mainFrame->openDocument(arguments.front())) return false;
    if (m_exitCode != 0) return false;
    m_mainFrame->show();
    m_recovery = std::make_unique<RecoveryStore>(*m_mainFrame, *m_presenter);
    const int recovered = m_recovery->offerRecovery();
    if (m_exitCode != 0) return false;
    if (arguments.isEmpty() && recovered == 0) m_mainFrame->OnFileNew();
    return true;
}

void CTaviApp::OnAppAbout() {
    CAboutDlg dialog(m_mainFrame.get());
    m_presenter->exec(dialog);
}

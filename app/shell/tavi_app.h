#pragma once
// The application: loads the Italian translations of Qt's own dialogs, creates the main frame,
// opens the document the command line names (or an empty one), offers back what a session
// that did not end cleanly left unsaved, shows the About dialog, and turns SIGINT and SIGTERM
// into an orderly end, at any moment of the start-up too.

#include <QObject>
#include <QStringList>
#include <QTranslator>
#include <memory>

#include "app/common/presenter.h"
#include "app/shell/qt_translations.h"

class CMainFrame;
class ProfileGuard;
class RecoveryStore;
class SignalWatcher;

class CTaviApp : public QObject {
    Q_OBJECT
public:
    // presenter shows every modal box and dialog; the desktop one when none is given.
    explicit CTaviApp(std::unique_ptr<Presenter> presenter = nullptr);
    ~CTaviApp() override;

    // Start-up. arguments are the program's arguments without its name: none opens one empty
    // document, a file name opens that file. Documents left unsaved by a session that did not
    // end cleanly are offered back. False when the program must end at once, with exitCode()
    // when a signal ended it.
    bool InitInstance(const QStringList& arguments);

    CMainFrame* mainFrame() const { return m_mainFrame.get(); }
    RecoveryStore* recoveryStore() const { return m_recovery.get(); }  // made by InitInstance
    // The exit status the program ends with: 0, or 128 + the signal that ended it.
    int exitCode() const { return m_exitCode; }

public slots:
    void OnAppAbout();

private:
    void loadTranslations();

    std::unique_ptr<Presenter> m_presenter;
    QTranslator m_qtTranslator;
    RenamedContextTranslator m_renamedContexts;
    std::unique_ptr<ProfileGuard> m_profileGuard;
    std::unique_ptr<CMainFrame> m_mainFrame;
    std::unique_ptr<RecoveryStore> m_recovery;  // follows the frame: goes before it
    std::unique_ptr<SignalWatcher> m_signals;
    int m_exitCode = 0;
};

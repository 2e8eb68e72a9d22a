// The workbench in a real X server, where the window system has its say: the titles the
// windows carry on screen, and a close request that arrives through the window system (as the
// window manager sends it when the close button is clicked) while a search runs.

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QtTest>
#include <xcb/xcb.h>

#include "app/documents/child_frame.h"
#include "app/shell/main_frame.h"
#include "app/run/sol_dialog.h"
#include "app/shell/tavi_app.h"
#include "app/documents/tavi_doc.h"
#include "app/documents/tavi_view.h"
#include "tests/app/test_support.h"

namespace {

xcb_connection_t* connection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(const char* name) {
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection(), 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection(), cookie, nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return found;
}

// The title the window carries in the X server, as a window manager reads it.
QString serverTitle(const QWidget& window) {
    const xcb_get_property_cookie_t cookie = xcb_get_property(
        connection(), 0, static_cast<xcb_window_t>(window.winId()), atom("_NET_WM_NAME"), atom("UTF8_STRING"), 0, 1024);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection(), cookie, nullptr);
    QString title;
    if (reply) {
        title = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
    }
    std::free(reply);
    return title;
}

// What a window manager sends when the user clicks a window's close button.
void requestClose(const QWidget& window) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = static_cast<xcb_window_t>(window.winId());
    event.type = atom("WM_PROTOCOLS");
    event.data.data32[0] = atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    // Without an event mask the message goes to the window's own client, this program.
    xcb_send_event(connection(), 0, event.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    xcb_flush(connection());
}

}  // namespace

class X11Test : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void windowsCarryExactlyTheirTitles();
    void closeRequestOfTheWindowManagerStopsASearch();

private:
    ProfileFolder m_profile;
};

void X11Test::initTestCase() { QVERIFY2(connection(), "not running on X11"); }

void X11Test::windowsCarryExactlyTheirTitles() {
    auto owned = std::make_unique<TestPresenter>();
    TestPresenter& presenter = *owned;
    CTaviApp app(std::move(owned));
    QVERIFY(app.InitInstance({}));
    CMainFrame& frame = *app.mainFrame();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QTRY_COMPARE(serverTitle(frame), QStringLiteral("Tavi - Tavi1"));
    frame.activeChild()->showMaximized();
    QTRY_COMPARE(serverTitle(frame), QStringLiteral("Tavi - [Tavi1]"));

    QString solutionsTitle;
    presenter.onDialog = [&](QDialog& dialog) {
        if (QTest::qWaitForWindowExposed(&dialog)) solutionsTitle = serverTitle(dialog);
        return int(QDialog::Accepted);
    };
    frame.activeChild()->view()->setPlainText(QStringLiteral("Variables:\nx::[1]\nConstraints:\nx=1\n"));
    frame.OnSolve();
    QCOMPARE(presenter.dialogs, QStringList{QStringLiteral("133")});
    QCOMPARE(solutionsTitle, QStringLiteral("Soluzioni"));
}

void X11Test::closeRequestOfTheWindowManagerStopsASearch() {
    TestPresenter presenter;
    CMainFrame frame(presenter);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    CChildFrame* child = frame.OnFileNew();
    child->view()->setPlainText(endlessProblem());
    presenter.saveAnswers = {QMessageBox::Cancel};

    bool wasRunning = false, watchdogFired = false;
    QTimer::singleShot(100, &frame, [&] {
        wasRunning = frame.isCommandRunning();
        requestClose(frame);
    });
    // Should the request not get through, the search would never end.
    QTimer::singleShot(30'000, &frame, [&] {
        watchdogFired = true;
        frame.stopCommand();
    });
    frame.OnSolve();

    QVERIFY(wasRunning);
    QVERIFY(!watchdogFired);
    QVERIFY(!frame.isCommandRunning());
    QVERIFY(presenter.dialogs.isEmpty());  // no solutions dialog: the search was stopped
    // Then the close went on as any close: it asked, and "Annulla" kept everything open.
    QCOMPARE(presenter.saveQuestions, QStringList{QStringLiteral("Salvare le modifiche a Tavi1?")});
    QVERIFY(frame.isVisible());
    QCOMPARE(frame.childFrames().size(), size_t(1));
    QVERIFY(child->GetDocument().isModified());
}

QTEST_MAIN(X11Test)
#include "tst_x11.moc"

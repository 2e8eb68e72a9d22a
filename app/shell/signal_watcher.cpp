/*
 * Carries a signal from its handler to the event loop as one byte through a socket pair. The
 * constructor makes the pair and its notifier before installing the handlers; the destructor puts
 * the earlier handlers back before closing the pair. The sockets are global because a signal
 * handler receives no object pointer.
 */
#include "app/shell/signal_watcher.h"

#include <QSocketNotifier>
#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_sockets[2] = {-1, -1};  // [0] written by the handler, [1] read by the notifier

extern "C" void onSignal(int signalNumber) {
    // The interrupted code may be about to read errno, which write can change.
    const int savedErrno = errno;
    const unsigned char number = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(g_sockets[0], &number, 1);
    errno = savedErrno;
}

}  // namespace

SignalWatcher::SignalWatcher(QObject* parent) : QObject(parent) {
    // On this early return m_notifier stays null, so isWatching() is false and the destructor
    // leaves another watcher's sockets alone.
    if (g_sockets[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_sockets) != 0) return;
    ::fcntl(g_sockets[0], F_SETFL, O_NONBLOCK);  // the handler must never block
    m_notifier = new QSocketNotifier(g_sockets[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SignalWatcher::readSignal);

    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, &m_previousInterrupt);
    ::sigaction(SIGTERM, &action, &m_previousTerminate);
}

SignalWatcher::~SignalWatcher() {
    if (!m_notifier) return;
    m_notifier->setEnabled(false);
    ::sigaction(SIGINT, &m_previousInterrupt, nullptr);
    ::sigaction(SIGTERM, &m_previousTerminate, nullptr);
    ::close(g_sockets[0]);
    ::close(g_sockets[1]);
    g_sockets[0] = g_sockets[1] = -1;
}

void SignalWatcher::readSignal() {
    unsigned char number = 0;
    if (::read(g_sockets[1], &number, 1) == 1) emit signalled(number);
}

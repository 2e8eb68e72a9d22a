#pragma once
// Turns SIGINT and SIGTERM into a Qt signal on the user-interface thread. The handler only
// writes the signal's number into one end of a socket pair; a socket notifier reads the other
// end in the event loop, where ending the program properly is safe. One watcher at a time.

#include <QObject>
#include <csignal>

class QSocketNotifier;

class SignalWatcher : public QObject {
    Q_OBJECT
public:
    explicit SignalWatcher(QObject* parent = nullptr);
    ~SignalWatcher() override;  // puts the earlier handlers back

    bool isWatching() const { return m_notifier != nullptr; }

signals:
    void signalled(int signalNumber);

private:
    void readSignal();

    QSocketNotifier* m_notifier = nullptr;
    struct sigaction m_previousInterrupt {};
    struct sigaction m_previousTerminate {};
};

#pragma once
// Runs a problem command's work off the user-interface thread, one at a time, over a main
// window: the wait cursor and the held input while it runs, the progress window once it has
// run for a moment, the status bar's "Ricerca in corso...", and what the user asked meanwhile
// (to stop it, to close a window, to end the program), done once the work has ended.

#include <QObject>
#include <QPointer>
#include <QString>
#include <atomic>
#include <functional>
#include <optional>
#include <vector>

class Presenter;
class QMainWindow;
class QWidget;
struct SearchProgress;

class CommandRunner : public QObject {
    Q_OBJECT
public:
    // How long a search runs before its progress window shows: a short one never flickers.
    static constexpr int kProgressDelayMilliseconds = 500;

    // What a command does with its work's result once run() has returned.
    enum class End {
        Finished,       // ended on its own, or stopped without the user asking: show it as it ended
        StoppedByUser,  // stopped from the progress window: what was found until then is a result
        Dropped,        // a close or the end of the program is under way, or it failed (already said)
    };

    // showIdleText sets the status bar's resting text; empty means "Pronto".
    CommandRunner(QMainWindow& window, Presenter& presenter, std::function<void(const QString&)> showIdleText);

    // Runs work until it ends; progress, when given, is shown in the progress window titled
    // with what. Nothing else runs meanwhile: isRunning() says so.
    End run(const std::function<void()>& work, const SearchProgress* progress = nullptr, const QString& what = QString());
    bool isRunning() const { return m_state != State::Idle; }
    // The flag the work polls; set by every stop below.
    std::atomic<bool>& stopRequest() { return m_stopRequest; }

    // Asks the running work to stop; the command then ends showing nothing.
    void stop();
    // While work runs, a window's close waits for it: the work stops and the window is closed
    // again afterwards, asking as any close does. False when nothing runs, so that the close
    // goes on now. The main window given at construction counts as closing everything.
    bool holdClose(QWidget& closing);
    // While work runs, the end of the program waits for it: the work stops, then sessionEndDue
    // is sent. False when nothing runs.
    bool holdSessionEnd(int exitCode);

    void setProgressDelay(int milliseconds) { m_progressDelay = milliseconds; }

signals:
    void sessionEndDue(int exitCode);

private:
    // Ordered: a later request outweighs an earlier one, which is then dropped.
    enum class State { Idle, Running, Stopping, StoppedByUser, ClosingWindows, ClosingMainWindow, EndingSession };
    void raise(State state);
    End finish(const QString& failure);

    QMainWindow& m_window;
    Presenter& m_presenter;
    std::function<void(const QString&)> m_showIdleText;
    int m_progressDelay = kProgressDelayMilliseconds;

    State m_state = State::Idle;
    std::atomic<bool> m_stopRequest = false;
    std::vector<QPointer<QWidget>> m_closing;  // the windows to close again, while ClosingWindows
    int m_exitCode = 0;                        // while EndingSession
};

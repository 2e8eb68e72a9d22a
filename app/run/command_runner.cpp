/*
 * Runs one piece of work at a time on a worker thread and settles afterwards what was asked
 * meanwhile. While run() waits in the event loop, the stop button, stop(), holdClose() and
 * holdSessionEnd() each raise m_state and set m_stopRequest, the atomic flag the work can poll.
 * When the work has ended, finish() acts on the strongest request, and only without a pending
 * close or session end does it report a failure or hand back a result.
 */
#include "app/run/command_runner.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QTimer>
#include <exception>
#include <memory>
#include <utility>

#include "app/common/presenter.h"
#include "app/common/strings.h"
#include "app/run/background_run.h"
#include "app/run/input_hold.h"
#include "app/run/progress_window.h"

namespace {

// The wait cursor, for as long as a command runs.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

CommandRunner::CommandRunner(QMainWindow& window, Presenter& presenter, std::function<void(const QString&)> showIdleText)
    : m_window(window), m_presenter(presenter), m_showIdleText(std::move(showIdleText)) {}

// Must not be entered while isRunning() is true: it resets the state, the stop flag and the
// waiting windows of the run in progress.
CommandRunner::End CommandRunner::run(const std::function<void()>& work, const SearchProgress* progress,
                                      const QString& what) {
    m_state = State::Running;
    m_stopRequest = false;
    m_closing.clear();
    m_showIdleText(QStringLiteral("Ricerca in corso..."));
    QString failure;
    {
        // This block ends before finish() is called, so the cursor, the input hold and the
        // progress window are gone when finish() closes windows or shows a message.
        WaitCursor wait;
        InputHold hold(m_window);
        // A search that lasts shows its progress and the button that stops it; a short one
        // never does, so nothing flickers.
        QElapsedTimer started;
        started.start();
        std::unique_ptr<ProgressWindow> window;
        QTimer delay;
        delay.setSingleShot(true);
        if (progress != nullptr) {
            // Capturing locals by reference works because the connection ends with delay, which is
            // destroyed before the window and the clock.
            connect(&delay, &QTimer::timeout, this, [&] {
                window = std::make_unique<ProgressWindow>(&m_window, what, *progress, started);
                connect(window.get(), &ProgressWindow::stopRequested, this, [this] {
                    raise(State::StoppedByUser);
                    m_stopRequest = true;
                });
                // Replaces the cursor set by WaitCursor instead of stacking another, so its single
                // restore still suffices.
                QApplication::changeOverrideCursor(Qt::BusyCursor);
                window->show();
                window->activateWindow();  // so that Escape reaches its button
            });
            delay.start(m_progressDelay);
        }
        try {
            runInBackground(work, m_stopRequest);
        } catch (const std::exception& error) {
            failure = QString::fromLocal8Bit(error.what());
        }
    }
    return finish(failure);
}

CommandRunner::End CommandRunner::finish(const QString& failure) {
    // Idle has to come first: the close() calls below may ask holdClose(), which must now answer
    // false for the close to go on.
    const State ended = std::exchange(m_state, State::Idle);
    m_showIdleText(QString());
    switch (ended) {
        case State::EndingSession:
            emit sessionEndDue(m_exitCode);
            return End::Dropped;
        case State::ClosingMainWindow:
            m_closing.clear();
            m_window.close();  // asks about modified documents as any close does
            return End::Dropped;
        case State::ClosingWindows:
            // The list is moved out of the member, so a run started while a window asks its
            // question can clear m_closing without disturbing this loop. A window destroyed
            // meanwhile reads as null.
            for (const QPointer<QWidget>& window : std::exchange(m_closing, {})) {
                if (window) window->close();  // asks as any close does
            }
            return End::Dropped;
        case State::Idle:
        case State::Running:
        case State::Stopping:
        case State::StoppedByUser:
            break;
    }
    if (!failure.isEmpty()) {
        m_presenter.message(&m_window, strings::solvingFailed(failure));
        return End::Dropped;
    }
    return ended == State::StoppedByUser ? End::StoppedByUser : End::Finished;
}

// Only moves upwards: after StoppedByUser a document window's close gives ClosingWindows, and a
// later stop() changes nothing.
void CommandRunner::raise(State state) {
    if (m_state != State::Idle && state > m_state) m_state = state;
}

void CommandRunner::stop() {
    if (!isRunning()) return;
    raise(State::Stopping);
    m_stopRequest = true;
}

bool CommandRunner::holdClose(QWidget& closing) {
    if (!isRunning()) return false;
    if (&closing == &m_window) {
        raise(State::ClosingMainWindow);
    } else {
        m_closing.emplace_back(&closing);
        raise(State::ClosingWindows);
    }
    m_stopRequest = true;
    return true;
}

bool CommandRunner::holdSessionEnd(int exitCode) {
    if (!isRunning()) return false;
    // With several requests the latest exit code is the one sent.
    m_exitCode = exitCode;
    raise(State::EndingSession);
    m_stopRequest = true;
    return true;
}

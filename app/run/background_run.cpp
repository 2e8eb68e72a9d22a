#include "app/run/background_run.h"

#include <QEventLoop>
#include <QMetaObject>
#include <exception>
#include <thread>

void runInBackground(const std::function<void()>& work, std::atomic<bool>& stopRequest) {
    QEventLoop loop;
    std::exception_ptr failure;
    std::atomic<bool> finished = false;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        finished = true;
        // Queued, so it waits in the loop's queue even if the loop has not started yet.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // Not ExcludeUserInputEvents: the window system counts a close request as user input.
    loop.exec(QEventLoop::AllEvents);
    if (!finished) stopRequest = true;
    worker.join();
    if (failure) std::rethrow_exception(failure);
}

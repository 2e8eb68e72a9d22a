#pragma once
// Runs a long piece of work (a search, a reduction) on a worker thread while the user-interface
// thread goes on processing every event: the windows stay painted, and a close request of the
// window manager or a signal is seen at once (and can set the stop request). The caller holds
// back the user input it must not act on meanwhile (InputHold).

#include <atomic>
#include <functional>

// Returns once the work has finished, rethrowing whatever it threw. Should the event loop be
// ended from outside (the application quitting), the stop request is set and the work awaited.
void runInBackground(const std::function<void()>& work, std::atomic<bool>& stopRequest);

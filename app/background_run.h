#pragma once
// Runs a long piece of work (a search, a reduction) on a worker thread while the user-interface
// thread goes on processing every event except user input: the windows stay painted, a close
// request or a signal is still seen (and can set the stop request), and what the user types
// or clicks waits until the work is over.

#include <atomic>
#include <functional>

// Returns once the work has finished, rethrowing whatever it threw. Should the event loop be
// ended from outside (the application quitting), the stop request is set and the work awaited.
void runInBackground(const std::function<void()>& work, std::atomic<bool>& stopRequest);

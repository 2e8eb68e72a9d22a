#pragma once
// The state of the keyboard's lock keys, for the status bar's panes. Qt has no portable way to
// read it; where the platform tells it (X11, through the XKB extension) it is read, elsewhere
// the answer is "unknown" and the panes stay empty rather than show a guess.

#include <optional>

// Each lock is on, off, or unknown.
struct LockState {
    std::optional<bool> capsLock;
    std::optional<bool> numLock;
    std::optional<bool> scrollLock;
};

LockState queryLockState();

/*
 * Reads the Caps, Num and Scroll Lock indicators from the X server with Xlib functions found at
 * run time. queryLockState() takes the display from Qt, xkbFor() finds the functions and atoms for
 * it, and each lock is then read by its name. Without an X11 display all three stay unknown.
 */
#include "app/shell/lock_state.h"

#include <QGuiApplication>

#if __has_include(<QtGui/qguiapplication_platform.h>)
#include <QtGui/qguiapplication_platform.h>
#endif

#include <dlfcn.h>

namespace {

#if QT_CONFIG(xcb)
// The few Xlib calls needed, looked up in the Xlib that the platform plugin has already
// loaded, so the workbench neither links nor needs X11 elsewhere.
using XAtom = unsigned long;
using InternAtom = XAtom (*)(Display*, const char*, int);
using GetNamedIndicator = int (*)(Display*, XAtom, int*, int*, void*, int*);

struct Xkb {
    InternAtom internAtom = nullptr;
    GetNamedIndicator getNamedIndicator = nullptr;
    XAtom caps = 0, num = 0, scroll = 0;
};

// The statics hold the outcome for the display seen last, failure included: boundTo is set before
// the lookup, so a failed one is not repeated for the same display. A null getNamedIndicator marks
// the failure, which is why it is cleared when only one function is found.
const Xkb* xkbFor(Display* display) {
    static Display* boundTo = nullptr;
    static Xkb xkb;
    if (boundTo == display) return xkb.getNamedIndicator ? &xkb : nullptr;
    boundTo = display;
    xkb = {};
    void* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!library) return nullptr;
    xkb.internAtom = reinterpret_cast<InternAtom>(dlsym(library, "XInternAtom"));
    xkb.getNamedIndicator = reinterpret_cast<GetNamedIndicator>(dlsym(library, "XkbGetNamedIndicator"));
    if (!xkb.internAtom || !xkb.getNamedIndicator) {
        xkb.getNamedIndicator = nullptr;
        return nullptr;
    }
    // With 0 as the last argument the server creates an atom it does not have yet.
    xkb.caps = xkb.internAtom(display, "Caps Lock", 0);
    xkb.num = xkb.internAtom(display, "Num Lock", 0);
    xkb.scroll = xkb.internAtom(display, "Scroll Lock", 0);
    return &xkb;
}
#endif

}  // namespace

LockState queryLockState() {
    LockState lock;
#if QT_CONFIG(xcb)
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    const Xkb* xkb = display ? xkbFor(display) : nullptr;
    if (!xkb) return lock;
    // An indicator that the keyboard map does not name stays unknown.
    auto read = [&](XAtom name) -> std::optional<bool> {
        int index = 0, state = 0, real = 0;
        if (name == 0 || !xkb->getNamedIndicator(display, name, &index, &state, nullptr, &real)) return std::nullopt;
        return state != 0;
    };
    lock.capsLock = read(xkb->caps);
    lock.numLock = read(xkb->num);
    lock.scrollLock = read(xkb->scroll);
#endif
    return lock;
}

#include "x11_windows.h"

// The packaged SDL headers leave the X11 members of SDL_SysWMinfo out
// unless asked for; the library itself is built with them.
#ifndef SDL_VIDEO_DRIVER_X11
#define SDL_VIDEO_DRIVER_X11 1
#endif
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <SDL.h>
#include <SDL_syswm.h>

namespace zw::win::display::x11 {

namespace {

struct XWindow {
    Display* display = nullptr;
    ::Window window = 0;
};

XWindow x_window(SDL_Window* w) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!w || !SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return {};
    return {info.info.x11.display, info.info.x11.window};
}

} // namespace

int connection_fd(SDL_Window* window) {
    XWindow x = x_window(window);
    return x.display ? ConnectionNumber(x.display) : -1;
}

void tag(SDL_Window* window, std::uint32_t handle) {
    XWindow x = x_window(window);
    if (!x.display) return;
    Atom name = XInternAtom(x.display, "_ZENLA_HWND", False);
    unsigned long value = handle;
    XChangeProperty(x.display, x.window, name, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&value), 1);
}

void restack(const std::vector<SDL_Window*>& top_first, bool raise_first) {
    if (top_first.empty()) return;
    XWindow first = x_window(top_first.front());
    if (!first.display) return;
    Display* d = first.display;
    if (raise_first) XRaiseWindow(d, first.window);
    ::Window above = first.window;
    for (std::size_t i = 1; i < top_first.size(); ++i) {
        XWindow x = x_window(top_first[i]);
        if (!x.display) continue;
        XWindowChanges change{};
        change.sibling = above;
        change.stack_mode = Below;
        // Straight to the server without a manager; through the manager
        // (a synthetic request) when the window has been framed.
        XReconfigureWMWindow(d, x.window, DefaultScreen(d), CWSibling | CWStackMode, &change);
        above = x.window;
    }
    // Waited for: a request the server refuses (the window framed by a
    // manager meanwhile) is known before the next change.
    XSync(d, False);
}

void keep_focus(SDL_Window* active, const std::vector<SDL_Window*>& ours) {
    XWindow a = x_window(active);
    if (!a.display) return;
    ::Window focus = None;
    int revert = 0;
    XGetInputFocus(a.display, &focus, &revert);
    if (focus == a.window) return;
    // A focused top-level window that goes gives the focus to its parent,
    // the root window (focus set with RevertToParent): none of ours.
    bool ours_or_none = focus == None || focus == PointerRoot || focus == DefaultRootWindow(a.display);
    for (SDL_Window* w : ours)
        if (x_window(w).window == focus) ours_or_none = true;
    if (!ours_or_none) return;
    // Focusing a window not viewable is an error of the request.
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(a.display, a.window, &attributes) || attributes.map_state != IsViewable) return;
    XSetInputFocus(a.display, a.window, RevertToParent, CurrentTime);
    XFlush(a.display);
}

} // namespace zw::win::display::x11

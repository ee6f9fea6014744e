// What the SDL backend asks of the X server directly: SDL has no call to
// stack windows relative to each other nor to wait for its events.
#pragma once

#include <cstdint>
#include <vector>

struct SDL_Window;

namespace zw::win::display::x11 {

// The X connection's descriptor (readable when events arrive), or -1 when
// the window is not an X window.
int connection_fd(SDL_Window* window);

// Names the X window after the program's window handle (the property
// "_ZENLA_HWND", a CARDINAL): tests and tools match X windows to windows.
void tag(SDL_Window* window, std::uint32_t handle);

// Stacks the windows as given, topmost first: each goes right below the one
// before it; with `raise_first`, the first is raised above all others too.
// Works with and without a window manager (a managed window's change goes
// through the manager, as the conventions ask).
void restack(const std::vector<SDL_Window*>& top_first, bool raise_first);

// Gives the server's keyboard focus to `active` where it lies with no
// window (the focused window went away: the root) or with another of
// `ours`; a window of another client keeps it. False when `active` is not
// viewable yet (to be asked again), else true.
bool keep_focus(SDL_Window* active, const std::vector<SDL_Window*>& ours);

} // namespace zw::win::display::x11

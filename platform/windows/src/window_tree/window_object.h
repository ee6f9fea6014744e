// The platform's record of one window, shared by every part of the layer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "region.h"
#include "win/window.h"

namespace zw::gdi {
class Surface;
}

namespace zw::win {

struct WindowClass;
struct ThreadState;
struct DialogData;

struct Property {
    ATOM atom = 0;    // integer key, or the atom of the name
    std::string name; // the name as given (empty for integer keys)
    ULONG_PTR value = 0;
};

struct Window {
    HWND handle;
    DWORD thread_id = 0;
    std::shared_ptr<WindowClass> cls;
    Window* parent = nullptr; // the desktop for top-level windows
    Window* owner = nullptr;
    std::vector<Window*> children; // z-order, topmost first
    // Owner or parent in another process of the desktop. Such a window stays
    // a top-level window of this process (it draws on its own screen).
    HWND remote_owner;
    HWND remote_parent;

    DWORD style = 0;
    DWORD ex_style = 0;
    UINT_PTR id = 0; // child id (GWL_ID); a top-level window's menu handle
    HINSTANCE instance;
    LONG_PTR user_data = 0;
    WNDPROC proc = nullptr;
    std::string text;
    std::vector<std::uint8_t> extra;
    std::vector<Property> props;

    // Geometry in the parent's client coordinates (screen for top-level).
    RECT rect{};
    RECT client{};
    // Placement kept for restore, minimise and maximise.
    RECT normal_rect{};
    POINT min_pos{-1, -1};
    POINT max_pos{-1, -1};
    bool restore_maximized = false;

    // Life cycle.
    bool destroying = false;
    bool destroyed = false;
    bool size_move_sent = false; // WM_SIZE/WM_MOVE sent at least once
    bool created = false;        // WM_CREATE returned
    bool is_dialog = false;
    bool message_only = false;
    bool hidden_with_owner = false; // hidden while its owner is minimised

    // Painting.
    Region update; // client-relative update region
    bool erase_pending = false;
    bool frame_pending = false; // WM_NCPAINT owed
    bool internal_paint = false;
    bool redraw_off = false;  // WM_SETREDRAW FALSE
    bool painting = false;    // between BeginPaint and EndPaint
    bool began_paint = false; // BeginPaint seen during the current WM_PAINT dispatch
    HDC own_dc;               // CS_OWNDC
    std::shared_ptr<zw::gdi::Surface> surface; // top-level windows: their backing surface

    // Activation.
    HWND last_active_popup;
    bool nc_active = false;

    HMENU sys_menu;
    HMENU menu;
    HICON icon_big;
    HICON icon_small;

    // Layered windows.
    bool layered_set = false;
    COLORREF layered_key = 0;
    BYTE layered_alpha = 255;
    DWORD layered_flags = 0;

    std::unique_ptr<DialogData> dialog;

    Window();
    ~Window();

    bool is_child() const { return (style & WS_CHILD) != 0; }
    bool visible_flag() const { return (style & WS_VISIBLE) != 0; }
    bool enabled() const { return (style & WS_DISABLED) == 0; }
    bool alive() const { return !destroyed; }
};

// Every window part of the layer sees windows through these.
Window* find_window(HWND hwnd);
// The desktop window record (parent of every top-level window).
Window* desktop();
// Keeps a window record alive while a procedure runs that may destroy it.
std::shared_ptr<Window> hold(Window* w);

} // namespace zw::win

// The palette messages: the graphics layer asks which window realises in
// the foreground and reports every realisation that changed the system
// palette; the windows hear of both through WM_PALETTECHANGED and
// WM_QUERYNEWPALETTE.
#include "palette_messages.h"

#include <vector>

#include "activation.h"
#include "geometry.h"
#include "messaging.h"
#include "thread_state.h"
#include "zw/gdi_surface.h"

namespace zw::win {

namespace {

// Realisations answering WM_PALETTECHANGED may change the palette again;
// past this depth the chain stops instead of recursing without end.
constexpr int kMaxNotifyDepth = 4;
int g_notify_depth = 0;

void palette_changed(HWND realising) {
    if (g_notify_depth >= kMaxNotifyDepth) return;
    ++g_notify_depth;
    std::vector<HWND> tops;
    for (Window* c : desktop()->children)
        if (c->thread_id == current_thread_id() && !c->destroying) tops.push_back(c->handle);
    for (HWND h : tops)
        if (find_window(h)) send(h, WM_PALETTECHANGED, static_cast<WPARAM>(realising.value), 0);
    --g_notify_depth;
}

// DCs of no window (the screen, memory bitmaps) have no rival to yield to.
bool realises_in_foreground(HWND window) {
    if (!window) return true;
    Window* w = find_window(window);
    if (!w) return false;
    Window* top = top_level_of(w);
    return top && top->handle == foreground_window();
}

const bool g_installed_at_load = (install_palette_messages(), true);

} // namespace

void install_palette_messages() {
    static bool installed = [] {
        zw::gdi::set_palette_changed_hook(palette_changed);
        zw::gdi::set_foreground_query(realises_in_foreground);
        return true;
    }();
    (void)installed;
}

} // namespace zw::win

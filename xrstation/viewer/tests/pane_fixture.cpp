#include "pane_fixture.h"

#include <cstring>

#include "pane_geometry.h"
#include "pane_props.h"
#include "program_state.h"
#include "radio_records.h"
#include "win/dialog.h"
#include "win/memory.h"
#include "win/modules.h"
#include "win/scroll_bar.h"
#include "win/time.h"
#include "win/user.h"
#include "win/window.h"
#include "workstation_context.h"
#include "xrres_ids.h"

namespace viewer_test {

// The block is zeroed, so a field that neither the defaults below nor `fill` sets reads as 0. The
// caller owns the handle and has to free it.
HGLOBAL record_list(int count, const std::function<void(RadioInfo&, int)>& fill) {
    HGLOBAL list = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, count * radio_info::kSize);
    for (int i = 0; i < count; ++i) {
        RadioInfo* r = radio_records::LockRecord(list, i);
        radio_info::sign(*r);
        r->image_marker = radio_info::kBitmapMarker;
        r->gamma = 100;
        // Runs after the defaults and while the block is still locked, so `fill` can replace the
        // gamma or the marker.
        if (fill) fill(*r, i);
        GlobalUnlock(list);
    }
    return list;
}

// The index must name an existing record, because the locked pointer is handed to `edit` without a
// check.
void edit_record(HGLOBAL list, int index, const std::function<void(RadioInfo&)>& edit) {
    RadioInfo* r = radio_records::LockRecord(list, index);
    edit(*r);
    GlobalUnlock(list);
}

std::vector<long> first_segment(HGLOBAL block) {
    MeasureSegment s;
    std::memcpy(&s, GlobalLock(block), sizeof s);
    GlobalUnlock(block);
    return {s.x1, s.y1, s.x2, s.y2};
}

// Returns a copy, so the caller holds no lock. If the record cannot be locked, the copy stays all
// zero.
RadioInfo read_record(HGLOBAL list, int index) {
    RadioInfo copy{};
    if (RadioInfo* r = radio_records::LockRecord(list, index)) {
        std::memcpy(&copy, r, sizeof copy);
        GlobalUnlock(list);
    }
    return copy;
}

namespace {

INT_PTR CALLBACK viewer_proc(HWND, UINT message, WPARAM, LPARAM) {
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

StandinPalette g_palette;

// WM_COMMAND is logged and then still passed on to the default handling.
LRESULT CALLBACK palette_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_COMMAND) g_palette.commands.emplace_back(m, wp);
    return DefWindowProc(w, m, wp, lp);
}

LRESULT CALLBACK palette_item_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_KEYDOWN && GetDlgCtrlID(w) == 128) {
        g_palette.keys.emplace_back(wp, GetTickCount());
        // The key is stored before the callback runs, so the count it receives includes the
        // current key: 1 for the first.
        if (g_palette.on_key) g_palette.on_key(static_cast<int>(g_palette.keys.size()));
        return 0;
    }
    return DefWindowProc(w, m, wp, lp);
}

void register_class(const char* name, WNDPROC proc) {
    WNDCLASS wc{};
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandle(nullptr);
    wc.lpszClassName = name;
    RegisterClass(&wc); // kept from an earlier test when already there
}

} // namespace

HWND open_viewer(int width, int height) {
    HWND viewer = CreateDialogParam(Modules.language, MAKEINTRESOURCE(IDD_VIEWER), MainWindows.main,
                                    viewer_proc, 0);
    // The extra 40 and 80 pixels leave room for the pane at (0, 24): a 400 x 300 pane gets a 440 x
    // 380 dialog.
    SetWindowPos(viewer, HWND(), 0, 0, width + 40, height + 80, SWP_NOZORDER);
    // Below the caption items, which would otherwise cover the pane.
    SetWindowPos(GetDlgItem(viewer, IDC_PANE_SINGLE), HWND(), 0, 24, width, height, SWP_NOZORDER);
    // The pane alone, without scroll bars (fit mode) and without the items
    // that the template puts over the area it takes here.
    ShowScrollBar(GetDlgItem(viewer, IDC_PANE_SINGLE), SB_BOTH, FALSE);
    for (int id : {IDC_VIEWER_ENTRY, IDC_VIEWER_SLICES, IDC_VIEWER_REPROCESS})
        ShowWindow(GetDlgItem(viewer, id), SW_HIDE);
    ShowWindow(viewer, SW_SHOW);
    Context->viewerWindow = viewer;
    return viewer;
}

HWND pane(int id) {
    return GetDlgItem(Context->viewerWindow, id);
}

HGLOBAL show_image(HWND target, HGLOBAL image) {
    // The record stores only the handle's value, so freeing the list does not free the image.
    HGLOBAL list = record_list(1, [&](RadioInfo& r, int) { r.working_image = image.value; });
    SetPaneRecord(target, list, 0);
    return list;
}

StandinPalette& open_palette() {
    // Drops the commands, keys and callback left by an earlier test.
    g_palette = StandinPalette{};
    register_class("StandinPalette", palette_proc);
    register_class("StandinPaletteItem", palette_item_proc);
    g_palette.window = CreateWindowEx(0, "StandinPalette", "", WS_POPUP, 700, 0, 100, 100, HWND(),
                                      HMENU(), GetModuleHandle(nullptr), nullptr);
    for (int id : {128}) {
        CreateWindowEx(0, "StandinPaletteItem", "", WS_CHILD, 0, 0, 10, 10, g_palette.window,
                       HMENU(static_cast<std::uint32_t>(id)), GetModuleHandle(nullptr), nullptr);
    }
    for (int id : {102, 112, 124}) {
        CreateWindowEx(0, "STATIC", "", WS_CHILD, 0, 0, 10, 10, g_palette.window,
                       HMENU(static_cast<std::uint32_t>(id)), GetModuleHandle(nullptr), nullptr);
    }
    for (int id : {320, 324, 508}) {
        CreateWindowEx(0, "BUTTON", "", WS_CHILD | BS_AUTOCHECKBOX, 0, 0, 10, 10, g_palette.window,
                       HMENU(static_cast<std::uint32_t>(id)), GetModuleHandle(nullptr), nullptr);
    }
    Context->paletteWindow = g_palette.window;
    Context->acquisitionPanelWindow = g_palette.window;
    return g_palette;
}

std::string item_text(HWND parent, int id) {
    char text[256] = "";
    GetDlgItemText(parent, id, text, sizeof text);
    return text;
}

void make_implant_record(HGLOBAL list, int program, int layout, std::vector<int> bounds) {
    edit_record(list, 0, [&](RadioInfo& r) {
        auto put = [&](int offset, int v) {
            const std::uint16_t u = static_cast<std::uint16_t>(v);
            std::memcpy(r.exposure_data + offset, &u, sizeof u);
        };
        r.panoramic = 1;
        put(20, program);
        put(44, layout);
        // Boundaries come in pairs, so four values give a count of 2 at offset 62 and fill offsets
        // 64, 66, 68 and 70.
        put(62, static_cast<int>(bounds.size()) / 2);
        for (std::size_t i = 0; i < bounds.size(); ++i)
            put(64 + 2 * static_cast<int>(i), bounds[i]);
        r.physical_width = 1500;
        r.physical_height = 560;
    });
}

} // namespace viewer_test

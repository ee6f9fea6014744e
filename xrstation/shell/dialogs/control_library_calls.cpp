/*
 * Calls exports of uikit32.dll by ordinal, looking each one up at the time of the call. When the
 * library or the export is absent, the wrappers do nothing or return 0, apart from the bitmap one,
 * which also disposes of its bitmap.
 */
#include "control_library_calls.h"

#include "win/gdi.h"
#include "win/modules.h"

namespace {

// The ordinals must agree with the library's export table and with the function types below;
// nothing checks the match when the pointer is cast.
constexpr int kSetZenlaButtonBitmap = 6;
constexpr int kSetBKStatColor = 31;
constexpr int kSetSaisieFocusColor = 12;
constexpr int kSetSaisieBkColor = 13;
constexpr int kSetZwComboFocusColor = 42;
constexpr int kSetZwComboBkColor = 43;
constexpr int kZwDragBitmapInWindow = 237;
constexpr int kGetCurrentAspectZenla = 56;

// GetModuleHandle finds only a library already loaded in the process and adds no reference to it.
// Nothing is cached, so each call searches again.
template <typename Proc>
Proc bound(int ordinal) {
    HMODULE library = GetModuleHandle("uikit32.dll");
    if (!library) return nullptr;
    return reinterpret_cast<Proc>(GetProcAddress(library, MAKEINTRESOURCE(ordinal)));
}

using ButtonBitmapProc = BOOL(WINAPI*)(HWND, HBITMAP, int);
using ColourProc = COLORREF(WINAPI*)(HWND, COLORREF);
using DragProc = BOOL(WINAPI*)(HWND, HBITMAP, POINT*, int, int);
using SkinLevelProc = int(WINAPI*)();
using StaticColourProc = BOOL(WINAPI*)(HWND, COLORREF);

} // namespace

int GiveButtonBitmap(HWND button, HBITMAP bitmap, int face) {
    if (auto give = bound<ButtonBitmapProc>(kSetZenlaButtonBitmap))
        return give(button, bitmap, face);
    // The caller gives the bitmap up in either case, so it would leak here if it were not deleted.
    if (bitmap) DeleteObject(bitmap);
    return 0;
}

// The two exports are looked up separately, so one colour may be set when the other cannot be.
void SetEditFieldColours(HWND field, COLORREF background, COLORREF focus) {
    if (auto set = bound<ColourProc>(kSetSaisieBkColor)) set(field, background);
    if (auto set = bound<ColourProc>(kSetSaisieFocusColor)) set(field, focus);
}

void SetComboBoxColours(HWND combo, COLORREF background, COLORREF focus) {
    if (auto set = bound<ColourProc>(kSetZwComboBkColor)) set(combo, background);
    if (auto set = bound<ColourProc>(kSetZwComboFocusColor)) set(combo, focus);
}

int DragBitmapOverWindow(HWND window, HBITMAP bitmap, POINT* position, int dx, int dy) {
    if (auto drag = bound<DragProc>(kZwDragBitmapInWindow))
        return drag(window, bitmap, position, dx, dy);
    return 0;
}

int ControlLibrarySkinLevel() {
    if (auto level = bound<SkinLevelProc>(kGetCurrentAspectZenla)) return level();
    return 0;
}

int SetStaticBackground(HWND control, COLORREF colour) {
    if (auto set = bound<StaticColourProc>(kSetBKStatColor)) return set(control, colour);
    return 0;
}

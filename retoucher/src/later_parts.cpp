#include "later_parts.h"

#include "retouch_state.h"
#include "win/user.h"

using retoucher::CurrentState;

void RotateSelection(HWND, int) {}
namespace {

// The press's rectangle comes back unchanged at the release.
void keep_rect(UINT message, RECT* rect) {
    auto* s = CurrentState();
    if (!s || !rect) return;
    if (message == WM_LBUTTONDOWN) s->trackRect = *rect;
    if (message == WM_LBUTTONUP) *rect = s->trackRect;
}

} // namespace

void TrackMoveDrag(HWND, UINT message, int, int, RECT* rect) {
    keep_rect(message, rect);
}
void TrackResizeDrag(HWND, UINT message, int, int, DWORD, RECT* rect, int, int) {
    keep_rect(message, rect);
}
void TrackRotateDrag(HWND, UINT, int, int, RECT*) {}

BOOL ToggleLibraryDialog(BOOL show, HWND) {
    auto* s = CurrentState();
    if (!show && s && s->libraryWnd) {
        DestroyWindow(s->libraryWnd);
        s->libraryWnd = HWND();
    }
    return 1;
}

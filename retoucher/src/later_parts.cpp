#include "later_parts.h"

#include "retouch_state.h"
#include "win/user.h"

using retoucher::CurrentState;

void DropSelection() {
    if (auto* s = CurrentState()) s->selFloating = 0;
}
void BeginLasso(HWND, int, int) {}
void ExtendLasso(HWND, int, int) {}
void CloseLasso(HWND, int, int) {}
DWORD SelectionHitTest(int, int) {
    return 0;
}
void DrawFloatingSelection(HDC) {}
void MoveSelection(int, int) {}
void ResizeSelection(HWND, const RECT*) {}
void FlipSelection(HWND) {}
void MirrorSelection(HWND) {}
void StepBrightnessDown(HWND) {}
void StepBrightnessUp(HWND) {}
void StepHue(HWND, int) {}
void StepSaturation(HWND, int) {}
void StepContrast(HWND, int) {}
void StepWhitening(HWND, int) {}
void StampSelection(HWND) {}
void RotateSelection(HWND, int) {}
void TrackMoveDrag(HWND, UINT, int, int, RECT*) {}
void TrackResizeDrag(HWND, UINT, int, int, DWORD, RECT*, int, int) {}
void TrackRotateDrag(HWND, UINT, int, int, RECT*) {}

BOOL ToggleLibraryDialog(BOOL show, HWND) {
    auto* s = CurrentState();
    if (!show && s && s->libraryWnd) {
        DestroyWindow(s->libraryWnd);
        s->libraryWnd = HWND();
    }
    return 1;
}

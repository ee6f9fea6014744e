#include "later_parts.h"

#include "dib_utils.h"
#include "retouch_state.h"
#include "win/gdi.h"
#include "win/paint.h"
#include "win/user.h"

using retoucher::CurrentState;

void RebuildBrush(HWND, BOOL) {}

void ShowSprite(HWND) {
    if (auto* s = CurrentState()) ++s->spriteShowCount;
}

void HideSprite(HWND) {
    if (auto* s = CurrentState()) --s->spriteShowCount;
}

void MoveSpriteTo(HWND, int x, int y) {
    if (auto* s = CurrentState()) {
        s->spriteX = x;
        s->spriteY = y;
    }
}

void DestroySprite(HWND) {}

void UndoReset() {}
void UndoRedo(BOOL) {}
void PushUndo(const RECT*) {}
void UndoFree() {}

void PrepareBrushStroke() {}
void StrokeStep(HWND, int, int, int, int) {}

void PickColour(int x, int y) {
    auto* s = CurrentState();
    if (!s || !s->frameWnd) return;
    s->pickerPreviousColour = s->brushColour;
    COLORREF colour = 0;
    HGLOBAL image = GetProp(s->frameWnd, MAKEINTATOM(retoucher::kPropImage));
    if (!DibGetPixel(image, x, y, &colour) || colour == s->brushColour) return;
    s->brushColour = colour;
    InvalidateBrushPreview(s->panelWnd);
}

COLORREF ChooseBrushColour(HWND) {
    auto* s = CurrentState();
    return s ? s->brushColour : 0;
}

void DrawBrushPreview(HDC dc, const RECT* rect, int width, int height, BOOL outlineWhite) {
    auto* s = CurrentState();
    if (!s || !rect) return;
    s->spriteOutlineColour =
        s->brushColour == RGB(255, 255, 255) ? RGB(192, 192, 192) : RGB(255, 255, 255);
    HBRUSH background = CreateSolidBrush(outlineWhite ? s->spriteOutlineColour : RGB(0, 0, 0));
    FillRect(dc, rect, background);
    DeleteObject(background);
    const int cx = (rect->left + rect->right) / 2, cy = (rect->top + rect->bottom) / 2;
    const int hw = std::max(width / 2, 1), hh = std::max(height / 2, 1);
    HBRUSH fill = CreateSolidBrush(s->brushColour);
    HGDIOBJ old_brush = SelectObject(dc, fill);
    HGDIOBJ old_pen = SelectObject(dc, GetStockObject(NULL_PEN));
    if (s->brushShape == 0)
        Ellipse(dc, cx - hw, cy - hh, cx + hw + 1, cy + hh + 1);
    else
        Rectangle(dc, cx - hw, cy - hh, cx + hw + 1, cy + hh + 1);
    SelectObject(dc, old_pen);
    SelectObject(dc, old_brush);
    DeleteObject(fill);
}

void InvalidateBrushPreview(HWND panel) {
    if (!panel) return;
    HWND preview = GetDlgItem(panel, 200);
    if (!preview) return;
    RECT r;
    GetWindowRect(preview, &r);
    MapWindowPoints(HWND(), panel, reinterpret_cast<POINT*>(&r), 2);
    InvalidateRect(panel, &r, FALSE);
}

void StartTextEntry(HWND, int, int) {}
void TextKeyDown(HWND, UINT) {}
void TextChar(HWND, UINT) {}
void DiscardTextEntry(HWND) {}
void DrawTextOverlay(HWND, HDC) {}
void ChooseTextFont(HWND) {}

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

void OpenContrastDialog(HWND, int) {}

BOOL ToggleLibraryDialog(BOOL show, HWND) {
    auto* s = CurrentState();
    if (!show && s && s->libraryWnd) {
        DestroyWindow(s->libraryWnd);
        s->libraryWnd = HWND();
    }
    return 1;
}

// What the BOUTON painters share.
#pragma once

#include <string>

#include "win/types.h"

namespace uikit32 {

// Saves the DC's state and restores it when the painting ends.
class SavedDC {
  public:
    explicit SavedDC(HDC dc);
    ~SavedDC();
    SavedDC(const SavedDC&) = delete;
    SavedDC& operator=(const SavedDC&) = delete;

  private:
    HDC dc_;
    int saved_;
};

SIZE BitmapSize(HBITMAP bitmap);
COLORREF TopLeftColour(HBITMAP bitmap);
// Drawn plainly, or with its top-left colour transparent.
void PlaceBitmap(HDC dc, HBITMAP bitmap, int x, int y, bool transparent);

bool PressedLook(HWND w);
RECT ClientRect(HWND w);
// The face brush: the shared one when the face colour is the classic grey,
// else a solid brush of the face colour (deleted by the caller when `owned`).
void FillFace(HDC dc, const RECT& r);
void FillSolid(HDC dc, const RECT& r, COLORREF colour);

// A 3-D rectangle: top and left in one colour,
// right and bottom (at right - 1, bottom - 1) in the other.
void Draw3DRect(HDC dc, const RECT& r, COLORREF top_left, COLORREF bottom_right);

// Text with a transparent background in one colour.
void DrawTextIn(HDC dc, const std::string& text, RECT r, UINT flags, COLORREF colour);

} // namespace uikit32

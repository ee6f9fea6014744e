/*
 * Draws the brush's picture straight on the frame window at the mouse and removes it by putting
 * saved pixels back. RebuildBrush makes the picture in spriteBitmap; spriteSaveBitmap holds the
 * pixels under it, and spriteX and spriteY say where they belong. Showing and moving both follow
 * one order: old pixels back, new pixels saved, picture drawn. Saving before restoring would
 * capture the sprite itself and leave a trail. The small classes at the top release contexts and
 * bitmaps on every return path.
 */
#include "brush_sprite.h"

#include <algorithm>

#include "brush_mask.h"
#include "dib_utils.h"
#include "later_parts.h"
#include "plain_drawing.h"
#include "retouch_state.h"
#include "tool_settings.h"
#include "win/gdi.h"
#include "win/input.h"
#include "win/memory.h"
#include "win/paint.h"
#include "win/system_info.h"
#include "win/user.h"
#include "win/user_draw.h"

using retoucher::CurrentState;
using retoucher::RetouchState;

namespace {

// A memory context with one bitmap selected, both released at scope end
// (the bitmap only when owned).
class MemoryCanvas {
  public:
    MemoryCanvas(HDC like, HBITMAP bitmap) : dc_(CreateCompatibleDC(like)), bitmap_(bitmap) {
        if (dc_ && bitmap_) previous_ = SelectObject(dc_, bitmap_);
    }
    ~MemoryCanvas() {
        // A bitmap can be selected into only one context at a time and cannot be deleted while
        // selected, so the old one goes back first.
        if (dc_ && previous_) SelectObject(dc_, previous_);
        if (dc_) DeleteDC(dc_);
    }
    MemoryCanvas(const MemoryCanvas&) = delete;
    MemoryCanvas& operator=(const MemoryCanvas&) = delete;
    // previous_ is null when the bitmap is null or could not be selected, so this one test covers
    // every failed step.
    bool ok() const { return dc_ && bitmap_ && previous_; }
    HDC dc() const { return dc_; }

  private:
    HDC dc_{};
    HBITMAP bitmap_{};
    HGDIOBJ previous_{};
};

// Deletes its bitmap at scope end. Declare it before the MemoryCanvas that selects it: destructors
// run in reverse, so the canvas lets go of the bitmap first.
class OwnedBitmap {
  public:
    explicit OwnedBitmap(HBITMAP b) : b_(b) {}
    ~OwnedBitmap() {
        if (b_) DeleteObject(b_);
    }
    OwnedBitmap(const OwnedBitmap&) = delete;
    OwnedBitmap& operator=(const OwnedBitmap&) = delete;
    HBITMAP get() const { return b_; }

  private:
    HBITMAP b_;
};

SIZE bitmap_size(HBITMAP bitmap) {
    BITMAP info{};
    // A null or unreadable bitmap counts as 0 x 0, which the drawing code takes as nothing to
    // draw.
    if (!bitmap || !GetObject(bitmap, sizeof info, &info)) return {0, 0};
    return {info.bmWidth, info.bmHeight};
}

// Holds the frame's client-area context for one drawing step. A null frame or a failed GetDC
// leaves get() null, so callers test it before drawing.
class FrameDc {
  public:
    explicit FrameDc(HWND frame) : frame_(frame), dc_(frame ? GetDC(frame) : HDC()) {}
    ~FrameDc() {
        if (dc_) ReleaseDC(frame_, dc_);
    }
    FrameDc(const FrameDc&) = delete;
    FrameDc& operator=(const FrameDc&) = delete;
    HDC get() const { return dc_; }

  private:
    HWND frame_;
    HDC dc_;
};

// The sprite's rectangle at the mouse, in frame client pixels.
RECT rect_at_mouse(const RetouchState& s) {
    POINT p{};
    GetCursorPos(&p);
    ScreenToClient(s.frameWnd, &p);
    const SIZE size = bitmap_size(s.spriteBitmap);
    // Centres the picture on the mouse: 21 wide with the mouse at x = 100 gives left 90 and right
    // 111.
    const LONG left = p.x - size.cx / 2, top = p.y - size.cy / 2;
    return {left, top, left + size.cx, top + size.cy};
}

void put_background_back(RetouchState& s, HDC frame_dc) {
    if (!s.spriteSaveBitmap) return;
    DrawBitmapAt(frame_dc, s.spriteSaveBitmap, s.spriteX, s.spriteY);
}

void save_background(RetouchState& s, HDC frame_dc, const RECT& at) {
    const SIZE size = bitmap_size(s.spriteBitmap);
    if (size.cx <= 0 || size.cy <= 0) return;
    // put_background_back draws at this position, so it must change together with the saved
    // pixels.
    s.spriteX = at.left;
    s.spriteY = at.top;
    // The bitmap is reused from save to save. Its size stays right because RebuildBrush drops it
    // along with the picture.
    if (!s.spriteSaveBitmap)
        s.spriteSaveBitmap = CreateCompatibleBitmap(frame_dc, size.cx, size.cy);
    MemoryCanvas saved(frame_dc, s.spriteSaveBitmap);
    if (saved.ok()) BitBlt(saved.dc(), 0, 0, size.cx, size.cy, frame_dc, at.left, at.top, SRCCOPY);
}

void draw_picture(const RetouchState& s, HDC dc, int x, int y) {
    // The key is the background colour DrawBrushPreview filled in around the footprint, so only
    // the footprint reaches the screen.
    if (s.spriteBitmap) DrawKeyedBitmap(dc, s.spriteBitmap, x, y, s.spriteOutlineColour);
}

// The picture: the Stamp's source stretched to the footprint's screen size,
// else the footprint itself drawn at that size.
void build_picture(RetouchState& s, HWND canvas, HDC frame_dc) {
    POINT size{s.brushWidth, s.brushHeight};
    HDC canvas_dc = GetDC(canvas);
    // The canvas's mapping turns image units into screen pixels: at two pixels per unit and a zero
    // origin, a 10 x 6 brush becomes 20 x 12.
    LPtoDP(canvas_dc, &size, 1);
    ReleaseDC(canvas, canvas_dc);
    // A brush that shrinks below one pixel gets no picture; spriteBitmap stays null, as
    // RebuildBrush left it.
    if (size.x < 1 || size.y < 1) return;
    s.spriteBitmap = CreateCompatibleBitmap(frame_dc, size.x, size.y);
    MemoryCanvas picture(frame_dc, s.spriteBitmap);
    if (!picture.ok()) return;
    const RECT whole{0, 0, size.x, size.y};
    if (s.currentTool == retoucher::kToolStamp && s.pickupDib)
        DibStretchToDC(picture.dc(), s.pickupDib, &whole, SRCCOPY);
    else
        DrawBrushPreview(picture.dc(), &whole, size.x, size.y, FALSE);
}

} // namespace

void DrawKeyedBitmap(HDC dc, HBITMAP bitmap, int x, int y, COLORREF key) {
    const SIZE size = bitmap_size(bitmap);
    const int w = size.cx, h = size.cy;
    if (!dc || w <= 0 || h <= 0) return;
    MemoryCanvas picture(dc, bitmap);
    if (!picture.ok()) return;
    if (GetDeviceCaps(dc, CAPS1) & C1_TRANSPARENT) {
        // A device with this capability skips source pixels equal to the background colour by
        // itself, so one copy is enough.
        const int mode = SetBkMode(dc, NEWTRANSPARENT);
        const COLORREF background = SetBkColor(dc, key);
        BitBlt(dc, x, y, w, h, picture.dc(), 0, 0, SRCCOPY);
        SetBkColor(dc, background);
        SetBkMode(dc, mode);
        return;
    }
    // The key's pixels white in the mask, the picture's black; the screen
    // keeps what the mask lets through and the picture fills the rest.
    OwnedBitmap mask_bitmap(CreateBitmap(w, h, 1, 1, nullptr));
    OwnedBitmap inverse_bitmap(CreateBitmap(w, h, 1, 1, nullptr));
    OwnedBitmap screen_bitmap(CreateCompatibleBitmap(dc, w, h));
    OwnedBitmap picture_copy_bitmap(CreateCompatibleBitmap(dc, w, h));
    MemoryCanvas mask(dc, mask_bitmap.get()), inverse(dc, inverse_bitmap.get()),
        screen(dc, screen_bitmap.get()), copy(dc, picture_copy_bitmap.get());
    if (!mask.ok() || !inverse.ok() || !screen.ok() || !copy.ok()) return;
    // Copying colour to monochrome turns pixels equal to the source's background colour white and
    // the rest black, which makes the mask.
    const COLORREF picture_background = SetBkColor(picture.dc(), key);
    BitBlt(mask.dc(), 0, 0, w, h, picture.dc(), 0, 0, SRCCOPY);
    SetBkColor(picture.dc(), picture_background);
    BitBlt(inverse.dc(), 0, 0, w, h, mask.dc(), 0, 0, NOTSRCCOPY);
    // Copying monochrome to colour paints black bits in the text colour and white bits in the
    // background colour. Pure black and white make the ANDs below either clear a pixel or keep it
    // whole.
    for (HDC colour : {screen.dc(), copy.dc()}) {
        SetTextColor(colour, RGB(0, 0, 0));
        SetBkColor(colour, RGB(255, 255, 255));
    }
    // For a key pixel the mask is white: the screen survives its AND, the picture is cleared to 0,
    // and the OR gives the screen. For any other pixel the two swap roles and the OR gives the
    // picture.
    BitBlt(screen.dc(), 0, 0, w, h, dc, x, y, SRCCOPY);
    BitBlt(screen.dc(), 0, 0, w, h, mask.dc(), 0, 0, SRCAND);
    BitBlt(copy.dc(), 0, 0, w, h, picture.dc(), 0, 0, SRCCOPY);
    BitBlt(copy.dc(), 0, 0, w, h, inverse.dc(), 0, 0, SRCAND);
    BitBlt(screen.dc(), 0, 0, w, h, copy.dc(), 0, 0, SRCPAINT);
    // The target is written once, with the finished result, so the steps in between never show.
    BitBlt(dc, x, y, w, h, screen.dc(), 0, 0, SRCCOPY);
}

HBITMAP CaptureScreenArea(HDC dc, const RECT* rect) {
    if (!dc || !rect) return HBITMAP();
    const int w = rect->right - rect->left, h = rect->bottom - rect->top;
    if (w <= 0 || h <= 0) return HBITMAP();
    HBITMAP bitmap = CreateCompatibleBitmap(dc, w, h);
    MemoryCanvas area(dc, bitmap);
    if (!area.ok()) {
        if (bitmap) DeleteObject(bitmap);
        return HBITMAP();
    }
    // With a screen 1024 wide, a 100-wide area starting at 1000 copies 24 columns; the bitmap
    // keeps its full width and the other columns are not written.
    const int cw = std::min<int>(w, GetSystemMetrics(SM_CXSCREEN) - rect->left);
    const int ch = std::min<int>(h, GetSystemMetrics(SM_CYSCREEN) - rect->top);
    if (cw > 0 && ch > 0) BitBlt(area.dc(), 0, 0, cw, ch, dc, rect->left, rect->top, SRCCOPY);
    // The canvas deselects the bitmap as it goes out of scope, so the caller gets it free to
    // select and must delete it.
    return bitmap;
}

void ShowSprite(HWND) {
    RetouchState* s = CurrentState();
    if (!s) return;
    // Hides nest: from 1, two hides give -1, the first show brings 0 and draws nothing, and the
    // second brings 1 and draws. The count changes even while the sprite is disabled, which keeps
    // the pairs balanced.
    if (s->spriteShowCount < 1) ++s->spriteShowCount;
    if (s->spriteShowCount <= 0 || !s->spriteEnabled || !s->frameWnd) return;
    FrameDc frame(s->frameWnd);
    if (!frame.get()) return;
    // A show while already shown draws it afresh, never over itself.
    put_background_back(*s, frame.get());
    save_background(*s, frame.get(), rect_at_mouse(*s));
    // Outside the canvas the pixels are still saved but no picture is drawn, so putting them back
    // later changes nothing.
    if (s->mouseInCanvas) draw_picture(*s, frame.get(), s->spriteX, s->spriteY);
}

void HideSprite(HWND) {
    RetouchState* s = CurrentState();
    if (!s) return;
    --s->spriteShowCount;
    if (!s->spriteSaveBitmap) return;
    {
        FrameDc frame(s->frameWnd);
        if (frame.get()) put_background_back(*s, frame.get());
    }
    // The canvas may be redrawn while the sprite is hidden. Dropping the saved pixels keeps the
    // next ShowSprite from putting old ones back over it.
    DeleteObject(s->spriteSaveBitmap);
    s->spriteSaveBitmap = HBITMAP();
}

void MoveSpriteToMouse(HWND) {
    RetouchState* s = CurrentState();
    if (!s || s->spriteShowCount <= 0 || !s->spriteEnabled || !s->spriteBitmap) return;
    FrameDc frame(s->frameWnd);
    if (!frame.get()) return;
    const RECT n = rect_at_mouse(*s);
    const SIZE size = bitmap_size(s->spriteBitmap);
    const RECT o{s->spriteX, s->spriteY, s->spriteX + size.cx, s->spriteY + size.cy};
    RECT overlap{};
    // When old and new places overlap, the move is composed off screen over their union and copied
    // once, without flicker. Old 100 to 120 and new 105 to 125 give a union of 100 to 125, with
    // the old pixels at offset 0 and the new place at 5.
    if (s->spriteSaveBitmap && IntersectRect(&overlap, &n, &o)) {
        RECT u{};
        UnionRect(&u, &n, &o);
        OwnedBitmap area_bitmap(CaptureScreenArea(frame.get(), &u));
        MemoryCanvas area(frame.get(), area_bitmap.get());
        // Leaving here changes neither the screen nor the saved state, so the sprite stays where
        // it was and the next move can start from it.
        if (!area.ok()) return;
        // The captured area still shows the old sprite; this wipes it out before the pixels under
        // the new place are saved.
        DrawBitmapAt(area.dc(), s->spriteSaveBitmap, o.left - u.left, o.top - u.top);
        {
            MemoryCanvas saved(frame.get(), s->spriteSaveBitmap);
            if (saved.ok())
                BitBlt(saved.dc(), 0, 0, size.cx, size.cy, area.dc(), n.left - u.left,
                       n.top - u.top, SRCCOPY);
        }
        s->spriteX = n.left;
        s->spriteY = n.top;
        draw_picture(*s, area.dc(), n.left - u.left, n.top - u.top);
        BitBlt(frame.get(), u.left, u.top, u.right - u.left, u.bottom - u.top, area.dc(), 0, 0,
               SRCCOPY);
        return;
    }
    // The places are apart, or nothing was saved yet, so each can be handled directly on the
    // frame.
    put_background_back(*s, frame.get());
    save_background(*s, frame.get(), n);
    draw_picture(*s, frame.get(), s->spriteX, s->spriteY);
}

void RebuildBrush(HWND canvas, BOOL release) {
    RetouchState* s = CurrentState();
    if (!s) return;
    // Must come before build_picture, which would otherwise draw the Stamp's source instead of the
    // footprint.
    if (release && s->pickupDib) {
        GlobalFree(s->pickupDib);
        s->pickupDib = HGLOBAL();
    }
    BuildBrushMask(s->brushWidth, s->brushHeight);
    FrameDc frame(s->frameWnd);
    const bool shown = s->spriteShowCount > 0;
    // The saved pixels have to reach the screen before their bitmap is deleted below.
    if (shown && frame.get()) put_background_back(*s, frame.get());
    for (HBITMAP* b : {&s->spriteSaveBitmap, &s->spriteBitmap}) {
        if (*b) DeleteObject(*b);
        *b = HBITMAP();
    }
    if (!frame.get() || !canvas) return;
    build_picture(*s, canvas, frame.get());
    // Only the pixels are saved here; the new picture appears with the next move or show.
    if (shown && s->spriteEnabled) save_background(*s, frame.get(), rect_at_mouse(*s));
}

// Frees both bitmaps without restoring the screen, so hide the sprite first if its picture must
// disappear. Cleared handles make a second call harmless.
void DestroySprite(HWND) {
    RetouchState* s = CurrentState();
    if (!s) return;
    for (HBITMAP* b : {&s->spriteSaveBitmap, &s->spriteBitmap}) {
        if (*b) DeleteObject(*b);
        *b = HBITMAP();
    }
    s->spriteShowCount = 0;
    s->spriteEnabled = 0;
}

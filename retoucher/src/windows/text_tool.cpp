// The Text tool: one open line at a time, typed into a zero-filled buffer and
// drawn white on black into a monochrome bitmap as wide as the image; Enter
// or a press outside the line writes it into the image in the brush colour
// and opacity. Coordinates are image coordinates: the canvas keeps its own
// mapped context, so the caret follows the zoom by itself.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "dib_lock.h"
#include "dib_utils.h"
#include "later_parts.h"
#include "retouch_state.h"
#include "text_tool.h"
#include "win/commdlg.h"
#include "win/gdi.h"
#include "win/input.h"
#include "win/user.h"

using retoucher::CurrentState;
using retoucher::RetouchState;

namespace {

// GDI reads meaning into the sign of lfHeight, but a count of rows needs the size alone: -32 and
// 32 both give 32.
LONG line_height(const RetouchState& s) {
    return std::abs(s.textFont.lfHeight);
}

// A null textBuffer means that no line is open, and that counts as length 0. With a line open,
// strlen depends on the zero bytes kept behind the text.
LONG text_length(const RetouchState& s) {
    return s.textBuffer ? static_cast<LONG>(std::strlen(s.textBuffer)) : 0;
}

// A memory context with the line's font: text is measured in image pixels
// whatever the canvas's zoom.
class FontContext {
  public:
    explicit FontContext(HFONT font) : dc_(CreateCompatibleDC(HDC())) {
        // The former font is kept because GDI will not delete an object that is still selected:
        // the destructor must put it back before CreateTextFont or DiscardTextEntry can delete
        // textFontHandle.
        if (dc_ && font) old_ = SelectObject(dc_, font);
    }
    ~FontContext() {
        if (!dc_) return;
        if (old_) SelectObject(dc_, old_);
        DeleteDC(dc_);
    }
    // The class owns its device context, so a copy would delete the same one twice.
    FontContext(const FontContext&) = delete;
    FontContext& operator=(const FontContext&) = delete;
    HDC get() const { return dc_; }

  private:
    HDC dc_{};
    HGDIOBJ old_{};
};

// Width in image pixels of the first `count` bytes. HasRoomForChar passes the length plus one, so
// the terminating zero may be measured too; count must stay within kTextBufferBytes.
LONG text_width(const RetouchState& s, int count) {
    if (count <= 0 || !s.textBuffer) return 0;
    FontContext dc(s.textFontHandle);
    SIZE size{};
    GetTextExtentPoint32(dc.get(), s.textBuffer, count, &size);
    return size.cx;
}

// An unreadable image counts as width 0, which makes StartTextEntry refuse and HasRoomForChar
// answer false.
LONG image_width() {
    LONG w = 0;
    return DibInfo(retoucher::RunImage(), &w, nullptr, nullptr) ? w : 0;
}

void CreateTextFont(RetouchState& s) {
    if (s.textFontHandle) DeleteObject(s.textFontHandle);
    // The brush height is the source of the font height, so whatever lfHeight held before is
    // overwritten. A caller with a new font height must put it into brushHeight first, as
    // ChooseTextFont does.
    s.textFont.lfHeight = s.brushHeight;
    s.textFontHandle = CreateFontIndirect(&s.textFont);
}

void InvalidateTextLine(HWND canvas, const RetouchState& s) {
    const RECT strip{0, s.textY, image_width(), s.textY + line_height(s)};
    RECT r = strip;
    HDC dc = GetDC(canvas);
    // InvalidateRect wants device units while the strip is in image units. LPtoDP converts the
    // rectangle as two points, its top left and bottom right corners, through the canvas's own
    // mapping.
    LPtoDP(dc, reinterpret_cast<POINT*>(&r), 2);
    ReleaseDC(canvas, dc);
    InvalidateRect(canvas, &r, TRUE);
}

// Redraws the whole line from the buffer after each change of the text, then invalidates its strip
// so that DrawTextOverlay shows the result.
void RenderTextBitmap(HWND canvas, RetouchState& s) {
    if (!s.textBitmap) return;
    BITMAP info{};
    GetObject(s.textBitmap, sizeof info, &info);
    FontContext dc(s.textFontHandle);
    HGDIOBJ old = SelectObject(dc.get(), s.textBitmap);
    PatBlt(dc.get(), 0, 0, info.bmWidth, info.bmHeight, BLACKNESS);
    SetTextColor(dc.get(), RGB(255, 255, 255));
    SetBkMode(dc.get(), TRANSPARENT);
    // The text goes in at textX because the bitmap spans the full image width: bitmap column and
    // image column are the same number. That is why BlendTextBitmap has no use for its x argument.
    if (const LONG n = text_length(s)) TextOut(dc.get(), s.textX, 0, s.textBuffer, n);
    // The bitmap must leave this context before anyone else uses it: GDI selects a bitmap into one
    // context at a time, and GetDIBits needs it unselected.
    SelectObject(dc.get(), old);
    InvalidateTextLine(canvas, s);
}

void UpdateCaretX(RetouchState& s) {
    s.caretX = s.textX + text_width(s, s.textCaretIndex);
}

// Hide and show calls on a caret add up, so each ShowCaret here must answer exactly one hidden
// state: the one a new caret starts with, or the HideCaret in the other branch.
void ShowTextCaret(HWND canvas, RetouchState& s) {
    if (!s.caretCreated) {
        CreateCaret(canvas, HBITMAP(), 2, line_height(s));
        s.caretCreated = TRUE;
    } else {
        HideCaret(canvas);
    }
    SetCaretPos(s.caretX, s.caretY);
    ShowCaret(canvas);
}

// The text, one more character and its end must stay inside the image.
bool HasRoomForChar(const RetouchState& s) {
    return s.textX + text_width(s, text_length(s) + 1) < image_width();
}

// Zeroes the whole buffer, not just its first byte, since TextChar writes no terminator and relies
// on zeros after the text.
void clear_line(HWND canvas, RetouchState& s) {
    std::memset(s.textBuffer, 0, kTextBufferBytes);
    s.textCaretIndex = 0;
    RenderTextBitmap(canvas, s);
    UpdateCaretX(s);
    ShowTextCaret(canvas, s);
}

// Must run before textY moves or the buffer is cleared, because it writes the bitmap at the line's
// present place.
void write_line(HWND canvas, RetouchState& s) {
    BlendTextBitmap(retoucher::RunImage(), s.textBitmap, s.textX, s.textY, s.brushColour, TRUE);
    InvalidateTextLine(canvas, s);
}

// A press within the line's rows moves the caret; a press above or below them writes the line and
// opens an empty one centred on the press.
BOOL ClickInOpenLine(HWND canvas, RetouchState& s, int x, int y) {
    const LONG h = line_height(s);
    if (y >= s.textY && y < s.textY + h) {
        const LONG n = text_length(s);
        LONG index = n;
        for (LONG i = 0; i <= n; ++i) {
            // Finds the first prefix that reaches x and puts the caret one character before its
            // end. With textX 10 and characters 6 wide, a press at 20 stops at i = 2 (22 >= 20)
            // and gives index 1. Left of the text the index is 0, right of it n.
            if (s.textX + text_width(s, i) >= x) {
                index = std::max<LONG>(i - 1, 0);
                break;
            }
        }
        s.textCaretIndex = index;
        UpdateCaretX(s);
        ShowTextCaret(canvas, s);
        return 1;
    }
    write_line(canvas, s);
    s.textX = s.caretX = x;
    s.textY = s.caretY = y - h / 2;
    clear_line(canvas, s);
    return 1;
}

void CommitTextLine(HWND canvas, RetouchState& s) {
    write_line(canvas, s);
    LONG imageHeight = 0;
    DibInfo(retoucher::RunImage(), nullptr, &imageHeight, nullptr);
    const LONG h = line_height(s);
    // A next line that would start below the last row is not opened, and the present one stays as
    // it is. In an image 100 high with h 20, a line at 79 still moves on to 99, one at 80 does
    // not.
    if (s.textY + h >= imageHeight) return;
    s.caretX = s.textX;
    s.textY = s.caretY = s.textY + h;
    clear_line(canvas, s);
}

// Moves the index for the eight editing keys; true when the text changed.
bool TextEditKey(HWND canvas, RetouchState& s, UINT key) {
    const LONG n = text_length(s);
    bool changed = false;
    switch (key) {
    case VK_END:
        s.textCaretIndex = n;
        break;
    case VK_HOME:
        s.textCaretIndex = 0;
        break;
    case VK_LEFT:
    case VK_UP:
        s.textCaretIndex = std::max<LONG>(s.textCaretIndex - 1, 0);
        break;
    case VK_RIGHT:
    case VK_DOWN:
        s.textCaretIndex = std::min(s.textCaretIndex + 1, n);
        break;
    case VK_INSERT:
        // The buffer's room bounds Insert as it bounds typing: the pixel
        // room alone leaves it open with a small font on a wide image.
        if (n > 0 && s.textCaretIndex < n && n < kTextBufferBytes - 1 && HasRoomForChar(s)) {
            char* at = s.textBuffer + s.textCaretIndex;
            // The extra byte carries the terminator along: "abc" with the caret at 1 moves "bc"
            // and its zero, leaving "a bc". The caret stays in front of the new space.
            std::memmove(at + 1, at, static_cast<std::size_t>(n - s.textCaretIndex) + 1);
            *at = ' ';
            changed = true;
        }
        break;
    case VK_DELETE:
        if (s.textCaretIndex < n) {
            char* at = s.textBuffer + s.textCaretIndex;
            // Here the count without an extra byte already includes the terminator: "abc" at 1
            // moves "c" and its zero, leaving "ac".
            std::memmove(at, at + 1, static_cast<std::size_t>(n - s.textCaretIndex));
            changed = true;
        }
        break;
    default:
        return false;
    }
    UpdateCaretX(s);
    ShowTextCaret(canvas, s);
    return changed;
}

} // namespace

BOOL BlendTextBitmap(HGLOBAL image, HBITMAP bitmap, int, int y, COLORREF colour, BOOL apply) {
    retoucher::DibLock target(image);
    if (!target.is24() || !bitmap) return 0;
    BITMAP info{};
    if (!GetObject(bitmap, sizeof info, &info) || info.bmWidth <= 0 || info.bmHeight <= 0) return 0;
    const LONG bw = info.bmWidth, bh = info.bmHeight;
    BITMAPINFO header{};
    // A negative height asks for rows from the top down, so that row k of the buffer is row k of
    // the line.
    InitDibHeader(&header.bmiHeader, bw, -bh, 24);
    // GetDIBits pads each row to a multiple of four bytes; a 24-bit row of 5 pixels takes 16, not
    // 15.
    const std::size_t stride = retoucher::DibRowBytes(bw, 24);
    std::vector<BYTE> rows(stride * static_cast<std::size_t>(bh));
    HDC screen = GetDC(HWND());
    const int got =
        GetDIBits(screen, bitmap, 0, static_cast<UINT>(bh), rows.data(), &header, DIB_RGB_COLORS);
    ReleaseDC(HWND(), screen);
    if (got != bh) return 0;
    // Without `apply` the call only tells whether both the image and the bitmap can be read.
    if (!apply) return 1;
    const auto* s = CurrentState();
    const int opacity = s ? static_cast<int>(s->opacity) : 100;
    // 24-bit pixels are stored blue, green, red.
    const BYTE paint[3] = {GetBValue(colour), GetGValue(colour), GetRValue(colour)};
    const LONG width = std::min(bw, target.width());
    for (LONG k = 0; k < bh; ++k) {
        const LONG row = y + k;
        if (row < 0 || row >= target.height()) continue;
        const BYTE* from = rows.data() + static_cast<std::size_t>(k) * stride;
        BYTE* to = target.row(row);
        for (LONG x = 0; x < width; ++x) {
            const BYTE* m = from + x * 3;
            if (!(m[0] | m[1] | m[2])) continue;
            for (int c = 0; c < 3; ++c) {
                BYTE& p = to[x * 3 + c];
                // A weighted mean rounded down: old value 200, paint 50 and opacity 40 give (200 *
                // 60 + 50 * 40) / 100 = 140.
                p = opacity >= 100
                        ? paint[c]
                        : static_cast<BYTE>((p * (100 - opacity) + paint[c] * opacity) / 100);
            }
        }
    }
    return 1;
}

BOOL StartTextEntry(HWND canvas, int x, int y) {
    RetouchState* s = CurrentState();
    if (!s) return 0;
    if (s->textBuffer) return ClickInOpenLine(canvas, *s, x, y);
    // ChooseTextFont can leave a font behind with no line open, so the remains are released before
    // new ones are made.
    DiscardTextEntry(canvas);
    const LONG w = image_width();
    if (w <= 0) return 0;
    CreateTextFont(*s);
    const LONG h = line_height(*s);
    s->textBitmap = h > 0 ? CreateBitmap(w, h, 1, 1, nullptr) : HBITMAP();
    if (!s->textBitmap) return 0;
    s->textBuffer = static_cast<char*>(std::calloc(kTextBufferBytes, 1));
    if (!s->textBuffer) {
        DiscardTextEntry(canvas);
        return 0;
    }
    s->textCaretIndex = 0;
    s->textX = s->caretX = x;
    // The line's bottom edge lies at the press, so textY is negative for a press near the top;
    // BlendTextBitmap skips the rows that fall outside.
    s->textY = s->caretY = y - h;
    RenderTextBitmap(canvas, *s);
    ShowTextCaret(canvas, *s);
    return 1;
}

// Drops the line without writing it, and may be called with none open. The strip is invalidated
// while the font height and textY still describe the line.
void DiscardTextEntry(HWND canvas) {
    RetouchState* s = CurrentState();
    if (!s) return;
    if (s->textBuffer) {
        s->textBuffer[0] = 0;
        InvalidateTextLine(canvas, *s);
        std::free(s->textBuffer);
        s->textBuffer = nullptr;
    }
    if (s->caretCreated) {
        HideCaret(canvas);
        DestroyCaret();
        s->caretCreated = FALSE;
    }
    if (s->textFontHandle) DeleteObject(s->textFontHandle);
    s->textFontHandle = HFONT();
    if (s->textBitmap) DeleteObject(s->textBitmap);
    s->textBitmap = HBITMAP();
    s->textCaretIndex = 0;
}

// Returns 1 only when the text changed. Caret moves, Escape and Enter do their work and still
// return 0.
BOOL TextKeyDown(HWND canvas, UINT key) {
    RetouchState* s = CurrentState();
    if (!s || !s->textBuffer) return 0;
    if (TextEditKey(canvas, *s, key)) {
        RenderTextBitmap(canvas, *s);
        return 1;
    }
    if (key == VK_ESCAPE) DiscardTextEntry(canvas);
    if (key == VK_RETURN) CommitTextLine(canvas, *s);
    return 0;
}

BOOL TextChar(HWND canvas, UINT character) {
    RetouchState* s = CurrentState();
    if (!s || !s->textBuffer) return 0;
    const LONG n = text_length(*s);
    if (character >= 32 && character <= 127) {
        // Stopping at index 8190 keeps the last byte of the buffer zero, so the text always has an
        // end.
        if (!HasRoomForChar(*s) || s->textCaretIndex >= kTextBufferBytes - 1) return 0;
        // Typing replaces the character at the caret; room in the middle comes from the Insert
        // key. At the end of the text the next zero byte becomes the terminator.
        s->textBuffer[s->textCaretIndex++] = static_cast<char>(character);
    } else if (character == 8 && n > 0) {
        if (s->textCaretIndex > 0) --s->textCaretIndex;
        char* at = s->textBuffer + s->textCaretIndex;
        std::memmove(at, at + 1, static_cast<std::size_t>(n - s->textCaretIndex));
    } else {
        return 0;
    }
    UpdateCaretX(*s);
    ShowTextCaret(canvas, *s);
    RenderTextBitmap(canvas, *s);
    return 1;
}

// Paints the open line over the canvas in two passes, in the full brush colour; opacity counts
// only when the line is written.
void DrawTextOverlay(HWND canvas, HDC dc) {
    RetouchState* s = CurrentState();
    if (!s || !s->textBuffer || !s->textBitmap) return;
    BITMAP info{};
    GetObject(s->textBitmap, sizeof info, &info);
    if (s->caretCreated) HideCaret(canvas);
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, s->textBitmap);
    const COLORREF text = SetTextColor(dc, RGB(255, 255, 255));
    const COLORREF back = SetBkColor(dc, RGB(0, 0, 0));
    // A monochrome source takes the target's text colour for 0 bits and its background colour for
    // 1 bits. This pass therefore blackens the letters and leaves the rest, which is combined with
    // white, unchanged.
    StretchBlt(dc, 0, s->textY, info.bmWidth, info.bmHeight, mem, 0, 0, info.bmWidth, info.bmHeight,
               SRCAND);
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkColor(dc, s->brushColour);
    // Now the letters carry the brush colour and the rest is black, so the OR fills the blackened
    // letters and nothing else.
    StretchBlt(dc, 0, s->textY, info.bmWidth, info.bmHeight, mem, 0, 0, info.bmWidth, info.bmHeight,
               SRCPAINT);
    SetTextColor(dc, text);
    SetBkColor(dc, back);
    SelectObject(mem, old);
    DeleteDC(mem);
    if (s->caretCreated) ShowCaret(canvas);
}

void ChooseTextFont(HWND panel) {
    RetouchState* s = CurrentState();
    if (!s) return;
    DiscardTextEntry(s->canvasWnd);
    // The dialog's owner is the panel, so the frame has to be disabled separately while the dialog
    // is open.
    EnableWindow(s->frameWnd, FALSE);
    s->textFont.lfHeight = s->brushHeight;
    // The dialog edits a copy, so Cancel keeps the present face and style.
    LOGFONT chosen = s->textFont;
    CHOOSEFONT cf{};
    cf.lStructSize = sizeof cf;
    cf.hwndOwner = panel;
    cf.lpLogFont = &chosen;
    cf.Flags = CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT;
    cf.rgbColors = s->brushColour;
    cf.nFontType = SCREEN_FONTTYPE;
    if (ChooseFont(&cf)) {
        s->textFont = chosen;
        // Comes before CreateTextFont, which would otherwise put the old brush height back into
        // the chosen font.
        s->brushHeight = std::abs(chosen.lfHeight);
        CreateTextFont(*s);
        s->brushColour = cf.rgbColors;
    }
    EnableWindow(s->frameWnd, TRUE);
}

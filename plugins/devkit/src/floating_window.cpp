/*
 * Places, sizes and paints small popup plates that show an icon and the window's own text.
 * Placement is plain arithmetic in PlaceFloatingWindowIn, to which PlaceFloatingWindow passes the
 * live window and screen measures. Fitting and painting both read the text through FloatingText,
 * so they must be given the same font and character limit for the plate to match its text.
 */
#include "devkit/floating_window.h"

#include <algorithm>

#include "win/gdi.h"
#include "win/paint.h"
#include "win/user.h"

namespace devkit {

POINT PlaceFloatingWindowIn(int width, int height, int stored_x, int stored_y, const RECT* main_window,
                            int screen_width, int screen_height) {
    POINT p{std::max(0, stored_x), std::max(0, stored_y)};
    if (p.x == 0 && p.y == 0 && main_window) {
        // For a main window from 100 to 900 and a width of 200, x is (800 - 200) / 2 = 300.
        p.x = std::max<LONG>(0, (main_window->right - main_window->left - width) / 2);
        p.y = std::max<LONG>(0, main_window->top);
    }
    if (p.x + width > screen_width) p.x = screen_width - width;
    if (p.y + height > screen_height) p.y = screen_height - height;
    return p;
}

POINT PlaceFloatingWindow(int width, int height, int stored_x, int stored_y) {
    RECT main{};
    HWND main_window = FindWindow("Zenla", nullptr);
    if (main_window) GetWindowRect(main_window, &main);
    return PlaceFloatingWindowIn(width, height, stored_x, stored_y, main_window ? &main : nullptr,
                                 GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

std::string FloatingText(HWND window, std::size_t max_chars) {
    // Holds 255 characters and the terminator, so a larger max_chars has no further effect.
    char text[256] = {};
    GetWindowText(window, text, sizeof text);
    std::string s = text;
    if (s.size() > max_chars) s.resize(max_chars);
    return s;
}

void FitFloatingWindow(HWND window, HFONT font, std::size_t max_chars, HWND insert_after) {
    const std::string text = " " + FloatingText(window, max_chars) + "   ";
    HDC dc = GetDC(window);
    // The extent depends on the selected font, so the font goes in before measuring and comes out
    // before the context is released.
    HGDIOBJ old = font ? SelectObject(dc, font) : HGDIOBJ{};
    SIZE extent{};
    GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    if (font) SelectObject(dc, old);
    ReleaseDC(window, dc);
    const int width = extent.cx + GetSystemMetrics(SM_CXICON) + 4;
    const int height = extent.cy + 4;
    RECT r{};
    GetWindowRect(window, &r);
    int x = std::max<int>(0, r.left), y = std::max<int>(0, r.top);
    // The outer max is applied last: a window wider than the screen keeps its left edge at 0.
    x = std::max(0, std::min(x, GetSystemMetrics(SM_CXSCREEN) - width));
    y = std::max(0, std::min(y, GetSystemMetrics(SM_CYSCREEN) - height));
    SetWindowPos(window, insert_after, x, y, width, height, SWP_NOACTIVATE);
}

void DrawRaisedFrame(HDC dc, const RECT& r) {
    HPEN white = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    HPEN black = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    HGDIOBJ old = SelectObject(dc, white);
    MoveToEx(dc, r.left, r.bottom - 1, nullptr);
    LineTo(dc, r.left, r.top);
    LineTo(dc, r.right - 1, r.top);
    // LineTo leaves out its end point, so the top right pixel is still unpainted here and the
    // black line starts on it. For the same reason the last black line stops short of the bottom
    // left pixel, which stays white.
    SelectObject(dc, black);
    LineTo(dc, r.right - 1, r.bottom - 1);
    LineTo(dc, r.left, r.bottom - 1);
    SelectObject(dc, old);
    DeleteObject(white);
    DeleteObject(black);
}

void PaintFloatingWindow(HWND window, HDC dc, HICON icon, HFONT font, std::size_t max_chars) {
    RECT r{};
    GetClientRect(window, &r);
    if (icon) DrawIcon(dc, 2, 0, icon);
    const std::string text = " " + FloatingText(window, max_chars);
    HGDIOBJ old_font = font ? SelectObject(dc, font) : HGDIOBJ{};
    // Without this, the second text's background would wipe out the highlight drawn under it.
    SetBkMode(dc, TRANSPARENT);
    const int x = GetSystemMetrics(SM_CXICON) + 4;
    SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
    TextOut(dc, x + 1, 2, text.c_str(), static_cast<int>(text.size()));
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    TextOut(dc, x, 1, text.c_str(), static_cast<int>(text.size()));
    if (font) SelectObject(dc, old_font);
    DrawRaisedFrame(dc, r);
}

} // namespace devkit

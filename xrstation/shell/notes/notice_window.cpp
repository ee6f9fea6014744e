/*
 * Creates one popup whose content is decided while Windows handles WM_CREATE: on_create calls
 * prepare, which loads a picture or measures the text, then sizes, centres and reveals the window.
 * Painting keeps no state of its own; draw_notice asks the window for its picture property and
 * falls back on its title. The picture block belongs to the window and is freed on WM_DESTROY.
 * ShowNotice keeps the handle in g_notice and, on closing, destroys the window before
 * unregistering its class.
 */
#include "notice_window.h"

#include <cstring>

#include "bmp_loading.h"
#include "program_state.h"
#include "text_utilities.h"
#include "uikit32/uikit32.h"
#include "win/gdi.h"
#include "win/memory.h"
#include "win/user.h"
#include "win/user_draw.h"
#include "window_helpers.h"

namespace {

constexpr char kNoticeClass[] = "ZWMSGW";
constexpr WORD kPictureProperty = 1;
constexpr DWORD kFadeInMs = 300;
constexpr DWORD kFadeOutMs = 200;
constexpr COLORREF kTransparentSilver = 0xC0C0C0;

HWND g_notice;

bool names_picture(LPCSTR title) {
    // The test is case-sensitive: "LOGO.BMP" names a picture, while "logo.bmp" is shown as text.
    return std::strstr(title, ".BMP") != nullptr;
}

HGLOBAL picture_of(HWND w) {
    return static_cast<HGLOBAL>(GetProp(w, MAKEINTATOM(kPictureProperty)));
}

void draw_picture(HDC dc, HGLOBAL picture) {
    auto* info = static_cast<BITMAPINFO*>(GlobalLock(picture));
    if (!info) return;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    // The pixels follow the header and the colour table of four bytes per entry: a 40-byte header
    // with 256 colours puts them at 40 + 1024 = 1064.
    const auto* bits = reinterpret_cast<const BYTE*>(info) + h.biSize + 4 * h.biClrUsed;
    HBITMAP bitmap = CreateDIBitmap(dc, &h, CBM_INIT, bits, info, DIB_RGB_COLORS);
    GlobalUnlock(picture);
    if (!bitmap) return;
    ZwDrawTransparentBitmap(dc, bitmap, 0, 0, kTransparentSilver);
    DeleteObject(bitmap);
}

void draw_notice(HWND w, HDC dc) {
    if (HGLOBAL picture = picture_of(w)) {
        draw_picture(dc, picture);
        return;
    }
    char text[256] = "";
    GetWindowText(w, text, sizeof text);
    RECT client;
    GetClientRect(w, &client);
    // With a transparent text background the button-face colour of the class stays visible between
    // the letters.
    int old_mode = SetBkMode(dc, TRANSPARENT);
    DrawText(dc, text, -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SetBkMode(dc, old_mode);
}

// The notice's size: the picture's, or the text's in the system font.
bool prepare(HWND w, LPCSTR title, SIZE& size) {
    if (!title || !*title) return false;
    if (names_picture(title)) {
        HGLOBAL picture = LoadBmpFile(title);
        if (!picture) return false;
        auto* h = static_cast<BITMAPINFOHEADER*>(GlobalLock(picture));
        size = {h->biWidth, h->biHeight};
        GlobalUnlock(picture);
        // From here the window owns the block; forget_picture releases it.
        SetProp(w, MAKEINTATOM(kPictureProperty), picture);
        SetWindowText(w, "");
        return true;
    }
    HDC dc = GetDC(w);
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SIZE letter{};
    GetTextExtentPoint32(dc, "H", 1, &letter);
    SelectObject(dc, old);
    ReleaseDC(w, dc);
    auto length = static_cast<LONG>(std::strlen(title));
    // One letter's width is left free on each side and the height is four lines: 10 characters
    // with an "H" of 8 by 16 give 96 by 64.
    size = {(length + 2) * letter.cx, 4 * letter.cy};
    return true;
}

LRESULT on_create(HWND w, const CREATESTRUCT* cs) {
    SIZE size{};
    // Returning -1 from WM_CREATE makes CreateWindowEx destroy the window and return null, so a
    // refused title never appears.
    if (!prepare(w, cs->lpszName, size)) return -1;
    SetWindowPos(w, HWND(), 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow(w, cs->hwndParent);
    if (IsWindowsNT())
        AnimateWindow(w, kFadeInMs, AW_BLEND);
    else
        ShowWindow(w, SW_SHOWNOACTIVATE);
    return 0;
}

void forget_picture(HWND w) {
    if (HGLOBAL picture = picture_of(w)) GlobalFree(picture);
    RemoveProp(w, MAKEINTATOM(kPictureProperty));
}

} // namespace

LRESULT CALLBACK NoticeWndProc(HWND w, UINT message, WPARAM wp, LPARAM lp) {
    switch (message) {
    case WM_CREATE:
        return on_create(w, reinterpret_cast<const CREATESTRUCT*>(lp));
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, &ps);
        draw_notice(w, dc);
        EndPaint(w, &ps);
        return 0;
    }
    case WM_PRINTCLIENT:
        draw_notice(w, HDC(static_cast<std::uint32_t>(wp)));
        return 0;
    case WM_ERASEBKGND:
        // The picture is drawn by the paint itself, so reporting the background as erased avoids a
        // flash of the class colour.
        if (picture_of(w)) return 1;
        break;
    case WM_CLOSE:
        DestroyWindow(w);
        return 0;
    case WM_DESTROY:
        forget_picture(w);
        return 0;
    default:
        break;
    }
    return DefWindowProc(w, message, wp, lp);
}

HWND NoticeWindow() {
    return g_notice;
}

int ShowNotice(HWND owner, int open, LPCSTR title) {
    if (!open) {
        if (!g_notice) return 1;
        // Windows destroys an owned popup together with its owner, so the stored handle may
        // already be dead.
        if (IsWindow(g_notice)) {
            if (IsWindowsNT())
                AnimateWindow(g_notice, kFadeOutMs, AW_BLEND | AW_HIDE);
            else
                ShowWindow(g_notice, SW_HIDE);
            DestroyWindow(g_notice);
        }
        g_notice = HWND();
        // A class can be unregistered only once no window of it is left.
        UnregisterClass(kNoticeClass, Modules.program);
        return 1;
    }
    WNDCLASS wc{};
    wc.style = CS_SAVEBITS;
    wc.lpfnWndProc = NoticeWndProc;
    wc.hInstance = Modules.program;
    wc.hCursor = LoadCursor(HINSTANCE(), IDC_WAIT);
    wc.hbrBackground = HBRUSH(static_cast<std::uint32_t>(COLOR_BTNFACE + 1));
    wc.lpszClassName = kNoticeClass;
    // The result is not checked: if the class is still registered, this call fails and the
    // existing registration serves.
    RegisterClass(&wc);
    DWORD style = WS_POPUP | (title && names_picture(title) ? 0 : WS_BORDER);
    HWND made = CreateWindowEx(WS_EX_TOOLWINDOW, kNoticeClass, title ? title : "", style, 0, 0, 0,
                               0, owner, HMENU(), Modules.program, nullptr);
    // WM_CREATE runs inside CreateWindowEx, so NoticeWindow does not report the new window until
    // its fade-in is over.
    if (made) g_notice = made;
    return 1;
}

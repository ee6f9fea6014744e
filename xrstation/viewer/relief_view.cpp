/*
 * Paints the active pane's image as a relief and runs the popup that shows it. ReliefViewProc
 * passes WM_PAINT to DrawReliefView, which chooses between direct and off-screen drawing and calls
 * draw; draw takes its steps from ComputeReliefLayout and copies strips of a Ramp, one for each
 * pixel of the rows it visits. Between rows pump_one dispatches waiting messages, so
 * ReliefViewProc can be entered again, and the window destroyed, in the middle of a paint. Code
 * that runs after draw therefore has to check IsWindow before it touches the window.
 */
#include "relief_view.h"

#include <algorithm>
#include <cstdlib>

#include "app_palette.h"
#include "dibkit/dib_toolkit.h"
#include "locked_image.h"
#include "packed_dib.h"
#include "pane_props.h"
#include "shared_gdi.h"
#include "viewer.h"
#include "win/gdi.h"
#include "win/messages.h"
#include "win/resources.h"
#include "win/user.h"
#include "win/window.h"
#include "workstation_context.h"

namespace {

constexpr int kRampHeight = 128;
constexpr int kOwnerFocusItem = 113;

// A bitmap of b x 128 whose row 127 - i shows entry i / 2 of the animated
// grey band: its top is the brightest.
struct Ramp {
    HDC dc{};
    HBITMAP bitmap{};
    HGDIOBJ previous{};
    HPALETTE previous_palette{};
    // When the DC or the bitmap cannot be made the constructor stops early and the object tests
    // false; the destructor copes with either half missing.
    Ramp(HDC target, int width) {
        dc = CreateCompatibleDC(target);
        bitmap = CreateCompatibleBitmap(target, width, kRampHeight);
        if (!dc || !bitmap) return;
        previous = SelectObject(dc, bitmap);
        previous_palette = SelectAppPalette(dc, 0);
        RealizePalette(dc);
        for (int i = 0; i < kRampHeight; ++i) {
            // Rows i and i + 1 share an entry when i is even, so the 128 rows cover entries 0 to
            // 63.
            const HBRUSH brush = CreateSolidBrush(PALETTEINDEX(i / 2));
            const RECT row{0, kRampHeight - 1 - i, width, kRampHeight - i};
            FillRect(dc, &row, brush);
            DeleteObject(brush);
        }
    }
    ~Ramp() {
        if (dc) {
            // The palette and the old bitmap go back first, because a bitmap still selected into a
            // DC cannot be deleted.
            if (previous_palette) SelectPalette(dc, previous_palette, FALSE);
            if (previous) SelectObject(dc, previous);
            DeleteDC(dc);
        }
        if (bitmap) DeleteObject(bitmap);
    }
    explicit operator bool() const { return dc && bitmap; }
};

// One pending message dispatched; false when it asks the drawing to stop.
bool pump_one() {
    MSG msg{};
    // The null window takes messages for the whole thread, so a press in another of its windows
    // stops the drawing too.
    if (!PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) return true;
    if (msg.message == WM_QUIT) {
        // The quit message was removed from the queue here, so it is posted again for the outer
        // message loop to find.
        PostQuitMessage(static_cast<int>(msg.wParam));
        return false;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
    return msg.message != WM_LBUTTONDOWN && msg.message != WM_KEYDOWN &&
           msg.message != WM_SYSKEYDOWN;
}

void draw(HWND window, HDC target, const RECT& client, HGLOBAL image, bool panoramic) {
    // The fill comes before the mapping mode changes below, while the client rectangle is still in
    // device pixels.
    FillRect(target, &client, SharedBrush(7));
    LockedImage locked(image);
    if (!locked || locked.header()->biBitCount != 8) return;
    const int W = locked.header()->biWidth;
    const int H = static_cast<int>(std::abs(locked.header()->biHeight));
    const bool bottom_up = locked.header()->biHeight > 0;
    const auto stride = static_cast<std::int64_t>(packed_dib::row_stride(W, 8));
    const int cw = client.right, ch = client.bottom;
    // Wide images are scaled to the window with one factor for both axes. For W = 1200 the 1600
    // logical units span at most the client width. The offsets x0 and y0 further down still come
    // from the client size in pixels but are then read as logical units.
    if (panoramic || H < W) {
        SetMapMode(target, MM_ISOTROPIC);
        SetWindowOrgEx(target, 0, 0, nullptr);
        SetWindowExtEx(target, W * 4 / 3, H * 4 / 3, nullptr);
        SetViewportExtEx(target, cw, ch, nullptr);
        SetViewportOrgEx(target, panoramic ? cw / 4 + W / 20 : W / 8, -ch / 3, nullptr);
    }
    const ReliefLayout l = ComputeReliefLayout(W, panoramic);
    const int b = l.barWidth, d = l.depthStep, m = l.margin;
    Ramp ramp(target, b);
    if (!ramp) return;
    const int a = (W + H) * b + 2 * m;
    // Centres the landscape across the window. With W = 200, H = 300, bars 2 wide, margin 10 and a
    // client width of 1920, a is 1020 and x0 is 1070; the bars then start between x = 512 and x =
    // 1428.
    const int x0 = cw - W * b - ((cw - a) >> 1);
    const int y0 = ch - H * b - d * 64 - ((ch - a) >> 1);
    // Rows run from the top of the image down, and each one lands lower on the screen, so nearer
    // bars cover the ones behind them. Another order would break the relief.
    for (int r = m; r <= H - m - 1; r += l.rowStep) {
        // The window is tested after the pump, since a dispatched message may just have destroyed
        // it.
        if (!pump_one() || !IsWindow(window)) break;
        // A positive biHeight means the last row is stored first, so with H = 300 image row 10 is
        // found at stored row 289.
        const std::int64_t stored_row = bottom_up ? H - 1 - r : r;
        const std::uint8_t* row = locked.bits() + stored_row * stride;
        for (int c = m; c <= W - m - 1; ++c) {
            const int h = ReliefBarHeight(row[c]);
            if (h == 0) continue;
            // The bar stands on its base line and reaches h pixels up. Grey 200 gives h = 100,
            // copied from ramp rows 27 to 126: the tip has entry 50 and the foot entry 0, so
            // higher bars also end brighter.
            BitBlt(target, (c - r) * b + x0, (c + r) * b / d + y0 - h, b, h, ramp.dc, 0,
                   kRampHeight - 1 - h, SRCCOPY);
        }
    }
}

} // namespace

ReliefLayout ComputeReliefLayout(int imageWidth, bool panoramic) {
    ReliefLayout l;
    l.barWidth = imageWidth <= 200 ? 2 : 1;
    // With either bar width the next drawn row moves 2 units left and 1 down: bars of 2 visit
    // every row, bars of 1 every second row.
    l.rowStep = l.depthStep / l.barWidth;
    l.margin = panoramic ? 0 : imageWidth == 80 ? 5 : 10;
    return l;
}

void DrawReliefView(HWND window) {
    PAINTSTRUCT ps;
    const HDC dc = BeginPaint(window, &ps);
    const HWND pane = GetActivePane();
    HGLOBAL list{};
    int index = 0;
    const HGLOBAL image = pane ? GetPaneDib(pane) : HGLOBAL();
    if (!pane || !image || !GetPaneRecord(pane, &list, &index)) {
        // EndPaint is needed even with nothing to draw; without it the area stays invalid and
        // WM_PAINT keeps coming.
        EndPaint(window, &ps);
        return;
    }
    RECT client{};
    GetClientRect(window, &client);
    const bool panoramic = IsRecordPanoramic(list, index) != 0;
    LONG W = 0, H = 0;
    WORD bits = 0;
    GetDibSize(image, &W, &H, &bits);
    // This is the opposite of the scaling test in draw, so the memory DC keeps plain pixel units
    // and the finished picture can be copied one to one.
    const bool offscreen = !panoramic && H >= W;
    if (offscreen) {
        const HCURSOR previous = SetCursor(LoadCursor(HINSTANCE(), IDC_WAIT));
        const HDC memory = CreateCompatibleDC(dc);
        const HBITMAP bitmap = memory ? CreateCompatibleBitmap(dc, client.right, client.bottom) : HBITMAP();
        if (bitmap) {
            const HGDIOBJ old = SelectObject(memory, bitmap);
            draw(window, memory, client, image, panoramic);
            if (IsWindow(window))
                BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
            SelectObject(memory, old);
            DeleteObject(bitmap);
        } else {
            FillRect(dc, &client, SharedBrush(7));
        }
        if (memory) DeleteDC(memory);
        SetCursor(previous);
    } else {
        draw(window, dc, client, image, panoramic);
    }
    if (IsWindow(window)) EndPaint(window, &ps);
}

LRESULT ReliefViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        // With the capture the popup gets the button release that closes it even when the pointer
        // is outside; WM_DESTROY lets the capture go.
        SetCapture(window);
        break;
    case WM_PAINT:
        DrawReliefView(window);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_KEYUP:
    case WM_LBUTTONUP:
        // The close is posted, as this message may have been dispatched by pump_one during a
        // paint. A later pump, or the main loop, then destroys the window.
        PostMessage(window, WM_CLOSE, 0, 0);
        break;
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_DESTROY: {
        // The handle is cleared only if it is still this window's, so a popup recorded since then
        // is not forgotten.
        if (Context && HWND(Context->reliefWindow) == window) Context->reliefWindow = HWND();
        if (GetCapture() == window) ReleaseCapture();
        const HWND owner = GetWindow(window, GW_OWNER);
        if (owner && IsWindow(owner))
            if (const HWND item = GetDlgItem(owner, kOwnerFocusItem)) SetFocus(item);
        break;
    }
    }
    return DefWindowProc(window, message, wParam, lParam);
}

/*
 * Takes one panoramic image while a modeless dialog shows the exposure growing strip by strip.
 * AcquirePano stops an armed intra-oral device, prepares the panoramic one and calls
 * RunPanoExposure until an exposure completes or the user cancels, then grabs the whole image and
 * arms the intra-oral device again. RunPanoExposure polls the library and draws each new strip
 * itself. Both loops dispatch messages between polls, so the Cancel button reaches them through
 * g_cancel, and other window messages can run in the meantime.
 */
#include "pano_acquisition.h"

#include <cstring>
#include <vector>

#include "didapi_host.h"
#include "grey_conversions.h"
#include "host_ids.h"
#include "pano_preview.h"
#include "win/dialog.h"
#include "win/gdi.h"
#include "win/input.h"
#include "win/modules.h"
#include "win/memory.h"
#include "win/time.h"
#include "win/user.h"
#include "win/user_draw.h"

namespace planmecahost {

namespace {

// Null except while AcquirePano has its dialog open; dispatch_one routes messages by it.
HWND g_dialog{};
bool g_cancel = false;
// The strip bitmap of the dialog: a header, a grey palette and pixels for
// the whole preview height; made at the first strip.
std::vector<std::uint8_t> g_strip;

INT_PTR CALLBACK WaitPanoDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        // The frame is only a placeholder: its place and width define the preview area, and the
        // drawing goes to the dialog itself.
        ShowWindow(GetDlgItem(dialog, IDC_WAITPANO_FRAME), SW_HIDE);
        g_cancel = false;
        g_strip.clear();
        return TRUE;
    case WM_COMMAND:
        // Only the flag is set. The loops still use the dialog and its device context, so
        // AcquirePano destroys it after they have ended.
        if (LOWORD(wparam) == IDCANCEL) g_cancel = true;
        return TRUE;
    case WM_DESTROY: g_strip.clear(); return FALSE;
    default: return FALSE;
    }
}

// An Esc key-down waiting next in the queue; another keyboard message is
// dispatched.
bool EscapePressed() {
    MSG msg;
    if (!PeekMessage(&msg, HWND{}, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) return false;
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) return true;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
    return false;
}

void dispatch_one() {
    MSG msg;
    if (!PeekMessage(&msg, HWND{}, 0, 0, PM_REMOVE)) {
        // Keeps the polling loops from spinning while the queue is empty.
        Sleep(10);
        return;
    }
    // A message IsDialogMessage has handled must not be dispatched a second time.
    if (g_dialog && IsDialogMessage(g_dialog, &msg)) return;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
}

void DrawCentredText(HDC dc, const RECT& r, const char* text, COLORREF colour) {
    HFONT font = CreateFont((r.bottom - r.top) / 10, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0,
                            "Times New Roman");
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour);
    RECT box = r;
    DrawText(dc, text, -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // A font still selected into a device context cannot be deleted, so the old one goes back
    // first.
    SelectObject(dc, old);
    DeleteObject(font);
}

// A palette of 256 greys, entry i = (i, i, i), so that the strips keep
// their greys on a palette screen.
HPALETTE CreateGreyPalette() {
    // LOGPALETTE already contains one entry, so 255 more make 256.
    std::vector<std::uint8_t> block(sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY));
    auto* log = reinterpret_cast<LOGPALETTE*>(block.data());
    log->palVersion = 0x300;
    log->palNumEntries = 256;
    for (int i = 0; i < 256; ++i) {
        const auto v = static_cast<BYTE>(i);
        log->palPalEntry[i] = PALETTEENTRY{v, v, v, 0};
    }
    return CreatePalette(log);
}

void fill(HDC dc, const RECT& r, int stock) {
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(stock)));
}

// One exposure loop; 1 when an exposure completed and its last strip was drawn.
int RunPanoExposure(HWND dialog) {
    auto& d = Host().pano;
    HDC dc = GetDC(dialog);
    SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    HWND frame = GetDlgItem(dialog, IDC_WAITPANO_FRAME);
    RECT fr{};
    GetClientRect(frame, &fr);
    const PreviewGeometry g = PreviewFor(fr.right - fr.left, d.width, d.height);
    SetWindowPos(frame, HWND{}, 0, 0, g.width, g.height, SWP_NOMOVE | SWP_NOZORDER);
    d.preview_step = static_cast<std::int16_t>(g.step);
    RECT area{0, 0, g.width, g.height};
    // The rectangle is passed as its two corner points, which moves it from frame to dialog
    // coordinates, where the strips are drawn.
    MapWindowPoints(frame, dialog, reinterpret_cast<POINT*>(&area), 2);
    int result = 0;
    HPALETTE palette{}, previous_palette{};
    // The way out for each return below: the previous palette is selected again before the grey
    // one is deleted, and the device context is released.
    auto done = [&](int r) {
        if (palette) {
            SelectPalette(dc, previous_palette, FALSE);
            DeleteObject(palette);
        }
        ReleaseDC(dialog, dc);
        return r;
    };
    if (!d.armed) {
        fill(dc, area, WHITE_BRUSH);
        return done(0);
    }
    const int strip_height = area.bottom - area.top;
    // 1064 is the 40-byte header plus 256 palette entries of 4 bytes. The rows are sized for the
    // full image width, and the buffer is reused by later runs in the same dialog.
    if (g_strip.empty()) g_strip.assign(1064 + PaddedRow(d.width) * std::size_t(strip_height), 0);
    if ((palette = CreateGreyPalette())) {
        previous_palette = SelectPalette(dc, palette, FALSE);
        RealizePalette(dc);
    }
    // Each round arms a new grab; another follows when CallFinishGrabbing answers kFinishAgain.
    for (;;) {
        fill(dc, area, WHITE_BRUSH);
        DrawCentredText(dc, area, "Attente Rayons X...", RGB(0, 0, 0));
        int ok = 1;
        const didapi::Result armed = CallInitGrabbing(d.calibration);
        if (armed != didapi::kOk) {
            Diagnostic("DIDAPI_init_grabbing() Error %d", armed);
            d.armed = false;
            return done(0);
        }
        StripPlanner planner(g.step, area.right);
        bool exposing = false;
        std::int16_t columns = 0;
        for (didapi::Result status = CallGetDeviceStatus(&columns); status != didapi::kOk;
             status = CallGetDeviceStatus(&columns)) {
            // Esc abandons the acquisition as the button does (the key is
            // taken here, so the caller's loop would never see it), and
            // the one finish call has ended the grab.
            if (EscapePressed() || g_cancel) {
                g_cancel = true;
                CallFinishGrabbing();
                d.armed = false;
                return done(0);
            }
            // Still waiting for the rays. Any other status except kOk is taken as an exposure in
            // progress.
            if (status == didapi::kGrabNotReady) {
                dispatch_one();
                continue;
            }
            if (!exposing) {
                exposing = true;
                fill(dc, area, BLACK_BRUSH);
                DrawCentredText(dc, area, "Exposition", RGB(255, 255, 255));
            }
            // Read before Next is called, since CallGetImage needs the column count that precedes
            // this strip as its first column.
            const int before = planner.taken();
            const Strip strip = planner.Next(columns);
            if (strip.preview_columns >= 4 && planner.x() >= area.left) {
                auto* bits = g_strip.data() + 1064;
                const didapi::Result got =
                    CallGetImage(bits, 8, g.step, before, strip.preview_columns, strip_height);
                if (got != didapi::kOk) {
                    Diagnostic("DIDAPI_get_image() Error %d", got);
                    ok = 0;
                    // Leaves only the polling loop, so CallFinishGrabbing below still ends the
                    // grab.
                    break;
                }
                BITMAPINFOHEADER h = InitGreyDibHeader(strip.preview_columns, strip_height, 0, 0);
                std::memcpy(g_strip.data(), &h, sizeof h);
                // Entry i starts at byte 40 + 4 * i, so grey 200 fills bytes 840 to 842; the
                // fourth byte stays 0 from the assignment above.
                for (int i = 0; i < 256; ++i)
                    g_strip[40 + 4 * i] = g_strip[41 + 4 * i] = g_strip[42 + 4 * i] = static_cast<std::uint8_t>(i);
                // A positive bitmap height puts the first row in memory at the bottom, so the row
                // order is reversed before drawing, and the greys are inverted along with it.
                FlipRows(std::span(bits, PaddedRow(strip.preview_columns) * std::size_t(strip_height)),
                         strip.preview_columns, strip_height, true);
                ok = SetDIBitsToDevice(dc, planner.x(), area.top, static_cast<DWORD>(strip.preview_columns),
                                       static_cast<DWORD>(strip_height), 0, 0, 0, static_cast<UINT>(strip_height),
                                       bits, reinterpret_cast<const BITMAPINFO*>(g_strip.data()),
                                       DIB_RGB_COLORS) != 0;
            }
            dispatch_one();
        }
        if (CallFinishGrabbing() != didapi::kFinishAgain) {
            result = ok;
            break;
        }
    }
    return done(result);
}

} // namespace

HGLOBAL AcquirePano(HWND owner) {
    auto& h = Host();
    const bool intra_was_armed = h.intra.armed;
    // The intra-oral grab is ended before the panoramic device is prepared, and each way out arms
    // it again if it was armed on entry.
    if (intra_was_armed) StopGrabbing(h.intra);
    g_cancel = false;
    g_dialog = CreateDialogParam(GetModuleHandle(nullptr), "WAITPANO", owner, &WaitPanoDlgProc, 0);
    if (g_dialog) {
        SetWindowText(g_dialog, " PLANMECA Panoramique:");
        ShowWindow(g_dialog, SW_SHOW);
        UpdateWindow(g_dialog);
    }
    HGLOBAL image{};
    h.pano.armed = PrepareDidapiImage(false, h.pano) == 1;
    // A unit that reports no image size has prepared nothing.
    if (h.pano.armed && (h.pano.width <= 0 || h.pano.height <= 0)) h.pano.armed = false;
    if (!h.pano.armed || !g_dialog) {
        if (g_dialog) DestroyWindow(g_dialog);
        g_dialog = HWND{};
        FreeHeldImage();
        if (intra_was_armed) h.intra.armed = PrepareDidapiImage(true, h.intra) == 1;
        return HGLOBAL{};
    }
    // The device is prepared once, before this loop. A run that has cleared h.pano.armed makes
    // later runs only paint the area white, and the dialog then stays until the user cancels.
    while (!g_cancel) {
        if (EscapePressed()) {
            g_cancel = true;
            break;
        }
        if (RunPanoExposure(g_dialog)) {
            image = GrabDidapiImage(h.pano);
            // A cancel that arrived by now ends the loop through its condition, and the branch
            // below discards the image.
            if (!g_cancel) break;
        } else {
            dispatch_one();
        }
    }
    if (g_cancel) {
        FreeHeldImage();
        // The image is the held block just freed, so its handle must not be returned.
        image = HGLOBAL{};
        SetWindowText(g_dialog, " -- Abandon... ");
        // Still armed only if RunPanoExposure has not already finished the grab on its own cancel
        // path.
        if (h.pano.armed) StopGrabbing(h.pano);
    }
    h.pano.armed = false;
    if (intra_was_armed) h.intra.armed = PrepareDidapiImage(true, h.intra) == 1;
    if (owner && IsWindow(owner)) {
        SetFocus(owner);
        BringWindowToTop(owner);
    }
    DestroyWindow(g_dialog);
    g_dialog = HWND{};
    return image;
}

} // namespace planmecahost

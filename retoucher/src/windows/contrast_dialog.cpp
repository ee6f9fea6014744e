/*
 * Lets the user adjust the colours of the run's image with four scroll bars and a live preview.
 * Opening the dialog samples the image into two reduced DIBs held in the shared state: a source
 * that stays as sampled and a work copy. A scroll or reset recomputes the work copy from the
 * source and the bar positions, so adjustments do not pile up, and painting shows the work copy.
 * OK runs the same adjustment on the full image, Cancel leaves it alone, and WM_DESTROY frees both
 * DIBs.
 */
#include "contrast_dialog.h"

#include <algorithm>
#include <cstdint>

#include "colour_model.h"
#include "dib_lock.h"
#include "dib_utils.h"
#include "language.h"
#include "panel_helpers.h"
#include "retouch_state.h"
#include "uikit32/uikit32.h"
#include "win/gdi.h"
#include "win/paint.h"
#include "win/scroll_bar.h"
#include "win/user.h"

using retoucher::CurrentState;
using retoucher::DibLock;
using retoucher::library;

namespace {

constexpr int kResetBitmapTable = 102;
constexpr int kOkCancelBitmapTable = 2000;

struct BarRange {
    int id, min, max, neutral, reset;
};
// Saturation rests in the middle of its range, at 50, while the other bars rest at 0.
constexpr BarRange kBars[] = {{kContrastBar, -100, 100, 0, kResetContrast},
                              {kBrightnessBar, -100, 100, 0, kResetBrightness},
                              {kSaturationBar, 0, 100, 50, kResetSaturation},
                              {kHueBar, -127, 127, 0, kResetHue}};

// Matches a bar's id or its reset button's id, so callers that accept only one kind compare the id
// again.
const BarRange* bar_of(int id) {
    for (const BarRange& b : kBars)
        if (b.id == id || b.reset == id) return &b;
    return nullptr;
}

int position(HWND dialog, int id) {
    return GetScrollPos(GetDlgItem(dialog, id), SB_CTL);
}

// The preview sits against the client's right edge, at the top. A 300 by 200 work DIB in a client
// 500 wide gives left 200, right 500, bottom 200; without a work DIB the rectangle is empty.
RECT preview_rect(HWND dialog) {
    RECT client{};
    GetClientRect(dialog, &client);
    LONG w = 0, h = 0;
    if (auto* s = CurrentState(); s && s->contrastWorkDib)
        DibInfo(s->contrastWorkDib, &w, &h, nullptr);
    return {client.right - w, 0, client.right, h};
}

void recompute_preview(HWND dialog) {
    auto* s = CurrentState();
    if (!s || !s->contrastSourceDib || !s->contrastWorkDib) return;
    AdjustDibColours(s->contrastSourceDib, s->contrastWorkDib, position(dialog, kContrastBar),
                     position(dialog, kBrightnessBar), position(dialog, kSaturationBar),
                     position(dialog, kHueBar));
    InvalidateContrastPreview(dialog);
}

void on_scroll(HWND dialog, WPARAM wparam, LPARAM lparam) {
    HWND bar = HWND(static_cast<std::uint32_t>(lparam));
    const BarRange* range = bar_of(GetDlgCtrlID(bar));
    if (!range || range->id != GetDlgCtrlID(bar)) return;
    const int code = LOWORD(wparam);
    // Three of the bars go below zero, so the thumb must be read as signed: 0xFF9C is -100, not
    // 65436.
    const int thumb = static_cast<short>(HIWORD(wparam));
    // SB_ENDSCROLL moves nothing in here; it only triggers the recomputation below.
    StepScrollBar(bar, SB_CTL, code, thumb, range->min, range->max, 1, 10, nullptr);
    // Contrast and brightness alone cost one table lookup per channel, so the
    // preview follows the thumb; the HLS step waits for the end of scrolling.
    if (code == SB_ENDSCROLL ||
        (position(dialog, kSaturationBar) == 50 && position(dialog, kHueBar) == 0))
        recompute_preview(dialog);
}

void on_reset(HWND dialog, const BarRange& range) {
    HWND bar = GetDlgItem(dialog, range.id);
    SetScrollPos(bar, SB_CTL, range.neutral, TRUE);
    // SetScrollPos sends no notification, so the end of a scroll is posted to make on_scroll
    // recompute. That code does so whatever the saturation and hue bars show.
    PostMessage(dialog, WM_VSCROLL, MAKEWPARAM(SB_ENDSCROLL, range.neutral),
                static_cast<LPARAM>(bar.value));
}

void on_ok(HWND dialog) {
    auto* s = CurrentState();
    HGLOBAL image = retoucher::RunImage();
    if (s && image) {
        HCURSOR previous = SetCursor(LoadCursor(HINSTANCE(), IDC_WAIT));
        // With a null target the adjustment is written back into the image itself, so it has to
        // run before the repaint and the copy below.
        AdjustDibColours(image, nullptr, position(dialog, kContrastBar),
                         position(dialog, kBrightnessBar), position(dialog, kSaturationBar),
                         position(dialog, kHueBar));
        InvalidateRect(s->canvasWnd, nullptr, TRUE);
        // The adjustment is not undoable: it becomes what Close and the
        // Rubber go back to.
        if (s->keptOriginal) DibCopyInto(s->keptOriginal, image);
        SetCursor(previous);
    }
    EndDialog(dialog, 1);
}

void on_paint(HWND dialog) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(dialog, &ps);
    if (auto* s = CurrentState(); s && s->contrastWorkDib) {
        const RECT r = preview_rect(dialog);
        DibStretchToDC(dc, s->contrastWorkDib, &r, SRCCOPY);
    }
    // EndPaint is reached without a preview too; an unvalidated window would keep receiving
    // WM_PAINT.
    EndPaint(dialog, &ps);
}

void on_destroy(HWND dialog) {
    if (auto* s = CurrentState()) {
        // The handles are nulled as they are freed, because the painting code takes a non-null
        // handle for a live DIB.
        for (HGLOBAL* dib : {&s->contrastWorkDib, &s->contrastSourceDib}) {
            if (*dib) GlobalFree(*dib);
            *dib = HGLOBAL();
        }
    }
    EndDlgTexture(dialog);
    RemoveWindowProps(dialog);
}

} // namespace

void InvalidateContrastPreview(HWND dialog) {
    const RECT r = preview_rect(dialog);
    InvalidateRect(dialog, &r, FALSE);
}

// Fits the image into the rectangle by height first, then by width if that is too wide. A 640 by
// 480 image in 400 by 240 becomes 320 by 240; in 200 by 240 it becomes 200 by 150. The state's two
// handles are overwritten without being freed, so they must be clear on entry.
void BuildContrastPreview(const RECT* clientRect) {
    auto* s = CurrentState();
    if (!s || !clientRect) return;
    DibLock image(retoucher::RunImage());
    if (!image.is24()) return;
    const LONG W = image.width(), H = image.height();
    const LONG rw = clientRect->right - clientRect->left;
    const LONG rh = clientRect->bottom - clientRect->top;
    if (rw <= 0 || rh <= 0) return;
    // The products are taken in 64 bits because width times height can pass the range of a LONG.
    LONG pw = static_cast<LONG>(static_cast<std::int64_t>(W) * rh / H), ph = rh;
    if (pw > rw) {
        pw = rw;
        ph = static_cast<LONG>(static_cast<std::int64_t>(H) * pw / W);
    }
    if (pw <= 0 || ph <= 0) return;
    HGLOBAL source = DibCreate(pw, ph, 24);
    if (!source) return;
    {
        // The inner block releases this lock before the DIB is duplicated.
        DibLock out(source);
        // Nearest sampling, rows counted from the bottom as they are stored.
        for (LONG y = 0; y < ph; ++y) {
            const LONG sy =
                std::min<LONG>(static_cast<LONG>(static_cast<std::int64_t>(y) * H / ph), H - 1);
            const BYTE* from = image.memory_row(sy);
            BYTE* to = out.memory_row(y);
            for (LONG x = 0; x < pw; ++x) {
                const LONG sx =
                    std::min<LONG>(static_cast<LONG>(static_cast<std::int64_t>(x) * W / pw), W - 1);
                std::copy_n(from + sx * 3, 3, to + x * 3);
            }
        }
    }
    HGLOBAL work = DibDuplicate(source, TRUE);
    if (!work) {
        GlobalFree(source);
        return;
    }
    // The state receives both DIBs or neither, so no half-built preview is left in it.
    s->contrastSourceDib = source;
    s->contrastWorkDib = work;
}

void PlaceContrastDialog(HWND dialog, const RECT* buttonRect) {
    HINSTANCE module = library().module;
    LoadButtonBitmapTable(dialog, kResetBitmapTable, module);
    for (const BarRange& b : kBars) {
        HWND bar = GetDlgItem(dialog, b.id);
        // The range is set before the position, since a position is held to the range in force.
        SetScrollRange(bar, SB_CTL, b.min, b.max, FALSE);
        SetScrollPos(bar, SB_CTL, b.neutral, TRUE);
    }
    LONG W = 0, H = 0;
    {
        DibLock image(retoucher::RunImage());
        if (!image.ok()) return;
        W = image.width();
        H = image.height();
    }
    RECT window{};
    GetWindowRect(dialog, &window);
    const LONG wh = window.bottom - window.top;
    RECT hue{};
    GetWindowRect(GetDlgItem(dialog, kHueBar), &hue);
    // Two points are converted at once because a RECT is laid out as its top-left and bottom-right
    // corners.
    MapWindowPoints(HWND(), dialog, reinterpret_cast<POINT*>(&hue), 2);
    // The height stays and the width grows to hold the image's proportions beside the bars: a hue
    // bar ending at 120, a height of 300 and a 640 by 480 image give 120 + 400 = 520.
    const LONG ww = hue.right + static_cast<LONG>(static_cast<std::int64_t>(wh) * W / H);
    LONG left = buttonRect ? buttonRect->right : window.left;
    LONG top = buttonRect ? buttonRect->top : window.top;
    const LONG sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    if (left + ww > sw) left = sw - ww;
    if (top + wh > sh) top = sh - wh;
    // The limit at 0 comes last, so a dialog larger than the screen keeps its top-left corner
    // visible: 1100 wide on 1024 gives -76, then 0.
    left = std::max<LONG>(left, 0);
    top = std::max<LONG>(top, 0);
    SetWindowPos(dialog, HWND(), left, top, ww, wh, SWP_NOZORDER | SWP_NOACTIVATE);
    RECT client{};
    // The client is measured only after the resize, as its height sets the preview's size.
    GetClientRect(dialog, &client);
    BuildContrastPreview(&client);
}

INT_PTR CALLBACK ContrastDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* s = CurrentState();
    if (!s) return FALSE;
    if (INT_PTR answer = FALSE; HandleTexturedDragMessage(dialog, message, wparam, &answer))
        return answer;
    switch (message) {
    case WM_INITDIALOG: {
        const int aspect = GetCurrentAspectZenla();
        if (aspect < 0 || aspect > 1)
            LoadButtonBitmapTable(dialog, kOkCancelBitmapTable, library().module);
        // Cleared first because PlaceContrastDialog can return without building a preview, and
        // painting and WM_DESTROY would then use old handles.
        s->contrastWorkDib = HGLOBAL();
        s->contrastSourceDib = HGLOBAL();
        PlaceContrastDialog(dialog, reinterpret_cast<const RECT*>(lparam));
        return TRUE;
    }
    case WM_PAINT:
        on_paint(dialog);
        return TRUE;
    case WM_VSCROLL:
        on_scroll(dialog, wparam, lparam);
        return TRUE;
    case WM_COMMAND: {
        const int id = LOWORD(wparam);
        if (id == IDOK) {
            on_ok(dialog);
            return TRUE;
        }
        if (id == IDCANCEL) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        if (const BarRange* b = bar_of(id); b && b->reset == id) {
            on_reset(dialog, *b);
            return TRUE;
        }
        return FALSE;
    }
    case WM_DESTROY:
        on_destroy(dialog);
        return FALSE;
    }
    return FALSE;
}

void OpenContrastDialog(HWND panel, int buttonId) {
    auto* s = CurrentState();
    if (!s) return;
    HINSTANCE module = library().module;
    RECT button{};
    GetWindowRect(GetDlgItem(panel, buttonId), &button);
    HWND libraryWnd = s->libraryWnd;
    // A modal dialog disables only its owner window, so the frame and the library window are
    // disabled by hand until it closes.
    EnableWindow(s->frameWnd, FALSE);
    if (libraryWnd) EnableWindow(libraryWnd, FALSE);
    const std::string name = retoucher::LanguageTemplateName(module, "DLGRTCH_CONTRAST");
    const LPARAM start = reinterpret_cast<LPARAM>(&button);
    // A result of -1 means the dialog could not be created, for instance because the language's
    // template is absent; the fixed template name is tried then.
    if (DialogBoxParam(module, name.c_str(), panel, &ContrastDlgProc, start) == -1)
        DialogBoxParam(module, "ENDLGRTCH_CONTRAST", panel, &ContrastDlgProc, start);
    EnableWindow(s->frameWnd, TRUE);
    if (libraryWnd) EnableWindow(libraryWnd, TRUE);
}

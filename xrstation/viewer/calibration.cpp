/*
 * Rescales the physical size stored for an image from a length the user types for a measured
 * segment. Opening the dialog converts the segment from pane units to image pixels and then to
 * millimetres, and keeps the results as window properties. OK reads those back, scales the size by
 * typed over measured length and writes it to the pane's record and, if the box is checked, to the
 * size table and the loaded records of equal image size. Physical sizes are in tenths of a
 * millimetre, amounts in the edit fields in hundredths, and the measured length in whole
 * millimetres; the factors of 10 and 100 convert between them.
 */
#include "calibration.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "amounts.h"
#include "dialog_items.h"
#include "dialog_utilities.h"
#include "dibkit/dib_toolkit.h"
#include "imaging_windows_ids.h"
#include "measurements.h"
#include "message_boxes.h"
#include "pane_geometry.h"
#include "pane_props.h"
#include "physical_size.h"
#include "program_state.h"
#include "radio_listing.h"
#include "record_lock.h"
#include "resource_dialogs.h"
#include "shared_gdi.h"
#include "win/dialog.h"
#include "win/edit.h"
#include "win/message_box.h"
#include "win/user.h"
#include "win/window.h"
#include "window_helpers.h"
#include "workstation_context.h"

namespace {

constexpr int kTemplate = IDD_CALIBRATION;
constexpr UINT kGlobalCaptionString = IDS_CALIBRATION_GLOBAL;
constexpr DWORD kGlobalBoxStyle = 0x50000943;
constexpr int kLengthItem = IDC_CALIBRATION_LENGTH;
constexpr int kPixelsItem = IDC_CALIBRATION_PIXELS;
constexpr int kWidthItem = IDC_CALIBRATION_WIDTH;
constexpr int kHeightItem = IDC_CALIBRATION_HEIGHT;
constexpr int kTextureNumber = 40;

// Values beyond 32 bits become the largest DWORD instead of wrapping to a small size.
DWORD saturate(std::uint64_t v) {
    return static_cast<DWORD>(std::min<std::uint64_t>(v, std::numeric_limits<DWORD>::max()));
}

// The record's physical size, or the calibration table's for its pixel
// size, with the larger value on the image's larger side.
void oriented_size(HWND pane, int iw, int ih, DWORD* x, DWORD* y) {
    struct Size {
        std::int32_t w, h;
    };
    const Size s = ReadPaneRecord(pane, [](const RadioInfo& r) {
        return Size{r.physical_width, r.physical_height};
    });
    *x = s.w > 0 ? static_cast<DWORD>(s.w) : 0;
    *y = s.h > 0 ? static_cast<DWORD>(s.h) : 0;
    // One missing side makes both unusable: a record with 300 and 0 is treated as having no size,
    // and the table is asked for the pair.
    if (*x == 0 || *y == 0) {
        *x = *y = 0;
        GetPhysicalImageSize(0, static_cast<DWORD>(iw), static_cast<DWORD>(ih), x, y);
    }
    // A 1,600 x 1,200 image with 300 and 400 gets 400 and 300; a square image keeps the order it
    // has.
    if ((iw > ih && *x < *y) || (iw<ih&& * x> * y)) std::swap(*x, *y);
}

void set_amount(HWND dialog, int item, std::int64_t hundredths) {
    const long clamped = static_cast<long>(
        std::clamp<std::int64_t>(hundredths, 0, std::numeric_limits<std::int32_t>::max()));
    SetDlgItemText(dialog, item, FormatAmount(clamped, 6));
}

HWND dialog_pane(HWND dialog) {
    return HWND(static_cast<std::uint32_t>(GetPaneProp(dialog, calibration::kPropPane)));
}

// Works from the properties left by InitCalibration, so it must run while the dialog still exists.
// Every early return leaves the stored sizes unchanged.
void on_ok(HWND dialog) {
    HWND pane = dialog_pane(dialog);
    const int iw = static_cast<int>(GetPaneProp(dialog, calibration::kPropWidth));
    const int ih = static_cast<int>(GetPaneProp(dialog, calibration::kPropHeight));
    const long measured = static_cast<long>(GetPaneProp(dialog, calibration::kPropLength));
    char text[32] = "";
    GetDlgItemText(dialog, kLengthItem, text, sizeof text);
    const long typed = ParseAmount(text);
    DWORD x = 0, y = 0;
    // The pane may have been destroyed while the dialog was open, and the sides are 0 when the
    // initialisation had no image.
    if (!IsWindow(pane) || iw <= 0 || ih <= 0) return;
    oriented_size(pane, iw, ih, &x, &y);
    DWORD nx = 0, ny = 0;
    if (!ScaleCalibration(x, y, typed, measured, &nx, &ny)) return;
    const int global =
        SendMessage(GetDlgItem(dialog, calibration::kGlobalBox), BM_GETCHECK, 0, 0) ? 1 : 0;
    if (global) {
        // The table keeps (smaller side, larger side); the records keep the
        // size oriented as their image, so the stored pair is a copy.
        DWORD sx = nx, sy = ny;
        GetPhysicalImageSize(1, static_cast<DWORD>(iw), static_cast<DWORD>(ih), &sx, &sy);
    }
    ApplyCalibration(dialog, iw, ih, nx, ny, global);
}

// Changes only records whose image is loaded and has exactly these pixel dimensions; a null list
// is passed over. UpdateRadioFile is not called here, unlike for the pane's own record.
void apply_to_loaded(HGLOBAL list, int count, int iw, int ih, DWORD x, DWORD y) {
    for (int i = 0; list && i < count; ++i)
        WriteRecord(list, i, [&](RadioInfo& r) {
            LONG w = 0, h = 0;
            WORD bits = 0;
            if (!r.working_image || !GetDibSize(HGLOBAL(r.working_image), &w, &h, &bits)) return;
            if (w != iw || h != ih) return;
            r.physical_width = static_cast<std::int32_t>(x);
            r.physical_height = static_cast<std::int32_t>(y);
        });
}

} // namespace

// The typed length is in hundredths and the measured one in whole units, hence the final division
// by 100. A side of 400 with 2,500 typed for 20 measured gives 400 * 2,500 / 20 / 100 = 500.
// Multiplying first in 64 bits keeps the precision, and fractions are dropped. A length of zero or
// below returns false and leaves the outputs unwritten.
bool ScaleCalibration(DWORD x, DWORD y, long typed, long measured, DWORD* new_x, DWORD* new_y) {
    if (typed <= 0 || measured <= 0) return false;
    const auto t = static_cast<std::uint64_t>(typed);
    const auto l = static_cast<std::uint64_t>(measured);
    *new_x = saturate(std::uint64_t{x} * t / l / 100);
    *new_y = saturate(std::uint64_t{y} * t / l / 100);
    return true;
}

int AddGlobalCalibrationBox(HWND dialog) {
    const LONG units = GetDialogBaseUnits();
    RECT box{0, 0, 4 * LOWORD(units), HIWORD(units)};
    // The rectangle is in dialog units until this call turns it into pixels, the unit of the OK
    // button's corners below.
    MapDialogRect(dialog, &box);
    RECT ok{};
    GetWindowRect(GetDlgItem(dialog, IDOK), &ok);
    POINT corners[2] = {{ok.left, ok.top}, {ok.right, ok.bottom}};
    ScreenToClient(dialog, &corners[0]);
    ScreenToClient(dialog, &corners[1]);
    // Starts the box one button width to the right of OK, at half the height of the button's
    // centre. An OK button at 100 to 180 across and 200 to 224 down puts it at x = 260, y = 106.
    OffsetRect(&box, 2 * corners[1].x - corners[0].x, (corners[0].y + corners[1].y) / 4);
    std::string caption = "BB:G^";
    const std::string text = LanguageString(kGlobalCaptionString, 63);
    caption += text.empty() ? std::string("Calibration globale") : text;
    HWND check = CreateWindowEx(0, "bouton", caption.c_str(), kGlobalBoxStyle, box.left, box.top,
                                box.right - box.left, box.bottom - box.top, dialog,
                                HMENU(static_cast<std::uint32_t>(calibration::kGlobalBox)),
                                Modules.program, nullptr);
    if (check) {
        SendMessage(check, WM_SETFONT, SharedFontHandle(kDialogFont).value, FALSE);
        // Checked from the start, so OK applies the calibration globally unless the user clears
        // the box.
        SendMessage(check, BM_SETCHECK, 1, 0);
    }
    return 1;
}

// Without a block nothing is stored, and on_ok then finds no image size and returns.
int InitCalibration(HWND dialog, const CalibrationBlock* block) {
    if (!block) return 0;
    HWND pane = block->pane;
    SetPaneProp(dialog, calibration::kPropPane, pane.value);
    // The visible width plus the scroll span is taken as the width of the whole image on the pane.
    // With 500 + 300 = 800 for 1,600 image pixels, a distance of 100 is 200 pixels.
    const std::int64_t extent_w =
        std::int64_t{block->reference.right} - block->reference.left + GetScrollSpan(pane, SB_HORZ);
    const std::int64_t extent_h =
        std::int64_t{block->reference.bottom} - block->reference.top + GetScrollSpan(pane, SB_VERT);
    int iw = 0, ih = 0;
    GetPaneImageSize(pane, &iw, &ih);
    DWORD x = 0, y = 0;
    if (iw > 0 && ih > 0) oriented_size(pane, iw, ih, &x, &y);

    const std::int64_t dx =
        extent_w > 0 ? std::llabs(std::int64_t{block->x1} - block->x2) * iw / extent_w : 0;
    const std::int64_t dy =
        extent_h > 0 ? std::llabs(std::int64_t{block->y1} - block->y2) * ih / extent_h : 0;
    const auto udx = static_cast<std::uint64_t>(dx), udy = static_cast<std::uint64_t>(dy);
    const std::uint64_t pixels = CeilSqrt64(udx * udx + udy * udy);
    char text[32];
    std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(pixels));
    SetDlgItemText(dialog, kPixelsItem, text);

    // Each axis is scaled by its own physical size before the length is taken, so pixels need not
    // be square. 200 pixels of 1,600 on a side of 400 tenths are 50 tenths.
    const std::uint64_t dxm = iw > 0 ? udx * x / static_cast<std::uint64_t>(iw) : 0;
    const std::uint64_t dym = ih > 0 ? udy * y / static_cast<std::uint64_t>(ih) : 0;
    // Segments longer than 2^31 tenths of a millimetre are not physical;
    // the square sum would not fit 64 bits beyond that either.
    const std::uint64_t cap = std::uint64_t{1} << 31;
    const std::uint64_t mx = std::min(dxm, cap), my = std::min(dym, cap);
    // Adding 5 before dividing rounds to the nearest millimetre: 54 tenths give 5, 55 give 6.
    const std::uint64_t length = (CeilSqrt64(mx * mx + my * my) + 5) / 10;
    SetPaneProp(dialog, calibration::kPropLength, saturate(length));
    // Shows the same rounded value that is stored as the measured length, so leaving the field
    // unedited scales by exactly 1.
    set_amount(dialog, kLengthItem, static_cast<std::int64_t>(length) * 100);
    SetPaneProp(dialog, calibration::kPropWidth, static_cast<ULONG_PTR>(iw));
    SetPaneProp(dialog, calibration::kPropHeight, static_cast<ULONG_PTR>(ih));
    set_amount(dialog, kWidthItem, std::int64_t{x} * 10);
    set_amount(dialog, kHeightItem, std::int64_t{y} * 10);
    return 1;
}

void ApplyCalibration(HWND dialog, int width, int height, DWORD x, DWORD y, int global) {
    // The record's fields are signed 32-bit, so larger values stop at 0x7fffffff rather than turn
    // negative.
    const auto w = static_cast<std::int32_t>(std::min<DWORD>(x, 0x7fffffff));
    const auto h = static_cast<std::int32_t>(std::min<DWORD>(y, 0x7fffffff));
    WritePaneRecord(dialog_pane(dialog), [&](RadioInfo& r) {
        r.physical_width = w;
        r.physical_height = h;
        UpdateRadioFile(&r);
    });
    // The global part covers the 32 lists and the separate untoothed one.
    if (!global || !Context) return;
    for (int i = 0; i < 32; ++i)
        apply_to_loaded(Context->xrayLists[i], Context->xrayCounts[i], width, height,
                        static_cast<DWORD>(w), static_cast<DWORD>(h));
    apply_to_loaded(Context->xrayUntoothedList, Context->xrayUntoothedCount, width, height,
                    static_cast<DWORD>(w), static_cast<DWORD>(h));
}

INT_PTR CALLBACK CalibrateProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        AddGlobalCalibrationBox(dialog);
        ApplyDialogFonts(dialog, SharedFontHandle(kDialogFont));
        CenterWindow(dialog, GetParent(dialog));
        SendDlgItemMessage(dialog, kLengthItem, EM_LIMITTEXT, 10, 0);
        InitCalibration(dialog, reinterpret_cast<const CalibrationBlock*>(lParam));
        return TRUE;
    case WM_ERASEBKGND:
        PaintDialogTexture(dialog, HDC(static_cast<std::uint32_t>(wParam)), kTextureNumber);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            // Must come before EndDialog, since it reads the controls and properties. The dialog
            // closes with 1 even when on_ok changed nothing.
            on_ok(dialog);
            EndDialog(dialog, 1);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        break;
    case WM_DESTROY:
        // Windows expects a window's properties to be removed before it is gone. The break then
        // lets CommonDlgProc see the message too.
        for (int key : {calibration::kPropLength, calibration::kPropWidth, calibration::kPropHeight,
                        calibration::kPropPane})
            RemoveProp(dialog, MAKEINTATOM(key));
        break;
    default:
        break;
    }
    return CommonDlgProc(dialog, message, wParam, lParam);
}

int ShowCalibrateDialog(HWND pane, const RECT* reference, int x1, int y1, int x2, int y2) {
    // The block can live on the stack because the modal call returns only after the dialog has
    // ended. A null reference becomes an empty rectangle, which leaves just the scroll spans as
    // extents.
    CalibrationBlock block{x1, y1, x2, y2, reference ? *reference : RECT{}, pane};
    ResDialogBoxParam(Modules.program, MAKEINTRESOURCE(kTemplate), GetParent(pane), CalibrateProc,
                      reinterpret_cast<LPARAM>(&block));
    return 1;
}

/*
 * Gives dialogs their common message handling and dresses their controls. CommonDlgProc passes hit
 * tests and caption clicks to small helpers; 0 leaves a message to default processing, while
 * answer stores a result and claims the message. Three values live between calls: ActiveDialog
 * follows activation, g_cursor_before_grip links a caption press to its release, and g_pacing
 * holds the loop count that the first EffectPause measures and later pauses reuse.
 */
#include "dialog_utilities.h"

#include <atomic>
#include <cstring>
#include <vector>

#include "control_library_calls.h"
#include "frame_drawing.h"
#include "preferences.h"
#include "program_state.h"
#include "resource_dialogs.h"
#include "shared_gdi.h"
#include "uikit32/uikit32.h"
#include "win/characters.h"
#include "win/gdi.h"
#include "win/menu.h"
#include "win/resources.h"
#include "win/time.h"
#include "win/user.h"

HWND ActiveDialog;

namespace {

constexpr int kGripCursor = 15001;
constexpr COLORREF kFieldBackground = 0xFFFFFF;
constexpr COLORREF kFieldFocus = 0xC0FFFF;

constexpr int kPacingStep = 1800;
constexpr int kMostPacing = kPacingStep * 256;

// Set on a caption press and cleared on the next non-client release; null means there is nothing
// to put back.
HCURSOR g_cursor_before_grip;
// Loop count of one pause; a negative value means that it is still to be calibrated.
int g_pacing = -1;

// The caption codes of a non-client hit.
bool on_caption(WPARAM hit) {
    return hit == HTCAPTION;
}

std::string upper_class_name(HWND window) {
    char name[64] = "";
    GetClassName(window, name, sizeof name);
    CharUpper(name);
    return name;
}

// Searching backwards from position 0 can match only at position 0, so this tests the prefix
// without scanning the rest.
bool starts_with(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

// For most messages a dialog procedure's return value only says whether it handled the message;
// the real result has to be left in DWLP_MSGRESULT.
INT_PTR answer(HWND dialog, LRESULT result) {
    SetWindowLongPtr(dialog, DWLP_MSGRESULT, result);
    return 1;
}

INT_PTR on_hit_test(HWND dialog, LPARAM lp) {
    // The default hit test is asked for directly because its result decides the answer. A client
    // hit reported as caption makes Windows move the dialog from there; with locked windows the
    // caption becomes HTNOWHERE, so no drag starts.
    LRESULT hit = DefWindowProc(dialog, WM_NCHITTEST, 0, lp);
    if (Prefs.lock_windows) return on_caption(hit) ? answer(dialog, HTNOWHERE) : 0;
    bool border = hit == HTBORDER;
    if (hit == HTCLIENT || border) return answer(dialog, HTCAPTION);
    return 0;
}

bool has_sizing_frame(HWND window) {
    return (GetWindowLong(window, GWL_STYLE) & WS_THICKFRAME) != 0;
}

INT_PTR on_nc_button(HWND dialog, UINT message, WPARAM hit) {
    if (message == WM_NCLBUTTONDOWN) {
        BringWindowToTop(dialog);
        if (Modules.bitmaps && on_caption(hit)) {
            HCURSOR grip = LoadCursor(Modules.bitmaps, MAKEINTRESOURCE(kGripCursor));
            if (grip) g_cursor_before_grip = SetCursor(grip);
        }
        // The press stays unhandled, so default processing still starts the move.
        return 0;
    }
    if (on_caption(hit) && g_cursor_before_grip) SetCursor(g_cursor_before_grip);
    // Cleared on a release outside the caption too, so a later release cannot bring back an old
    // cursor.
    g_cursor_before_grip = HCURSOR();
    return 0;
}

HWND control_of(LPARAM lp) {
    // Window handles have only 32 significant bits, even in 64-bit Windows, so the narrowing loses
    // nothing.
    return HWND(static_cast<std::uint32_t>(lp));
}

HDC dc_of(WPARAM wp) {
    return HDC(static_cast<std::uint32_t>(wp));
}

// The WM_CTLCOLOR messages are an exception to the DWLP_MSGRESULT rule: the dialog procedure
// returns the brush itself, so these cases bypass answer.
INT_PTR brush_result(int index) {
    return static_cast<INT_PTR>(SharedBrush(index).value);
}

} // namespace

void SetWindowEnabled(HWND window, BOOL enable) {
    if (!window || !IsWindow(window)) return;
    // The negations reduce both values to 0 or 1, so any non-zero enable counts as TRUE: 5 on an
    // enabled window compares 0 with 0 and makes no call.
    if (!IsWindowEnabled(window) != !enable) EnableWindow(window, enable);
}

INT_PTR CommonDlgProc(HWND dialog, UINT message, WPARAM wp, LPARAM lp) {
    switch (message) {
    case WM_DESTROY:
        EndDlgTexture(dialog);
        RemoveAllProps(dialog);
        return 0;
    case WM_ACTIVATE:
        // On deactivation lParam names the window being activated, which may be null, so
        // ActiveDialog leaves this dialog at once.
        ActiveDialog = LOWORD(wp) != WA_INACTIVE ? dialog : control_of(lp);
        return 1;
    case WM_ERASEBKGND:
        FillDlgWithTexture(dialog, dc_of(wp), 0);
        // Says that the background is done; otherwise the default erase would paint over the
        // texture.
        return 1;
    case WM_NCHITTEST:
        return on_hit_test(dialog, lp);
    case WM_NCPAINT:
        if (!has_sizing_frame(dialog)) return 0;
        RedrawCustomFrame(dialog);
        // Claiming the message keeps the default frame from being painted over the custom one.
        return answer(dialog, 0);
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONUP:
        return on_nc_button(dialog, message, wp);
    case WM_CTLCOLOREDIT:
        DrawSunkenFrameAround(control_of(lp));
        return 0;
    case WM_CTLCOLORLISTBOX:
        DrawSunkenFrameAround(control_of(lp));
        return brush_result(kWhite);
    case WM_CTLCOLORDLG:
        return brush_result(kButtonFace);
    case WM_CTLCOLORSTATIC:
        // Without this, the text would fill its character cells with the background colour instead
        // of letting the brush show.
        SetBkMode(dc_of(wp), TRANSPARENT);
        return brush_result(kButtonFace);
    default:
        return 0;
    }
}

int ApplyDialogFonts(HWND dialog, HFONT font) {
    std::vector<HWND> all;
    // EnumChildWindows also walks nested children. They are collected first, so that the messages
    // sent below cannot disturb the enumeration.
    EnumChildWindows(
        dialog,
        [](HWND child, LPARAM list) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&all));
    for (HWND child : all) {
        std::string name = upper_class_name(child);
        auto set_font = [&](HFONT f) { SendMessage(child, WM_SETFONT, f.value, FALSE); };
        if (starts_with(name, "SAISIE")) {
            SetEditFieldColours(child, kFieldBackground, kFieldFocus);
            set_font(SharedFontHandle(kBoldFont));
        } else if (starts_with(name, "ZWCOMBO")) {
            SetComboBoxColours(child, kFieldBackground, kFieldFocus);
            // The parent is tested last, so a SAISIE or ZWCOMBO control is dressed even inside a
            // ZWPO window; only its other children are skipped.
            set_font(font);
        } else if (starts_with(upper_class_name(GetParent(child)), "ZWPO")) {
            continue;
        } else {
            set_font(font);
        }
    }
    return 1;
}

void MakeToolWindow(HWND window) {
    SetWindowLong(window, GWL_EXSTYLE, GetWindowLong(window, GWL_EXSTYLE) | WS_EX_TOOLWINDOW);
    // Windows caches frame data, so a style change needs SWP_FRAMECHANGED to take effect; the
    // other flags keep place, size, order and activation.
    SetWindowPos(window, HWND(), 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void EnableParentNotify(HWND control) {
    // Dialog controls are created with this style, which keeps them from sending WM_PARENTNOTIFY
    // to the parent.
    SetWindowLong(control, GWL_EXSTYLE,
                  GetWindowLong(control, GWL_EXSTYLE) & ~WS_EX_NOPARENTNOTIFY);
}

int RemoveAllProps(HWND window) {
    // The texture's brush and memory hang on a property: freed, not dropped.
    EndDlgTexture(window);
    struct Found {
        std::vector<std::string> names;
        std::vector<ATOM> atoms;
    } found;
    // Properties are removed only after the enumeration, so the list does not change while it is
    // walked; strings are copied because their pointers serve only inside the callback. The result
    // is -1 when the window has no properties.
    int result = EnumPropsEx(
        window,
        [](HWND, LPSTR name, HANDLE, ULONG_PTR data) -> BOOL {
            auto* f = reinterpret_cast<Found*>(data);
            auto value = reinterpret_cast<std::uintptr_t>(name);
            // A property named by an atom arrives as a 16-bit number in place of a pointer: 0xC012
            // is an atom, anything above 0xFFFF the address of a string.
            if (value <= 0xFFFF)
                f->atoms.push_back(static_cast<ATOM>(value));
            else
                f->names.emplace_back(name);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    for (ATOM atom : found.atoms) RemoveProp(window, MAKEINTATOM(atom));
    for (const std::string& name : found.names) RemoveProp(window, name.c_str());
    return result;
}

int TrimSystemMenu(HWND window) {
    HMENU menu = GetSystemMenu(window, FALSE);
    if (!menu) return 1;
    // Higher position first: deleting 5 would move the item at 7 to 6. Both go before the commands
    // below, whose removal could shift positions as well.
    for (int position : {7, 5}) {
        if (GetMenuState(menu, static_cast<UINT>(position), MF_BYPOSITION) & MF_SEPARATOR)
            DeleteMenu(menu, static_cast<UINT>(position), MF_BYPOSITION);
    }
    DeleteMenu(menu, SC_TASKLIST, MF_BYCOMMAND);
    DeleteMenu(menu, SC_MINIMIZE, MF_BYCOMMAND);
    return 1;
}

// The side that differs from the current size drives the other; height_first decides when both
// differ. With 4:3, extras 8 and 28 and a current size of 648 by 508, a proposed width of 808
// gives the height (808 - 8) * 3 / 4 + 28 = 628.
void KeepAspect(const AspectFrame& f, unsigned n, unsigned d, bool height_first, int& width,
                int& height) {
    if (n == 0 || d == 0) return;
    auto w = static_cast<unsigned>(width), h = static_cast<unsigned>(height);
    auto follow_width = [&] { h = (w - f.extra_width) * d / n + f.extra_height; };
    auto follow_height = [&] { w = (h - f.extra_height) * n / d + f.extra_width; };
    if (!height_first) {
        if (w != f.current_width)
            follow_width();
        else if (h != f.current_height)
            follow_height();
    } else {
        if (h != f.current_height)
            follow_height();
        else if (w != f.current_width)
            follow_width();
    }
    // Height has the last word, and the width is derived again to keep the ratio: in the 4:3 case
    // a screen height of 600 gives (600 - 28) * 4 / 3 + 8 = 770, rounded down.
    if (h > f.screen_height) {
        h = f.screen_height;
        follow_height();
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
}

void KeepAspectOnSizing(HWND window, WINDOWPOS* proposed, unsigned n, unsigned d,
                        BOOL height_first) {
    if (!proposed) return;
    LONG style = GetWindowLong(window, GWL_STYLE);
    AspectFrame frame{};
    if (style & WS_THICKFRAME) {
        frame.extra_width = 2 * static_cast<unsigned>(GetSystemMetrics(SM_CXFRAME));
        frame.extra_height = 2 * static_cast<unsigned>(GetSystemMetrics(SM_CYFRAME));
    }
    if (style & (WS_BORDER | WS_DLGFRAME))
        frame.extra_height += static_cast<unsigned>(GetSystemMetrics(SM_CYCAPTION));
    RECT r;
    GetWindowRect(window, &r);
    frame.current_width = static_cast<unsigned>(r.right - r.left);
    frame.current_height = static_cast<unsigned>(r.bottom - r.top);
    frame.screen_height = static_cast<unsigned>(GetSystemMetrics(SM_CYSCREEN));
    // cx and cy go in by reference, so the correction lands directly in the caller's WINDOWPOS.
    KeepAspect(frame, n, d, height_first != 0, proposed->cx, proposed->cy);
}

HBITMAP SetItemBitmap(HWND dialog, int item, int face, int bitmap_id, HINSTANCE module) {
    HWND button = GetDlgItem(dialog, item);
    if (!button || bitmap_id == 0) return HBITMAP();
    HBITMAP bitmap = LoadBitmap(module, MAKEINTRESOURCE(bitmap_id));
    if (!bitmap) return HBITMAP();
    // Reached only with a button and a loaded bitmap, so any failure above leaves the face as it
    // was.
    GiveButtonBitmap(button, bitmap, face);
    return bitmap;
}

int LoadButtonBitmaps(HWND dialog, int list_id, HINSTANCE module) {
    if (!module) module = Modules.bitmaps;
    HRSRC found = FindResource(Modules.language, MAKEINTRESOURCE(list_id), RT_RCDATA);
    if (!found) return 1;
    HGLOBAL loaded = LoadResource(Modules.language, found);
    const auto* bytes = static_cast<const std::uint8_t*>(LockResource(loaded));
    DWORD size = SizeofResource(Modules.language, found);
    if (!bytes || size < 10) return 1;
    // The list is little-endian 16-bit words in rows of five. Row 0 starts with the row count;
    // each later row holds a button id and four bitmap ids, so row 2 has its id in word 10 and its
    // faces in words 11 to 14.
    auto word = [&](std::size_t i) {
        return static_cast<int>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    };
    std::size_t rows = static_cast<std::size_t>(word(0));
    const HFONT dialog_font(static_cast<std::uint32_t>(SendMessage(dialog, WM_GETFONT, 0, 0)));
    // The resource size limits the count: with 30 bytes and a count of 5, only rows 1 and 2 are
    // read.
    for (std::size_t row = 1; row <= rows && (row + 1) * 10 <= size; ++row) {
        int id = word(5 * row);
        HWND button = GetDlgItem(dialog, id);
        if (!button) continue;
        HFONT current = HFONT(static_cast<std::uint32_t>(SendMessage(button, WM_GETFONT, 0, 0)));
        // The dialog's own font (from its template) is the dialog's to delete,
        // and its other children still draw with it.
        bool shared = current.value <= 1 || current == dialog_font;
        // The program's shared fonts are in use elsewhere, so they must survive this button.
        for (int slot : {kSystemFont, kBoldFont, kDialogFont, kSmallFont})
            shared = shared || current == SharedFontHandle(slot);
        if (!shared) DeleteObject(current);
        SendMessage(button, WM_SETFONT, SharedFontHandle(kDialogFont).value, FALSE);
        for (int face = 0; face < 4; ++face) {
            int bitmap_id = word(5 * row + 1 + static_cast<std::size_t>(face));
            HBITMAP bitmap =
                bitmap_id && module ? LoadBitmap(module, MAKEINTRESOURCE(bitmap_id)) : HBITMAP();
            // Unlike SetItemBitmap, this passes a null bitmap on for an id of 0 or a failed load.
            GiveButtonBitmap(button, bitmap, face);
        }
    }
    return 1;
}

namespace {

// A count the optimiser keeps: each step is a store it must perform.
void count_to(int limit) {
    static std::atomic<int> counter;
    for (int i = 0; i < limit; ++i) counter.store(i, std::memory_order_relaxed);
}

int hundredths_now() {
    SYSTEMTIME t{};
    GetLocalTime(&t);
    return t.wSecond * 100 + t.wMilliseconds * 10;
}

} // namespace

// The first call calibrates, and the loops it runs serve as its pause; later calls only count.
void EffectPause() {
    if (g_pacing >= 0) {
        count_to(g_pacing);
        return;
    }
    // Milliseconds weigh ten units here, so the pause aims at half a
    // millisecond. A clock that stands (the test clock) ends the calibration
    // at the ceiling.
    g_pacing = kPacingStep;
    for (;;) {
        int before = hundredths_now();
        count_to(g_pacing);
        int elapsed = hundredths_now() - before;
        // One millisecond is ten units, so any forward tick within a second is enough. The counts
        // tried are 1800, 3600 and so on, up to 460,800 in round 256.
        if (elapsed >= 5 || g_pacing >= kMostPacing) break;
        g_pacing += kPacingStep;
    }
}

int EffectPacingCount() {
    return g_pacing;
}

void ForgetEffectPacing() {
    g_pacing = -1;
}

void ShowZoomEffect(HWND, HWND window, BOOL closing) {
    if (!Prefs.effects) return;
    HDC dc = GetDC(HWND());
    RECT r;
    GetWindowRect(window, &r);
    int h = r.bottom - r.top;
    // About 64 steps for half the height would be too fine for small windows, so below 128 pixels
    // the step stays at 2.
    int step = h / 64 < 2 ? 2 : h / 64;
    int middle = r.top + h / 2;
    int half = h / 2;
    // DrawFocusRect inverts pixels, so the second run erases what the first drew. Both runs must
    // therefore use the same rectangles: a height of 400 gives step 6 and, on opening, offsets 0
    // to 198 each time.
    for (int run = 0; run < 2; ++run) {
        auto draw = [&](int s) {
            RECT band{r.left, middle - s, r.right, middle + s};
            DrawFocusRect(dc, &band);
            EffectPause();
        };
        if (!closing)
            for (int s = 0; s < half; s += step) draw(s);
        else
            for (int s = half; s > 0; s -= step) draw(s);
    }
    ReleaseDC(HWND(), dc);
}

INT_PTR RunDialog(HWND owner, DLGPROC procedure, int template_id, LPARAM, LPARAM param) {
    // The instance is the program's own, even when the language library's export makes the dialog.
    return ResDialogBoxParam(Modules.program, MAKEINTRESOURCE(template_id), owner, procedure,
                             param);
}

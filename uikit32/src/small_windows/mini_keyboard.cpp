/*
 * Shows an on-screen keyboard for one field and turns clicks on its buttons into key and character
 * messages for that field. OpenMiniKB creates the modeless dialog, MiniKBDlgProc hands its
 * messages on, and CloseMiniKeyboardOnFocusLoss ends it when the focus goes elsewhere. A hook
 * keeps the focus in the field throughout. For amount fields in euro countries a further row
 * converts between currencies. The state K is shared by all these functions, is reset in on_init,
 * and serves one keyboard at a time.
 */
#include "mini_keyboard.h"

#include <cstdio>
#include <string>

#include "aspects.h"
#include "bouton.h"
#include "class_names.h"
#include "control_sizes.h"
#include "field_model.h"
#include "library_state.h"
#include "mini_keyboard_text.h"
#include "saisie_window.h"
#include "uikit32/numbers.h"
#include "uikit32/uikit32.h"
#include "win/dialog.h"
#include "win/gdi.h"
#include "win/input.h"
#include "win/process_environment.h"
#include "win/profile.h"
#include "win/user.h"
#include "win/user_draw.h"

namespace uikit32 {

// Set in on_init and cleared in on_destroy; the window may vanish in between, so on_command tests
// it before use.
HWND MiniKeyboardField;

namespace {

// Without a path, the profile functions look for the file in the Windows directory.
constexpr char kSizeFile[] = "ZMiniKB.ini";
constexpr WORD kTemplate = 1;

namespace id {
constexpr int kEnter = 1, kClose = 2;
// The control number less 100 is the key's scan code: button 130 stands for scan code 30.
constexpr int kFirstChar = 101, kLastChar = 199;
constexpr int kShift = 300, kAltGr = 301;
constexpr int kBackspace = 308, kTab = 309, kInsert = 401, kDelete = 402;
constexpr int kCopy = 410, kCut = 412, kPaste = 413;
// kRestore to kApply must stay consecutive, because set_conversion_row removes the row by counting
// through them.
constexpr int kRestore = 414, kDisplay = 415, kToEuro = 416, kFromEuro = 417, kApply = 418;
} // namespace id

constexpr UINT kScanInsert = 0x52, kScanDelete = 0x53;

struct KeyboardState {
    HFONT font{};
    // False when the stock font had to be used, which on_destroy then leaves alone.
    bool own_font = false;
    std::string saved; // up to 31 characters of the target's text
    // The size before any stored size is applied; keep_proportions takes its ratio from it.
    SIZE template_size{0, 0};
    bool vertical_sizing = false;
    bool dragging = false;
    RECT outline{};
    // Distance from the outline's top left corner to the cursor, kept constant during a drag.
    POINT grip{};
    HHOOK focus_guard{};
};
KeyboardState K;

// The keyboard never takes the focus nor the activation: its keys are
// clicked while the field keeps the focus, its caret and its selection.
LRESULT CALLBACK FocusGuard(int code, WPARAM wp, LPARAM lp) {
    if (code == HCBT_SETFOCUS || code == HCBT_ACTIVATE) {
        HWND keyboard = MiniKeyboardWindow;
        HWND gaining = HWND(static_cast<std::uint32_t>(wp));
        // A nonzero answer from a CBT hook forbids the change. Other windows of the thread, the
        // field among them, get the focus as usual.
        if (keyboard && gaining && (gaining == keyboard || IsChild(keyboard, gaining))) return 1;
    }
    return CallNextHookEx(K.focus_guard, code, wp, lp);
}

bool is_field(HWND w) {
    return ClassNameStartsWith(w, "SAIS");
}

bool is_amount_field(HWND w) {
    if (!is_field(w)) return false;
    auto style = static_cast<unsigned>(GetWindowLong(w, GWL_STYLE));
    // All three low style bits must be set and the coefficient bit clear: a style ending in 7 can
    // pass, one ending in 5 cannot.
    return (style & 0x007) == 0x007 && !(style & field_type::kCoefficient);
}

bool checked(HWND dialog, int control) {
    return SendDlgItemMessage(dialog, control, BM_GETCHECK, 0, 0) != 0;
}

// The characters the layout gives for a key with Shift or AltGr as the
// keyboard's check boxes say; 0 to 2 of them.
std::string key_characters(HWND dialog, UINT scan) {
    // A made-up key state, so the real keyboard has no influence. The high bit, 0x80, means
    // pressed, and AltGr is Ctrl and Alt together.
    BYTE state[256] = {};
    if (checked(dialog, id::kShift)) state[VK_SHIFT] = 0x80;
    if (checked(dialog, id::kAltGr)) state[VK_CONTROL] = state[VK_MENU] = 0x80;
    UINT vk = MapVirtualKey(scan, MAPVK_VSC_TO_VK);
    WORD chars[2] = {};
    int n = ToAscii(vk, scan, state, chars, 0);
    if (n < 0) {
        // A dead key: its accent stands alone, and the layout forgets it.
        BYTE none[256] = {};
        WORD flush[2] = {};
        ToAscii(VK_SPACE, 0x39, none, flush, 0);
        return std::string(1, static_cast<char>(chars[0] & 0xFF));
    }
    std::string out;
    for (int i = 0; i < n && i < 2; ++i) out += static_cast<char>(chars[i] & 0xFF);
    return out;
}

void set_key_captions(HWND dialog) {
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        int control = GetDlgCtrlID(c);
        // Only the character keys get their caption from the layout; the others are passed over.
        if (control < id::kFirstChar || control > id::kLastChar) continue;
        std::string chars = key_characters(dialog, static_cast<UINT>(control - 100));
        // The second of two characters is the one shown; "&" is doubled.
        std::string shown = chars.empty() ? std::string() : chars.substr(chars.size() - 1);
        if (shown == "&") shown = "&&";
        SetWindowText(c, shown.c_str());
    }
    for (auto [control, scan] : {std::pair{id::kInsert, kScanInsert}, {id::kDelete, kScanDelete}}) {
        char name[32] = {};
        // The name is asked for as if by a key message: scan code from bit 16, extended-key flag
        // in bit 24. For Insert that is 0x01520000; without the flag the numeric pad's key would
        // be named.
        GetKeyNameText(static_cast<LONG>((scan << 16) | (1u << 24)), name, sizeof name);
        // Cuts the name to three characters to fit the button, "Insert" to "Ins"; a shorter name
        // still ends at its own null.
        name[3] = '\0';
        SetDlgItemText(dialog, control, name);
    }
}

// Below the field, else above it, always on the screen.
void place(HWND dialog, HWND target) {
    RECT field{}, own{};
    GetWindowRect(target, &field);
    GetWindowRect(dialog, &own);
    int w = own.right - own.left, h = own.bottom - own.top;
    int screen_w = GetSystemMetrics(SM_CXSCREEN), screen_h = GetSystemMetrics(SM_CYSCREEN);
    int x = field.left, y = field.bottom;
    if (x + w > screen_w) x = screen_w - w;
    // On a screen 768 high, a field from 600 to 620 and a keyboard 200 high would reach 820. The
    // lowest fit, 568, would cover the field, so the keyboard goes above it, at 400.
    if (y + h > screen_h) {
        y = screen_h - h;
        if (y < field.bottom) y = field.top - h;
    }
    // Clamped last, so the top left corner stays on the screen even if the keyboard is larger than
    // the room.
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    SetWindowPos(dialog, HWND_TOPMOST, x, y, w, h, SWP_NOACTIVATE);
    K.template_size = SIZE{w, h};
}

void set_fonts(HWND dialog) {
    LOGFONT lf{};
    GetObject(GetStockObject(ANSI_VAR_FONT), sizeof lf, &lf);
    lf.lfWeight = 100;
    K.font = CreateFontIndirect(&lf);
    K.own_font = K.font != HFONT{};
    if (!K.font) K.font = static_cast<HFONT>(GetStockObject(ANSI_VAR_FONT));
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        SendMessage(c, WM_SETFONT, static_cast<WPARAM>(K.font.value), 0);
}

// For other fields, or outside the euro zone, the row is destroyed. This happens before the
// control sizes are registered, so those cover only the controls that remain.
void set_conversion_row(HWND dialog, HWND target) {
    if (!is_amount_field(target) || !IsCountryInEuroZone()) {
        for (int control = id::kRestore; control <= id::kApply; ++control)
            DestroyWindow(GetDlgItem(dialog, control));
        return;
    }
    const NumberSettings& numbers = FieldNumbers();
    for (int control : {id::kToEuro, id::kFromEuro}) {
        // The button's template text serves as a pattern into which the currency letter is put.
        std::string pattern = WindowText(GetDlgItem(dialog, control));
        SetDlgItemText(dialog, control,
                       ConversionCaption(pattern, numbers.currency_letter).c_str());
    }
    K.saved = WindowText(target).substr(0, 31);
    HWND display = GetDlgItem(dialog, id::kDisplay);
    SendMessage(display, WM_SETFONT, SendMessage(target, WM_GETFONT, 0, 0), 0);
    SetWindowText(display, K.saved.c_str());
}

// The order matters: K is emptied before the hook, the position and the fonts fill it, and the
// Shift box is set before the captions are read from it.
void on_init(HWND dialog, HWND target) {
    if (CreateDlgAspects(dialog)) ResetDlgAspects(dialog);
    OwnDialog = dialog;
    MiniKeyboardWindow = dialog;
    MiniKeyboardField = target;
    K = KeyboardState{};
    // Limited to this thread, and in place before the focus is first handed back to the field.
    K.focus_guard = SetWindowsHookEx(WH_CBT, FocusGuard, HINSTANCE{}, GetCurrentThreadId());
    place(dialog, target);
    set_fonts(dialog);
    SendDlgItemMessage(dialog, id::kShift, BM_SETCHECK, 1, 0);
    set_key_captions(dialog);
    set_conversion_row(dialog, target);
    SetFocus(target);
    // Registered at the template's size, before a stored size is applied; the WM_SIZE that follows
    // then rescales the controls from that base.
    ZwRegisterSizesOfControls(dialog);
    int w = static_cast<int>(GetPrivateProfileInt("Taille", "Largeur", 0, kSizeFile));
    int h = static_cast<int>(GetPrivateProfileInt("Taille", "Hauteur", 0, kSizeFile));
    // A missing file or entry reads as 0, and the keyboard then keeps its template size.
    if (w >= 1 && h >= 1)
        SetWindowPos(dialog, HWND{}, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Puts the caret at the start of the field after a conversion, since the user will look at or
// retype the amount.
void send_home(HWND target) {
    SetFocus(target);
    SendMessage(target, WM_KEYDOWN, VK_HOME, 0);
    SendMessage(target, WM_KEYUP, VK_HOME, 0);
}

// The result goes only into the display; the field itself changes when the user presses kApply.
// K.saved keeps the amount converted from, for kRestore.
void convert(HWND dialog, HWND target, bool to_euro) {
    const NumberSettings& numbers = FieldNumbers();
    std::string shown;
    if (to_euro) {
        // A text already kept is converted again, so repeated clicks start from the same amount.
        // The way from euro reads the field afresh each time.
        if (K.saved.empty())
            K.saved =
                FormatAmount(WindowText(target), 32, numbers.amount_decimals, numbers.decimal).text;
        shown = DecimalText(FrancEnEuro(DigitsValue(K.saved)), 2, numbers.decimal);
    } else {
        K.saved = FormatAmount(WindowText(target), 32, 2, numbers.decimal).text;
        shown = DecimalText(EuroEnFranc(DigitsValue(K.saved)), numbers.amount_decimals,
                            numbers.decimal);
    }
    SetDlgItemText(dialog, id::kDisplay, shown.c_str());
    send_home(target);
}

void type_key(HWND dialog, HWND target, UINT scan) {
    UINT vk = MapVirtualKey(scan, MAPVK_VSC_TO_VK);
    // The low word is a repeat count of 1 and the scan code starts at bit 16: scan code 30 gives
    // 0x1E0001.
    LPARAM lp = static_cast<LPARAM>((scan << 16) | 1u);
    SendMessage(target, WM_KEYDOWN, vk, lp);
    // Sent messages bypass TranslateMessage, so the characters must be sent as well. The cast
    // keeps accented letters positive: 0xE9 arrives as 233.
    for (char c : key_characters(dialog, scan))
        SendMessage(target, WM_CHAR, static_cast<unsigned char>(c), lp);
    // Bit 31 marks the key as being released.
    SendMessage(target, WM_KEYUP, vk, static_cast<LPARAM>(static_cast<DWORD>(lp) | 0x80000000u));
}

void on_command(HWND dialog, int control) {
    HWND target = MiniKeyboardField;
    if (control == id::kClose) {
        // Posted, so that this handler has returned before the dialog is destroyed.
        PostMessage(dialog, WM_CLOSE, 0, 0);
        return;
    }
    if (control == id::kShift || control == id::kAltGr) {
        // Shift and AltGr exclude each other: a click on one clears the other, and the captions
        // then follow the new state. This works even when the field is gone.
        SendDlgItemMessage(dialog, control == id::kShift ? id::kAltGr : id::kShift, BM_SETCHECK, 0,
                           0);
        set_key_captions(dialog);
    }
    if (!target || !IsWindow(target)) return;
    if (control >= id::kFirstChar && control <= id::kLastChar) {
        type_key(dialog, target, static_cast<UINT>(control - 100));
    } else if (control == id::kBackspace || control == id::kTab || control == id::kInsert ||
               control == id::kDelete) {
        WPARAM vk = control == id::kBackspace ? VK_BACK
                    : control == id::kTab     ? VK_TAB
                    : control == id::kInsert  ? VK_INSERT
                                              : VK_DELETE;
        PostMessage(target, WM_KEYDOWN, vk, 0);
        if (is_field(target)) PostMessage(target, WM_KEYUP, vk, 0);
    } else if (control == id::kCopy || control == id::kCut || control == id::kPaste) {
        // The control characters of Ctrl+C (3), Ctrl+X (24) and Ctrl+V (22), which edit fields
        // understand as copy, cut and paste.
        WPARAM c = control == id::kCopy ? 3 : control == id::kCut ? 24 : 22;
        PostMessage(target, WM_CHAR, c, 0);
    } else if (control == id::kEnter) {
        // In a library field Enter moves the focus to the next control of its dialog; another
        // window gets a carriage return.
        if (is_field(target))
            PostMessage(GetParent(target), WM_NEXTDLGCTL, 0, 0);
        else
            SendMessage(target, WM_CHAR, 13, 0);
    } else if (control == id::kToEuro || control == id::kFromEuro) {
        convert(dialog, target, control == id::kToEuro);
        return;
    } else if (control == id::kApply) {
        SetWindowText(target, WindowText(GetDlgItem(dialog, id::kDisplay)).c_str());
    } else if (control == id::kRestore) {
        SetWindowText(target, K.saved.c_str());
        SetDlgItemText(dialog, id::kDisplay, K.saved.c_str());
    }
}

LRESULT hit_test(HWND dialog, LPARAM lp) {
    RECT r{};
    GetWindowRect(dialog, &r);
    // Read as signed, because screens left of or above the main one have negative coordinates.
    int x = static_cast<short>(LOWORD(lp)), y = static_cast<short>(HIWORD(lp));
    int fw = GetSystemMetrics(SM_CXFRAME), fh = GetSystemMetrics(SM_CYFRAME);
    // Top and bottom are tested first, so a corner counts as one of them. The inside must be
    // HTCLIENT for WM_LBUTTONDOWN to arrive and start a drag.
    if (y < r.top + fh) return HTTOP;
    if (y >= r.bottom - fh) return HTBOTTOM;
    if (x < r.left + fw) return HTLEFT;
    if (x >= r.right - fw) return HTRIGHT;
    return HTCLIENT;
}

// The keyboard keeps the proportions of its first size.
void keep_proportions(HWND dialog, WINDOWPOS* pos) {
    if (pos->flags & SWP_NOSIZE) return;
    // Until the control sizes are registered the size is left free, so the first placement passes
    // unchanged.
    if (!GetProp(dialog, MAKEINTATOM(PROP_CTRLSIZES))) return;
    RECT r{};
    GetWindowRect(dialog, &r);
    int w = r.right - r.left, h = r.bottom - r.top;
    if (pos->cx == w && pos->cy == h) return;
    int fx = 2 * GetSystemMetrics(SM_CXFRAME), fy = 2 * GetSystemMetrics(SM_CYFRAME);
    int w0 = K.template_size.cx > 0 ? K.template_size.cx : 640;
    int h0 = K.template_size.cy > 0 ? K.template_size.cy : 480;
    bool height_changes = pos->cy != h;
    // The edge being pulled leads. With a 400 by 200 template and 8 for both frames, a height of
    // 308 gives the width 300 * 400 / 200 + 8 = 608, and a width of 608 gives back 308.
    if ((height_changes && K.vertical_sizing) || (height_changes && pos->cx == w))
        pos->cx = (pos->cy - fy) * w0 / h0 + fx;
    else if (pos->cx != w)
        pos->cy = (pos->cx - fx) * h0 / w0 + fy;
}

// Fills the ground and draws two nested frames, light at top and left, dark at bottom and right,
// so the keyboard looks raised. The face brush is shared and is not deleted here.
void erase_background(HWND dialog, HDC dc) {
    RECT r{};
    GetClientRect(dialog, &r);
    if (HBRUSH face = SharedFaceBrush()) FillRect(dc, &r, face);
    HPEN light = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    HPEN dark = CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
    HGDIOBJ old = SelectObject(dc, dark);
    for (int inset = 0; inset < 2; ++inset) {
        int l = r.left + inset, t = r.top + inset, rr = r.right - 1 - inset,
            b = r.bottom - 1 - inset;
        SelectObject(dc, dark);
        MoveToEx(dc, l, b, nullptr);
        LineTo(dc, rr, b);
        // LineTo leaves out its end point, so the line aims one pixel past the corner.
        LineTo(dc, rr, t - 1);
        SelectObject(dc, light);
        MoveToEx(dc, rr - 1, t, nullptr);
        LineTo(dc, l, t);
        LineTo(dc, l, b);
    }
    // The former pen goes back first, since a pen still selected in a device context must not be
    // deleted.
    SelectObject(dc, old);
    DeleteObject(light);
    DeleteObject(dark);
}

// DrawFocusRect inverts pixels, so drawing the same rectangle twice removes it. Each change of
// K.outline therefore needs one call before and one after.
void draw_outline() {
    HDC screen = GetDC(nullptr);
    DrawFocusRect(screen, &K.outline);
    ReleaseDC(nullptr, screen);
}

void start_drag(HWND dialog) {
    POINT p{};
    GetCursorPos(&p);
    GetWindowRect(dialog, &K.outline);
    K.grip = POINT{p.x - K.outline.left, p.y - K.outline.top};
    K.dragging = true;
    // With the capture, mouse moves and the button's release arrive even when the cursor leaves
    // the keyboard.
    SetCapture(dialog);
    SetCursor(LoadCursor(ControlInstance, MAKEINTRESOURCE(15001)));
    draw_outline();
}

void follow_drag() {
    POINT p{};
    GetCursorPos(&p);
    int w = K.outline.right - K.outline.left, h = K.outline.bottom - K.outline.top;
    draw_outline();
    // Each axis follows only while the cursor is inside the main screen; otherwise it holds its
    // last position. Part of the outline may still lie outside.
    if (p.x >= 1 && p.x < GetSystemMetrics(SM_CXSCREEN)) {
        K.outline.left = p.x - K.grip.x;
        K.outline.right = K.outline.left + w;
    }
    if (p.y >= 1 && p.y < GetSystemMetrics(SM_CYSCREEN)) {
        K.outline.top = p.y - K.grip.y;
        K.outline.bottom = K.outline.top + h;
    }
    draw_outline();
}

void end_drag(HWND dialog) {
    // Removes the last outline; only now does the window itself move, without changing size.
    draw_outline();
    K.dragging = false;
    SetWindowPos(dialog, HWND{}, K.outline.left, K.outline.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ReleaseCapture();
    SetCursor(LoadCursor(HINSTANCE{}, IDC_ARROW));
}

// Runs on every way of closing. The hook goes first, and a drag cut short gives the mouse back.
void on_destroy(HWND dialog) {
    if (K.focus_guard) UnhookWindowsHookEx(K.focus_guard);
    K.focus_guard = HHOOK{};
    if (K.dragging) ReleaseCapture();
    if (K.own_font) DeleteObject(K.font);
    K.font = HFONT{};
    ZwUnregisterSizesOfControls(dialog);
    MiniKeyboardWindow = HWND{};
    MiniKeyboardField = HWND{};
    RECT r{};
    // The window still exists during WM_DESTROY, so its final size can be read and stored for the
    // next opening.
    GetWindowRect(dialog, &r);
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(r.right - r.left));
    WritePrivateProfileString("Taille", "Largeur", text, kSizeFile);
    std::snprintf(text, sizeof text, "%d", static_cast<int>(r.bottom - r.top));
    WritePrivateProfileString("Taille", "Hauteur", text, kSizeFile);
    FreeDlgAspects(dialog);
    OwnDialog = HWND{};
}

// For messages whose result Windows reads from DWLP_MSGRESULT; the TRUE only says that one was
// set.
INT_PTR answer(HWND dialog, LRESULT result) {
    SetWindowLongPtr(dialog, DWLP_MSGRESULT, static_cast<LONG_PTR>(result));
    return TRUE;
}

} // namespace

INT_PTR CALLBACK MiniKBDlgProc(HWND dialog, UINT m, WPARAM wp, LPARAM lp) {
    switch (m) {
    case WM_INITDIALOG:
        on_init(dialog, HWND(static_cast<std::uint32_t>(lp)));
        // FALSE keeps the dialog manager from giving the focus to a button, as on_init has already
        // given it to the field.
        return FALSE;
    case WM_COMMAND:
        on_command(dialog, LOWORD(wp));
        return TRUE;
    case WM_NCHITTEST:
        return answer(dialog, hit_test(dialog, lp));
    case WM_NCLBUTTONDOWN:
        // Remembers whether the sizing starts at a top or bottom edge, which keep_proportions
        // needs to tell which side leads.
        K.vertical_sizing = wp == HTTOP || wp == HTTOPLEFT || wp == HTTOPRIGHT || wp == HTBOTTOM ||
                            wp == HTBOTTOMLEFT || wp == HTBOTTOMRIGHT;
        return FALSE;
    case WM_WINDOWPOSCHANGING:
        keep_proportions(dialog, reinterpret_cast<WINDOWPOS*>(lp));
        return FALSE;
    case WM_SIZE:
        if (wp != SIZE_MINIMIZED) {
            ZwResizeTheControls(dialog);
            InvalidateRect(dialog, nullptr, TRUE);
        }
        return FALSE;
    case WM_ERASEBKGND:
        erase_background(dialog, HDC(static_cast<std::uint32_t>(wp)));
        // A nonzero result tells Windows that the background is done, so it does not erase it
        // again.
        return answer(dialog, 1);
    case WM_LBUTTONDOWN:
        start_drag(dialog);
        return TRUE;
    case WM_MOUSEMOVE:
        if (K.dragging) follow_drag();
        return TRUE;
    case WM_LBUTTONUP:
        if (K.dragging) end_drag(dialog);
        return TRUE;
    case WM_CLOSE:
        // The dialog is modeless, so it is ended with DestroyWindow and not with EndDialog.
        DestroyWindow(dialog);
        return TRUE;

    case WM_DESTROY:
        on_destroy(dialog);
        return FALSE;
    default:
        return FALSE;
    }
}

// Closing answers TRUE even if no keyboard is open. Opening while one exists also answers TRUE and
// leaves it with its present field.
BOOL OpenMiniKB(HWND field, BOOL open) {
    if (!open) {
        if (MiniKeyboardWindow) DestroyWindow(MiniKeyboardWindow);
        return TRUE;
    }
    if (MiniKeyboardWindow) return TRUE;
    // The library's own dialogs never get a keyboard.
    if (OwnDialog) return FALSE;
    HWND keyboard =
        CreateDialogParam(ControlInstance, MAKEINTRESOURCE(kTemplate), GetDesktopWindow(),
                          MiniKBDlgProc, static_cast<LPARAM>(field.value));
    if (!keyboard) return FALSE;
    // Shown without activation, so the field's window stays the active one.
    ShowWindow(keyboard, SW_SHOWNOACTIVATE);
    return TRUE;
}

// Ignores fields the keyboard does not serve and a focus that goes to the keyboard itself. A null
// next_focus, as when another program takes over, closes it.
void CloseMiniKeyboardOnFocusLoss(HWND field, HWND next_focus) {
    if (!MiniKeyboardWindow || MiniKeyboardField != field) return;
    if (next_focus && (next_focus == MiniKeyboardWindow || IsChild(MiniKeyboardWindow, next_focus)))
        return;
    SendMessage(MiniKeyboardWindow, WM_CLOSE, 0, 0);
}

} // namespace uikit32

// The ZWCOMBO combo box: a face with a drop button, an edit field child
// (none for a drop-down list) and a popup holding a system list box. While
// the popup is open the list and the combo's dialog are subclassed, so that
// keys and clicks elsewhere move the focus, which closes the popup.
#include "zwcombo_window.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "aspects.h"
#include "control_procs.h"
#include "drawing.h"
#include "frame_helpers.h"
#include "library_state.h"
#include "saisie_window.h"
#include "thread_scratch.h"
#include "uikit32/uikit32.h"
#include "win/combo_box.h"
#include "win/dialog.h"
#include "win/edit.h"
#include "win/gdi.h"
#include "win/list_box.h"
#include "win/mul_div.h"
#include "win/profile.h"
#include "win/user.h"

namespace uikit32 {
namespace {

using namespace combo_bytes;

// Style bits of the combo. OnCreate turns them into the matching styles of the list box, except
// kUpperEdit, which goes to the edit field.
constexpr unsigned kOwnerDrawFixed = 0x10;
constexpr unsigned kOwnerDrawVariable = 0x20;
constexpr unsigned kUpperEdit = 0x40;
constexpr unsigned kSorted = 0x100;
constexpr unsigned kHasStrings = 0x200;
constexpr unsigned kScrollAlways = 0x800;

// The one open popup of the process and the procedures it replaced.
struct OpenPopup {
    // Non-null exactly while the subclassing is in force; StartSubclassing and EndSubclassing both
    // test it first.
    HWND popup{};
    HWND list{};
    HWND dialog{};
    WNDPROC list_proc = nullptr;
    // Stays null when the dialog was not subclassed, and EndSubclassing then leaves the dialog
    // alone.
    WNDPROC dialog_proc = nullptr;
} open_popup;

// Child handles are kept as 32-bit values in the window's extra bytes, which start as zero. Before
// OnCreate has stored a child, and for a combo without an edit field, the result is therefore
// null, and callers rely on that test.
HWND Handle(HWND w, int offset) {
    return HWND(static_cast<std::uint32_t>(GetWindowLong(w, offset)));
}

LONG Style(HWND w) {
    return GetWindowLong(w, GWL_STYLE);
}

// Null until OnCreate has written the combo into the popup, so messages sent while the popup is
// being created find no combo.
HWND PopupCombo(HWND popup) {
    return HWND(static_cast<std::uint32_t>(GetWindowLong(popup, 0)));
}

// Where the focus goes to close the popup: the edit child, else the combo.
HWND FocusHome(HWND combo) {
    HWND edit = ComboEdit(combo);
    return edit ? edit : combo;
}

// Posted, so the focus moves only after the current key message is finished. With lParam 0, wParam
// is a direction: 1 for the previous control, 0 for the next.
void MoveToControl(HWND combo, bool previous) {
    PostMessage(GetParent(combo), WM_NEXTDLGCTL, previous ? 1 : 0, 0);
}

// The nearest ancestor that is not a child window: the combo's dialog.
HWND DialogOf(HWND combo) {
    // Stops at the first window without WS_CHILD, or at a child that has no parent. It returns the
    // combo itself when that is not a child window, a case StartSubclassing checks for.
    HWND w = combo;
    while (w && (Style(w) & WS_CHILD) && GetParent(w)) w = GetParent(w);
    return w;
}

bool InterfaceWantsImeEdit() {
    char language[8] = {};
    GetProfileString("Intl", "sLanguage", "", language, sizeof language);
    std::string two;
    // Only the first two letters count, in either case: "jpn" becomes "JP" and matches. A missing
    // entry leaves an empty string and selects the ordinary edit field.
    for (int i = 0; i < 2 && language[i]; ++i)
        two += static_cast<char>(std::toupper(static_cast<unsigned char>(language[i])));
    return two == "CH" || two == "JP" || two == "KO";
}

// The height of the closed combo: 12 vertical dialog units in pixels. When the parent is no
// dialog, the base units serve instead, where 8 units make one character height; with a height of
// 16 that gives 12 * 16 / 8 = 24.
int ItemHeightOfParent(HWND combo) {
    RECT r{0, 0, 0, 12};
    HWND parent = GetParent(combo);
    if (parent && MapDialogRect(parent, &r) && r.bottom > 0) return r.bottom;
    return MulDiv(12, HIWORD(GetDialogBaseUnits()), 8);
}

// Puts the popup under the edit field, or under the combo if there is none. It works in screen
// coordinates up to the last step and is called again whenever the combo moves, changes size,
// opens or closes.
void PlacePopup(HWND combo) {
    HWND popup = ComboPopup(combo);
    if (!popup) return;
    HWND anchor = FocusHome(combo);
    RECT a{}, p{}, pr{};
    GetWindowRect(anchor, &a);
    GetWindowRect(popup, &p);
    POINT pt{a.left, a.bottom};
    if (HWND parent = GetParent(combo)) {
        GetWindowRect(parent, &pr);
        // The popup starts neither left of nor above its parent window, nor off the left or top of
        // the screen.
        pt.x = std::max(pt.x, std::max<LONG>(pr.left, 0));
        pt.y = std::max(pt.y, std::max<LONG>(pr.top, 0));
    }
    const int width = p.right - p.left, height = p.bottom - p.top;
    const int screen_w = GetSystemMetrics(SM_CXSCREEN), screen_h = GetSystemMetrics(SM_CYSCREEN);
    // A popup that would run off the screen is pushed back by the excess: at x 900 with a width of
    // 200 on a 1024 pixel screen it goes to 824. At the bottom 4 pixels stay free, and the popup
    // may then cover the combo.
    if (pt.x + width > screen_w) pt.x = screen_w - width;
    if (pt.y + height > screen_h - 4) pt.y = screen_h - 4 - height;
    HWND holder = GetParent(popup);
    // SetWindowPos takes a child's position relative to its parent. While the popup hangs under
    // the combo the point has to be converted; under the desktop it already fits.
    if (holder && holder != GetDesktopWindow()) ScreenToClient(holder, &pt);
    SetWindowPos(popup, nullptr, pt.x, pt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void OpenDropDown(HWND combo) {
    HWND popup = ComboPopup(combo);
    if (!popup || IsWindowVisible(popup)) return;
    // As a child of the combo the popup would be cut off at the combo's edges, so it moves to the
    // desktop while open. This must precede PlacePopup, which chooses its coordinates by the
    // popup's parent.
    SetParent(popup, GetDesktopWindow());
    PlacePopup(combo);
    SetWindowPos(popup, HWND_TOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // Posted, so the parent hears of it when the popup is already on screen.
    PostNotifyParent(combo, CBN_DROPDOWN);
}

void CloseDropDown(HWND combo) {
    HWND popup = ComboPopup(combo);
    // A popup already hidden ends the call here, so several routes to closing give only one
    // CBN_CLOSEUP.
    if (!popup || !IsWindowVisible(popup)) return;
    SetParent(popup, combo);
    SetWindowPos(popup, HWND_BOTTOM, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_HIDEWINDOW);
    PlacePopup(combo);
    PostNotifyParent(combo, CBN_CLOSEUP);
}

bool PopupVisible(HWND combo) {
    HWND popup = ComboPopup(combo);
    return popup && IsWindowVisible(popup);
}

// Selects the first list item found to begin with the edit text and scrolls it to the top. With no
// match the selection stays and the list scrolls to it, or to item 0 if nothing is selected.
// Owner-drawn lists and lists without strings only scroll to the top.
void AutoSelect(HWND combo) {
    HWND list = ComboList(combo);
    if (!list) return;
    const LONG style = Style(combo);
    int top = 0;
    if ((style & kHasStrings) && !(style & (kOwnerDrawFixed | kOwnerDrawVariable))) {
        char* text = Scratch().text;
        text[0] = '\0';
        if (HWND edit = ComboEdit(combo))
            GetWindowText(edit, text, static_cast<int>(kScratchBytes));
        auto match =
            static_cast<int>(SendMessage(list, LB_FINDSTRING, 0, reinterpret_cast<LPARAM>(text)));
        if (match != LB_ERR) SendMessage(list, LB_SETCURSEL, match, 0);
        top = match != LB_ERR ? match : static_cast<int>(SendMessage(list, LB_GETCURSEL, 0, 0));
        if (top == LB_ERR) top = 0;
    }
    PostMessage(list, LB_SETTOPINDEX, top, 0);
}

void StartSubclassing(HWND popup) {
    HWND combo = PopupCombo(popup);
    HWND list = ComboList(combo);
    HWND dialog = DialogOf(combo);
    // A second start would save ZwComboLBProc as its own predecessor, and each message would then
    // call itself without end. Only the first call takes effect until EndSubclassing has run.
    if (open_popup.popup) return;
    open_popup.popup = popup;
    open_popup.list = list;
    open_popup.dialog = dialog;
    open_popup.list_proc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ZwComboLBProc)));
    if (dialog && dialog != combo)
        open_popup.dialog_proc = reinterpret_cast<WNDPROC>(SetWindowLongPtr(
            dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ZwComboDlgParentProc)));
}

// Puts both procedures back and empties the record. Calling it with no popup open does nothing, so
// the focus loss and the destruction of the combo can both call it.
void EndSubclassing() {
    if (!open_popup.popup) return;
    if (open_popup.list && open_popup.list_proc)
        SetWindowLongPtr(open_popup.list, GWLP_WNDPROC,
                         reinterpret_cast<LONG_PTR>(open_popup.list_proc));
    if (open_popup.dialog && open_popup.dialog_proc)
        SetWindowLongPtr(open_popup.dialog, GWLP_WNDPROC,
                         reinterpret_cast<LONG_PTR>(open_popup.dialog_proc));
    open_popup = OpenPopup{};
}

void SetComboText(HWND combo, const char* text) {
    if (HWND edit = ComboEdit(combo))
        SetWindowText(edit, text);
    else
        DefWindowProc(combo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

// ---- painting ----

RECT ButtonRect(HWND combo) {
    RECT r{};
    GetClientRect(combo, &r);
    // The button is three pixels wider than a scroll bar: with a bar of 17 and a client width of
    // 200 its left edge is at 180. On a very narrow combo it stops at 0.
    r.left = std::max<LONG>(r.right - (GetSystemMetrics(SM_CXVSCROLL) + 3), 0);
    return r;
}

void DrawButton(HWND combo, HDC dc) {
    RECT r = ButtonRect(combo);
    const bool enabled = IsWindowEnabled(combo);
    POINT cursor{};
    GetCursorPos(&cursor);
    ScreenToClient(combo, &cursor);
    // The button looks pressed only while the combo holds the mouse from a press and the pointer
    // is over the button. Being pressed swaps the light and dark edges and shifts the arrow by one
    // pixel.
    const bool pushed = GetWindowLong(combo, kCapture) && PtInRect(&r, cursor);
    COLORREF light = pushed ? 0x808080 : 0xFFFFFF, dark = pushed ? 0xFFFFFF : 0x808080;
    HDC screen = GetDC(nullptr);
    const int bits = GetDeviceCaps(screen, BITSPIXEL);
    ReleaseDC(nullptr, screen);
    // The skin's picture goes first, then a gradient where the screen has more than 8 bits per
    // pixel, and otherwise the plain system face colour.
    if (BackgroundsOn && GetAspectBoutonType(combo) == 4 && GetAspectBoutonDib(combo)) {
        TileDib(dc, GetAspectBoutonDib(combo), &r);
    } else if (BackgroundsOn && bits > 8) {
        FillGradientRect(dc, &r, enabled ? 0xF3FDFF : 0xDFE9EB, enabled ? 0xB7C1C3 : 0xCBD5D7,
                         FALSE);
    } else {
        HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_3DFACE));
        FillRect(dc, &r, face);
        DeleteObject(face);
    }
    if (enabled) {
        if (HBITMAP arrow = LoadBitmap(ControlInstance, MAKEINTRESOURCE(120))) {
            BITMAP info{};
            GetObject(arrow, sizeof info, &info);
            // Centres the arrow: a button 20 wide and an arrow 8 wide leave 6 pixels on the left,
            // or 7 when pressed.
            int x = r.left + (r.right - r.left - info.bmWidth) / 2 + (pushed ? 1 : 0);
            int y = r.top + (r.bottom - r.top - info.bmHeight) / 2 + 1 + (pushed ? 1 : 0);
            HDC memory = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(memory, arrow);
            // The top left pixel of the arrow gives the colour to leave out.
            COLORREF transparent = GetPixel(memory, 0, 0);
            // A bitmap can be selected into only one DC at a time, so it is taken out of this one
            // before DrawTransparentBitmapAt gets it.
            SelectObject(memory, old);
            DeleteDC(memory);
            DrawTransparentBitmapAt(dc, arrow, x, y, transparent);
            DeleteObject(arrow);
        }
        FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    }
    if (!enabled) {
        DrawLine(dc, r.left, r.bottom - 1, r.right, r.bottom - 1, light);
        DrawLine(dc, r.right - 1, r.top, r.right - 1, r.bottom, light);
        DrawLine(dc, r.left, r.top, r.right, r.top, dark);
        DrawLine(dc, r.left, r.top, r.left, r.bottom, dark);
    }
    DrawLine(dc, r.left + 1, r.bottom - 2, r.right - 1, r.bottom - 2, dark);
    DrawLine(dc, r.right - 2, r.top + 1, r.right - 2, r.bottom - 1, dark);
    DrawLine(dc, r.left + 1, r.top + 1, r.right - 2, r.top + 1, light);
    DrawLine(dc, r.left + 1, r.top + 1, r.left + 1, r.bottom - 2, light);
}

// Fills the text area of a combo. The focus highlight goes before the skin, and with skins on the
// order is transparent, picture, gradient, then the plain window colour.
void PaintListFace(HWND combo, HDC dc, const RECT& area) {
    const bool focused = GetFocus() == combo;
    HBRUSH brush = CreateSolidBrush(GetSysColor(focused ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    if (!BackgroundsOn || focused) {
        FillRect(dc, &area, brush);
    } else if (GetAspectSaisieTransparent(combo)) {
        BorrowParentBackground(combo, dc);
    } else if (GetAspectSaisieType(combo) == 4 && GetAspectSaisieDib(combo)) {
        TileDib(dc, GetAspectSaisieDib(combo), &area);
    } else if (int type = GetAspectSaisieType(combo); type == 1 || type == 2) {
        FillGradientRect(dc, &area, GetAspectSaisieColor1(combo), GetAspectSaisieColor2(combo),
                         type == 1);
    } else {
        FillRect(dc, &area, brush);
    }
    DeleteObject(brush);
}

// The right side gets no line, because the drop button adjoins it there.
void DrawSunkenFrame(HDC dc, const RECT& r) {
    COLORREF light = GetSysColor(COLOR_3DHILIGHT), dark = GetSysColor(COLOR_3DSHADOW);
    DrawLine(dc, r.left, r.top, r.right - 1, r.top, dark);
    DrawLine(dc, r.left, r.top, r.left, r.bottom - 1, dark);
    DrawLine(dc, r.left, r.bottom - 1, r.right, r.bottom - 1, light);
}

void PaintCombo(HWND combo, HDC dc) {
    RECT area{};
    GetClientRect(combo, &area);
    // From here on area is only the part left of the button.
    area.right = ButtonRect(combo).left;
    const LONG style = Style(combo);
    const bool focused = GetFocus() == combo;
    // A combo with an edit field paints just its button; the edit child draws the rest itself.
    if (!ComboEdit(combo)) {
        if (!(style & (kOwnerDrawFixed | kOwnerDrawVariable))) {
            PaintListFace(combo, dc, area);
            char text[256] = {};
            DefWindowProc(combo, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
            HFONT font(static_cast<std::uint32_t>(GetWindowLong(combo, kFont)));
            HGDIOBJ old = SelectObject(dc, font ? HGDIOBJ(font) : GetStockObject(SYSTEM_FONT));
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, focused                  ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                             : IsWindowEnabled(combo) ? GetAspectSaisieTextColor(combo)
                                                      : GetSysColor(COLOR_GRAYTEXT));
            RECT text_rect = area;
            InflateRect(&text_rect, -3, 0);
            DrawText(dc, text, -1, &text_rect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
            SelectObject(dc, old);
            if (focused) {
                RECT focus = text_rect;
                InflateRect(&focus, 2, 0);
                focus.bottom -= 1;
                DrawFocusRect(dc, &focus);
            }
        } else {
            HWND list = ComboList(combo);
            DRAWITEMSTRUCT di{};
            di.CtlType = ODT_COMBOBOX;
            di.CtlID = static_cast<UINT>(GetDlgCtrlID(combo));
            auto item = static_cast<int>(SendMessage(list, LB_GETCURSEL, 0, 0));
            // With nothing selected LB_GETCURSEL gives -1, which becomes the largest UINT. The
            // parent must be ready for that item number and for an itemData of 0.
            di.itemID = static_cast<UINT>(item);
            di.itemData = item == LB_ERR
                              ? 0
                              : static_cast<ULONG_PTR>(SendMessage(list, LB_GETITEMDATA, item, 0));
            di.itemAction = ODA_DRAWENTIRE;
            di.itemState = IsWindowEnabled(combo) ? 0 : ODS_DISABLED;
            if (focused) {
                di.itemAction |= ODA_FOCUS;
                di.itemState = ODS_FOCUS;
            }
            di.hwndItem = combo;
            di.hDC = dc;
            di.rcItem = area;
            SetBkMode(dc, OPAQUE);
            // The parent draws into this DC and may change its settings. Saving it first protects
            // the frame and button drawn afterwards and also removes the clip to the text area.
            int saved = SaveDC(dc);
            IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
            SendMessage(GetParent(combo), WM_DRAWITEM, di.CtlID, reinterpret_cast<LPARAM>(&di));
            if (focused) {
                di.itemAction = ODA_FOCUS;
                SendMessage(GetParent(combo), WM_DRAWITEM, di.CtlID, reinterpret_cast<LPARAM>(&di));
            }
            RestoreDC(dc, saved);
        }
        DrawSunkenFrame(dc, area);
    }
    DrawButton(combo, dc);
}

// ---- combo messages ----

LRESULT OnCreate(HWND combo) {
    // Builds the whole control: the combo shrinks to one line, then come the edit field, the
    // hidden popup and the list inside it. Each handle is stored in the combo's words as soon as
    // its window exists, since messages during the later steps already look for it.
    HWND parent = GetParent(combo);
    HFONT font(static_cast<std::uint32_t>(SendMessage(parent, WM_GETFONT, 0, 0)));
    if (!font) font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    LONG style = Style(combo);
    // The low four bits hold the combo type. Only type 3 stays, the list without an edit field;
    // any other value becomes 2, so the rest of the code has just two cases to tell apart.
    if ((style & 0xF) != 3) {
        style = (style & ~0xF) | 2;
        SetWindowLong(combo, GWL_STYLE, style);
    }
    LONG list_style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_NOTIFY |
                      LBS_WANTKEYBOARDINPUT | LBS_NOINTEGRALHEIGHT;
    if (style & kScrollAlways) list_style |= LBS_DISABLENOSCROLL;
    if (style & kHasStrings) list_style |= LBS_HASSTRINGS;
    if (style & kSorted) list_style |= LBS_SORT;
    // If both owner-draw bits are set, the fixed one wins.
    if (style & kOwnerDrawFixed)
        list_style |= LBS_OWNERDRAWFIXED;
    else if (style & kOwnerDrawVariable)
        list_style |= LBS_OWNERDRAWVARIABLE;
    SetWindowLong(combo, kReserved, 1);
    SetWindowLong(combo, kFont, static_cast<LONG>(font.value));
    SetWindowLong(combo, kCapture, 0);

    RECT rect{};
    GetWindowRect(combo, &rect);
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    const int h = ItemHeightOfParent(combo);
    const int scroll = GetSystemMetrics(SM_CXVSCROLL);
    const int edit_width = width - scroll - 2;
    const int list_width = width - 2 + ((style & kScrollAlways) ? scroll : 0);
    // The height asked for at creation covers combo and open list together. With 120 in all and a
    // line of 24, the list gets 120 - 24 - 2 = 94; a height too small for any list gives 0.
    const int list_height = std::max(height - h - 2, 0);
    SetWindowLong(combo, kListHeight, list_height);
    // This sends WM_SIZE while list and popup do not exist yet. OnSize returns early in that case,
    // so shrinking the combo does not scale anything.
    SetWindowPos(combo, nullptr, 0, 0, width, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowLong(combo, GWL_STYLE, Style(combo) & ~(WS_VSCROLL | WS_HSCROLL));

    HINSTANCE instance = ControlInstance;
    HWND edit{};
    if ((style & 0xF) != 3) {
        const bool ime = InterfaceWantsImeEdit();
        LONG edit_style = WS_CHILD | WS_VISIBLE;
        if (style & kUpperEdit) edit_style |= ime ? ES_UPPERCASE : 8;
        edit = CreateWindowEx(0, ime ? "ZC_EDIT" : "Saisie", "", edit_style, 0, 0, edit_width, h,
                              combo, HMENU(static_cast<std::uint32_t>(kComboEditId)), instance,
                              nullptr);
        // An answer of -1 to WM_CREATE makes the creation of the combo fail.
        if (!edit) return -1;
        SendMessage(edit, WM_SETFONT, static_cast<WPARAM>(font.value), 0);
        // These words belong to the Saisie class. A ZC_EDIT child has no such colours, so they are
        // written only for the other kind.
        if (!ime) {
            SetWindowLong(edit, saisie_bytes::kFocusColour,
                          static_cast<LONG>(GetSysColor(COLOR_WINDOW)));
            SetWindowLong(edit, saisie_bytes::kBackColour,
                          static_cast<LONG>(GetSysColor(COLOR_3DFACE)));
            SetWindowLong(edit, saisie_bytes::kTextColour,
                          static_cast<LONG>(GetSysColor(COLOR_WINDOWTEXT)));
        }
    }
    // Stores 0 for a combo without an edit field, and that zero is how the other methods recognise
    // one.
    SetWindowLong(combo, kEdit, static_cast<LONG>(edit.value));
    HWND popup =
        CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_NOPARENTNOTIFY, "ZwPopupCmb", "", WS_CHILD, 1,
                       h + 1, list_width + 6, list_height + 2, combo,
                       HMENU(static_cast<std::uint32_t>(kComboPopupId)), instance, nullptr);
    if (!popup) return -1;
    // Must be stored before the list box is created: an owner-drawn list asks its parent for the
    // item height during creation, and the popup needs the combo to pass the question on.
    SetWindowLong(popup, 0, static_cast<LONG>(combo.value));
    SetWindowLong(popup, 4, static_cast<LONG>(edit.value));
    SendMessage(popup, WM_SETFONT, static_cast<WPARAM>(font.value), 0);
    SetWindowLong(combo, kPopup, static_cast<LONG>(popup.value));
    HWND list = CreateWindowEx(0, "ListBox", "", list_style, 1, 1, list_width, list_height, popup,
                               HMENU(static_cast<std::uint32_t>(kComboListId)), instance, nullptr);
    if (!list) return -1;
    SetWindowLong(combo, kList, static_cast<LONG>(list.value));
    SendMessage(list, WM_SETFONT, static_cast<WPARAM>(font.value), 0);
    SendMessage(list, LB_SETITEMHEIGHT, 0, h);
    RECT client{};
    GetClientRect(list, &client);
    RECT list_window{};
    GetWindowRect(list, &list_window);
    // The popup is fitted to the size the list really got. The margins of 2 and 4 match the
    // WM_SIZE case of the popup, which takes them off again: a list of 150 by 94 gives a popup of
    // 152 by 98 and the list stays as it is.
    SetWindowPos(popup, nullptr, 0, 0, (list_window.right - list_window.left) + 2,
                 (list_window.bottom - list_window.top) + 4,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    PlacePopup(combo);
    return 0;
}

// Fits the children to a new size of the combo and scales list and item heights by the ratio of
// new to old height. Before the children exist it does nothing.
void OnSize(HWND combo) {
    HWND list = ComboList(combo), popup = ComboPopup(combo);
    if (!list || !popup) return;
    RECT rect{};
    GetWindowRect(combo, &rect);
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    HWND edit = ComboEdit(combo);
    int old_height = height;
    if (edit) {
        RECT e{};
        // The edit field has not been resized yet, so its height is still the old height of the
        // combo. Without an edit field the height noted by an earlier call serves; if there is
        // none, old and new count as equal and nothing is scaled.
        GetWindowRect(edit, &e);
        old_height = e.bottom - e.top;
    } else if (GetWindowLong(combo, kRefWidth) && GetWindowLong(combo, kRefHeight)) {
        old_height = GetWindowLong(combo, kRefHeight);
    }
    RECT l{};
    GetWindowRect(list, &l);
    int list_width = l.right - l.left, list_height = l.bottom - l.top;
    if (old_height > 0 && old_height != height) {
        // Width and height both follow the height ratio: when the combo goes from 20 to 30, a list
        // of 100 by 80 becomes 150 by 120.
        list_width = MulDiv(list_width, height, old_height);
        list_height = MulDiv(list_height, height, old_height);
        const LONG style = Style(combo);
        // A variable owner-drawn list has a height for each item, so each one is scaled; otherwise
        // index 0 stands for them all.
        if (style & kOwnerDrawVariable) {
            auto count = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
            for (int i = 0; i < count; ++i) {
                auto ih = static_cast<int>(SendMessage(list, LB_GETITEMHEIGHT, i, 0));
                SendMessage(list, LB_SETITEMHEIGHT, i, MulDiv(ih, height, old_height));
            }
        } else {
            auto ih = static_cast<int>(SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
            SendMessage(list, LB_SETITEMHEIGHT, 0, MulDiv(ih, height, old_height));
        }
    }
    // Noted for the next size change, which has no edit field to measure in a drop-down list.
    SetWindowLong(combo, kRefWidth, width);
    SetWindowLong(combo, kRefHeight, height);
    if (edit)
        SetWindowPos(edit, nullptr, 0, 0, width - GetSystemMetrics(SM_CXVSCROLL) - 2, height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(popup, nullptr, 0, 0, list_width + 2, list_height + 4,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(list, nullptr, 1, 1, list_width, list_height, SWP_NOZORDER | SWP_NOACTIVATE);
    PlacePopup(combo);
}

void OnKeyDown(HWND combo, WPARAM key) {
    // Reached only by a combo without an edit field. Arrows and Enter move between the dialog's
    // controls here; they do not change the selection.
    if (!IsWindowEnabled(combo)) return;
    switch (key) {
    case VK_TAB:
        return MoveToControl(combo, GetKeyState(VK_SHIFT) < 0);
    case VK_RETURN:
    case VK_RIGHT:
    case VK_DOWN:
        return MoveToControl(combo, false);
    case VK_LEFT:
    case VK_UP:
        return MoveToControl(combo, true);
    default:
        return;
    }
}

// The combo messages that the list can answer with the same parameters. 0 means no counterpart;
// messages that also touch the text or the size of the combo are left to the switch in
// ZwComboWndFn.
UINT ListMessageOf(UINT m) {
    switch (m) {
    case CB_ADDSTRING:
        return LB_ADDSTRING;
    case CB_DELETESTRING:
        return LB_DELETESTRING;
    case CB_DIR:
        return LB_DIR;
    case CB_GETCOUNT:
        return LB_GETCOUNT;
    case CB_GETCURSEL:
        return LB_GETCURSEL;
    case CB_GETLBTEXT:
        return LB_GETTEXT;
    case CB_GETLBTEXTLEN:
        return LB_GETTEXTLEN;
    case CB_INSERTSTRING:
        return LB_INSERTSTRING;
    case CB_FINDSTRING:
        return LB_FINDSTRING;
    case CB_FINDSTRINGEXACT:
        return LB_FINDSTRINGEXACT;
    case CB_GETITEMDATA:
        return LB_GETITEMDATA;
    case CB_SETITEMDATA:
        return LB_SETITEMDATA;
    default:
        return 0;
    }
}

LRESULT ToList(HWND combo, UINT m, WPARAM wp, LPARAM lp) {
    HWND list = ComboList(combo);
    // Before the list exists, or after WM_DESTROY has cleared its word, the answer is 0 and not an
    // error code.
    return list ? SendMessage(list, m, wp, lp) : 0;
}

} // namespace

bool ComboPopupOpen() {
    return open_popup.popup && IsWindow(open_popup.popup) && IsWindowVisible(open_popup.popup);
}

HWND ComboEdit(HWND combo) {
    return Handle(combo, kEdit);
}
HWND ComboList(HWND combo) {
    return Handle(combo, kList);
}
HWND ComboPopup(HWND combo) {
    return Handle(combo, kPopup);
}

LRESULT ZwComboWndFn(HWND combo, UINT m, WPARAM wp, LPARAM lp) {
    if (UINT lb = ListMessageOf(m)) return ToList(combo, lb, wp, lp);
    switch (m) {
    case WM_NCCREATE:
        SetWindowLong(combo, GWL_STYLE, Style(combo) & ~(WS_VSCROLL | WS_HSCROLL));
        return DefWindowProc(combo, m, wp, lp);
    case WM_CREATE:
        return OnCreate(combo);
    case WM_DESTROY:
        // Done before the popup is destroyed, while the list is still there to get its procedure
        // back. Otherwise the dialog would keep ZwComboDlgParentProc after its combo had gone.
        if (open_popup.popup == ComboPopup(combo)) EndSubclassing();
        // An open popup is a child of the desktop, so Windows would not destroy it together with
        // the combo.
        if (HWND popup = ComboPopup(combo)) DestroyWindow(popup);
        SetWindowLong(combo, kPopup, 0);
        SetWindowLong(combo, kList, 0);
        return 0;
    case WM_MOVE:
        PlacePopup(combo);
        return 0;
    case WM_SIZE:
        OnSize(combo);
        return 0;
    case WM_SETFOCUS:
        // With an edit field the focus goes straight on to it. The other branch serves the
        // WM_SETFOCUS that ZwComboDlgParentProc posts: no focus change lies behind that message,
        // so the combo has to take the focus here.
        if (HWND edit = ComboEdit(combo))
            SetFocus(edit);
        else if (GetFocus() != combo)
            SetFocus(combo);
        InvalidateRect(combo, nullptr, TRUE);
        NotifyParent(combo, CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS: {
        HWND to(static_cast<std::uint32_t>(wp));
        HWND popup = ComboPopup(combo), list = ComboList(combo);
        // Focus passing to the popup or its list stays within the control, so nothing closes and
        // the parent is not told.
        const bool inside = to && (to == popup || to == list);
        if (PopupVisible(combo) && !inside) CloseDropDown(combo);
        InvalidateRect(combo, nullptr, TRUE);
        // With an edit field the parent is told by the EN_KILLFOCUS case instead; sending it here
        // too would report the loss twice.
        if (!ComboEdit(combo) && !inside) NotifyParent(combo, CBN_KILLFOCUS);
        return 0;
    }
    case WM_ENABLE:
        DefWindowProc(combo, m, wp, lp);
        if (HWND edit = ComboEdit(combo)) EnableWindow(edit, wp != 0);
        InvalidateRect(combo, nullptr, TRUE);
        return 0;
    case WM_SETTEXT:
        if (HWND edit = ComboEdit(combo)) return SetWindowText(edit, reinterpret_cast<LPCSTR>(lp));
        DefWindowProc(combo, m, wp, lp);
        InvalidateRect(combo, nullptr, TRUE);
        return 1;
    case WM_GETTEXT:
        if (HWND edit = ComboEdit(combo))
            return GetWindowText(edit, reinterpret_cast<LPSTR>(lp), static_cast<int>(wp));
        return DefWindowProc(combo, m, wp, lp);
    case WM_PAINT: {
        PAINTSTRUCT ps{};
        HDC dc = BeginPaint(combo, &ps);
        PaintCombo(combo, dc);
        EndPaint(combo, &ps);
        return 0;
    }
    case WM_ERASEBKGND: {
        HDC dc(static_cast<std::uint32_t>(wp));
        RECT r{};
        GetClientRect(combo, &r);
        if (BackgroundsOn && GetAspectSaisieTransparent(combo))
            BorrowParentBackground(combo, dc);
        else if (!BackgroundsOn)
            PaintListFace(combo, dc, r);
        else {
            // With an opaque skin the parent supplies the brush, asked as if the combo were a list
            // box. White is the fallback when it gives none.
            HBRUSH brush(static_cast<std::uint32_t>(SendMessage(
                GetParent(combo), WM_CTLCOLORLISTBOX, wp, static_cast<LPARAM>(combo.value))));
            FillRect(dc, &r, brush ? brush : static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        }
        return 1;
    }
    case WM_SETFONT:
        // A null or deleted font is ignored and the present one stays. The combo does not delete
        // the font it is given, so the caller keeps ownership.
        if (!GetObjectType(HGDIOBJ(static_cast<std::uint32_t>(wp)))) return 0;
        SetWindowLong(combo, kFont, static_cast<LONG>(wp));
        if (HWND edit = ComboEdit(combo)) SendMessage(edit, WM_SETFONT, wp, 0);
        if (HWND list = ComboList(combo)) SendMessage(list, WM_SETFONT, wp, 0);
        if (lp) InvalidateRect(combo, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        if (HWND edit = ComboEdit(combo)) return SendMessage(edit, WM_GETFONT, 0, 0);
        return static_cast<LRESULT>(static_cast<std::uint32_t>(GetWindowLong(combo, kFont)));
    case WM_GETDLGCODE:
        return 0x83;
    case WM_KEYDOWN:
        if (ComboEdit(combo)) return DefWindowProc(combo, m, wp, lp);
        OnKeyDown(combo, wp);
        return 0;
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
        if (wp != VK_DOWN) return DefWindowProc(combo, m, wp, lp);
        if (m == WM_SYSKEYDOWN) {
            // Alt+Down opens and closes. Giving the focus to the popup passes it on to the list,
            // whose LBN_SETFOCUS starts the subclassing. Closing only moves the focus home; the
            // LBN_KILLFOCUS that follows hides the popup and ends the subclassing.
            if (!PopupVisible(combo)) {
                SetFocus(ComboPopup(combo));
                OpenDropDown(combo);
            } else {
                SetFocus(FocusHome(combo));
            }
        }
        return 0;
    case WM_COMMAND: {
        if (LOWORD(wp) != kComboEditId) return 0;
        HWND focus = GetFocus();
        const bool inside = focus && (focus == ComboPopup(combo) || focus == ComboList(combo));
        switch (HIWORD(wp)) {
        case EN_SETFOCUS:
            if (!inside) NotifyParent(combo, CBN_SETFOCUS);
            break;
        case EN_KILLFOCUS:
            if (!inside) NotifyParent(combo, CBN_KILLFOCUS);
            break;
        case EN_CHANGE:
            // Runs before the notification, so the parent finds the list selection already matched
            // to the typed text.
            AutoSelect(combo);
            NotifyParent(combo, CBN_EDITCHANGE);
            break;
        default:
            break;
        }
        return 0;
    }
    case WM_LBUTTONDOWN:
        if (PopupVisible(combo)) {
            SetFocus(FocusHome(combo));
        } else {
            SetFocus(ComboList(combo));
            OpenDropDown(combo);
        }
        // The capture brings the release to the combo even when the pointer has left it, and
        // kCapture tells DrawButton that the press is still on.
        SetCapture(combo);
        SetWindowLong(combo, kCapture, 1);
        InvalidateRect(combo, nullptr, TRUE);
        return 0;
    case WM_LBUTTONUP:
        if (GetWindowLong(combo, kCapture)) {
            ReleaseCapture();
            SetWindowLong(combo, kCapture, 0);
        }
        InvalidateRect(combo, nullptr, TRUE);
        return 0;
    case CB_SETCURSEL: {
        LRESULT r = ToList(combo, LB_SETCURSEL, wp, lp);
        SetComboText(combo, "");
        // Acts as if the user had chosen the item: the popup copies the item's string into the
        // text and sends CBN_SELCHANGE to the parent. Because it is posted, the text stays empty
        // until the message loop has run once more.
        PostMessage(ComboPopup(combo), WM_COMMAND, MAKEWPARAM(kComboListId, LBN_SELCHANGE),
                    static_cast<LPARAM>(ComboList(combo).value));
        InvalidateRect(combo, nullptr, TRUE);
        return r;
    }
    case CB_SELECTSTRING: {
        LRESULT r = ToList(combo, LB_SELECTSTRING, wp, lp);
        InvalidateRect(combo, nullptr, TRUE);
        return r;
    }
    case CB_RESETCONTENT:
        ToList(combo, LB_RESETCONTENT, 0, 0);
        SetComboText(combo, "");
        InvalidateRect(combo, nullptr, TRUE);
        return 0;
    case CB_LIMITTEXT:
        if (HWND edit = ComboEdit(combo)) SendMessage(edit, EM_LIMITTEXT, wp, 0);
        return 1;
    case CB_GETDROPPEDCONTROLRECT:
        if (lp && ComboList(combo)) GetWindowRect(ComboList(combo), reinterpret_cast<RECT*>(lp));
        return 0;
    case CB_SETITEMHEIGHT:
        // Item -1 stands for the closed combo itself. Changing its height sends WM_SIZE, so OnSize
        // then scales the list along with it.
        if (static_cast<int>(wp) == -1) {
            RECT r{};
            GetWindowRect(combo, &r);
            SetWindowPos(combo, nullptr, 0, 0, r.right - r.left, static_cast<int>(lp),
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        return ToList(combo, LB_SETITEMHEIGHT, wp, lp);
    case CB_GETITEMHEIGHT:
        if (static_cast<int>(wp) == -1) {
            RECT r{};
            GetClientRect(combo, &r);
            return r.bottom;
        }
        return ToList(combo, LB_GETITEMHEIGHT, wp, lp);
    case CB_GETDROPPEDSTATE:
        return PopupVisible(combo) ? 1 : 0;
    case CB_GETEDITSEL:
    case CB_SETEDITSEL:
    case CB_SHOWDROPDOWN:
    case CB_SETEXTENDEDUI:
    case CB_GETEXTENDEDUI:
        return 0;
    default:
        return DefWindowProc(combo, m, wp, lp);
    }
}

LRESULT ZwPopupComboWndFn(HWND popup, UINT m, WPARAM wp, LPARAM lp) {
    HWND combo = PopupCombo(popup);
    switch (m) {
    case WM_SIZE:
        // The list follows the popup, less the margins of 2 and 4 that OnCreate, OnSize and
        // SetZwComboLBSize add. This is what makes the list grow when the user drags the lower
        // edge.
        if (HWND list = combo ? ComboList(combo) : HWND{})
            SetWindowPos(list, nullptr, 0, 0, LOWORD(lp) - 2, HIWORD(lp) - 4,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        InvalidateRect(popup, nullptr, TRUE);
        return DefWindowProc(popup, m, wp, lp);
    case WM_SETFOCUS:
        if (HWND list = combo ? ComboList(combo) : HWND{}) SetFocus(list);
        return DefWindowProc(popup, m, wp, lp);
    case WM_KILLFOCUS: {
        DefWindowProc(popup, m, wp, lp);
        if (!combo) return 0;
        HWND to(static_cast<std::uint32_t>(wp));
        // The parent hears of a lost focus only when it leaves the whole control. A move to the
        // list, to the edit field or to a combo that will hand it on to its edit field is not
        // reported.
        if (to && (to == FocusHome(combo) || to == ComboList(combo))) return 0;
        if (to == combo && ComboEdit(combo)) return 0;
        NotifyParent(combo, CBN_KILLFOCUS);
        return 0;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps{};
        HDC dc = BeginPaint(popup, &ps);
        RECT r{};
        GetClientRect(popup, &r);
        // Painted from the bottom edge upwards, one pixel row each: shadow, face, highlight.
        const COLORREF rows[] = {GetSysColor(COLOR_3DSHADOW), GetSysColor(COLOR_3DFACE),
                                 GetSysColor(COLOR_3DHILIGHT)};
        for (int i = 0; i < 3; ++i) {
            RECT row{r.left, r.bottom - 1 - i, r.right, r.bottom - i};
            HBRUSH b = CreateSolidBrush(rows[i]);
            FillRect(dc, &row, b);
            DeleteObject(b);
        }
        RECT edge{r.right - 1, r.top, r.right, r.bottom};
        HBRUSH shadow = CreateSolidBrush(GetSysColor(COLOR_3DSHADOW));
        FillRect(dc, &edge, shadow);
        DeleteObject(shadow);
        RECT hilite{1, r.top, 2, r.bottom};
        HBRUSH light = CreateSolidBrush(GetSysColor(COLOR_3DHILIGHT));
        FillRect(dc, &hilite, light);
        DeleteObject(light);
        EndPaint(popup, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return 0;
    case WM_NCHITTEST: {
        RECT r{};
        GetWindowRect(popup, &r);
        int y = static_cast<short>(HIWORD(lp));
        // Reports the lowest strip as a sizing border, so the user can drag the popup taller
        // although it has no sizing frame.
        if (y >= r.bottom - GetSystemMetrics(SM_CYSIZEFRAME) && y < r.bottom) return HTBOTTOM;
        return DefWindowProc(popup, m, wp, lp);
    }
    case WM_WINDOWPOSCHANGING: {
        auto* pos = reinterpret_cast<WINDOWPOS*>(lp);
        if (pos && !(pos->flags & SWP_NOSIZE))
            pos->cy = std::max(pos->cy, GetSystemMetrics(SM_CYVTHUMB));
        return DefWindowProc(popup, m, wp, lp);
    }
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_COMPAREITEM: {
        if (!combo) return 0;
        // The list is a child of the popup, so its owner-draw messages arrive here. They are
        // relabelled with the combo's type, id and, where there is one, window, so the parent sees
        // an ordinary combo box and not the inner list.
        const UINT id = static_cast<UINT>(GetDlgCtrlID(combo));
        if (m == WM_DRAWITEM) {
            auto* s = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
            s->CtlType = ODT_COMBOBOX, s->CtlID = id, s->hwndItem = combo;
        } else if (m == WM_MEASUREITEM) {
            auto* s = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
            s->CtlType = ODT_COMBOBOX, s->CtlID = id;
        } else if (m == WM_DELETEITEM) {
            auto* s = reinterpret_cast<DELETEITEMSTRUCT*>(lp);
            s->CtlType = ODT_COMBOBOX, s->CtlID = id, s->hwndItem = combo;
        } else {
            auto* s = reinterpret_cast<COMPAREITEMSTRUCT*>(lp);
            s->CtlType = ODT_COMBOBOX, s->CtlID = id, s->hwndItem = combo;
        }
        return SendMessage(GetParent(combo), m, id, lp);
    }
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM: {
        if (!combo) return DefWindowProc(popup, m, wp, lp);
        LRESULT r = SendMessage(GetParent(combo), m, wp, static_cast<LPARAM>(combo.value));
        // -2 is the parent's word that it has handled the key completely. Any other answer is
        // dropped in favour of the default procedure.
        return r == -2 ? -2 : DefWindowProc(popup, m, wp, lp);
    }
    case WM_CTLCOLORLISTBOX: {
        LRESULT brush =
            combo ? SendMessage(GetParent(combo), m, wp, static_cast<LPARAM>(popup.value)) : 0;
        if (brush) return brush;
        // Used when the parent gives no brush. It is made at the first need and then reused, so it
        // must not be deleted after a paint.
        if (!ComboListBrush) ComboListBrush = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
        return static_cast<LRESULT>(ComboListBrush.value);
    }
    case WM_COMMAND: {
        if (!combo || LOWORD(wp) != kComboListId) return 0;
        HWND list = ComboList(combo);
        switch (HIWORD(wp)) {
        case LBN_SELCHANGE:
            if (Style(combo) & kHasStrings) {
                auto item = static_cast<int>(SendMessage(list, LB_GETCURSEL, 0, 0));
                char* text = Scratch().text;
                text[0] = '\0';
                // The length excludes the terminating null, so only a text shorter than the buffer
                // fits. A longer one, or no selection, leaves the combo's text empty.
                if (item != LB_ERR &&
                    SendMessage(list, LB_GETTEXTLEN, item, 0) < static_cast<LRESULT>(kScratchBytes))
                    SendMessage(list, LB_GETTEXT, item, reinterpret_cast<LPARAM>(text));
                SetComboText(combo, text);
            }
            InvalidateRect(combo, nullptr, TRUE);
            // Comes after the text is set, so a parent that reads it in reply gets the new choice.
            NotifyParent(combo, CBN_SELCHANGE);
            break;
        case LBN_SETFOCUS:
            if (ComboEdit(combo)) AutoSelect(combo);
            // The subclassing lasts just as long as the list has the focus: it starts here and
            // ends with LBN_KILLFOCUS.
            StartSubclassing(popup);
            break;
        case LBN_KILLFOCUS:
            CloseDropDown(combo);
            EndSubclassing();
            break;
        default:
            break;
        }
        return 0;
    }
    default:
        return DefWindowProc(popup, m, wp, lp);
    }
}

LRESULT ZwComboLBProc(HWND list, UINT m, WPARAM wp, LPARAM lp) {
    // Taken before anything else, because a SetFocus below can run EndSubclassing and empty
    // open_popup in the middle of this message. The local copy still lets the message reach the
    // list's own procedure at the end.
    WNDPROC previous = open_popup.list == list ? open_popup.list_proc : nullptr;
    HWND popup = GetParent(list);
    HWND combo = popup ? PopupCombo(popup) : HWND{};
    auto pass = [&] {
        return previous ? CallWindowProc(previous, list, m, wp, lp)
                        : DefWindowProc(list, m, wp, lp);
    };
    switch (m) {
    case WM_NCPAINT: {
        LRESULT r = pass();
        HDC dc = GetWindowDC(list);
        RECT w{};
        GetWindowRect(list, &w);
        RECT border{0, 0, w.right - w.left, w.bottom - w.top};
        // Drawn over the black border that the default procedure has just painted, hence the
        // order.
        FrameRect(dc, &border, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
        ReleaseDC(list, dc);
        return r;
    }
    case WM_GETDLGCODE:
        // Keeps the dialog manager from using Tab, Enter and Escape itself, so they reach the
        // WM_KEYDOWN case.
        return DLGC_WANTALLKEYS;
    case WM_LBUTTONUP:
        // Releasing the button ends the choice: the focus goes home and the popup closes. The list
        // still receives the message afterwards.
        if (combo) SetFocus(FocusHome(combo));
        break;
    case WM_SYSKEYDOWN:
        // Alt itself arrives first: only Alt with another key closes.
        if (combo && wp != VK_MENU) {
            // The combo's own Alt+Down case closes the popup. Other Alt keys close it too but also
            // go on to the list's procedure.
            if (wp == VK_DOWN) return SendMessage(combo, m, wp, lp);
            SetFocus(FocusHome(combo));
        }
        break;
    case WM_KEYDOWN: {
        if (!combo || GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0) break;
        const bool shift = GetKeyState(VK_SHIFT) < 0;
        HWND dialog = DialogOf(combo);
        auto next = [&](bool previous_one) {
            // The search starts at the combo, not at the list, which under the open popup is no
            // control of the dialog. If no other control is found the focus goes home, so the
            // popup closes in either case.
            HWND target = GetNextDlgTabItem(dialog, combo, previous_one);
            SetFocus(target ? target : FocusHome(combo));
        };
        switch (wp) {
        case VK_TAB:
            next(shift);
            break;
        case VK_RETURN:
            next(shift);
            // Enter accepts the current item even if the selection never changed, so the
            // notification the list would not give by itself is sent here. It works after the
            // popup has closed, since the popup and its link to the combo still exist.
            SendMessage(popup, WM_COMMAND, MAKEWPARAM(kComboListId, LBN_SELCHANGE),
                        static_cast<LPARAM>(list.value));
            break;
        case VK_LEFT:
            next(true);
            break;
        case VK_RIGHT:
            next(false);
            break;
        case VK_ESCAPE:
            SetFocus(FocusHome(combo));
            break;
        default:
            break;
        }
        break;
    }
    default:
        break;
    }
    return previous ? CallWindowProc(previous, list, m, wp, lp) : DefWindowProc(list, m, wp, lp);
}

// Watches the dialog while the popup is open. A click, a move or size change, an Alt key or a
// system command closes the popup, and so does a click on a child window, which arrives as
// WM_PARENTNOTIFY.
LRESULT ZwComboDlgParentProc(HWND dialog, UINT m, WPARAM wp, LPARAM lp) {
    // As in ZwComboLBProc, copied first so that the message can still be passed on if the
    // subclassing ends meanwhile.
    WNDPROC previous = open_popup.dialog == dialog ? open_popup.dialog_proc : nullptr;
    HWND combo = open_popup.popup ? PopupCombo(open_popup.popup) : HWND{};
    bool close = false;
    switch (m) {
    case WM_WINDOWPOSCHANGING:
    case WM_LBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_SYSKEYDOWN:
    case WM_SYSCOMMAND:
        close = true;
        break;
    case WM_PARENTNOTIFY:
        close = LOWORD(wp) == WM_LBUTTONDOWN || LOWORD(wp) == WM_RBUTTONDOWN;
        break;
    default:
        break;
    }
    if (close && combo) {
        // Posted and not done at once, so the dialog finishes this message before its procedure is
        // put back. The combo then takes the focus from the list, which closes the popup.
        PostMessage(combo, WM_SETFOCUS, 0, 0);
        // A click on the dialog's own surface or title bar only closes the popup and is not passed
        // on.
        if (m == WM_LBUTTONDOWN || m == WM_NCLBUTTONDOWN) return 0;
    }
    return previous ? CallWindowProc(previous, dialog, m, wp, lp)
                    : DefWindowProc(dialog, m, wp, lp);
}

} // namespace uikit32

using namespace uikit32;

namespace {

// Stores a colour in the edit field and returns the one before. 0 also comes back when there is no
// such field, and cannot be told from black. Nothing is repainted, so a new colour shows with the
// next paint.
COLORREF SwapEditColour(HWND combo, int offset, COLORREF colour) {
    HWND edit = ComboEdit(combo);
    // A ZC_EDIT child keeps the system edit control's colours.
    if (!edit || !IsSaisieWindow(edit)) return 0;
    auto previous = static_cast<COLORREF>(GetWindowLong(edit, offset));
    SetWindowLong(edit, offset, static_cast<LONG>(colour));
    return previous;
}

} // namespace

COLORREF WINAPI SetZwComboFocusColor(HWND combo, COLORREF colour) {
    return SwapEditColour(combo, saisie_bytes::kFocusColour, colour);
}
COLORREF WINAPI SetZwComboBkColor(HWND combo, COLORREF colour) {
    return SwapEditColour(combo, saisie_bytes::kBackColour, colour);
}
COLORREF WINAPI SetZwComboTxtColor(HWND combo, COLORREF colour) {
    return SwapEditColour(combo, saisie_bytes::kTextColour, colour);
}

BOOL WINAPI SetZwComboSaisieHeight(HWND combo, int height) {
    // Changes the edit field alone. OnSize later takes this height as the old one, so the next
    // size change of the combo scales the list from it.
    HWND edit = ComboEdit(combo);
    if (!edit) return 0;
    RECT r{};
    GetWindowRect(edit, &r);
    return SetWindowPos(edit, nullptr, 0, 0, r.right - r.left, height,
                        SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL WINAPI SetZwComboLBSize(HWND combo, int width, int height) {
    HWND list = ComboList(combo), popup = ComboPopup(combo);
    if (!list || !popup) return 0;
    RECT r{};
    GetWindowRect(list, &r);
    // A negative width or height keeps the present one, so either can be changed alone.
    if (width < 0) width = r.right - r.left;
    if (height < 0) height = r.bottom - r.top;
    SetWindowLong(combo, combo_bytes::kRefWidth, width);
    SetWindowLong(combo, combo_bytes::kRefHeight, height);
    // The popup's WM_SIZE already gives the list this size; the call below repeats it and supplies
    // the return value.
    SetWindowPos(popup, nullptr, 0, 0, width + 2, height + 4,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return SetWindowPos(list, nullptr, 0, 0, width, height,
                        SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

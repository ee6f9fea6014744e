// The skin's list look for the suite's owner-drawn lists: colours, brush
// and erase routines from the list record of the list's dialog, or the
// system window colours when skins are off.
#include "aspects.h"
#include "class_names.h"
#include "drawing.h"
#include "library_state.h"
#include "uikit32/uikit32.h"
#include "win/gdi.h"
#include "win/user.h"

namespace uikit32 {
namespace {

bool is_list_box(HWND w) {
    return UpperClassName(w) == "LISTBOX";
}

// A numbered dialog's list look is read from the skin file before its
// first use.
void ensure_list_aspects(HWND w) {
    // A nonzero type means that a look is already loaded, so the skin file is not read again.
    if (GetAspectListeType(w) != 0) return;
    // The look belongs to the dialog. A list box passes its parent; any other window, such as a
    // combo, is itself taken as the dialog.
    HWND dialog = is_list_box(w) ? GetParent(w) : w;
    if (dialog && ZwGetNumDlg(dialog) && !DlgAspectsOf(dialog)) CreateDlgAspects(dialog);
}

RECT client_of(HWND list) {
    RECT r{};
    GetClientRect(list, &r);
    return r;
}

void fill_solid(HDC dc, const RECT& r, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

// Narrows the clip region of dc to the client area and leaves it so. A caller that goes on drawing
// elsewhere must save and restore the DC, as erase_list_item_rect does.
void erase_list_background(HWND list, HDC dc) {
    RECT client = client_of(list);
    IntersectClipRect(dc, client.left, client.top, client.right, client.bottom);
    COLORREF colour = GetSysColor(COLOR_WINDOW);
    if (BackgroundsOn) {
        // Must come before the colour is read, or a dialog not yet loaded would not give its own
        // colour.
        ensure_list_aspects(list);
        colour = GetAspectListeColor1(list);
    }
    fill_solid(dc, client, colour);
}

void erase_list_item_rect(HWND list, HDC dc, const RECT* rect) {
    int saved = SaveDC(dc);
    if (rect) IntersectClipRect(dc, rect->left, rect->top, rect->right, rect->bottom);
    erase_list_background(list, dc);
    RestoreDC(dc, saved);
}

} // namespace

} // namespace uikit32

using namespace uikit32;

BOOL WINAPI EraseBKItemListBox(const DRAWITEMSTRUCT* item, BOOL) {
    if (!item) return FALSE;
    // A selected item gets the system highlight whether skins are on or off.
    if (item->itemState & ODS_SELECTED) {
        fill_solid(item->hDC, item->rcItem, GetSysColor(COLOR_HIGHLIGHT));
        return TRUE;
    }
    erase_list_item_rect(item->hwndItem, item->hDC, &item->rcItem);
    return TRUE;
}

BOOL WINAPI EraseBKListBox(HWND list, HDC dc, BOOL) {
    erase_list_background(list, dc);
    return TRUE;
}

// Paints only gradient and picture looks. FALSE means that nothing was drawn and the caller has to
// erase a plain background itself; the clip to rect stays in dc either way.
BOOL WINAPI EraseRectBKListBox(HWND list, HDC dc, const RECT* rect, BOOL same_colours) {
    if (rect) IntersectClipRect(dc, rect->left, rect->top, rect->right, rect->bottom);
    RECT client = client_of(list);
    int type = GetAspectListeType(list);
    if (type == kAspectVGradient || type == kAspectHGradient) {
        COLORREF first = GetAspectListeColor1(list);
        COLORREF second = same_colours ? first : GetAspectListeColor2(list);
        // The gradient runs over the whole client area while the clip limits what is drawn, so
        // rectangles erased one by one join without a visible step.
        FillGradientRect(dc, &client, first, second, type == kAspectVGradient);
        return TRUE;
    }
    if (type == kAspectPicture) {
        if (HGLOBAL dib = GetAspectListeDib(list)) TileDib(dc, dib, &client);
        return TRUE;
    }
    return FALSE;
}

COLORREF WINAPI GetTextColorItemListBox(HWND list, COLORREF* text, COLORREF* shadow) {
    ensure_list_aspects(list);
    if (!text) return GetAspectListeTextColor(list);
    *text = BackgroundsOn ? GetAspectListeTextColor(list) : GetSysColor(COLOR_WINDOWTEXT);
    if (shadow) *shadow = ContrastColor(*text);
    return *text;
}

// The brush is made on the first request and stored with the look, so later calls get the same
// one. Callers must not delete it, since the look still refers to it.
HBRUSH WINAPI GetBkBrushListBox(HWND list) {
    if (HBRUSH brush = GetAspectListeBrush(list)) return brush;
    ensure_list_aspects(list);
    // Loading the look may have supplied a brush, so it is asked again before a new one is made.
    if (HBRUSH brush = GetAspectListeBrush(list)) return brush;
    HBRUSH brush = CreateSolidBrush(GetAspectListeColor1(list));
    if (brush) SetAspectListeBrush(list, brush);
    return brush;
}

COLORREF WINAPI GetBkColorListBox(HWND list, COLORREF* first, COLORREF* second) {
    ensure_list_aspects(list);
    COLORREF one = BackgroundsOn ? GetAspectListeColor1(list) : GetSysColor(COLOR_WINDOW);
    // The second colour is written only when the first is asked for too.
    if (!first) return one;
    *first = one;
    if (second) *second = BackgroundsOn ? GetAspectListeColor2(list) : GetSysColor(COLOR_WINDOW);
    return one;
}

// Checks of BOUTON radio groups and tab-look buttons, and the click notice.
#include "aspects.h"
#include "bouton.h"
#include "class_names.h"
#include "drawing.h"
#include "win/dialog.h"
#include "win/user.h"

namespace uikit32 {
namespace {

bool is_checked(HWND w) {
    return (BoutonState(w) & kStateChecked) != 0;
}

bool is_auto_radio_bouton(HWND w) {
    return UpperClassName(w) == "BOUTON" && BoutonType(w) == kTypeAutoRadio;
}

void set_tab_stop(HWND w, bool on) {
    LONG style = GetWindowLong(w, GWL_STYLE);
    SetWindowLong(w, GWL_STYLE, on ? (style | WS_TABSTOP) : (style & ~WS_TABSTOP));
}

// Grows (by 2 on the left, top and right) or shrinks a tab button in place.
void resize_tab(HWND w, int by) {
    HWND parent = GetParent(w);
    RECT r{};
    GetWindowRect(w, &r);
    if (parent) MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    SetWindowPos(w, nullptr, r.left - by, r.top - by, r.right - r.left + 2 * by,
                 r.bottom - r.top + by, SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(w, nullptr, TRUE);
    // The parent repaints what the move uncovered before the tab paints
    // itself, so that the tab is not painted over afterwards.
    if (parent) RedrawWindow(parent, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

} // namespace

void RaiseTab(HWND w) {
    if (!is_checked(w)) resize_tab(w, 2);
}

void LowerTab(HWND w) {
    if (is_checked(w)) resize_tab(w, -2);
}

void SetBoutonCheck(HWND w, bool checked) {
    if (BoutonType(w) == kTypeAutoRadio) set_tab_stop(w, checked);
    if (IsTabLook(w)) checked ? RaiseTab(w) : LowerTab(w);
    LONG state = BoutonState(w);
    LONG next = checked ? (state | kStateChecked) : (state & ~kStateChecked);
    SetBoutonState(w, next);
    if (next != state) RepaintBouton(w);
}

void UncheckGroup(HWND w) {
    HWND dialog = GetParent(w);
    if (!dialog) return;
    HWND item = w;
    for (int guard = 0; guard < 1024; ++guard) {
        if (is_auto_radio_bouton(item) && is_checked(item)) {
            if (IsTabLook(item)) LowerTab(item);
            SetBoutonState(item, BoutonState(item) & ~kStateChecked);
            set_tab_stop(item, false);
            RepaintBouton(item);
        }
        item = GetNextDlgGroupItem(dialog, item, FALSE);
        if (!item || item == w) break;
    }
}

void ClaimRadioCheck(HWND w) {
    UncheckGroup(w);
    if (IsTabLook(w)) RaiseTab(w);
    set_tab_stop(w, true);
    SetBoutonState(w, BoutonState(w) | kStateChecked);
}

void ClickNotify(HWND w) {
    NotifyParent(w, BN_CLICKED);
}

} // namespace uikit32

/*
 * Ties tab buttons to pages through window properties: the dialog finds a page by its button's
 * identifier, the page finds its button, and both links are made and removed together.
 */
#include "tab_links.h"

#include "win/user.h"

namespace uikit32 {

HWND TabPageOf(HWND dialog, int button_id) {
    if (!dialog || button_id == 0) return nullptr;
    HWND page = GetProp(dialog, MAKEINTATOM(button_id));
    return page;
}

HWND TabButtonOf(HWND page) {
    if (!page) return nullptr;
    HWND button = GetProp(page, MAKEINTATOM(PROP_TABBUTTON));
    return button;
}

void LinkTabPage(HWND dialog, HWND button, HWND page) {
    SetProp(page, MAKEINTATOM(PROP_TABBUTTON), button);
    SetProp(dialog, MAKEINTATOM(GetDlgCtrlID(button)), page);
}

void UnlinkTabButton(HWND button) {
    HWND dialog = GetParent(button);
    HWND page = TabPageOf(dialog, GetDlgCtrlID(button));
    if (dialog && GetDlgCtrlID(button)) RemoveProp(dialog, MAKEINTATOM(GetDlgCtrlID(button)));
    // The page may already have been destroyed before its button.
    if (page && IsWindow(page)) RemoveProp(page, MAKEINTATOM(PROP_TABBUTTON));
}

} // namespace uikit32

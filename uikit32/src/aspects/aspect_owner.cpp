// Which window's DlgAspects applies to a control.
#include <array>
#include <string_view>

#include "aspects.h"
#include "class_names.h"
#include "uikit32/uikit32.h"
#include "win/user.h"

namespace uikit32 {
namespace {

// Written in capitals because they are compared with the result of UpperClassName.
constexpr std::array<std::string_view, 10> kAspectClasses = {
    "BOUTON",   "STATIQUE", "SAISIE", "ZWCOMBO",   "LISTBOX",
    "COMBOBOX", "STATIC",   "BUTTON", "SCROLLBAR", "EDIT"};

constexpr LONG kButtonTypeMask = 0x000F;
constexpr LONG kAutoRadioButton = 9;
constexpr LONG kTabButtonStyle = 0x2000;

bool is_tab_button(HWND window) {
    if (UpperClassName(window) != "BOUTON") return false;
    LONG style = GetWindowLong(window, GWL_STYLE);
    // The low four bits are a number, not flags, so they are compared as a whole: 0x2009 is a tab
    // button, 0x2003 is not.
    return (style & kButtonTypeMask) == kAutoRadioButton && (style & kTabButtonStyle);
}

} // namespace

BOOL IsAspectControl(HWND window) {
    if (!window || !IsWindow(window)) return FALSE;
    auto name = UpperClassName(window, 40);
    for (auto c : kAspectClasses)
        if (name == c) return TRUE;
    return FALSE;
}

HWND GetOwnerDialog(HWND window) {
    if (!window || !IsWindow(window)) return nullptr;
    // A window that is not one of the listed controls is its own owner.
    if (!IsAspectControl(window)) return window;
    HWND parent = GetParent(window);
    if (is_tab_button(window) && parent) {
        // The parent keeps a tab's page window as a property whose atom is the tab's control id.
        // Without a live page the ordinary parent rule below applies.
        HWND page = GetProp(parent, MAKEINTATOM(GetDlgCtrlID(window)));
        if (page && IsWindow(page)) return page;
    }
    if (!parent) return nullptr;
    // A popup or numbered parent is taken as the dialog. Another parent is taken as a container
    // inside it, so the search goes up one more level.
    if ((GetWindowLong(parent, GWL_STYLE) & WS_POPUP) || GetProp(parent, MAKEINTATOM(PROP_NUMDLG)))
        return parent;
    return GetParent(parent);
}

} // namespace uikit32

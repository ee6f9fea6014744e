// The design-time style dialogs of the edit field and the combo box, which a
// dialog editor opens through the custom-control information.
#include <array>
#include <cstdint>

#include "control_procs.h"
#include "style_session.h"
#include "uikit32/uikit32.h"
#include "win/dialog.h"
#include "win/user.h"

namespace uikit32 {
namespace {

// ---- SAISIESTYLE ----

// The field types in the order of their radio buttons, from id 106.
constexpr std::array<WORD, 11> kFieldTypes = {0x000, 0x008, 0x003, 0x007, 0x087, 0x041,
                                              0x020, 0x049, 0x051, 0x241, 0x400};
constexpr int kFirstTypeButton = 106;

// The button of a style: the more specific types are tested first, since
// their bits include those of the simpler ones.
int FieldTypeButton(DWORD style) {
    auto all = [style](DWORD bits) { return (style & bits) == bits; };
    if (all(0x049)) return 113;
    if (all(0x051)) return 114;
    if (all(0x241)) return 115;
    if (all(0x041)) return 111;
    if (all(0x087)) return 110;
    if (all(0x007)) return 109;
    if (style & 0x003) return 108;
    if (style & 0x020) return 112;
    if (style & 0x008) return 107;
    if (style & 0x400) return 116;
    return 106;
}

INT_PTR SaisieStyleProc(HWND d, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_INITDIALOG) {
        SetWindowLongPtr(d, DWLP_USER, lp);
        auto* s = reinterpret_cast<StyleSession*>(lp);
        CheckRadioButton(d, 106, 116, FieldTypeButton(s->style));
        return TRUE;
    }
    if (m != WM_COMMAND) return FALSE;
    const int id = LOWORD(wp);
    if (EndOnButton(d, id)) return TRUE;
    if (id < kFirstTypeButton || id >= kFirstTypeButton + static_cast<int>(kFieldTypes.size()))
        return FALSE;
    StyleSession* s = SessionOf(d);
    s->style =
        (s->style & 0xFFFF0000u) | kFieldTypes[static_cast<std::size_t>(id - 106)] | WS_CHILD;
    CheckRadioButton(d, 106, 116, id);
    return TRUE;
}

// ---- ZWCOMBOSTYLE ----

struct ComboCheck {
    int id;
    DWORD bit;
};
constexpr std::array<ComboCheck, 5> kComboChecks = {
    {{113, 0x100}, {114, 0x400}, {116, 0x200}, {117, 0x040}, {118, 0x800}}};
constexpr DWORD kComboTypeBits = 0x003;
constexpr DWORD kOwnerDrawBits = 0x030;

void ShowComboStyle(HWND d, DWORD style) {
    CheckRadioButton(d, 106, 108, (style & kComboTypeBits) == 3 ? 108 : 107);
    CheckRadioButton(d, 109, 111, (style & 0x10) ? 110 : (style & 0x20) ? 111 : 109);
    for (const ComboCheck& c : kComboChecks)
        CheckDlgButton(d, c.id, (style & c.bit) ? BST_CHECKED : BST_UNCHECKED);
}

// The style the buttons stand for; the owner-draw bits only when one of
// their buttons was the one clicked.
DWORD ComboStyleFromButtons(HWND d, DWORD style, int clicked) {
    style &= ~kComboTypeBits;
    style |= IsDlgButtonChecked(d, 108) == BST_CHECKED ? 3 : 2;
    for (const ComboCheck& c : kComboChecks) {
        style &= ~c.bit;
        if (IsDlgButtonChecked(d, c.id) == BST_CHECKED) style |= c.bit;
    }
    if (clicked >= 109 && clicked <= 111) {
        style &= ~kOwnerDrawBits;
        if (clicked == 110) style |= 0x10;
        if (clicked == 111) style |= 0x20;
    }
    return style | WS_CHILD;
}

INT_PTR ZwComboStyleProc(HWND d, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_INITDIALOG) {
        SetWindowLongPtr(d, DWLP_USER, lp);
        ShowComboStyle(d, reinterpret_cast<StyleSession*>(lp)->style);
        return TRUE;
    }
    if (m != WM_COMMAND) return FALSE;
    const int id = LOWORD(wp);
    if (EndOnButton(d, id)) return TRUE;
    if (id < 106 || id > 118 || id == 112 || id == 115) return FALSE;
    StyleSession* s = SessionOf(d);
    s->style = ComboStyleFromButtons(d, s->style, id);
    return TRUE;
}

} // namespace

BOOL SaisieStyleA(HWND owner, CCSTYLEA* record) {
    return RunStyleDialog(owner, record, "SAISIESTYLE", SaisieStyleProc,
                          "SaisieStyleA(): DialogBox failed");
}

BOOL ZwComboStyleA(HWND owner, CCSTYLEA* record) {
    return RunStyleDialog(owner, record, "ZWCOMBOSTYLE", ZwComboStyleProc,
                          "ZwComboStyleA(): DialogBox failed");
}

} // namespace uikit32

// The style dialogs a dialog editor opens on a BOUTON or a STATIQUE: each
// click edits the style word at once; OK hands it to the editor's record.
#include <array>
#include <span>

#include "control_procs.h"
#include "style_session.h"
#include "uikit32/uikit32.h"
#include "win/dialog.h"
#include "win/user.h"

namespace uikit32 {
namespace {

// A radio button that puts `bits` into the part of the style under `mask`.
struct Choice {
    int id;
    DWORD bits;
};
// Each choice's bits lie inside the group's mask, since show_group compares the masked style with
// them for equality.
struct Group {
    DWORD mask;
    std::span<const Choice> choices;
};
// A check box that toggles one bit.
struct Toggle {
    int id;
    DWORD bit;
};

// Refers to the word in the session itself, so a change through it is what OK later writes back.
// WM_INITDIALOG must have stored the session pointer first, as the result is used without a null
// test.
DWORD& style_of(HWND dialog) {
    return SessionOf(dialog)->style;
}

// At most one button ends up checked, and none when the masked value is not in the table: a button
// type of 5 clears all six type buttons.
void show_group(HWND dialog, const Group& g, DWORD style) {
    for (const Choice& c : g.choices)
        CheckDlgButton(dialog, c.id, (style & g.mask) == c.bits ? BST_CHECKED : BST_UNCHECKED);
}
void show_toggles(HWND dialog, std::span<const Toggle> toggles, DWORD style) {
    for (const Toggle& t : toggles)
        CheckDlgButton(dialog, t.id, (style & t.bit) ? BST_CHECKED : BST_UNCHECKED);
}
void enable_group(HWND dialog, const Group& g, bool on) {
    for (const Choice& c : g.choices) {
        // Switching off also clears the marks, but switching on does not bring them back; the
        // caller runs show_group afterwards for that.
        if (!on) CheckDlgButton(dialog, c.id, BST_UNCHECKED);
        EnableWindow(GetDlgItem(dialog, c.id), on);
    }
}

// Applies a click on `id` to the style word; false when `id` is none of
// these groups' or toggles' buttons.
bool apply_click(DWORD& style, int id, std::span<const Group> groups,
                 std::span<const Toggle> toggles) {
    for (const Group& g : groups)
        for (const Choice& c : g.choices)
            if (c.id == id) {
                // The whole field is cleared before the new bits go in, so the old choice cannot
                // linger: with mask 0x300, going from 0x100 to 0x200 gives 0x200 and not 0x300.
                style = (style & ~g.mask) | c.bits | WS_CHILD;
                return true;
            }
    for (const Toggle& t : toggles)
        if (t.id == id) {
            // The bit is flipped without reading the check box, so box and word agree only if they
            // started equal, which show_toggles sees to when the dialog opens.
            style = (style ^ t.bit) | WS_CHILD;
            return true;
        }
    return false;
}

// --- BOUTON -------------------------------------------------------------

constexpr Choice kButtonTypes[] = {{106, 0}, {107, 1}, {108, 2}, {110, 3}, {109, 4}, {111, 9}};
// A style with both bits, 0x300, matches no row here and leaves the three buttons clear.
constexpr Choice kButtonHorizontal[] = {{114, 0x100}, {115, 0x200}, {116, 0}};
constexpr Choice kButtonVertical[] = {{117, 0x400}, {118, 0x800}, {119, 0}};
// The masks overlap neither each other nor the toggle bits, so a click in one group leaves every
// other setting alone.
constexpr std::array<Group, 3> kButtonGroups = {
    {{0x000F, kButtonTypes}, {0x0300, kButtonHorizontal}, {0x0C00, kButtonVertical}}};
constexpr Toggle kButtonToggles[] = {{124, WS_BORDER}, {120, 0x20}, {121, 0x1000},
                                     {122, 0x40},      {123, 0x80}, {125, 0x2000}};

INT_PTR ButtonStyleProc(HWND dialog, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_INITDIALOG) {
        // Has to come before the first style_of call, which reads the pointer from this word.
        SetWindowLongPtr(dialog, DWLP_USER, lp);
        for (const Group& g : kButtonGroups) show_group(dialog, g, style_of(dialog));
        show_toggles(dialog, kButtonToggles, style_of(dialog));
        return TRUE;
    }
    if (m != WM_COMMAND) return FALSE;
    if (EndOnButton(dialog, LOWORD(wp))) return TRUE;
    // False for an id in none of the tables, which reports the command as unhandled.
    return apply_click(style_of(dialog), LOWORD(wp), kButtonGroups, kButtonToggles);
}

// --- STATIQUE -----------------------------------------------------------

// The kind covers relief, text-or-line and the group frame.
constexpr DWORD kStaticKindMask = 0x01F0;
constexpr Choice kStaticKinds[] = {{115, 0x40}, {116, 0x60}, {117, 0x50}, {118, 0xA0},
                                   {119, 0x90}, {120, 0x20}, {121, 0x10}, {122, 0x100}};
constexpr Choice kStaticHorizontal[] = {{123, 0}, {124, 1}, {125, 2}};
constexpr Choice kStaticVertical[] = {{126, 0}, {127, 4}, {128, 8}};
constexpr std::array<Group, 2> kStaticAlignment = {
    {{0x0003, kStaticHorizontal}, {0x000C, kStaticVertical}}};
constexpr std::array<Group, 3> kStaticGroups = {
    {{kStaticKindMask, kStaticKinds}, kStaticAlignment[0], kStaticAlignment[1]}};
constexpr Toggle kStaticShadow{114, 0x200};
constexpr Toggle kStaticToggles[] = {kStaticShadow, {129, 0x400}, {130, 0x800}};

// The kind's radio button: frames and texts by their relief, lines by
// direction and relief (a flat line counts as raised).
int static_kind_id(DWORD style) {
    // This bit outranks the others: once it is set, the relief and line bits no longer matter.
    if (style & 0x100) return 122;
    // Both relief bits are compared, so 0x30 does not count as sunken. For example 0x60 has 0x40
    // and 0x20 and gives 116, while 0x70 gives 115.
    bool sunken = (style & 0x30) == 0x20;
    switch (style & 0xC0) {
    case 0x40:
        return sunken ? 116 : (style & 0x30) == 0x10 ? 117 : 115;
    case 0x80:
        return sunken ? 118 : 119;
    // Reached with neither or both of the 0xC0 bits; a style of 0 therefore gives 121, although
    // the table's value for that button is 0x10.
    default:
        return sunken ? 120 : 121;
    }
}
// Depends on the four line buttons having consecutive ids; renumbering them in the dialog template
// means changing this range too.
bool is_line_kind(int id) {
    return id >= 118 && id <= 121;
}

// The kind goes through static_kind_id and not show_group, so one kind button is checked even for
// bit patterns missing from kStaticKinds.
void show_static(HWND dialog, DWORD style) {
    for (const Choice& c : kStaticKinds)
        CheckDlgButton(dialog, c.id, c.id == static_kind_id(style) ? BST_CHECKED : BST_UNCHECKED);
    for (const Group& g : kStaticAlignment) {
        enable_group(dialog, g, true);
        show_group(dialog, g, style);
    }
    for (const Toggle& t : kStaticToggles) EnableWindow(GetDlgItem(dialog, t.id), TRUE);
    show_toggles(dialog, kStaticToggles, style);
}

// Only the controls change. The alignment and toggle bits stay in the style word, and show_static
// brings their marks back when a frame or text is picked again.
void disable_for_line(HWND dialog, std::span<const Toggle> toggles) {
    for (const Group& g : kStaticAlignment) enable_group(dialog, g, false);
    for (const Toggle& t : toggles) {
        CheckDlgButton(dialog, t.id, BST_UNCHECKED);
        EnableWindow(GetDlgItem(dialog, t.id), FALSE);
    }
}

INT_PTR StaticStyleProc(HWND dialog, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_INITDIALOG) {
        SetWindowLongPtr(dialog, DWLP_USER, lp);
        DWORD style = style_of(dialog);
        show_static(dialog, style);
        // A line has no alignment, shadow or picture to set.
        if (is_line_kind(static_kind_id(style))) disable_for_line(dialog, kStaticToggles);
        return TRUE;
    }
    if (m != WM_COMMAND) return FALSE;
    if (EndOnButton(dialog, LOWORD(wp))) return TRUE;
    int id = LOWORD(wp);
    // A reference, so show_static further down gets the word as apply_click has just left it.
    DWORD& style = style_of(dialog);
    if (!apply_click(style, id, kStaticGroups, kStaticToggles)) return FALSE;
    if (is_line_kind(id))
        disable_for_line(dialog, {&kStaticShadow, 1});
    else if (id == 122 || (id >= 115 && id <= 117))
        show_static(dialog, style);
    return TRUE;
}

} // namespace

// TRUE only when the user pressed OK; a null record is refused before any dialog opens.
BOOL BoutonStyleA(HWND parent, CCSTYLEA* style) {
    if (!style) return FALSE;
    return RunStyleDialog(parent, style, "BOUTONSTYLE", ButtonStyleProc,
                          "BoutonStyleA(): DialogBox failed");
}

BOOL StatStyleA(HWND parent, CCSTYLEA* style) {
    if (!style) return FALSE;
    return RunStyleDialog(parent, style, "STATSTYLE", StaticStyleProc,
                          "StatStyleA(): DialogBox failed");
}

} // namespace uikit32

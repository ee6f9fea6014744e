// BOUTON creation and destruction: the border word, the tab snap, the
// stock glyphs of the standard command identifiers and the caption's
// bitmaps; the bitmaps and the shared brush released again.
#include <string>

#include "bouton.h"
#include "caption_resources.h"
#include "class_names.h"
#include "library_paths.h"
#include "tab_links.h"
#include "win/dialog.h"
#include "win/gdi.h"
#include "win/input.h"
#include "win/user.h"
#include "win/user_draw.h"

namespace uikit32 {
namespace {

// The order matches the index BoutonCreate passes to LoadCaptionBitmaps, so index 2 fills the
// pushed slot.
constexpr int kCaptionSlots[4] = {kWordNormalBitmap, kWordDisabledBitmap, kWordPushedBitmap,
                                  kWordHoverBitmap};

// Skips the first letter of the key's name, the accented capital of the French word, and compares
// the four plain letters after it.
bool french_escape_key() {
    char name[32] = {};
    GetKeyNameText(0x00010000, name, sizeof name); // scan code 1: Escape
    return std::string(name).substr(1, 4) == "chap";
}

HBITMAP library_bitmap(WORD id) {
    return LoadBitmap(LibraryModule, MAKEINTRESOURCE(id));
}

// BoutonCreate passes only 0 to 14. Apart from the three cases, the identifier is itself the
// resource number, so 1 loads bitmap 1.
WORD stock_glyph(int id) {
    switch (id) {
    case IDCANCEL:
        return french_escape_key() ? kGlyphEscapeFrench : kGlyphEscape;
    case 13:
        return 269;
    case 14:
        return 270;
    default:
        return static_cast<WORD>(id);
    }
}

// A tab-look button joins the tab on its left: it looks leftwards, up to
// half a dialog base unit, at its vertical middle.
void snap_to_left_tab(HWND w, const CREATESTRUCT& cs) {
    HWND parent = GetParent(w);
    if (!parent) return;
    // The low word is the horizontal base unit in pixels: a unit of 8 gives a reach of 4, so x - 1
    // to x - 4 are probed, nearest first.
    int reach = LOWORD(GetDialogBaseUnits()) / 2;
    POINT probe{cs.x, cs.y + cs.cy / 2};
    for (int step = 1; step <= reach; ++step) {
        probe.x = cs.x - step;
        HWND found = ChildWindowFromPointEx(parent, probe, CWP_SKIPINVISIBLE);
        if (!found || found == parent || found == w) continue;
        if (UpperClassName(found) == "BOUTON" && IsTabLook(found)) {
            RECT r{};
            GetWindowRect(found, &r);
            MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
            // Takes the neighbour's top and height but keeps its own width, with its left edge on
            // the neighbour's right edge.
            SetWindowPos(w, nullptr, r.right, r.top, cs.cx, r.bottom - r.top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            return;
        }
    }
}

} // namespace

// Moves the border bit from the style into kWordBorder before DefWindowProc runs, so the system
// draws no border and the painters read the word instead.
LRESULT BoutonNcCreate(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    LONG style = GetWindowLong(w, GWL_STYLE);
    SetBoutonWord(w, kWordBorder, (style & WS_BORDER) ? 1 : 0);
    if (style & WS_BORDER) SetWindowLong(w, GWL_STYLE, style & ~WS_BORDER);
    LRESULT result = DefWindowProc(w, m, wp, lp);
    const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lp);
    if (cs && IsTabLook(w)) snap_to_left_tab(w, *cs);
    return result;
}

void BoutonCreate(HWND w) {
    AddLivingButton();
    SetBoutonState(w, BoutonState(w) & ~(kStateChecked | kStateTracking | kStateInside));
    // Emptied before anything is loaded, because the radio defaults below test whether a slot is
    // still empty.
    for (int slot : kCaptionSlots) SetBoutonWord(w, slot, 0);
    SetBoutonWord(w, kWordFont, static_cast<LONG>(BoutonPaintFont(w, false).value));
    LONG type = BoutonType(w);
    int id = GetDlgCtrlID(w);
    if (IsPushType(type) && id >= 0 && id < 15) {
        SetWindowLong(w, GWL_STYLE, GetWindowLong(w, GWL_STYLE) | kStyleTransparentBitmap);
        ReplaceBoutonBitmap(w, kWordNormalBitmap, library_bitmap(stock_glyph(id)));
    }
    // Runs after the stock glyph, so a bitmap from the caption replaces it: a cancel button starts
    // with the Escape glyph and keeps it only if the caption supplies no normal bitmap.
    for (int i = 0; i < 4; ++i)
        if (HBITMAP b = LoadCaptionBitmaps(w, i, FALSE))
            ReplaceBoutonBitmap(w, kCaptionSlots[i], b);
    LoadCaptionBitmaps(w, 0, TRUE);
    if (IsRadioType(type) && !IsTabLook(w)) {
        // The flags fill only slots the caption left empty. PaintCheckButton shows the normal slot
        // when unchecked and the pushed slot when checked, so grey means off and green means on.
        if (!BoutonBitmap(w, kWordNormalBitmap))
            ReplaceBoutonBitmap(w, kWordNormalBitmap, library_bitmap(kGlyphFlagGrey));
        if (!BoutonBitmap(w, kWordPushedBitmap))
            ReplaceBoutonBitmap(w, kWordPushedBitmap, library_bitmap(kGlyphFlagGreen));
        LONG style = GetWindowLong(w, GWL_STYLE);
        if (!(style & kStyleBitmapAndText))
            SetWindowLong(w, GWL_STYLE, style | kStyleTransparentBitmap);
    }
    if (type == kTypeDefPush) SetBoutonState(w, BoutonState(w) | kStateDefault);
}

// Empties the four slots and balances the AddLivingButton call of BoutonCreate, so each button
// must pass through both exactly once.
void BoutonDestroy(HWND w) {
    for (int slot : kCaptionSlots) ReplaceBoutonBitmap(w, slot, nullptr);
    RemoveLivingButton();
    if (IsTabLook(w)) UnlinkTabButton(w);
}

} // namespace uikit32

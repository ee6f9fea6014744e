/*
 * Scales a dialog's children with the dialog. Registration stores each direct child's rectangle,
 * font size and item height in one global block, kept as a window property of the dialog. Each
 * resize reads that block and computes from the registered values, not from the last result, so
 * rounding errors do not add up. Unregistering deletes the fonts made on the way and frees the
 * block, so it must come last.
 */
#include "control_sizes.h"

#include <cstring>
#include <vector>

#include "class_names.h"
#include "global_lock.h"
#include "uikit32/uikit32.h"
#include "win/combo_box.h"
#include "win/gdi.h"
#include "win/list_box.h"
#include "win/user.h"

namespace uikit32 {

HWND MiniKeyboardWindow;

namespace {

constexpr int kLargeFont = 16;

// Multiplies before dividing to keep precision: 50 in a dialog grown from 300 to 400 becomes 50 *
// 400 / 300 = 66. A registered size of 0 gives 0.
int scale(int value, int now, int then) {
    return then == 0 ? 0 : value * now / then;
}

int width(const RECT& r) {
    return r.right - r.left;
}
int height(const RECT& r) {
    return r.bottom - r.top;
}

// The width and height fields of a font scaled to (w, h): a large one is
// made a little smaller and by its height alone.
SIZE ScaledFields(int w, int h) {
    // Heights can be negative (character height), so both signs move 3 towards zero: 20 becomes 17
    // and -20 becomes -17. Width 0 lets Windows choose the width that suits the height.
    if (h > kLargeFont || h < -kLargeFont) return {0, h >= 1 ? h - 3 : h + 3};
    return {w, h};
}

// Makes the child's font at size (w, h) from font f and gives it to the
// child; answers the font the child now has from us (f when none was made).
HFONT ScaledFont(HWND child, HFONT f, int w, int h, bool replace) {
    // Statics whose two lowest style bits are 0, left-aligned text among them, keep their own
    // font. Null is returned, so no font is recorded for them.
    if (UpperClassName(child).starts_with("STATIC") && (GetWindowLong(child, GWL_STYLE) & 3) == 0)
        return nullptr;
    // Only registration falls back on the system font. On a resize a null f means that no font of
    // ours exists, and it stays that way.
    if (!f && !replace) f = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    if (!f || GetObjectType(f) == 0) return f;
    LOGFONT lf{};
    GetObject(f, sizeof lf, &lf);
    const SIZE fields = ScaledFields(w, h);
    lf.lfHeight = fields.cy;
    lf.lfWidth = fields.cx;
    if (h > kLargeFont || h < -kLargeFont) {
        lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
        lf.lfClipPrecision = CLIP_TT_ALWAYS;
        lf.lfQuality = PROOF_QUALITY;
    }
    if (!IsJapaneseUi()) std::strcpy(lf.lfFaceName, "arial");
    HFONT made = CreateFontIndirect(&lf);
    if (!made) return f;
    // With replace set, f is a font made here earlier. Without it, f belongs to the child or to
    // the system and must survive.
    if (replace) DeleteObject(f);
    SendMessage(child, WM_SETFONT, static_cast<WPARAM>(made.value), TRUE);
    return made;
}

// Both pointers lead into the locked block and are valid only while the Locked object that
// supplied it lives.
struct Snapshot {
    CtrlSizesHeader* header = nullptr;
    CtrlSizeEntry* entries = nullptr;
};

Snapshot view(void* block) {
    auto* header = static_cast<CtrlSizesHeader*>(block);
    return {header, reinterpret_cast<CtrlSizeEntry*>(header + 1)};
}

HGLOBAL snapshot_of(HWND dialog) {
    return GetProp(dialog, MAKEINTATOM(PROP_CTRLSIZES));
}

// Records the child as it stands before any scaling. A child without a font of its own is measured
// by the system font.
CtrlSizeEntry register_child(HWND dialog, HWND child) {
    CtrlSizeEntry e{};
    e.window = child;
    auto name = UpperClassName(child);
    e.isCombo = name.starts_with("ZWCO") || name.starts_with("COMB");
    e.isList = name.starts_with("LIST");
    if (e.isCombo) e.itemHeight = static_cast<int>(SendMessage(child, CB_GETITEMHEIGHT, 0, 0)) - 4;
    if (e.isList) e.itemHeight = static_cast<int>(SendMessage(child, LB_GETITEMHEIGHT, 0, 0)) - 4;
    GetWindowRect(child, &e.rect);
    // The rectangle is passed as two points, which turns both corners from screen into client
    // coordinates in one call.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&e.rect), 2);
    HFONT font(static_cast<std::uint32_t>(SendMessage(child, WM_GETFONT, 0, 0)));
    if (!font) font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    LOGFONT lf{};
    GetObject(font, sizeof lf, &lf);
    e.fontWidth = lf.lfWidth;
    e.fontHeight = lf.lfHeight;
    // Only a font made here is recorded, so that only ours is ever deleted.
    HFONT made = ScaledFont(child, font, e.fontWidth, e.fontHeight, false);
    e.scaledFont = made != font ? made : HFONT{};
    return e;
}

// Whether our font `f` was made at size (w, h); true when we made none.
bool made_at(HFONT f, int w, int h) {
    // A child without a font of ours has nothing to compare, and answering true keeps the resize
    // from making one for that reason alone.
    if (!f || GetObjectType(f) == 0) return true;
    LOGFONT lf{};
    GetObject(f, sizeof lf, &lf);
    const SIZE fields = ScaledFields(w, h);
    return lf.lfWidth == fields.cx && lf.lfHeight == fields.cy;
}

// Sets each item's height from the registered one: 12 in a dialog grown from 300 to 450 high
// becomes 18. Lists with fewer than two items are left alone, as are entries with no recorded
// height.
void resize_items(const CtrlSizeEntry& e, int hn, int hr) {
    if (!e.itemHeight || !hr) return;
    UINT count_msg = e.isCombo ? CB_GETCOUNT : LB_GETCOUNT;
    UINT set_msg = e.isCombo ? CB_SETITEMHEIGHT : LB_SETITEMHEIGHT;
    auto count = static_cast<int>(SendMessage(e.window, count_msg, 0, 0));
    if (count < 2) return;
    for (int i = count - 1; i >= 0; --i)
        SendMessage(e.window, set_msg, i, scale(e.itemHeight, hn, hr));
}

} // namespace
} // namespace uikit32

using namespace uikit32;

// Call this once the children exist, as later ones are not in the snapshot. Before registering the
// same dialog again, unregister it: SetProp replaces the only reference to the earlier block and
// its fonts. The answer is 1 in every case.
BOOL WINAPI ZwRegisterSizesOfControls(HWND dialog) {
    CtrlSizesHeader header{};
    GetWindowRect(dialog, &header.registered);
    header.current = header.registered;
    std::vector<CtrlSizeEntry> entries;
    for (HWND child = GetWindow(dialog, GW_CHILD); child && IsWindow(child) && child != dialog;
         child = GetWindow(child, GW_HWNDNEXT))
        entries.push_back(register_child(dialog, child));
    header.count = static_cast<std::uint16_t>(entries.size());
    HGLOBAL block{};
    if (!entries.empty()) {
        block = GlobalAlloc(GHND, sizeof header + entries.size() * sizeof(CtrlSizeEntry));
        Locked<std::uint8_t> p(block);
        if (p) {
            auto s = view(p.get());
            *s.header = header;
            std::memcpy(s.entries, entries.data(), entries.size() * sizeof(CtrlSizeEntry));
        }
    }
    // For a dialog without children the property is null, and resizing then returns early.
    SetProp(dialog, MAKEINTATOM(PROP_CTRLSIZES), block);
    return 1;
}

// Call after the dialog has its new size, because the scale comes from its present window
// rectangle against the registered one. An unregistered dialog is left untouched and still answers
// 1.
BOOL WINAPI ZwResizeTheControls(HWND dialog) {
    Locked<std::uint8_t> p(snapshot_of(dialog));
    if (!p) return 1;
    auto s = view(p.get());
    GetWindowRect(dialog, &s.header->current);
    int wn = width(s.header->current), hn = height(s.header->current);
    int wr = width(s.header->registered), hr = height(s.header->registered);
    bool keep_fonts = MiniKeyboardWindow && dialog == MiniKeyboardWindow;
    HDWP positions = BeginDeferWindowPos(s.header->count);
    for (int i = 0; i < s.header->count; ++i) {
        CtrlSizeEntry& e = s.entries[i];
        // A child may have been destroyed since registration; its entry stays in the block but is
        // passed over.
        if (!IsWindow(e.window)) continue;
        RECT r{};
        // Edges are scaled rather than widths, so children that shared an edge still share it
        // after rounding. From 300 to 450 wide, a child at 10 to 110 goes to 15 to 165.
        if (wr != 0 && hr != 0)
            r = {scale(e.rect.left, wn, wr), scale(e.rect.top, hn, hr), scale(e.rect.right, wn, wr),
                 scale(e.rect.bottom, hn, hr)};
        // DeferWindowPos may move the structure, so the handle it returns must replace the old
        // one.
        positions = DeferWindowPos(positions, e.window, nullptr, r.left, r.top, width(r), height(r),
                                   SWP_NOZORDER | SWP_NOACTIVATE);
        InvalidateRect(e.window, nullptr, TRUE);
        if (keep_fonts) continue;
        int font_h = hr ? scale(e.fontHeight, hn, hr) : e.fontHeight;
        int font_w = wr ? scale(e.fontWidth, wn, wr) : e.fontWidth;
        // Back at the registered size after another one (a window restored
        // after being maximised), the font made for that other size goes too.
        if (font_h != e.fontHeight || font_w != e.fontWidth || !made_at(e.scaledFont, font_w, font_h))
            e.scaledFont = ScaledFont(e.window, e.scaledFont, font_w, font_h, true);
        if (e.isCombo || e.isList) resize_items(e, hn, hr);
    }
    // The collected moves take effect together here, which spares the dialog a repaint per child.
    EndDeferWindowPos(positions);
    return 1;
}

void WINAPI ZwUnregisterSizesOfControls(HWND dialog) {
    HGLOBAL block = snapshot_of(dialog);
    {
        // The inner scope ends the lock before GlobalFree is called on the block.
        Locked<std::uint8_t> p(block);
        if (p) {
            auto s = view(p.get());
            // Every font made here goes, also that of a child destroyed since.
            for (int i = 0; i < s.header->count; ++i)
                if (s.entries[i].scaledFont) DeleteObject(s.entries[i].scaledFont);
        }
    }
    if (block) GlobalFree(block);
    RemoveProp(dialog, MAKEINTATOM(PROP_CTRLSIZES));
}

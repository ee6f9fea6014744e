// The items of the managers' thumbnail lists.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "date_order.h"
#include "dibkit/dib_toolkit.h"
#include "display_drawing.h"
#include "dialog_items.h"
#include "image_managers.h"
#include "image_managers_ids.h"
#include "language_code.h"
#include "pane_tools.h"
#include "radio_images.h"
#include "radio_records.h"
#include "shared_gdi.h"
#include "text_utilities.h"
#include "thumbnail_item.h"
#include "tooth_numbering.h"
#include "uikit32/uikit32.h"
#include "win/gdi.h"
#include "win/memory.h"
#include "win/user.h"
#include "win/user_draw.h"
#include "workstation_context.h"

namespace {

constexpr int kGreen = 2, kLime = 10, kRed = 12, kYellow = 14;
// Characters without the closing null; item_text sizes its buffer from this.
constexpr int kLabelChars = 39;
constexpr int kStillLabelChars = 32;
// A still's thumbnail column and the box drawn without a thumbnail.
constexpr int kThumbColumn = 140, kThumbRows = 100;
constexpr int kThumbLeft = 8;
constexpr int kClipCorner = 16;
constexpr COLORREF kGradientLeft = 0xEBEBEB, kGradientRight = 0xCDC8C8;

// The count given to GetDlgItemText includes the null, so a limit of 32 asks for 33 bytes and
// yields at most 32 characters. A limit above kLabelChars is cut to the buffer.
std::string item_text(HWND dialog, int item, int limit = kLabelChars) {
    char text[kLabelChars + 1] = "";
    GetDlgItemText(dialog, item, text, std::min<int>(limit + 1, sizeof text));
    return text;
}

// The extent's cy is the height of the font, whichever letter is measured. The DC's own font is
// put back, so a caller may have another one selected.
int letter_height(HDC dc, const char* letter = "M") {
    SIZE m{};
    HGDIOBJ previous = SelectObject(dc, SharedGdi.fonts[kDialogFont]);
    GetTextExtentPoint32(dc, letter, 1, &m);
    SelectObject(dc, previous);
    return m.cy;
}

// True when the item needs no further drawing: an empty list (itemID -1) or a mere change of
// focus. DrawFocusRect inverts pixels, so the same call on gaining and on losing the focus draws
// the rectangle and then removes it.
bool focus_only(const DRAWITEMSTRUCT* item) {
    if (item->itemID == static_cast<UINT>(-1) ||
        ((item->itemAction & ODA_FOCUS) && !(item->itemAction & ODA_DRAWENTIRE))) {
        RECT focus = item->rcItem;
        InflateRect(&focus, -2, -2);
        DrawFocusRect(item->hDC, &focus);
        return true;
    }
    return false;
}

// The pending action's label of an image: the delete radio's text, the
// archive or restore label, the keep radio's text, or nothing for an
// archived image left as it is; its colour with it.
struct Pending {
    std::string label;
    int colour = -1; // -1: the item's normal text colour
};

// Delete is tested first, so it wins if both marks are set. On an archived record the archive mark
// means restore, hence the other label. The caller must hold the record's lock; the label is a
// copy and may be used after unlocking.
Pending pending_of(HWND dialog, const RadioInfo& record, int limit) {
    Pending p;
    if (record.delete_mark) {
        p.label = item_text(dialog, IDC_MANAGER_DELETE, limit);
        p.colour = kRed;
    } else if (record.archive_mark) {
        p.label = item_text(dialog, record.archived ? IDC_MANAGER_RESTORE_LABEL : IDC_MANAGER_ARCHIVE_LABEL, limit);
        p.colour = kYellow;
    } else if (!record.archived) {
        p.label = item_text(dialog, IDC_MANAGER_KEEP, limit);
    }
    // Radio texts carry their mnemonic; the label shows the word.
    p.label.erase(std::remove(p.label.begin(), p.label.end(), '&'), p.label.end());
    // A radio text "&Keep" has become "Keep" here; the drawing uses DT_NOPREFIX, which would show
    // the ampersand.
    return p;
}

void line(HDC dc, int pen, int x0, int y0, int x1, int y1) {
    HGDIOBJ previous = SelectSharedPen(dc, pen);
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
    SelectObject(dc, previous);
}

// Light on the top and left edges, dark on the bottom and right ones.
void frame(HDC dc, RECT r, int light, int dark) {
    // Right and bottom of an item rectangle lie just outside it, so they move in by one: an item
    // 0,0 to 100,80 is framed from 0,1 to 99,79.
    r.top += 1;
    r.right -= 1;
    r.bottom -= 1;
    // LineTo leaves out its end point, so each edge starts on the corner where the one before
    // stopped. The last runs to left - 1 to cover the bottom left corner, which thereby turns
    // dark.
    line(dc, light, r.left, r.bottom, r.left, r.top);
    line(dc, light, r.left, r.top, r.right, r.top);
    line(dc, dark, r.right, r.top, r.right, r.bottom);
    line(dc, dark, r.right, r.bottom, r.left - 1, r.bottom);
}

} // namespace

// Paints in layers, thumbnail, label, diagonals, frame, so that the marks lie on top of the image.
// What the drawing needs from the record is copied under the lock, which is released before the
// label is drawn.
void DrawRadioListItem(HWND dialog, const DRAWITEMSTRUCT* item) {
    if (!item) return;
    HDC dc = item->hDC;
    if (focus_only(item)) return;
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    const int text = selected ? kWhite : kBlack;
    const int shadow = selected ? kBlack : kWhite;
    // Selection swaps the two pens: black on the top and left edges makes the item look sunken.
    const int light = selected ? kBlack : kWhite;
    const int dark = selected ? kWhite : kBlack;
    const int half_m = letter_height(dc) / 2;
    RECT r = item->rcItem;
    InflateRect(&r, -half_m, -half_m);

    // The thumbnail drawing takes its place from the structure, so a copy carries the smaller
    // rectangle and the caller's stays unchanged.
    DRAWITEMSTRUCT inset = *item;
    inset.rcItem = r;
    DrawThumbnailItem(&inset, 0);

    HGLOBAL list{};
    int index = 0;
    // The item data is a 32-bit global handle to a reference, which yields the record's list and
    // its place there.
    GetListItemRef(HGLOBAL(static_cast<std::uint32_t>(item->itemData)), &list, &index);
    const RadioInfo* record = list ? radio_records::LockRecord(list, index) : nullptr;
    if (!record) return;
    const bool remove = record->delete_mark != 0;
    const Pending pending = pending_of(dialog, *record, kLabelChars);
    GlobalUnlock(list);

    const std::string& label = pending.label;
    const int colour = pending.colour < 0 ? text : pending.colour;
    // Red and yellow labels get a black shadow whether selected or not; the keep label follows the
    // selection's colours.
    const int label_shadow = pending.colour < 0 ? shadow : kBlack;
    if (!label.empty()) {
        const int lh = letter_height(dc);
        // One text row with three rows free beneath it: for rows 16 high and a bottom at 200 it
        // spans 136 to 152.
        RECT place{r.left, r.bottom - 4 * lh, r.right - half_m, r.bottom - 3 * lh};
        HGDIOBJ previous = SelectObject(dc, SharedGdi.fonts[kDialogFont]);
        DrawShadowText(dc, label.c_str(), static_cast<int>(label.size()), &place,
                       DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX, colour, label_shadow);
        SelectObject(dc, previous);
    }
    if (remove) {
        line(dc, kRed, r.left, r.top, r.right, r.bottom);
        line(dc, kRed, r.right, r.top, r.left, r.bottom);
    }
    frame(dc, r, light, dark);
}

namespace {

// The still's texts for its item: date in local order, tooth (FDI or
// Universal), file name, and both free texts trimmed and joined.
struct StillTexts {
    char date[13] = "";
    char tooth[8] = "";
    std::string name, notes;
};

StillTexts still_texts(const RadioInfo& record) {
    StillTexts t;
    // Ten characters go into a zeroed buffer of 13, so the text is closed by a null whatever the
    // field holds.
    std::memcpy(t.date, record.date, 10);
    DateToLocalOrder(t.date);
    t.tooth[0] = record.tooth[0];
    t.tooth[1] = record.tooth[1];
    if (IsUsEnglish()) FormatToothText(t.tooth, t.tooth);
    t.name = TrimBlanks(std::string(record.base_name, strnlen(record.base_name, sizeof record.base_name)).c_str());
    // The whole field is copied and c_str() then ends it at its first null; the string's own null
    // covers a field filled to its last byte.
    std::string notes = TrimBlanks(std::string(record.text1, sizeof record.text1).c_str());
    notes += ' ';
    notes += std::string(record.text2, strnlen(record.text2, sizeof record.text2));
    // Trimmed once more, so an empty text on either side leaves no joining blank behind.
    t.notes = TrimBlanks(notes.c_str());
    return t;
}

// The thumbnail in the box left of the texts: kept at its size when it
// fits, else scaled down to the box's width, then to its height; clipped
// to rounded corners. False when the record has no thumbnail.
bool draw_still_thumbnail(HDC dc, const RadioInfo& record, const RECT& item, int line) {
    HGLOBAL thumbnail(record.thumbnail);
    LONG tw = 0, th = 0;
    WORD bits = 0;
    if (!thumbnail || !GetDibSize(thumbnail, &tw, &th, &bits) || tw <= 0 || th <= 0) return false;
    const RECT box{item.left + kThumbLeft, item.top + line, item.left + kThumbColumn, item.bottom - line};
    const long box_w = box.right - box.left, box_h = box.bottom - box.top;
    // A box without room counts as drawn, so the caller does not put the hatched box in its place.
    if (box_w <= 0 || box_h <= 0) return true;
    long w = tw, h = th;
    // Traced for 400 x 300 in a box 132 x 90: the width step gives 132 x 99, still too high, and
    // the height step then gives 120 x 90. Multiplying before dividing keeps the integer ratio
    // accurate.
    if (w > box_w) {
        h = h * box_w / w;
        w = box_w;
    }
    if (h > box_h) {
        w = w * box_h / h;
        h = box_h;
    }
    HRGN clip = CreateRoundRectRgn(box.left, box.top, box.left + w + 1, box.top + h + 1, kClipCorner, kClipCorner);
    SelectClipRgn(dc, clip);
    DrawDibScaled(dc, thumbnail, 0, 0, tw, th, box.left, box.top, w, h);
    // A null region lifts the clipping; otherwise the texts and frame drawn later would be cut to
    // the thumbnail. The DC works with its own copy, so the region is still this function's to
    // delete.
    SelectClipRgn(dc, HRGN());
    DeleteObject(clip);
    return true;
}

void draw_line(HDC dc, const std::string& text, RECT place, UINT align, int colour, int shadow) {
    if (text.empty()) return;
    DrawShadowText(dc, text.c_str(), static_cast<int>(text.size()), &place, align | DT_SINGLELINE | DT_NOPREFIX,
                   colour, shadow);
}

} // namespace

// The record stays locked while the thumbnail and texts are read from it, and is released once the
// pending label and delete mark have been copied.
void DrawImageListItem(const DRAWITEMSTRUCT* item) {
    if (!item) return;
    HDC dc = item->hDC;
    if (focus_only(item)) return;
    HGLOBAL list{};
    int index = 0;
    GetListItemRef(HGLOBAL(static_cast<std::uint32_t>(item->itemData)), &list, &index);
    RadioInfo* record = list ? radio_records::LockRecord(list, index) : nullptr;
    if (!record) return;
    // Tried at each full drawing for as long as the record has no thumbnail; if none results, the
    // hatched box stands in.
    if (!record->thumbnail) LoadRadioThumbnail(record);

    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    const bool current = Context && HGLOBAL(Context->currentStillList) == list && list &&
                         Context->currentStillIndex == index;
    int text = selected ? kWhite : kBlack, shadow = selected ? kBlack : kWhite;
    int light = selected ? kBlack : kWhite, dark = selected ? kWhite : kBlack;
    // The current still keeps its green shades when selected too; the two pens merely swap, as
    // black and white do for the others.
    if (current) {
        light = selected ? kGreen : kLime;
        dark = selected ? kLime : kGreen;
        text = selected ? kLime : kBlack;
        shadow = selected ? kBlack : kLime;
    }
    const RECT r = item->rcItem;
    // A display of 256 colours or fewer cannot render the fine steps between two near greys, so it
    // gets the plain button face.
    if (GetDeviceCaps(dc, BITSPIXEL) > 8)
        fill_rect_Hgradient(dc, &r, kGradientLeft, kGradientRight);
    else
        FillRect(dc, &r, SharedBrush(kButtonFace));

    // Stays selected until the end, because draw_line relies on the font already being in the DC.
    HGDIOBJ previous_font = SelectObject(dc, SharedGdi.fonts[kDialogFont]);
    const int row = letter_height(dc, "1");
    if (!draw_still_thumbnail(dc, *record, r, row)) {
        const RECT box{r.left, r.top, r.left + kThumbColumn, r.top + kThumbRows};
        DrawHatchedBox(dc, &box);
    }
    if (record->archived) {
        HGDIOBJ pen = SelectSharedPen(dc, kYellow);
        // Rectangle fills with the current brush; the null brush keeps the thumbnail under the
        // outline visible.
        HGDIOBJ brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        Rectangle(dc, r.left + 1, r.top + 1, r.left + kThumbColumn, r.top + kThumbRows);
        SelectObject(dc, brush);
        SelectObject(dc, pen);
    }

    RECT inset = r;
    InflateRect(&inset, -2, -2);
    const StillTexts t = still_texts(*record);
    RECT column{r.left + kThumbColumn, inset.top, inset.right, inset.top + row};
    // The column moves down even after an empty text, so each text has a fixed row: with rows of
    // 16 from 2, the date is at 2, the tooth at 18 and the name at 34.
    for (const std::string& shown : {std::string(t.date), std::string(t.tooth), t.name}) {
        draw_line(dc, shown, column, DT_CENTER, text, shadow);
        OffsetRect(&column, 0, row);
    }
    draw_line(dc, t.notes, RECT{inset.left, inset.bottom - row, inset.right, inset.bottom}, DT_CENTER, text, shadow);

    // The action labels are read from the manager's controls, and the list's parent is that
    // dialog.
    HWND dialog = GetParent(item->hwndItem);
    Pending pending = pending_of(dialog, *record, kStillLabelChars);
    const bool remove = record->delete_mark != 0;
    GlobalUnlock(list);
    // toupper is defined for unsigned char values, so an accented letter, negative as a plain
    // char, is converted first.
    for (char& c : pending.label) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Ends two rows above the inset's bottom, clear of the notes in the last row.
    const RECT label{r.left + kThumbColumn, inset.bottom - 3 * row, inset.right, inset.bottom - 2 * row};
    draw_line(dc, pending.label, label, DT_CENTER, pending.colour < 0 ? kWhite : pending.colour, kBlack);
    SelectObject(dc, previous_font);

    if (remove) {
        line(dc, kRed, r.left, r.top, r.right, r.bottom);
        line(dc, kRed, r.right, r.top, r.left, r.bottom);
    }
    frame(dc, r, light, dark);
}

// The items of the managers' thumbnail lists.
#include <algorithm>
#include <string>

#include "dialog_items.h"
#include "image_managers.h"
#include "image_managers_ids.h"
#include "radio_records.h"
#include "shared_gdi.h"
#include "thumbnail_item.h"
#include "win/gdi.h"
#include "win/memory.h"
#include "win/user.h"

namespace {

constexpr int kRed = 12, kYellow = 14;
constexpr int kLabelChars = 39;

std::string item_text(HWND dialog, int item) {
    char text[kLabelChars + 1] = "";
    GetDlgItemText(dialog, item, text, sizeof text);
    return text;
}

int letter_height(HDC dc) {
    SIZE m{};
    HGDIOBJ previous = SelectObject(dc, SharedGdi.fonts[kDialogFont]);
    GetTextExtentPoint32(dc, "M", 1, &m);
    SelectObject(dc, previous);
    return m.cy;
}

void line(HDC dc, int pen, int x0, int y0, int x1, int y1) {
    HGDIOBJ previous = SelectSharedPen(dc, pen);
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
    SelectObject(dc, previous);
}

// Light on the top and left edges, dark on the bottom and right ones.
void frame(HDC dc, RECT r, int light, int dark) {
    r.top += 1;
    r.right -= 1;
    r.bottom -= 1;
    line(dc, light, r.left, r.bottom, r.left, r.top);
    line(dc, light, r.left, r.top, r.right, r.top);
    line(dc, dark, r.right, r.top, r.right, r.bottom);
    line(dc, dark, r.right, r.bottom, r.left - 1, r.bottom);
}

} // namespace

void DrawRadioListItem(HWND dialog, const DRAWITEMSTRUCT* item) {
    if (!item) return;
    HDC dc = item->hDC;
    if (item->itemID == static_cast<UINT>(-1) ||
        ((item->itemAction & ODA_FOCUS) && !(item->itemAction & ODA_DRAWENTIRE))) {
        RECT focus = item->rcItem;
        InflateRect(&focus, -2, -2);
        DrawFocusRect(dc, &focus);
        return;
    }
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    const int text = selected ? kWhite : kBlack;
    const int shadow = selected ? kBlack : kWhite;
    const int light = selected ? kBlack : kWhite;
    const int dark = selected ? kWhite : kBlack;
    const int half_m = letter_height(dc) / 2;
    RECT r = item->rcItem;
    InflateRect(&r, -half_m, -half_m);

    DRAWITEMSTRUCT inset = *item;
    inset.rcItem = r;
    DrawThumbnailItem(&inset, 0);

    HGLOBAL list{};
    int index = 0;
    GetListItemRef(HGLOBAL(static_cast<std::uint32_t>(item->itemData)), &list, &index);
    const RadioInfo* record = list ? radio_records::LockRecord(list, index) : nullptr;
    if (!record) return;
    const bool remove = record->delete_mark != 0;
    const bool selection = record->archive_mark != 0;
    const bool archived = record->archived != 0;
    GlobalUnlock(list);

    std::string label;
    int colour = text, label_shadow = shadow;
    if (remove) {
        label = item_text(dialog, IDC_MANAGER_DELETE);
        colour = kRed;
        label_shadow = kBlack;
    } else if (selection) {
        label = item_text(dialog, archived ? IDC_MANAGER_RESTORE_LABEL : IDC_MANAGER_ARCHIVE_LABEL);
        colour = kYellow;
        label_shadow = kBlack;
    } else if (!archived) {
        label = item_text(dialog, IDC_MANAGER_KEEP);
    }
    // Radio texts carry their mnemonic; the label shows the word.
    label.erase(std::remove(label.begin(), label.end(), '&'), label.end());
    if (!label.empty()) {
        const int lh = letter_height(dc);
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

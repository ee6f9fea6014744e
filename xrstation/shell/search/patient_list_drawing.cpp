/*
 * Paints one row of a patient list so that its cells line up with the header items of the dialog.
 * For each header that exists, column works out the cell, draw_text writes into it and
 * close_column frames it; a header the dialog lacks yields no cell. The background is filled first
 * and the texts are drawn transparently over it. The device context is borrowed from the list, so
 * its font, background mode and text colour are put back at the end.
 */
#include "patient_list_drawing.h"

#include <optional>
#include <string>

#include "dialog_items.h"
#include "frame_drawing.h"
#include "patient_names.h"
#include "shared_gdi.h"
#include "uikit32/uikit32.h"
#include "win/gdi.h"
#include "xrres_ids.h"

namespace {

// The horizontal extent of a header item, from the code header's left edge.
std::optional<RECT> column(HWND dialog, int item, int origin, const RECT& row) {
    // The header is measured at each drawing, so the cells follow it when it moves. With the code
    // header starting at 20 and a name header from 100 to 220, the name cell runs from 80 to 200.
    if (!ItemExists(dialog, item)) return std::nullopt;
    RECT r{};
    GetItemRectInParent(dialog, item, &r);
    return RECT{r.left - origin, row.top, r.right - origin, row.bottom};
}

void draw_text(HDC dc, const std::string& text, RECT r, UINT format) {
    // DT_NOPREFIX prints an ampersand in a name as it is instead of underlining the next letter,
    // and DT_VCENTER has effect only with DT_SINGLELINE.
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r,
             format | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

void close_column(HDC dc, const RECT& r, bool selected) {
    const RECT frame{r.left, r.top, r.right - 1, r.bottom - 1};
    if (selected)
        DrawDottedFrame3D(dc, &frame, kBlack, kButtonFace);
    else
        DrawDottedFrame3D(dc, &frame, kWhite, kGrey);
}

} // namespace

void DrawPatientListItem(const DRAWITEMSTRUCT* item, HWND dialog, const PatientListEntry* entry) {
    if (!item || item->CtlID == IDC_SEARCH_FOUND) return;
    HDC dc = item->hDC;
    // DrawFocusRect inverts pixels, so a second call on the same rectangle erases the first.
    // Gaining and losing the focus therefore share this branch, and the row itself is not
    // repainted.
    if (item->itemAction == ODA_FOCUS || item->itemID == static_cast<UINT>(-1) || !entry) {
        RECT r = item->rcItem;
        InflateRect(&r, -1, -1);
        DrawFocusRect(dc, &r);
        return;
    }
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    COLORREF background, text;
    if (selected) {
        background = GetSysColor(COLOR_HIGHLIGHT);
        text = GetSysColor(COLOR_HIGHLIGHTTEXT);
    } else {
        COLORREF first = 0, second = 0, item_text = 0, shadow = 0;
        background = GetBkColorListBox(item->hwndItem, &first, &second);
        text = GetTextColorItemListBox(item->hwndItem, &item_text, &shadow);
    }
    HBRUSH brush = CreateSolidBrush(background);
    FillRect(dc, &item->rcItem, brush);
    // The brush was never selected into the device context, so it can go as soon as the row is
    // filled.
    DeleteObject(brush);

    HGDIOBJ old_font = SelectSharedFont(dc, kDialogFont);
    const int old_mode = SetBkMode(dc, TRANSPARENT);
    const COLORREF old_colour = SetTextColor(dc, text);

    RECT origin{};
    GetItemRectInParent(dialog, IDC_SEARCH_CODE_COLUMN, &origin);
    const RECT& row = item->rcItem;
    if (auto r = column(dialog, IDC_SEARCH_CODE_COLUMN, origin.left, row)) {
        RECT inner = *r;
        // Only the text stops four pixels short of the right edge; the frame is still drawn from
        // the uncut cell.
        inner.right -= 4;
        // The size is given because the entry's code fills its field without a closing zero.
        draw_text(dc, std::string(entry->code, sizeof entry->code), inner, DT_RIGHT);
        close_column(dc, *r, selected);
    }
    const std::string practice(1, entry->practice);
    if (auto r = column(dialog, IDC_SEARCH_OTHER, origin.left, row)) {
        draw_text(dc, practice, *r, DT_CENTER);
        close_column(dc, *r, selected);
    } else if (auto code = column(dialog, IDC_SEARCH_CODE_COLUMN, origin.left, row)) {
        // Without a header of its own, the practice character is written just right of the code
        // cell, in a space that runs to the end of the row and gets no frame.
        RECT after = *code;
        after.left = after.right;
        after.right = row.right;
        draw_text(dc, practice, after, DT_LEFT);
    }
    if (auto r = column(dialog, IDC_SEARCH_NAME_COLUMN, origin.left, row)) {
        char identity[64];
        IdentityTextFromFields(identity, entry->title, entry->name, entry->first_name);
        draw_text(dc, identity, *r, DT_LEFT);
        close_column(dc, *r, selected);
    }
    if (auto r = column(dialog, IDC_SEARCH_BIRTH_COLUMN, origin.left, row)) {
        draw_text(dc, std::string(entry->birth_date, sizeof entry->birth_date), *r, DT_LEFT);
        close_column(dc, *r, selected);
    }
    if (auto r = column(dialog, IDC_SEARCH_SOCIAL_SECURITY_COLUMN, origin.left, row)) {
        draw_text(dc, std::string(entry->social_security, sizeof entry->social_security), *r,
                  DT_LEFT);
        close_column(dc, *r, selected);
    }
    SetTextColor(dc, old_colour);
    SetBkMode(dc, old_mode);
    SelectObject(dc, old_font);
}

// One item of a video still list: the still's thumbnail fitted into a
// rounded clip over a light gradient, date, tooth and file name above it,
// the texts below, an outline for an archived still and a double 3-D frame.
#include <cstdint>
#include <cstring>
#include <string>

#include "date_order.h"
#include "dialog_items.h"
#include "dibkit/dib_toolkit.h"
#include "display_drawing.h"
#include "frame_drawing.h"
#include "language_code.h"
#include "pane_tools.h"
#include "radio_images.h"
#include "radio_records.h"
#include "shared_gdi.h"
#include "text_utilities.h"
#include "tooth_numbering.h"
#include "uikit32/uikit32.h"
#include "video_still_lists.h"
#include "win/gdi.h"
#include "win/memory.h"
#include "win/user_draw.h"

namespace {

// COLORREF stores blue, green, red from the high byte down: the left colour is an even grey, the
// right one has red and green at 200 and blue at 205.
constexpr COLORREF kGradientLeft = 0xEBEBEB, kGradientRight = 0xCDC8C8;
constexpr int kHatchWidth = 140, kHatchHeight = 100;
constexpr int kClipCorner = 16;
constexpr int kArchivedPen = 14;
constexpr int kShadow = 15, kSelectedShadow = 10;
constexpr std::size_t kTextsLimit = 63;

// The record's text fields may fill their arrays without a closing zero, so the length search
// stops at the array's size.
std::string fixed(const char* text, std::size_t size) {
    return std::string(text, strnlen(text, size));
}

std::string trimmed(const std::string& text) {
    return TrimBlanks(text.c_str());
}

// The rectangle is taken by value, so that the caller can use the same line for several texts
// whatever the drawing does to it. DT_NOPREFIX keeps an ampersand in a file name or text from
// turning into an underline.
void shadow_text(HDC dc, const std::string& text, RECT line, UINT align, bool selected) {
    if (text.empty()) return;
    DrawShadowText(dc, text.c_str(), static_cast<int>(text.size()), &line,
                   align | DT_SINGLELINE | DT_NOPREFIX, kBlack,
                   selected ? kSelectedShadow : kShadow);
}

std::string tooth_field(const RadioInfo& record) {
    // The record holds two characters without a terminator, so the zero is added here. For US
    // English the buffer is both source and target. The five blanks in front move the centred
    // number to the right by half their width.
    char tooth[8] = {record.tooth[0], record.tooth[1], 0};
    if (IsUsEnglish()) FormatToothText(tooth, tooth);
    return std::string("     ") + tooth;
}

// A missing thumbnail and one without a usable size are treated alike: both count as 0 and get the
// hatched box.
void draw_thumbnail(HDC dc, const RadioInfo& record, const RECT& item, int line_height) {
    HGLOBAL thumbnail(record.thumbnail);
    const long tw = thumbnail ? GetDibWidth(thumbnail) : 0;
    const long th = thumbnail ? GetDibHeight(thumbnail) : 0;
    if (tw <= 0 || th <= 0) {
        const RECT box{item.left, item.top + line_height, item.left + kHatchWidth,
                       item.top + line_height + kHatchHeight};
        DrawHatchedBox(dc, &box);
        return;
    }
    RECT box = item;
    // Leaves a margin and one text line free above and below. An item of 140 by 134 with a line
    // height of 17 leaves a box of 130 by 96.
    InflateRect(&box, -5, -2);
    InflateRect(&box, 0, -line_height);
    const RECT fit = FitVideoThumbnail(box, tw, th);
    HRGN clip = CreateRoundRectRgn(fit.left, fit.top, fit.right, fit.bottom, kClipCorner,
                                   kClipCorner);
    SelectClipRgn(dc, clip);
    DrawDibScaled(dc, thumbnail, 0, 0, tw, th, fit.left, fit.top, fit.right - fit.left,
                  fit.bottom - fit.top);
    // The device context keeps its own copy of the region, so the clip must be lifted as well as
    // the region deleted. Otherwise the outline, texts and frame drawn later would be cut off at
    // the thumbnail's edge.
    SelectClipRgn(dc, HRGN());
    DeleteObject(clip);
}

// The inner frame's pens: black and grey become silver.
WORD inner_pen(WORD pen) {
    return pen == kBlack || pen == kGrey ? static_cast<WORD>(kSilver) : pen;
}

} // namespace

// The second trim removes the joining blank when either text is empty. The result is cut to 63
// characters.
std::string VideoItemTexts(const RadioInfo& record) {
    std::string line = trimmed(fixed(record.text1, sizeof record.text1));
    line += ' ';
    line += fixed(record.text2, sizeof record.text2);
    line = trimmed(line);
    if (line.size() > kTextsLimit) line.resize(kTextsLimit);
    return line;
}

// Scales the thumbnail to the largest size that fits the box with its proportions kept, centres it
// and moves it one pixel up and left. A thumbnail without a valid size gets the whole box.
RECT FitVideoThumbnail(const RECT& box, long tw, long th) {
    const long bw = box.right - box.left, bh = box.bottom - box.top;
    long w = bw, h = bh;
    if (tw > 0 && th > 0) {
        // Compares the proportions by cross-multiplying, which avoids rounding. For a box of 130
        // by 96 and a thumbnail of 640 by 480, 62400 exceeds 61440, so the height stays 96 and the
        // width becomes 640 * 96 / 480 = 128.
        if (bw * th > tw * bh)
            w = tw * bh / th; // the box is relatively wider: the height fills it
        else
            h = th * bw / tw;
    }
    const long x = (box.left + box.right - w) / 2 - 1;
    const long y = (box.top + box.bottom - h) / 2 - 1;
    return RECT{static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(x + w),
                static_cast<LONG>(y + h)};
}

void DrawVideoListItem(const DRAWITEMSTRUCT* item) {
    if (!item) return;
    HDC dc = item->hDC;
    // An item number of -1 means that the list is empty; the focus rectangle is still drawn so
    // that the keyboard focus can be seen.
    if (item->itemID == static_cast<UINT>(-1)) {
        FillRect(dc, &item->rcItem, SharedBrush(kButtonFace));
        RECT focus = item->rcItem;
        InflateRect(&focus, -4, -4);
        DrawFocusRect(dc, &focus);
        return;
    }
    // DrawFocusRect inverts pixels, so drawing the same rectangle again removes it. A mere change
    // of focus therefore needs no redrawing of the item, but both times the rectangle must be the
    // same.
    if ((item->itemAction & ODA_FOCUS) && !(item->itemAction & ODA_DRAWENTIRE)) {
        RECT focus = item->rcItem;
        InflateRect(&focus, -1, -1);
        DrawFocusRect(dc, &focus);
        return;
    }
    HGLOBAL list{};
    int index = 0;
    GetListItemRef(HGLOBAL(static_cast<std::uint32_t>(item->itemData)), &list, &index);
    RadioInfo* record = list ? radio_records::LockRecord(list, index) : nullptr;
    // From here on the record is locked, and the GlobalUnlock at the end must be reached on any
    // path added later.
    if (!record) return;
    // Loaded at drawing time when the record has no thumbnail handle. If the handle is still null
    // afterwards, draw_thumbnail shows the hatched box.
    if (!record->thumbnail) LoadRadioThumbnail(record);

    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    HGDIOBJ previous_font = SelectObject(dc, SharedGdi.fonts[kDialogFont]);
    // The line height is measured with the dialog font, so the font must be selected first; it
    // sets the space for texts and thumbnail alike.
    SIZE one{};
    GetTextExtentPoint32(dc, "1", 1, &one);
    const int line_height = one.cy + 1;
    const RECT r = item->rcItem;

    // Screens with a palette of 256 colours or fewer get the plain button face instead of the
    // gradient.
    if (GetDeviceCaps(dc, BITSPIXEL) > 8)
        fill_rect_Hgradient(dc, &r, kGradientLeft, kGradientRight);
    else
        FillRect(dc, &r, SharedBrush(kButtonFace));

    draw_thumbnail(dc, *record, r, line_height);

    if (record->archived) {
        HGDIOBJ pen = SelectObject(dc, SharedGdi.pens[kArchivedPen]);
        // The empty brush keeps Rectangle from filling its inside and covering the thumbnail.
        HGDIOBJ brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        Rectangle(dc, r.left + 6, r.top + 6, r.right - 6, r.bottom - 6);
        SelectObject(dc, brush);
        SelectObject(dc, pen);
    }

    RECT area = r;
    InflateRect(&area, -2, -2);
    // The texts of a selected item move one pixel right and down; the thumbnail and frame stay in
    // place.
    if (selected) OffsetRect(&area, 1, 1);
    SetBkMode(dc, TRANSPARENT);
    char date[13] = "";
    // Ten characters are copied and closed with a zero, since the record's date is not relied on
    // to have one. DateToLocalOrder then rearranges the buffer in place.
    std::memcpy(date, record->date, 10);
    date[10] = 0;
    DateToLocalOrder(date);
    // Date, tooth and file name share this line and are kept apart only by their alignment; a long
    // name can run into the others.
    const RECT top{area.left, area.top, area.right, area.top + line_height};
    shadow_text(dc, date, top, DT_LEFT, selected);
    shadow_text(dc, tooth_field(*record), top, DT_CENTER, selected);
    shadow_text(dc, trimmed(fixed(record->base_name, sizeof record->base_name)), top, DT_RIGHT,
                selected);
    const RECT bottom{area.left, area.bottom - line_height, area.right, area.bottom};
    shadow_text(dc, VideoItemTexts(*record), bottom, DT_LEFT, selected);

    const WORD light = selected ? 2 : kWhite, dark = selected ? 10 : kBlack;
    RECT frame{r.left, r.top, r.right - 1, r.bottom - 1};
    DrawFrame3D(dc, &frame, light, dark);
    InflateRect(&frame, -1, -1);
    DrawFrame3D(dc, &frame, inner_pen(light), inner_pen(dark));
    // The old font goes back before the context is returned to the list box. The unlock comes last
    // because the record is read until the texts are drawn.
    SelectObject(dc, previous_font);
    GlobalUnlock(list);
}

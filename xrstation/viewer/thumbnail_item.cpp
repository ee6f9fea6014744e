/*
 * Paints one entry of an owner-drawn list of radiographs: the picture or a hatched box, a level
 * bar, lines of text and a frame. DrawThumbnailItem finds the record through the item's data,
 * locks it, has a missing thumbnail loaded, and then draws from the background up to the frame,
 * which comes last. The strings are gathered from the record before the first of them is drawn.
 * The record's list stays locked until the end, and the fonts, pens and brushes are shared, so
 * they are selected and put back but not deleted here.
 */
#include "thumbnail_item.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "date_order.h"
#include "dialog_items.h"
#include "dibkit/dib_toolkit.h"
#include "display_drawing.h"
#include "frame_drawing.h"
#include "language_code.h"
#include "pano_driver.h"
#include "radio_images.h"
#include "radio_records.h"
#include "shared_gdi.h"
#include "text_utilities.h"
#include "tooth_numbering.h"
#include "win/gdi.h"
#include "win/memory.h"
#include "win/user_draw.h"

namespace {

// Indexes into the shared colour, brush and pen tables, not colour values.
constexpr int kPurple = 5, kYellow = 14;
constexpr int kRadiographBand = 3, kStillBand = 2;
constexpr int kHatchWidth = 80, kHatchHeight = 100;
constexpr int kLevelBarHeight = 4;
constexpr int kMarkSide = 8;

// The record's text fields may fill their array without a closing zero, so the length is looked
// for within the field's size.
std::string fixed(const char* text, std::size_t size) {
    return std::string(text, strnlen(text, size));
}

struct Texts {
    char date[13] = "";
    char tooth[8] = "";
    std::string name, program, notes;
    bool panoramic = false, drawings = false;
};

Texts texts_of(const RadioInfo& record) {
    Texts t;
    // Ten characters are copied without a zero, so one is added before DateToLocalOrder rewrites
    // the buffer in place.
    std::memcpy(t.date, record.date, 10);
    t.date[10] = 0;
    DateToLocalOrder(t.date);
    t.tooth[0] = record.tooth[0];
    t.tooth[1] = record.tooth[1];
    t.tooth[2] = 0;
    if (IsUsEnglish()) FormatToothText(t.tooth, t.tooth);
    t.name = TrimBlanks(fixed(record.base_name, sizeof record.base_name).c_str());
    t.panoramic = record.panoramic != 0 || record.kind == radio_info::kKindPanoramic;
    if (t.panoramic) t.program = PanoramicProgramLine(record);
    t.drawings = record.annotations != 0;
    // The blank between the two parts is added even when one of them is empty, which is why the
    // joined text is trimmed once more.
    std::string notes = TrimBlanks(fixed(record.text1, sizeof record.text1).c_str());
    notes += ' ';
    notes += fixed(record.text2, sizeof record.text2);
    t.notes = TrimBlanks(notes.c_str());
    return t;
}

// Takes the rectangle by value, so the drawing call gets a copy and the caller's running line
// stays where it was. The two colours change places on a selected item, and DT_NOPREFIX shows an
// ampersand in a name as it is.
void text_line(HDC dc, const std::string& text, RECT line, UINT align, bool selected) {
    if (text.empty()) return;
    DrawShadowText(dc, text.c_str(), static_cast<int>(text.size()), &line,
                   align | DT_SINGLELINE | DT_NOPREFIX, selected ? kWhite : kBlack,
                   selected ? kBlack : kWhite);
}

// The thumbnail scaled into the item's room, its level bar under it; false
// when the record has a thumbnail of size 0 (the item shows only the box).
bool draw_thumbnail(HDC dc, const RadioInfo& record, const RECT& r, SIZE letter) {
    HGLOBAL thumbnail(record.thumbnail);
    const long tw = thumbnail ? GetDibWidth(thumbnail) : 0;
    const long th = thumbnail ? GetDibHeight(thumbnail) : 0;
    if (!thumbnail || tw == 0 || th == 0) {
        const RECT box{r.left, r.top, r.left + kHatchWidth, r.top + kHatchHeight};
        DrawHatchedBox(dc, &box);
        // A record without a thumbnail still returns true, so its texts are drawn over the box.
        if (thumbnail) return false;
        return true;
    }
    const bool landscape = th < tw;
    // Two letter widths stay free at the side. A landscape picture also leaves a text line above
    // and one below, while a portrait one starts at the top and leaves a single line below.
    const long room_w = (r.right - r.left) - 2 * letter.cx;
    const long room_h = (r.bottom - r.top) - (landscape ? 2 * letter.cy + 2 : letter.cy + 2);
    long w = tw, h = th;
    // Shrinks to the width first and then, if still too tall, to the height; a smaller picture
    // keeps its size. A 200 by 100 thumbnail in a room of 100 by 40 becomes 100 by 50 and then 80
    // by 40. Both steps use the original proportions, so rounding in the first does not carry into
    // the second.
    if (w >= room_w) {
        w = room_w;
        h = th * w / tw;
    }
    if (h >= room_h) {
        h = room_h;
        w = tw * h / th;
    }
    const int y = r.top + (landscape ? letter.cy + 2 : 0);
    const int band = record.kind == radio_info::kKindVideoStill ? kStillBand : kRadiographBand;
    DrawPlainDib(dc, band, thumbnail, 0, 0, tw, th, r.left, y, w, h);
    DrawLevelBar(dc, record.level, r.left, y + h, w, kLevelBarHeight);
    return true;
}

} // namespace

// The first exposure byte decides. From 1 to 17 it picks the program name at source - 1 when
// exposure data exist, and otherwise a line made of program and mode. 255 with a plausible number
// behind it means a scanner. In other cases the text is empty and text_line draws nothing.
std::string PanoramicProgramLine(const RadioInfo& record) {
    const std::uint8_t source = record.exposure_data[0];
    if (source >= 1 && source <= 17) {
        if (HasPanoExposure(&record)) return pano_driver::PanoProgramNames[source - 1];
        std::string line = "Prog ";
        line += static_cast<char>('0' + source);
        line += " - Mode ";
        line += static_cast<char>(record.exposure_data[1]);
        return line;
    }
    if (source == 255) {
        std::int32_t value;
        // Copied byte by byte because offset 14 need not be aligned for a 32-bit read.
        std::memcpy(&value, record.exposure_data + 14, sizeof value);
        if (value >= 1 && value <= 32766) return "Pano Scanner";
    }
    return {};
}

void DrawThumbnailItem(const DRAWITEMSTRUCT* item, int) {
    if (!item) return;
    HDC dc = item->hDC;
    RECT r = item->rcItem;
    // An item number of -1 stands for an empty list, which can still have the focus. DrawFocusRect
    // inverts pixels, so drawing the same rectangle again removes it; a pure focus change
    // therefore needs no repainting of the item.
    if (item->itemID == static_cast<UINT>(-1) ||
        ((item->itemAction & ODA_FOCUS) && !(item->itemAction & ODA_DRAWENTIRE))) {
        RECT focus = r;
        InflateRect(&focus, -1, -1);
        DrawFocusRect(dc, &focus);
        return;
    }
    HGLOBAL list{};
    int index = 0;
    GetListItemRef(HGLOBAL(static_cast<std::uint32_t>(item->itemData)), &list, &index);
    RadioInfo* record = list ? radio_records::LockRecord(list, index) : nullptr;
    // Leaves before anything is selected into the device context, so there is nothing to put back.
    if (!record) return;
    if (!record->thumbnail) LoadRadioThumbnail(record);

    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    HGDIOBJ previous_font = SelectObject(dc, SharedGdi.fonts[kDialogFont]);
    const DWORD size = GetDcCharSize(dc, SharedGdi.fonts[kDialogFont]);
    const SIZE letter{LOWORD(size), HIWORD(size)};
    FillRect(dc, &item->rcItem, SharedGdi.brushes[selected ? kGrey : kButtonFace]);
    InflateRect(&r, -2, -2);

    // When this returns false the texts are skipped, but the frame, the font and the unlocking
    // below still have their turn.
    if (draw_thumbnail(dc, *record, r, letter)) {
        if (record->archived) {
            HGDIOBJ pen = SelectObject(dc, SharedGdi.pens[kYellow]);
            // With the null brush the rectangle is an outline and leaves the picture inside it
            // visible.
            HGDIOBJ brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
            Rectangle(dc, r.left, r.top, r.right, r.bottom);
            SelectObject(dc, brush);
            SelectObject(dc, pen);
        }
        const Texts t = texts_of(*record);
        SetBkMode(dc, OPAQUE);
        SetBkColor(dc, SharedGdi.colours[selected ? kGrey : kButtonFace]);
        RECT area = r;
        InflateRect(&area, -letter.cx / 2, 0);
        RECT line{area.left, area.top, area.right, area.top + letter.cy};
        auto next = [&] { OffsetRect(&line, 0, letter.cy); };
        text_line(dc, t.date, line, DT_RIGHT, selected);
        if (t.panoramic) {
            // Starts four lines above the bottom, and next() then moves down before each text.
            // With 16-pixel letters and a bottom of 200 the line is set to 136, the name lands at
            // 152, the program at 168 and the notes at 184.
            line.top = area.bottom - 4 * letter.cy;
            line.bottom = line.top + letter.cy;
        } else {
            next();
            text_line(dc, t.tooth, line, DT_RIGHT, selected);
        }
        next();
        text_line(dc, t.name, line, DT_RIGHT, selected);
        if (t.panoramic) {
            next();
            text_line(dc, t.program, line, DT_LEFT, selected);
        }
        if (t.drawings) {
            // On a panoramic item the mark shares the program's line, whose text starts at the
            // left; otherwise it goes one line below the name.
            const int y = line.top + (t.panoramic ? 0 : letter.cy);
            const RECT mark{area.right - kMarkSide, y, area.right, y + kMarkSide};
            FillRect(dc, &mark, SharedGdi.brushes[kPurple]);
        }
        const RECT bottom{area.left, area.bottom - letter.cy, area.right, area.bottom};
        text_line(dc, t.notes, bottom, DT_LEFT, selected);
    }
    // Uses the full item rectangle, not the one shrunk by two pixels for the contents. Exchanging
    // the two colours turns the frame's light and dark sides round on a selected item.
    DrawFrame3D(dc, &item->rcItem, selected ? kBlack : kWhite, selected ? kWhite : kBlack);
    SelectObject(dc, previous_font);
    GlobalUnlock(list);
}

// The print command of the imaging side: what the viewer shows (the single
// pane, the two comparison panes, the four bitewings, two or four video
// stills) printed through the print options dialog on the page printer, or
// on the video printer with a caption bitmap of its page, each image
// through the table its record's display adjustments make.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "acquisition.h"
#include "acquisition_config.h"
#include "app_palette.h"
#include "caption_bitmaps.h"
#include "command_bar.h"
#include "date_order.h"
#include "dialog_utilities.h"
#include "dibkit/dib_toolkit.h"
#include "dibkit/filters.h"
#include "dibkit/palette_tables.h"
#include "imaging_windows_ids.h"
#include "language_code.h"
#include "message_boxes.h"
#include "pano_exposure_lines.h"
#include "pane_props.h"
#include "print_image.h"
#include "print_options.h"
#include "print_sheets.h"
#include "program_state.h"
#include "radio_records.h"
#include "record_lock.h"
#include "sensor_binding.h"
#include "text_utilities.h"
#include "viewer_side_windows.h"
#include "tooth_numbering.h"
#include "wait_cursor.h"
#include "workstation_context.h"

namespace {

using Table = std::array<BYTE, 256>;

// Prints whatever the viewer displays: PrintCurrentView picks a routine by display mode and keeps
// the windows disabled while it runs. The routines here share one course: collect the panes'
// records, write the image count and pixel sizes into Context->printPage, then call
// AskPrintOptions, whose positive result carries the output bits. Only then does PageRects read
// the rectangles back, now in page positions. On the page printer each image goes through a
// 256-entry table; this neutral one has gamma 100 and no other adjustment.
Table neutral_table() {
    Table t;
    ApplyGammaToLut(t.data(), 100);
    AdjustLut(t.data(), FALSE, FALSE, 0, 0);
    return t;
}

// The record's adjustments baked into one table.
Table record_table(HGLOBAL list, int index, HGLOBAL image) {
    int contrast = 0, brightness = 0, flags = 0, gamma = 100;
    GetImageAdjustments(list, index, &contrast, &brightness, &flags, &gamma);
    Table t;
    // The table has no values until the gamma step fills it, so the order is fixed: gamma, then
    // equalisation from the image when its flag is set, then boost, negative, contrast and
    // brightness on the result.
    ApplyGammaToLut(t.data(), gamma);
    if (flags & radio_info::kFlagEqualised) EqualizeLut(image, t.data());
    AdjustLut(t.data(), (flags & radio_info::kFlagContrastBoost) != 0, (flags & radio_info::kFlagNegative) != 0,
              contrast, brightness);
    return t;
}

// From the zoom window: its own image at gamma 100, equalised only when
// its box 102 is checked, then the record's contrast and brightness.
Table zoom_window_table(HGLOBAL list, int index, HGLOBAL image) {
    int contrast = 0, brightness = 0, flags = 0, gamma = 100;
    GetImageAdjustments(list, index, &contrast, &brightness, &flags, &gamma);
    Table t;
    ApplyGammaToLut(t.data(), 100);
    HWND zoom = Context->zoomWindow;
    // A zoom window that no longer exists counts as having the box unchecked.
    if (IsWindow(zoom) && IsDlgButtonChecked(zoom, 102) == BST_CHECKED) EqualizeLut(image, t.data());
    AdjustLut(t.data(), (flags & radio_info::kFlagContrastBoost) != 0, (flags & radio_info::kFlagNegative) != 0,
              contrast, brightness);
    return t;
}

// The texts a printed image's caption carries, read from its record.
struct RecordCaption {
    std::string title;
    std::string date;
    std::string tooth;
    std::string texts;
    // In PackAdjustments' layout: contrast in the low byte, brightness in the next, gamma in the
    // upper 16 bits.
    std::uint32_t adjustments = 0;
    int falseColour = 0;
    int flags = 0;
    bool panoramic = false;
    bool hasExposure = false;
    std::array<BYTE, 104> exposure{};
};

// A record field may fill its whole width without a terminator, so the field's size bounds the
// read.
std::string trimmed(const char* field, std::size_t size) {
    const std::string raw(field, strnlen(field, size));
    return TrimBlanks(raw.c_str());
}

// Everything is copied out of the record inside the callback. The c_str() pointers handed to the
// print calls therefore depend only on the RecordCaption, which must outlive those calls.
RecordCaption read_caption(HGLOBAL list, int index) {
    return ReadRecord(list, index, [](const RadioInfo& r) {
        RecordCaption c;
        c.title = "RAD:" + trimmed(r.base_name, sizeof r.base_name);
        // The zeroed buffer is longer than the 10 bytes copied, which guarantees the terminator;
        // the tooth buffer below works the same way.
        char date[16]{};
        std::memcpy(date, r.date, 10);
        DateToLocalOrder(date);
        c.date = date;
        char tooth[8]{};
        std::memcpy(tooth, r.tooth, 2);
        std::string t = TrimBlanks(tooth);
        // Only a full two-character tooth number is rewritten, and only in US English; a shorter
        // one prints as stored.
        if (IsUsEnglish() && t.size() == 2) {
            char shown[8]{};
            FormatToothText(shown, t.c_str());
            t = shown;
        }
        c.tooth = t;
        c.texts = trimmed(r.text1, sizeof r.text1) + " " + trimmed(r.text2, sizeof r.text2);
        c.adjustments = PackAdjustments(r.contrast, r.brightness, r.gamma);
        c.falseColour = r.display_flags & radio_info::kFlagFalseColour;
        c.flags = r.display_flags;
        c.panoramic = r.panoramic != 0;
        c.hasExposure = HasPanoExposure(&r);
        std::memcpy(c.exposure.data(), r.exposure_data, c.exposure.size());
        return c;
    });
}

// A null `list` means the pane has no record. `image` can be null even with a record, and the
// sizes then stay 0. The image is borrowed: nothing here frees it.
struct PanePrint {
    HGLOBAL list{};
    int index = 0;
    HGLOBAL image{};
    int width = 0;
    int height = 0;
};

PanePrint pane_print(HWND pane) {
    PanePrint p;
    // Returns a fresh empty value, not `p`, so a failed lookup cannot leave a half-filled list or
    // index behind.
    if (!pane || !GetPaneRecord(pane, &p.list, &p.index)) return {};
    p.image = GetRecordDib(p.list, p.index);
    if (p.image) {
        p.width = GetDibWidth(p.image);
        p.height = GetDibHeight(p.image);
    }
    return p;
}

RECT image_rect(int width, int height) {
    return RECT{0, 0, width, height};
}

// The context keeps its print page unaligned: its rectangles are copied
// in and out.
void set_page_rect(int i, const RECT& r) {
    // `i` must be 0 to 3, as nothing here checks it against the four rectangles.
    std::memcpy(reinterpret_cast<char*>(&Context->printPage.imageRects) + i * sizeof(RECT), &r, sizeof r);
}
void set_image_count(std::int32_t count) {
    std::memcpy(reinterpret_cast<char*>(&Context->printPage.imageCount), &count, sizeof count);
}
// The rectangles the print options wrote, in device pixels.
struct PageRects {
    RECT r[4];
    // The copy is made on construction, so build this after AskPrintOptions returns; earlier it
    // would hold the image sizes written by set_page_rect.
    PageRects() { std::memcpy(r, reinterpret_cast<const char*>(&Context->printPage.imageRects), sizeof r); }
};

// The video printer's page size; a message when no printer answers.
struct VideoPage {
    std::uint16_t width = 0, height = 0;
};
// Both dimensions must be non-zero. On failure the callers skip only the video print and still go
// on to the page printer if that was chosen as well.
std::optional<VideoPage> video_page(HWND owner) {
    VideoPage page;
    DrvGetRVGPrinterPageDimension(&page.width, &page.height);
    if (page.width && page.height) return page;
    MessageBox(owner, LanguageString(IDS_VIDEO_PRINTER_ABSENT, 255).c_str(), MessageCaption,
               MB_OK | MB_ICONEXCLAMATION);
    return std::nullopt;
}

// A caption the caller deletes after the print.
struct Caption {
    HBITMAP bitmap;
    // Runs at the end of the block that made the caption, after the driver call that uses the
    // bitmap; a null bitmap is allowed.
    ~Caption() {
        if (bitmap) DeleteObject(bitmap);
    }
};

// The driver takes 16-bit sides, so a size must not exceed 32767 to keep its value.
std::int16_t side(int size) {
    return static_cast<std::int16_t>(size);
}

void print_single(HWND window) {
    HGLOBAL list{};
    int index = 0;
    if (!GetActivePane() || !GetActivePaneRecord(&list, &index)) return;
    HGLOBAL image = GetRecordDib(list, index);
    if (!image) return;
    HGLOBAL unprocessed = GetRecordUnfilteredDib(list, index);
    // Without an unfiltered copy, a side-by-side print shows the same image twice, once through
    // the neutral table and once through the adjusted one.
    if (!unprocessed) unprocessed = image;
    int width = GetDibWidth(image), height = GetDibHeight(image);

    // The zoom rectangle's cut, enlarged to the whole image's size.
    HGLOBAL enlarged{};
    RECT zoom{};
    if (IsZoomRectOn(GetActivePane()) && GetZoomRect(GetActivePane(), &zoom, 0) && zoom.right > zoom.left &&
        zoom.bottom > zoom.top) {
        // The zoom rectangle counts rows from the top, the cut from the bottom, hence height -
        // zoom.bottom. In an image 1000 high, a zoom from 100 to 300 starts at row 700 and is 200
        // high. Equal source and target sizes mean no scaling at this step.
        HGLOBAL cut = CropScaleDib(image, zoom.left, height - zoom.bottom, zoom.right - zoom.left,
                                   zoom.bottom - zoom.top, zoom.right - zoom.left, zoom.bottom - zoom.top);
        if (cut) {
            // Enlarging to the full width and height leaves the sizes used below valid. If the cut
            // or the enlargement fails, the whole image prints instead.
            enlarged = ResizeDib(cut, width, height);
            GlobalFree(cut);
        }
        if (enlarged) image = enlarged;
    } else if (Context->printFromZoomWindow && IsWindow(Context->zoomWindow)) {
        enlarged = MakeZoomDib();
        if (enlarged) {
            image = enlarged;
            // The zoom window's image has its own size, so the sizes are read again here, unlike
            // after the cut above.
            width = GetDibWidth(image);
            height = GetDibHeight(image);
        }
    }
    // Frees the enlarged copy on every return below, including a cancelled dialog. `image` may be
    // that same handle, so the copy has to live until the last print call is over.
    struct FreeLater {
        HGLOBAL h;
        ~FreeLater() {
            if (h) GlobalFree(h);
        }
    } free_enlarged{enlarged};

    set_image_count(1);
    set_page_rect(0, image_rect(width, height));
    RECT sizes{0, 0, width, height};

    const bool panoramic = IsRecordPanoramic(list, index) != 0;
    const auto port = VideoPrinterPort;
    const int driver_mode = DriverModeOn;
    // A panoramic image must not be offered the video printer. Its port and driver mode are zeroed
    // only while the dialog runs and are restored before the result is looked at, so cancelling
    // cannot leave them cleared.
    if (panoramic) VideoPrinterPort = 0, DriverModeOn = 0;
    const INT_PTR choice = AskPrintOptions(window, &sizes);
    if (panoramic) VideoPrinterPort = port, DriverModeOn = driver_mode;
    if (choice <= 0) return;

    const Table identity = neutral_table();
    // `image` is already the enlarged copy if there is one, so equalisation works from the pixels
    // that will print.
    const Table table = Context->printFromZoomWindow ? zoom_window_table(list, index, image)
                                                     : record_table(list, index, image);
    if ((choice & print_output::kVideoPrinter) && !panoramic) {
        if (const auto page = video_page(window)) {
            if (!(choice & print_output::kUnprocessedBeside)) {
                // The printer's whole-page mode from 385 pixels wide on.
                const bool whole = width >= 385;
                const Caption caption{MakeImageCaptionBitmap(list, index, page->width, page->height, whole, 0)};
                // Negative sides select the whole-page mode: 640 x 480 is passed as -640 x -480,
                // while 384 x 300 goes as it is.
                DrvPrintRVGImage(image, side(whole ? -width : width), side(whole ? -height : height), table.data(),
                                 caption.bitmap);
            } else {
                // The last argument tells the two captions apart: 1 for the unprocessed image, 0
                // for the processed one.
                const Caption original{MakeImageCaptionBitmap(list, index, page->width, page->height, 1, 1)};
                const Caption processed{MakeImageCaptionBitmap(list, index, page->width, page->height, 1, 0)};
                DrvPrintRVGAFNORImage(unprocessed, side(width), side(height), identity.data(), original.bitmap, image,
                                      side(width), side(height), table.data(), processed.bitmap);
            }
        }
    }
    // The outputs are separate bits, so one command can print on the video printer and then on the
    // page printer.
    if (!(choice & print_output::kPagePrinter)) return;
    PageRects page;

    const RecordCaption c = read_caption(list, index);
    // If no enlarged copy was made the whole image prints, so the record goes along with an empty
    // rectangle even when `zoom` was filled.
    const PrintedRecord record{list, index, enlarged ? zoom : RECT{}};
    if (!(choice & print_output::kUnprocessedBeside)) {
        std::string line1, line2;
        // Exposure lines exist only for a panoramic record with exposure data; an empty line is
        // passed on as null.
        if (c.panoramic && c.hasExposure) {
            PanoExposureLines(c.exposure.data(), &line1, &line2);
        }
        PrintImage(image, table.data(), &page.r[0], c.adjustments, c.falseColour,
                   c.title.c_str(), c.date.c_str(), c.tooth.c_str(), c.texts.c_str(),
                   line1.empty() ? nullptr : line1.c_str(), line2.empty() ? nullptr : line2.c_str(), &record);
        return;
    }
    // The unprocessed image comes first, with the neutral table and adjustments of 0. The final 1
    // marks this case; print_pair passes 0.
    PrintTwoImages(unprocessed, identity.data(), &page.r[0], 0, c.date.c_str(),
                   c.tooth.c_str(), c.texts.c_str(), image, table.data(), &page.r[1],
                   c.adjustments, c.date.c_str(), c.tooth.c_str(), c.texts.c_str(), c.title.c_str(), 1);
}

void print_pair(HWND window) {
    const PanePrint first = pane_print(GetDlgItem(window, 190));
    const PanePrint second = pane_print(GetDlgItem(window, 191));
    // The first pane must hold an image. The second may be empty, and its rectangle is then 0 x 0.
    if (!first.list || !first.image) return;
    set_image_count(2);
    set_page_rect(0, image_rect(first.width, first.height));
    set_page_rect(1, image_rect(second.width, second.height));
    // Carries two sizes in one rectangle: the second image's in left and top, the first image's in
    // right and bottom.
    RECT sizes{second.width, second.height, first.width, first.height};

    // When both panes show the same record, the first prints through the neutral table and the
    // second with the record's adjustments, so the sheet compares the two states. Two different
    // records each get their own adjustments.
    const bool two_records = second.list && (second.list != first.list || second.index != first.index);
    const Table first_table = two_records ? record_table(first.list, first.index, first.image) : neutral_table();
    const Table second_table = second.list ? record_table(second.list, second.index, second.image) : neutral_table();

    const INT_PTR choice = AskPrintOptions(window, &sizes);
    if (choice <= 0) return;
    if (choice & print_output::kVideoPrinter) {
        if (const auto video = video_page(window)) {
            const Caption caption{MakePairCaptionBitmap(first.list, first.index, second.list, second.index,
                                                        video->width, video->height)};
            if (first.width && first.height)
                DrvPrintRVGCompImage(first.image, side(first.width), side(first.height), first_table.data(),
                                     second.image, side(second.width), side(second.height), second_table.data(),
                                     caption.bitmap);
        }
    }
    if (!(choice & print_output::kPagePrinter)) return;
    PageRects page;

    const RecordCaption a = read_caption(first.list, first.index);
    // With no second record the first image prints alone, in the first rectangle.
    if (!second.list) {
        PrintImage(first.image, first_table.data(), &page.r[0], a.adjustments, a.falseColour,
                   a.title.c_str(), a.date.c_str(), a.tooth.c_str(), a.texts.c_str(), nullptr, nullptr, nullptr);
        return;
    }
    const RecordCaption b = read_caption(second.list, second.index);
    // One title serves the whole sheet, and it is the first record's.
    PrintTwoImages(first.image, first_table.data(), &page.r[0], a.adjustments, a.date.c_str(),
                   a.tooth.c_str(), a.texts.c_str(), second.image, second_table.data(),
                   &page.r[1], b.adjustments, b.date.c_str(), b.tooth.c_str(),
                   b.texts.c_str(), a.title.c_str(), 0);
}

// Four images on the page printer, in the rectangles the print options
// wrote, each with its record's caption texts.
void print_four_on_page(const std::array<PanePrint, 4>& panes, const std::array<Table, 4>& tables,
                        LPCSTR title) {
    PageRects page;
    // The date, tooth and text pointers below point into these strings, so the array must stay
    // alive and unchanged until PrintFourImages returns.
    std::array<RecordCaption, 4> captions;
    HGLOBAL images[4]{};
    const BYTE* luts[4]{};
    std::uint32_t adjustments[4]{};
    LPCSTR dates[4]{}, teeth[4]{}, texts[4]{};
    for (int i = 0; i < 4; ++i) {
        images[i] = panes[i].image;
        luts[i] = tables[i].data();
        // A pane without a record keeps null texts and adjustments of 0, but its table is still
        // passed.
        if (!panes[i].list) continue;
        captions[i] = read_caption(panes[i].list, panes[i].index);
        adjustments[i] = captions[i].adjustments;
        dates[i] = captions[i].date.c_str();
        teeth[i] = captions[i].tooth.c_str();
        texts[i] = captions[i].texts.c_str();
    }
    PrintFourImages(images, luts, page.r, adjustments, dates, teeth, texts, title);
}

void print_bitewings(HWND window) {
    std::array<PanePrint, 4> panes;
    std::array<Table, 4> tables;
    bool any = false;
    int widest = 0, highest = 0;
    for (int i = 0; i < 4; ++i) {
        // The four panes have consecutive control ids, 801 to 804.
        panes[i] = pane_print(GetDlgItem(window, 801 + i));
        tables[i] = panes[i].list ? record_table(panes[i].list, panes[i].index, panes[i].image) : neutral_table();
        any = any || panes[i].list;
        // The largest width and height are collected separately and give empty panes a place on
        // the page, so the maximum can combine two different images.
        widest = std::max(widest, panes[i].width);
        highest = std::max(highest, panes[i].height);
    }
    if (!any) return;
    set_image_count(4);
    for (int i = 0; i < 4; ++i)
        set_page_rect(i, panes[i].list ? image_rect(panes[i].width, panes[i].height) : image_rect(widest, highest));
    RECT sizes{};
    const INT_PTR choice = AskPrintOptions(window, &sizes);
    if (choice <= 0) return;
    if (choice & print_output::kVideoPrinter) {
        if (const auto video = video_page(window)) {
            const Caption caption{MakeSheetCaptionBitmap(0, video->width, video->height)};
            // A 2 x 2 grid from the true sizes, empty panes 0 x 0; the
            // printer takes the images as they are.
            const int w0 = panes[0].width, h0 = panes[0].height;
            // Pane 0 alone sets the grid's lines, with one pixel between cells. If it is 300 x
            // 200, the other corners are (301, 0), (0, 201) and (301, 201), and an empty pane 0
            // puts them at 1.
            const POINT corners[4] = {{0, 0}, {w0 + 1, 0}, {0, h0 + 1}, {w0 + 1, h0 + 1}};
            RECT grid[4];
            HGLOBAL images[4];
            for (int i = 0; i < 4; ++i) {
                images[i] = panes[i].image;
                grid[i] = RECT{corners[i].x, corners[i].y, corners[i].x + panes[i].width,
                               corners[i].y + panes[i].height};
            }
            DrvPrintByTwing(images, grid, caption.bitmap);
        }
    }
    if (!(choice & print_output::kPagePrinter)) return;
    print_four_on_page(panes, tables, "RAD:BiteWing");
}

// Four video stills in the video comparison: on the page printer only,
// each fitted into the first pane's client area keeping its aspect.
void print_four_stills(HWND window) {
    constexpr int kPanes[4] = {190, 191, 1303, 1304};
    std::array<PanePrint, 4> panes;
    bool any = false;
    for (int i = 0; i < 4; ++i) {
        panes[i] = pane_print(GetDlgItem(window, kPanes[i]));
        any = any || panes[i].image;
    }
    if (!any) return;
    RECT client{};
    GetClientRect(GetDlgItem(window, 190), &client);
    // A client rectangle starts at 0, 0, so right and bottom are its width and height.
    const int cw = client.right, ch = client.bottom;
    set_image_count(4);
    std::string title;
    std::array<Table, 4> tables;
    for (int i = 0; i < 4; ++i) {
        const PanePrint& p = panes[i];
        // An empty pane keeps the whole client size, so it still takes up its place.
        int w = cw, h = ch;
        if (p.width > 0 && p.height > 0 && cw > 0 && ch > 0) {
            // A still wider in proportion than the client takes its full width, any other its full
            // height. In a 400 x 300 client, 800 x 400 becomes 400 x 200, and 300 x 600 becomes
            // 150 x 300. The size checks above keep both divisions from dividing by zero.
            if (static_cast<double>(p.width) / p.height > static_cast<double>(cw) / ch) {
                h = p.height * cw / p.width;
            } else {
                w = p.width * ch / p.height;
            }
        }
        set_page_rect(i, image_rect(w, h));
        tables[i] = p.list ? record_table(p.list, p.index, p.image) : neutral_table();
        // Each pane with a record overwrites the title, so the last one names the sheet.
        if (p.list) title = read_caption(p.list, p.index).title;
    }
    RECT sizes{0, 0, cw, ch};
    const INT_PTR choice = AskPrintOptions(window, &sizes);
    // The video printer has no four-still page.
    if (choice <= 0 || !(choice & print_output::kPagePrinter)) return;
    print_four_on_page(panes, tables, title.c_str());
}

} // namespace

void PrintCurrentView(HWND window) {
    // Read once, so that the lock and the unlock at the end agree even if the context's mode
    // changes during the print.
    const int mode = Context->displayMode;
    const bool locks_tools = mode != 6 && mode != 8;
    HWND panel = Context->videoPanelWindow;
    if (panel) SetWindowEnabled(panel, FALSE);
    if (locks_tools) LockToolWindows(1);
    if (window) SetWindowEnabled(window, FALSE);
    // Clears the rectangles of an earlier print, so a routine that sets fewer than four leaves the
    // rest empty.
    std::memset(reinterpret_cast<char*>(&Context->printPage.imageRects), 0, sizeof Context->printPage.imageRects);
    {
        // The inner block ends the wait cursor before the windows are enabled again.
        WaitCursor wait;
        switch (mode) {
        case 4: PrintStatus(window); break;
        case 7: PrintFreeLayout(window); break;
        case 8: PrintPentagon(window); break;
        case 0: print_single(window); break;
        case 1: print_pair(window); break;
        case 2: print_bitewings(window); break;
        case 6:
            // Of the video comparison layouts, 1310 prints as a pair and 1311 as four stills; any
            // other prints nothing.
            if (Context->videoCompareLayout == 1310) print_pair(window);
            if (Context->videoCompareLayout == 1311) print_four_stills(window);
            break;
        default: break;
        }
    }
    // Messages are handled while dialogs are open, so a window may be gone by now; IsWindow guards
    // both calls.
    if (panel && IsWindow(panel)) SetWindowEnabled(panel, TRUE);
    if (window && IsWindow(window)) SetWindowEnabled(window, TRUE);
    if (locks_tools) LockToolWindows(0);
}

// Printing the mounted free layout as one sheet: each tile's radiograph
// through its own tone table at the tile's place, scaled from the window's
// tiles to nominal tiles of 100 x 80 (landscape) or 80 x 100 units.
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "date_order.h"
#include "dialog_utilities.h"
#include "dibkit/dib_toolkit.h"
#include "dibkit/filters.h"
#include "dibkit/palette_tables.h"
#include "app_palette.h"
#include "free_layout_images.h"
#include "free_layout_state.h"
#include "print_options.h"
#include "print_sheets.h"
#include "radio_images.h"
#include "radio_records.h"
#include "tile_images.h"
#include "tile_windows.h"
#include "viewer_window.h"
#include "wait_cursor.h"
#include "win/memory.h"
#include "win/paint.h"
#include "win/user_draw.h"
#include "win/window.h"
#include "workstation_context.h"

namespace {

constexpr int kNominalLong = 100, kNominalShort = 80;
constexpr char kJobTitle[] = "RAD:Status";

using Table = std::array<BYTE, 256>;

// A printable copy of the record's image: the working image when loaded,
// else the file's image, auto-filtered when the record asks for it.
HGLOBAL printable_copy(RadioInfo* record) {
    // The result is a clone in each case, owned by the caller, so filtering and printing never
    // alter the record's own image. An image already loaded is cloned without running the filter
    // here; only one loaded by this call goes through it.
    if (record->working_image) return CloneDib(HGLOBAL(record->working_image));
    if (!LoadRadioImage(record) || !record->working_image) return HGLOBAL();
    const HGLOBAL copy = CloneDib(HGLOBAL(record->working_image));
    if (copy && (record->display_flags & radio_info::kFlagFiltered)) ApplyAutoFilter(copy);
    return copy;
}

// The steps build on one another in the same 256-entry table: gamma first, then equalisation from
// this image, and last contrast, brightness and the negative. Changing the order changes the
// printed tones.
Table table_of(const RadioInfo& record, HGLOBAL image) {
    Table t{};
    ApplyGammaToLut(t.data(), record.gamma);
    if (record.display_flags & radio_info::kFlagEqualised) EqualizeLut(image, t.data());
    AdjustLut(t.data(), (record.display_flags & radio_info::kFlagContrastBoost) != 0,
              (record.display_flags & radio_info::kFlagNegative) != 0, record.contrast, record.brightness);
    return t;
}

} // namespace

// In a 100 x 80 box, a 1000 x 500 image gives 80 * 1000 > 100 * 500, so the width stays and the
// height becomes 50. A 600 x 800 image keeps the height and gets a width of 80 * 600 / 800 = 60. A
// size of zero or less returns the box unchanged.
SIZE FitBoxToImage(int boxWidth, int boxHeight, long imageWidth, long imageHeight) {
    if (imageWidth <= 0 || imageHeight <= 0 || boxWidth <= 0) return {boxWidth, boxHeight};
    // Relatively taller box than image: keep the width.
    if (long(boxHeight) * imageWidth > long(boxWidth) * imageHeight)
        return {boxWidth, int(long(boxWidth) * imageHeight / imageWidth)};
    return {int(long(boxHeight) * imageWidth / imageHeight), boxHeight};
}

// Tile 0 sets the scale for the whole sheet. Two landscape tiles of 200 x 160 pixels at x 0 and x
// 210 span 410 x 160, so the sheet is 410 * 100 / 200 = 205 by 80 units, and the second tile
// stands at 210 * 205 / 410 = 105. Without tiles, or with an empty tile 0, the sheet stays all
// zero.
LayoutSheet ComputeLayoutSheet(const RECT* tiles, int count, bool firstLandscape) {
    LayoutSheet sheet;
    if (count <= 0) return sheet;
    RECT bound = tiles[0];
    // UnionRect ignores empty rectangles, so a tile left without a window rectangle does not
    // stretch the sheet.
    for (int i = 1; i < count; ++i) UnionRect(&bound, &bound, &tiles[i]);
    const long lw = bound.right - bound.left, lh = bound.bottom - bound.top;
    const long t0w = tiles[0].right - tiles[0].left, t0h = tiles[0].bottom - tiles[0].top;
    if (lw <= 0 || lh <= 0 || t0w <= 0 || t0h <= 0) return sheet;
    const int nominalW = firstLandscape ? kNominalLong : kNominalShort;
    const int nominalH = firstLandscape ? kNominalShort : kNominalLong;
    sheet.width = int(lw * nominalW / t0w);
    sheet.height = int(lh * nominalH / t0h);
    for (int i = 0; i < count && i < 32; ++i) {
        sheet.positions[i].x = int((tiles[i].left - bound.left) * sheet.width / lw);
        sheet.positions[i].y = int((tiles[i].top - bound.top) * sheet.height / lh);
    }
    return sheet;
}

// Returns 0 when no tile has a thumbnail, and 1 once the options were asked, even if nothing was
// printed.
int PrintFreeLayout(HWND window) {
    if (!Context) return 0;
    const int count = std::min<int>(CurrentStatusLayout.tileCount, kMaxLayoutTiles);
    PrintPage& page = Context->printPage;
    std::memset(reinterpret_cast<char*>(&page.imageRects), 0, sizeof page.imageRects);
    page.imageCount = count;
    bool any = false;
    for (int i = 0; i < count; ++i) any = any || HGLOBAL(Context->tileThumbs[i]);
    if (!any) return 0;

    std::vector<RECT> windows(std::size_t(count), RECT{});
    for (int i = 0; i < count; ++i)
        if (FreeLayout.tiles[i]) GetWindowRect(FreeLayout.tiles[i], &windows[std::size_t(i)]);
    const LayoutSheet sheet = ComputeLayoutSheet(windows.data(), count, CurrentStatusLayout.tiles[0].landscape != 0);

    HGLOBAL images[kMaxLayoutTiles] = {};
    // The vector gets its full size here and must not grow later, because luts keeps pointers into
    // its tables until the sheet is printed.
    std::vector<Table> tables(kMaxLayoutTiles);
    const BYTE* luts[kMaxLayoutTiles] = {};
    int false_colour[kMaxLayoutTiles] = {};
    RECT rects[kMaxLayoutTiles] = {};
    for (int i = 0; i < count; ++i) {
        const StatusTile& t = CurrentStatusLayout.tiles[i];
        int w = t.landscape ? kNominalLong : kNominalShort;
        int h = t.landscape ? kNominalShort : kNominalLong;
        HGLOBAL list{};
        int index = 0;
        if (FreeLayout.tiles[i] && TileImageOf(FreeLayout.tiles[i], &list, &index)) {
            if (RadioInfo* record = radio_records::LockRecord(list, index)) {
                images[i] = printable_copy(record);
                if (images[i]) {
                    const SIZE fit = FitBoxToImage(w, h, GetDibWidth(images[i]), GetDibHeight(images[i]));
                    w = fit.cx;
                    h = fit.cy;
                    tables[std::size_t(i)] = table_of(*record, images[i]);
                    luts[i] = tables[std::size_t(i)].data();
                    false_colour[i] = (record->display_flags & radio_info::kFlagFalseColour) ? 1 : 0;
                }
                GlobalUnlock(list);
            }
        }
        // The last two members carry the width and height, not the right and bottom edges. A tile
        // without an image keeps its nominal size.
        rects[i] = {sheet.positions[i].x, sheet.positions[i].y, w, h};
    }
    std::memcpy(reinterpret_cast<char*>(&page.imageRects), rects, sizeof rects);
    RECT whole{0, 0, sheet.width, sheet.height};
    const INT_PTR choice = AskPrintOptions(window, &whole);
    // The sign is tested first because a negative answer such as -1 has its bits set and would
    // pass the mask test. The rectangles are then read back from the page, so what it holds after
    // the dialog is what gets printed.
    if (choice > 0 && (choice & print_output::kPagePrinter)) {
        std::memcpy(rects, reinterpret_cast<const char*>(&Context->printPage.imageRects), sizeof rects);
        char date[11] = {};
        std::memcpy(date, CurrentStatusLayout.date, 10);
        DateToLocalOrder(date);
        PrintLayoutSheet(images, luts, rects, date, kJobTitle, count, false_colour);
    }
    // The clones are freed whatever the answer was; slots without an image are null.
    for (HGLOBAL image : images)
        if (image) GlobalFree(image);
    return 1;
}

// The locks are undone in reverse order after the print, and the wait cursor's scope ends before
// that. The print itself runs only in display mode 7, which the layout window sets when it opens.
void PrintFreeLayoutCommand(HWND window) {
    const HWND panel = Context->videoPanelWindow;
    if (panel) SetWindowEnabled(panel, FALSE);
    SetWindowEnabled(window, FALSE);
    LockToolWindows(1);
    {
        WaitCursor wait;
        if (Context->displayMode == 7) PrintFreeLayout(window);
    }
    LockToolWindows(0);
    SetWindowEnabled(window, TRUE);
    if (panel) SetWindowEnabled(panel, TRUE);
}

/*
 * Turns 8-bit and 24-bit images into printer pages, one line at a time. An entry locks its images,
 * builds tone tables and an overlay where it uses them, then loops over the page lines between
 * BeginPrinterPage and EndPrinterPage. Each line is either composed in the shared Line() buffer
 * and sent whole, or sent byte by byte with LineCounter() advanced by hand. The loops stop when
 * the progress step says so or the printer goes off line, and still end the page; a page broken
 * off this way is returned as 1, like a complete one.
 */
#include "layouts.h"

#include <algorithm>
#include <array>
#include <memory>

#include "print_support.h"
#include "printer_port.h"
#include "win/time.h"

namespace sony {
namespace {

using I64 = std::int64_t;

// Top left corner of a cell, as a printer column and a page line.
struct Cell {
    int x0, y0;
};
// The full-mouth sheet: upper jaw above, lower jaw below, each cell 84 x 104.
constexpr std::array<Cell, 20> kSheetCells = {{
    {20, 96},   {106, 96},  {192, 96},  {278, 10},  {364, 10},  {450, 10},  {536, 10},
    {622, 96},  {708, 96},  {794, 96},  {20, 242},  {106, 242}, {192, 242}, {278, 328},
    {364, 328}, {450, 328}, {536, 328}, {622, 242}, {708, 242}, {794, 242},
}};
constexpr int kCellWidth = 84;
constexpr int kCellHeight = 104;

// Drops a column outside the page, so callers can pass the edge of a frame without checking it.
void put(int x, std::uint8_t value) {
    if (x >= 0 && x < kPageWidth) Line()[static_cast<std::size_t>(x)] = value;
}

// One image over the page, or over its band above the first marked overlay
// line; the overlay's lines below. False when interrupted or off line.
bool PrintImagePage(const LockedImage& image, const std::vector<std::uint8_t>& tones,
                    const Overlay& overlay, PrintProgress& progress) {
    const int band = overlay.present() ? overlay.first_marked_line() : kPageLines;
    const I64 w = image.width(), h = image.height();
    // A square image counts as portrait. With a band of 300 lines, a 640 x 480 image gets 640 *
    // 300 / 480 = 400 columns, and a 300 x 400 one, turned, 400 * 300 / 300 = 400, before the
    // limit of the page width.
    const bool landscape = w > h;
    // Landscape: printer columns from image columns. Portrait, a quarter
    // turn: printer columns from image rows, printer lines from image columns.
    const int columns = band == 0 ? 0
                        : static_cast<int>(std::min<I64>(kPageWidth, landscape ? w * band / h
                                                                               : h * band / w));
    BeginPrinterPage();
    bool complete = true;
    for (int line = 0; line < kPageLines; ++line) {
        if (!progress.step(line)) {
            complete = false;
            break;
        }
        if (!PrinterReady()) {
            ShowPrinterOffline();
            complete = false;
            break;
        }
        SendPrinterByte(2);
        LineBuffer& buffer = Line();
        if (line < band) {
            buffer.fill(kBackground);
            if (landscape) {
                const std::uint8_t* row = image.row_from_top(static_cast<int>(h * line / kPageLines));
                for (int k = 0; k < columns; ++k)
                    buffer[static_cast<std::size_t>(k)] = tones[row[w * k / columns]];
            } else {
                // The image column stays fixed for the whole printer line while k walks down the
                // rows; this makes the quarter turn.
                const I64 x = std::min<I64>(w - 1, w * line / band);
                for (int k = 0; k < columns; ++k)
                    buffer[static_cast<std::size_t>(k)] =
                        tones[image.row_from_top(static_cast<int>(h * k / columns))[x]];
            }
            // The two low bits are cleared, so 255 goes out as 252. The 0 that follows takes the
            // place of the last column and keeps the line at kPageWidth bytes.
            for (int k = 0; k < kPageWidth - 1; ++k) SendPrinterByte(buffer[static_cast<std::size_t>(k)] & 0xFC);
            SendPrinterByte(0);
        } else {
            buffer.fill(kBackground);
            // The overlay draws into the shared line, so it must come after the fill and before
            // the send.
            overlay.mark(line);
            if (!SendPrinterLine()) {
                ShowPrinterOffline();
                complete = false;
                break;
            }
        }
        ++LineCounter();
    }
    EndPrinterPage();
    return complete;
}

void PrintImageLines(const LockedImage& image, const std::vector<std::uint8_t>& tones,
                     const Overlay& overlay) {
    const I64 w = image.width(), h = image.height();
    // Images up to 384 wide always get 512 columns. Wider ones follow their proportions: 500 x 600
    // gives 500 * 3672 / 3000 = 612. The lower limit of 1 covers very tall images, whose quotient
    // would be 0.
    const int columns = w <= 384 ? 512 : static_cast<int>(std::clamp<I64>(w * 3672 / (h * 5), 1, kPageWidth));
    BeginPrinterPage();
    PrintProgress progress;
    for (int i = 0; i < kPageLines; ++i) {
        if (!progress.step(i)) break;
        const std::uint8_t* row = image.row_from_top(static_cast<int>(h * i / kPageLines));
        if (!PrinterReady()) {
            ShowPrinterOffline();
            break;
        }
        Line().fill(kBackground);
        SendPrinterByte(2);
        for (int c = 0; c < columns; ++c) SendPrinterByte(tones[row[w * c / columns]]);
        if (overlay.present()) {
            const int line = LineCounter();
            if (overlay.marked(line)) {
                overlay.mark(line);
                for (I64 c = w; c <= 898; ++c) SendPrinterByte(Line()[static_cast<std::size_t>(c)] & 0xFC);
                SendPrinterByte(0);
                SendPrinterByte(0);
            } else {
                for (I64 c = w; c <= 898; ++c) SendPrinterByte(kBackground);
                SendPrinterByte(0);
            }
        }
        ++LineCounter();
    }
    EndPrinterPage();
}

} // namespace

DWORD PrintRVGImage(HGLOBAL image, DWORD width16, DWORD height16, const BYTE* table256,
                    HBITMAP overlay_bitmap) {
    // Only the low 16 bits count, read as signed: 0xFFFF is -1 and asks for the whole page, while
    // 0 does not. The sizes serve no other purpose here.
    const bool whole_page = static_cast<std::int16_t>(width16 & 0xFFFF) < 0 ||
                            static_cast<std::int16_t>(height16 & 0xFFFF) < 0;
    // Tested before the printer, so an unusable block returns 0 without the off line message.
    LockedImage locked(image, 8);
    if (!locked.ok()) return 0;
    if (!PrinterReady()) {
        ShowPrinterOffline();
        return 0;
    }
    const Overlay overlay(overlay_bitmap);
    const std::vector<std::uint8_t> tones = ToneTable(table256);
    if (whole_page) {
        PrintProgress progress;
        PrintImagePage(locked, tones, overlay, progress);
    } else {
        PrintImageLines(locked, tones, overlay);
    }
    return 1;
}

// Either pointer may be null when the caller wants only the other size.
DWORD GetRVGPrinterPageDimension(std::uint16_t* width, std::uint16_t* height) {
    if (width) *width = kPageWidth;
    if (height) *height = kPageLines;
    return 1;
}

DWORD SelectRVGPrinterPort(DWORD port16) {
    SelectPort(static_cast<std::uint16_t>(port16 & 0xFFFF));
    return 1;
}

DWORD ImprimePlanche(const HGLOBAL* images20, HBITMAP overlay_bitmap) {
    if (!PrinterReady()) {
        ShowPrinterOffline();
        return 0;
    }
    // A missing or unusable image leaves its cell empty, and the rest of the sheet still prints. A
    // non-null images20 must have 20 entries.
    std::array<std::unique_ptr<LockedImage>, 20> thumbnails;
    for (std::size_t i = 0; i < thumbnails.size(); ++i)
        if (images20 && images20[i]) {
            thumbnails[i] = std::make_unique<LockedImage>(images20[i], 8);
            if (!thumbnails[i]->ok()) thumbnails[i].reset();
        }
    const Overlay overlay(overlay_bitmap);
    BeginPrinterPage();
    PrintProgress progress;
    for (int L = 0; L < kPageLines; ++L) {
        if (!progress.step(L)) break;
        LineBuffer& buffer = Line();
        buffer.fill(kBackground);
        // Cells of neighbouring groups share lines, for instance 10 to 114 and 96 to 200, so every
        // line is tested against all 20.
        for (std::size_t i = 0; i < kSheetCells.size(); ++i) {
            const int x0 = kSheetCells[i].x0, y0 = kSheetCells[i].y0;
            const int x1 = x0 + kCellWidth, y1 = y0 + kCellHeight;
            if (L == y0 || L == y1) {
                std::fill(buffer.begin() + x0, buffer.begin() + x1, 0);
            } else if (L > y0 && L < y1) {
                buffer[static_cast<std::size_t>(x0)] = 0;
                buffer[static_cast<std::size_t>(x1)] = 0;
                const LockedImage* thumbnail = thumbnails[i].get();
                if (thumbnail && L > y0 + 2) {
                    const int e = L - y0 - 2;
                    if (e >= 1 && e < thumbnail->height() - 1) {
                        // Each row is clipped to its cell's inside.
                        const int count = std::min(thumbnail->width(), x1 - (x0 + 2));
                        // At most 82 pixels are copied, from x0 + 2 up to the column before the
                        // right border. They go out as stored, without a tone table.
                        std::copy_n(thumbnail->row_from_top(e), count, buffer.begin() + x0 + 2);
                    }
                }
            }
        }
        if (L >= 459 && L <= 609) {
            // The overlay's lines from its top go below the sheet.
            const int line = L - 459;
            overlay.mark(line);
        }
        if (!SendLine()) break;
    }
    EndPrinterPage();
    return 1;
}

DWORD PrintByTwing(const HGLOBAL* images4, const RECT* rectangles4, HBITMAP overlay_bitmap) {
    if (!PrinterReady()) {
        ShowPrinterOffline();
        return 0;
    }
    // One of the four images with its frame in printer columns and lines; a frame without an image
    // is still drawn.
    struct Place {
        I64 left = 0, top = 0, right = 0, bottom = 0;
        std::unique_ptr<LockedImage> image;
    };
    std::array<Place, 4> places;
    for (std::size_t k = 0; k < 4; ++k) {
        if (!rectangles4) break;
        const RECT& r = rectangles4[k];
        const I64 dx = I64{r.right} - r.left, dy = I64{r.bottom} - r.top;
        Place& p = places[k];
        // Positions are scaled so that the rectangle's own size becomes about 400 x 266. Left 100
        // and right 200 give 100 * 400 / 100 = 400 and 199 * 400 / 100 - 1 = 795. A rectangle
        // without width or height keeps zeros, which avoids the division.
        if (dx != 0) {
            p.left = I64{r.left} * 400 / dx;
            p.right = (I64{r.right} - 1) * 400 / dx - 1;
        }
        if (dy != 0) {
            p.top = I64{r.top} * 266 / dy;
            p.bottom = (I64{r.bottom} - 1) * 266 / dy - 1;
        }
        if (images4 && images4[k]) {
            p.image = std::make_unique<LockedImage>(images4[k], 8);
            if (!p.image->ok()) p.image.reset();
        }
    }
    const Overlay overlay(overlay_bitmap);
    // The third rectangle sets where the overlay begins. Without rectangles its bottom is 0, the
    // start falls past the last line and no overlay is drawn.
    const I64 overlay_from = kPageLines - places[2].bottom;
    BeginPrinterPage();
    PrintProgress progress;
    for (int L = 0; L < kPageLines; ++L) {
        if (!progress.step(L)) break;
        Line().fill(kBackground);
        for (const Place& p : places) {
            if (L == p.top || L == p.bottom) {
                for (I64 x = std::max<I64>(p.left, 0); x < std::min<I64>(p.right, kPageWidth); ++x) put(static_cast<int>(x), 0);
            } else if (L > p.top && L < p.bottom) {
                if (p.image && L > p.top + 2) {
                    // Scales 266 lines to the image's height: with 532 rows, the first line drawn,
                    // top + 3, shows row 1 * 532 / 266 = 2.
                    const I64 r = (L - p.top - 2) * p.image->height() / 266;
                    if (r >= 0 && r < p.image->height()) {
                        const std::uint8_t* row = p.image->row_from_top(static_cast<int>(r));
                        for (I64 x = std::max<I64>(p.left, 1); x <= std::min<I64>(p.right - 2, kPageWidth - 1); ++x) {
                            const I64 column = (x - p.left) * p.image->stride() / 400;
                            if (column < p.image->stride()) put(static_cast<int>(x), row[column]);
                        }
                    }
                }
                // The sides are drawn after the image, so the frame covers the pixels under it.
                if (p.left >= 0 && p.left < kPageWidth) put(static_cast<int>(p.left), 0);
                if (p.right - 2 >= 0 && p.right - 2 < kPageWidth) put(static_cast<int>(p.right - 2), 0);
            }
        }
        if (L >= overlay_from && L <= 609) overlay.mark(L);
        if (!SendLine()) {
            ShowPrinterOffline();
            break;
        }
    }
    EndPrinterPage();
    return 1;
}

DWORD PrintRVGCompImage(HGLOBAL first, DWORD, DWORD, const BYTE* table256, HGLOBAL second,
                        DWORD second_width16, DWORD second_height16, const BYTE* second_table256,
                        HBITMAP overlay_bitmap) {
    LockedImage a(first, 8);
    if (!a.ok()) return 0;
    std::unique_ptr<LockedImage> b;
    I64 o = 0, m = 0;
    // Without a second image, the caller's sizes still reserve its place, and only the frame is
    // drawn there. A width of 0 means that there is no second place.
    if (second) {
        b = std::make_unique<LockedImage>(second, 8);
        if (!b->ok()) return 0;
        o = b->width();
        m = b->height();
    } else {
        o = static_cast<std::uint16_t>(second_width16 & 0xFFFF);
        m = static_cast<std::uint16_t>(second_height16 & 0xFFFF);
    }
    // Rounds the width up to a multiple of 4, so 510 counts as 512.
    const I64 d = (I64{a.width()} + 3) & ~I64{3};
    const I64 g = a.height();
    if (d < 380 || (o >= 1 && o < 380)) {
        ShowCompRefused();
        return 0;
    }
    if (o > 0 && m == 0) return 0; // a second image without height
    // The first image gets 480 lines, or 448 columns if that would make it too wide. 400 x 600
    // gives 400 * 480 / 600 * 6 / 5 = 384 columns; 512 x 512 would give 576, so it gets 448
    // columns and 448 * 5 / 6 = 373 lines.
    I64 c = d * 480 / g * 6 / 5, l = 480;
    if (c >= 451) {
        c = 448;
        l = g * 448 / d * 5 / 6;
    }
    I64 n = 0, r = 0;
    if (o > 0) {
        // The second image starts from the first one's height and is narrowed to end by column
        // 898; its height then follows. After a first image of 448 x 373, one of 600 x 512 would
        // need 524 columns, gets 450, and 512 * 450 / 600 * 5 / 6 = 320 lines.
        n = o * l / m * 6 / 5;
        if (c + n > 898) n = 898 - c;
        r = m * n / o * 5 / 6;
    }
    const std::vector<std::uint8_t> t1 = ToneTable(table256), t2 = ToneTable(second_table256);
    const Overlay overlay(overlay_bitmap);
    BeginPrinterPage();
    PrintProgress progress;
    for (int i = 0; i < kPageLines; ++i) {
        if (!progress.step(i)) break;
        LineBuffer& buffer = Line();
        buffer.fill(kBackground);
        if (i < l) {
            const std::uint8_t* row = a.row_from_top(static_cast<int>(g * i / l));
            for (I64 j = 0; j < c; ++j) buffer[static_cast<std::size_t>(j)] = t1[row[d * j / c]];
            put(static_cast<int>(c), 0);
        } else if (i == l) {
            std::fill(buffer.begin(), buffer.begin() + c, 0);
        }
        if (i < r) {
            if (b) {
                const std::uint8_t* row = b->row_from_top(static_cast<int>(m * i / r));
                for (I64 j = 0; j < n; ++j)
                    buffer[static_cast<std::size_t>(c + j)] = t2[row[o * j / n]];
            }
            put(static_cast<int>(c), 0);
            put(static_cast<int>(c + n), 0);
        }
        if (i == 0) buffer.fill(0);
        buffer[0] = 0;
        buffer[895] = 0;
        if (i >= kPageLines - g && i <= 609) overlay.mark(i);
        if (!SendLine()) {
            ShowPrinterOffline();
            break;
        }
    }
    EndPrinterPage();
    return 1;
}

DWORD PrintSTVImage(HGLOBAL image, DWORD, DWORD, const BYTE* table256, HBITMAP overlay_bitmap) {
    LockedImage locked(image, 24);
    if (!locked.ok()) return 0;
    if (!PrinterReady()) {
        ShowPrinterOffline();
        return 0;
    }
    const I64 w = locked.width(), h = locked.height();
    const int columns = static_cast<int>(std::clamp<I64>(w * 3672 / (h * 5), 1, kPageWidth));
    const std::vector<std::uint8_t> tones = ToneTable(table256);
    const Overlay overlay(overlay_bitmap);
    BeginPrinterPage();
    PrintProgress progress;
    for (int line = 0; line < kPageLines - 1; ++line) {
        if (!progress.step(line)) break;
        const std::uint8_t* row = locked.row_from_top(static_cast<int>(h * line / kPageLines));
        if (!PrinterReady()) {
            ShowPrinterOffline();
            break;
        }
        LineBuffer& buffer = Line();
        buffer.fill(kBackground);
        SendPrinterByte(2);
        // A marked line carries the overlay instead of the image: columns 1 to 898 and two zeros,
        // 900 bytes in all.
        if (overlay.present() && overlay.marked(line)) {
            overlay.mark(line);
            for (int c = 1; c <= 898; ++c) SendPrinterByte(buffer[static_cast<std::size_t>(c)] & 0xFC);
            SendPrinterByte(0);
            SendPrinterByte(0);
        } else {
            for (int c = 0; c < kPageWidth; ++c) {
                if (c >= columns) {
                    SendPrinterByte(kBackground);
                    continue;
                }
                const std::uint8_t* p = row + 3 * (w * c / columns);
                // Pixels are stored blue, green, red. The weights add up to 100, so the grey stays
                // within the 256 tones: red 200, green 100, blue 50 give 12450 / 100 = 124.
                const int grey = (p[2] * 30 + p[1] * 59 + p[0] * 11) / 100;
                SendPrinterByte(tones[static_cast<std::size_t>(grey)]);
            }
            if (overlay.present()) SendPrinterByte(0);
        }
        ++LineCounter();
    }
    EndPrinterPage();
    return 1;
}

DWORD PrintRVGAFNORImage(HGLOBAL first, DWORD, DWORD, const BYTE* table256, HBITMAP overlay1,
                         HGLOBAL second, DWORD, DWORD, const BYTE* second_table256,
                         HBITMAP overlay2) {
    if (!PrinterReady()) {
        ShowPrinterOffline();
        return 0;
    }
    LockedImage a(first, 8);
    if (!a.ok()) return 0;
    {
        PrintProgress progress;
        // When the first page is broken off, the second is not tried.
        if (!PrintImagePage(a, ToneTable(table256), Overlay(overlay1), progress)) return 1;
    }
    Sleep(5000);
    const DWORD start = GetTickCount();
    while (!PrinterReady()) {
        // The unsigned difference stays right even when the tick count wraps round to 0 during the
        // wait.
        if (GetTickCount() - start >= kSecondPageWaitMs) {
            ShowPrinterOffline();
            return 0;
        }
        Sleep(100);
    }
    // Without a second image the first is printed again, with the second table and overlay.
    LockedImage b(second ? second : first, 8);
    // The first page is already out, so an unusable second image still returns 1.
    if (!b.ok()) return 1;
    PrintProgress progress;
    PrintImagePage(b, ToneTable(second_table256), Overlay(overlay2), progress);
    return 1;
}

} // namespace sony

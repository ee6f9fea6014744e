// Page geometry of printed layouts: content sizes, the default box, the
// rules that keep the box on the page, and the device-pixel rectangles.
#include "page_geometry.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "pane_geometry.h"
#include "pane_props.h"
#include "print_jobs.h"
#include "win/bitmap_types.h"
#include "win/dialog.h"
#include "win/memory.h"
#include "win/window.h"
#include "workstation_context.h"

namespace {

constexpr int kFreeLayoutMode = 7;
constexpr int kPentagonMode = 8;
constexpr int kAlternateStatus = 2;
constexpr int kPentagonStills = 5;
constexpr int kMaxImages = 32;

// The innermost open PrintPageScope's copy, or null when no scope is open and the context's own
// page is used.
PrintPage* working_page = nullptr;

PrintPage& page() {
    return WorkingPrintPage();
}

// Multiplies before dividing, in 64 bits, so small values keep their share: scale(3, 680, 4) is
// 510. The result is cut towards zero, and a zero denominator gives 0.
long long scale(long long v, long long numerator, long long denominator) {
    return denominator ? v * numerator / denominator : 0;
}

// Positions and sizes of the box are in tenths of a millimetre; px and py turn them into device
// pixels, each with its own axis's resolution.
int px(int v) {
    return TenthsMmToPixels(v, page().resolutionAcross);
}
int py(int v) {
    return TenthsMmToPixels(v, page().resolutionDown);
}

// Height of the box from its width (the caption band added) and back.
int height_for(int width) {
    // With content 300 by 200 and a band of 40, width 680 gives 453 + 40 = 493. Going back,
    // width_for(493) gives 679: the divisions round down, so a round trip can lose a unit.
    const PrintPage& p = page();
    return static_cast<int>(scale(width, p.contentHeight, p.contentWidth)) + p.captionBand;
}
int width_for(int height) {
    const PrintPage& p = page();
    return static_cast<int>(scale(height - p.captionBand, p.contentWidth, p.contentHeight));
}

// The clamp keeps loops over the free layout within the 32 entries, whatever count is stored.
int image_count() {
    return std::clamp<int>(page().imageCount, 0, kMaxImages);
}

// Image i's size from a width, its other side following the image's aspect.
void size_from_width(int i, int width) {
    PrintPage& p = page();
    // At this stage a rectangle's right and bottom hold the image's own width and height, not a
    // place on the page.
    const int wi = p.imageRects[i].right, hi = p.imageRects[i].bottom;
    p.imageSizes[i].cx = width;
    p.imageSizes[i].cy = wi > 0 ? static_cast<int>(scale(hi, width, wi)) : 0;
}

// Shares the current box out among the images of the layout, in the box's units. It reads the
// images' own sizes from imageRects, so it must run before ComputePageRectangles replaces them
// with page positions.
void set_image_sizes(PrintPageKind kind) {
    PrintPage& p = page();
    const int W = p.boxWidth, H = p.boxHeight;
    auto w = [&](int i) { return static_cast<int>(p.imageRects[i].right); };
    auto h = [&](int i) { return static_cast<int>(p.imageRects[i].bottom); };
    switch (kind) {
    case PrintPageKind::FreeLayout:
    case PrintPageKind::Pentagon: {
        const int n = kind == PrintPageKind::Pentagon ? kPentagonStills : image_count();
        // An image with a zero or negative side is passed over and keeps the size it had.
        for (int i = 0; i < n; ++i)
            if (w(i) > 0 && h(i) > 0) size_from_width(i, static_cast<int>(scale(w(i), W, p.contentWidth)));
        break;
    }
    case PrintPageKind::SideBySide: {
        // An image with a zero side prints nothing: its size is 0.
        const int w0 = static_cast<int>(scale(w(0), W, w(0) + w(1)));
        // Widths are shared in proportion and the second image takes the remainder, so rounding
        // leaves no gap: 680 over widths 300 and 150 gives 453 and 227.
        size_from_width(0, w0);
        size_from_width(1, W - w0);
        break;
    }
    case PrintPageKind::Stacked: {
        // The same sharing turned on its side: heights are divided first and each width follows
        // its image's aspect.
        const int h0 = static_cast<int>(scale(h(0), H, h(0) + h(1)));
        const int heights[2] = {h0, H - h0};
        for (int i = 0; i < 2; ++i) {
            p.imageSizes[i].cy = heights[i];
            p.imageSizes[i].cx = h(i) > 0 ? static_cast<int>(scale(w(i), heights[i], h(i))) : 0;
        }
        break;
    }
    case PrintPageKind::Four:
        // Sizes are set only when all four widths are positive; otherwise the earlier ones stay.
        if (w(0) > 0 && w(1) > 0 && w(2) > 0 && w(3) > 0)
            for (int i = 0; i < 4; ++i) size_from_width(i, static_cast<int>(scale(w(i), W, p.contentWidth)));
        break;
    case PrintPageKind::Twelve:
    case PrintPageKind::Twenty:
    case PrintPageKind::TwentyAlternate: {
        const int columns = kind == PrintPageKind::Twelve ? 6 : 8;
        // Equal cells in a grid of four rows, each one unit short of its share: a 680 by 460 box
        // in six columns gives cells of 112 by 114. The images' own aspects play no part here.
        const int cw = W / columns - 1, ch = H / 4 - 1;
        if (cw > 0 && ch > 0)
            for (int i = 0; i < PrintPageImageSlots(kind); ++i) p.imageSizes[i] = SIZE{cw, ch};
        break;
    }
    case PrintPageKind::One:
        break;
    }
}

RECT at(int x, int y, int w, int h) {
    return RECT{x, y, x + w, y + h};
}

// Places slots by runs: first slot, how many, grid row and starting column. In the twelve, slots 2
// and 3 sit in columns 2 and 3 of the top row, and the middle two columns of the two middle rows
// stay empty. Each slot number must occur in exactly one run, or its rectangle is left unset or
// set twice.
void twelve_or_twenty(bool twenty, int L, int T, int w, int h) {
    struct Run {
        int first, count, row, column;
    };
    static constexpr std::array<Run, 6> kTwelve{{{2, 2, 0, 2}, {0, 2, 1, 0}, {4, 2, 1, 4},
                                                  {6, 2, 2, 0}, {10, 2, 2, 4}, {8, 2, 3, 2}}};
    static constexpr std::array<Run, 6> kTwenty{{{3, 4, 0, 2}, {0, 3, 1, 0}, {7, 3, 1, 5},
                                                  {10, 3, 2, 0}, {17, 3, 2, 5}, {13, 4, 3, 2}}};
    // The lower two rows start one pixel further down: T 10 and h 120 give 10, 130, 251 and 371.
    const int rows[4] = {T, T + h, T + 2 * h + 1, T + 3 * h + 1};
    for (const Run& run : twenty ? kTwenty : kTwelve)
        for (int k = 0; k < run.count; ++k)
            page().imageRects[run.first + k] = at(L + (run.column + k) * w + 1, rows[run.row], w, h);
}

void twenty_alternate(int L, int T, int w, int h) {
    // From one cell size come upright rectangles, about a wide and b high, and lying ones with the
    // sides exchanged. The layout is lying, upright, upright, lying from top to bottom, 2a + 2b in
    // all.
    const int a = std::min(w, h), b = std::max(w, h);
    RECT* r = page().imageRects;
    r[1] = {L + 1, T, L + b, T + a - 1};
    r[2] = {L + b + 1, T, L + 2 * b, T + a - 1};
    r[0] = {L + 1, T + a, L + a, T + a + b - 1};
    r[10] = {L + 1, T + a + b, L + a, T + a + 2 * b - 1};
    r[11] = {L + 1, T + a + 2 * b, L + b, T + 2 * a + 2 * b - 1};
    r[12] = {L + b + 1, T + a + 2 * b, L + 2 * b, T + 2 * a + 2 * b - 1};
    // Slots 3 to 6 are the upright ones in the middle and 13 to 16 lie straight below them. With L
    // 0, a 60 and b 90, their left edges run from 121 to 301 in steps of 60.
    for (int k = 3; k <= 6; ++k) {
        const int x = L + (k - 2) * a + 2 * b / 3 + 1;
        r[k] = {x, T + a, x + a - 1, T + a + b - 1};
        r[k + 10] = {x, T + a + b, x + a - 1, T + a + 2 * b - 1};
    }
    // The right-hand group hangs on slot 6, so the loop above must come first. Subtracting a in x9
    // lines up the right edges of slots 8 and 9: with a 60, b 90 and slot 6 at 301, x7 is 331, x8
    // 421, x9 451, and both end at 510.
    const int x7 = r[6].left + a / 2, x8 = x7 + b, x9 = x8 + b - a;
    r[7] = {x7, T, x7 + b - 1, T + a - 1};
    r[17] = {x7, T + a + 2 * b, x7 + b - 1, T + 2 * a + 2 * b - 1};
    r[8] = {x8, T, x8 + b - 1, T + a - 1};
    r[18] = {x8, T + a + 2 * b, x8 + b - 1, T + 2 * a + 2 * b - 1};
    r[9] = {x9, T + a, x9 + a - 1, T + a + b - 1};
    r[19] = {x9, T + a + b, x9 + a - 1, T + a + 2 * b - 1};
}

} // namespace

// Copies the page current at this moment and makes the copy current. A nested scope thus copies
// the outer scope's copy and writes back into that, not into the context. The page is switched
// only in the body, after the initialisers have read the enclosing one.
PrintPageScope::PrintPageScope()
    : copy_(WorkingPrintPage()), target_(&WorkingPrintPage()), previous_(working_page) {
    working_page = &copy_;
}

// Writes the whole page back, on early returns too, so anything changed directly in the target
// while the scope was open is overwritten. References from page() into this copy end here.
PrintPageScope::~PrintPageScope() {
    *target_ = copy_;
    working_page = previous_;
}

// What this refers to changes as scopes open and close, so fetch it again instead of keeping the
// reference across a scope.
PrintPage& WorkingPrintPage() {
    return working_page ? *working_page : Context->printPage;
}

// The display mode is tested before the count: the free layout wins even for the radiograph
// dialog, the pentagon only outside it. After that, 13 or more images give a twenty, exactly 12 a
// twelve, 3 to 11 a four, and 0 or 1 a single image.
PrintPageKind CurrentPrintPageKind(int radiographDialog) {
    const int mode = Context->displayMode;
    const int count = WorkingPrintPage().imageCount;
    if (mode == kFreeLayoutMode) return PrintPageKind::FreeLayout;
    if (mode == kPentagonMode && !radiographDialog) return PrintPageKind::Pentagon;
    if (count >= 13) return Context->layoutMode == kAlternateStatus ? PrintPageKind::TwentyAlternate
                                                                    : PrintPageKind::Twenty;
    if (count == 12) return PrintPageKind::Twelve;
    if (count >= 3) return PrintPageKind::Four;
    if (count == 2) return PanoramicComparison ? PrintPageKind::Stacked : PrintPageKind::SideBySide;
    return PrintPageKind::One;
}

// The three grid layouts share one name, and a single image has an empty one.
const char* PrintLayoutName(PrintPageKind kind) {
    switch (kind) {
    case PrintPageKind::SideBySide: return "Comp";
    case PrintPageKind::Stacked: return "CompPano";
    case PrintPageKind::Four: return "Bitewing";
    case PrintPageKind::Twelve:
    case PrintPageKind::Twenty:
    case PrintPageKind::TwentyAlternate: return "Status";
    case PrintPageKind::FreeLayout: return "StatusFree";
    case PrintPageKind::Pentagon: return "Pentagon";
    case PrintPageKind::One: break;
    }
    return "";
}

int PrintPageImageSlots(PrintPageKind kind) {
    switch (kind) {
    case PrintPageKind::One: return 1;
    case PrintPageKind::SideBySide:
    case PrintPageKind::Stacked: return 2;
    case PrintPageKind::Four: return 4;
    case PrintPageKind::Twelve: return 12;
    case PrintPageKind::Twenty:
    case PrintPageKind::TwentyAlternate: return 20;
    case PrintPageKind::Pentagon: return kPentagonStills;
    case PrintPageKind::FreeLayout: return image_count();
    }
    return 1;
}

// An inch is 254 tenths of a millimetre: 100 at 300 dots per inch gives 118 pixels, and
// PixelsToTenthsMm turns 118 back into 99 because both cut the fraction.
int TenthsMmToPixels(int v, int resolution) {
    return static_cast<int>(static_cast<long long>(v) * resolution / 254);
}

int PixelsToTenthsMm(int v, int resolution) {
    return resolution ? static_cast<int>(static_cast<long long>(v) * 254 / resolution) : 0;
}

// Measures the layout at the images' own sizes; the result serves as the aspect that the box
// follows. The sizes come from right and bottom of imageRects, so those must still hold them,
// which is no longer so after ComputePageRectangles.
void SetContentSize(PrintPageKind kind, const RECT* given) {
    PrintPageScope scope;
    PrintPage& p = page();
    auto w = [&](int i) { return static_cast<int>(p.imageRects[i].right); };
    auto h = [&](int i) { return static_cast<int>(p.imageRects[i].bottom); };
    switch (kind) {
    case PrintPageKind::FreeLayout:
        // Without a given rectangle the content is 0, and SetDefaultPrintBox then leaves the box
        // as it was.
        p.contentWidth = given ? given->right : 0;
        p.contentHeight = given ? given->bottom : 0;
        break;
    case PrintPageKind::Pentagon:
        p.contentWidth = 3 * w(0) + 6;
        p.contentHeight = 3 * h(0) + 6;
        break;
    case PrintPageKind::SideBySide:
        p.contentWidth = w(0) + w(1);
        p.contentHeight = std::max(h(0), h(1));
        break;
    case PrintPageKind::Stacked:
        p.contentWidth = std::max(w(0), w(1));
        p.contentHeight = h(0) + h(1);
        break;
    case PrintPageKind::Four:
        // Slots 0 and 2 form the left column, 1 and 3 the right; each column is as wide as its
        // wider image and each row as high as its higher one, plus one for the gap.
        p.contentWidth = std::max(w(0), w(2)) + std::max(w(1), w(3)) + 1;
        p.contentHeight = std::max(h(0), h(1)) + std::max(h(2), h(3)) + 1;
        break;
    case PrintPageKind::Twelve:
        p.contentWidth = 6 * w(0) + 6;
        p.contentHeight = 4 * h(0) + 4;
        break;
    case PrintPageKind::Twenty:
    case PrintPageKind::TwentyAlternate: {
        int widest = 0, highest = 0;
        // Only the first ten slots are measured, and the largest width and height among them set
        // the cell for all twenty.
        for (int i = 0; i < 10; ++i) {
            widest = std::max(widest, w(i));
            highest = std::max(highest, h(i));
        }
        p.contentWidth = 8 * widest + 8;
        p.contentHeight = 4 * highest + 4;
        break;
    }
    case PrintPageKind::One:
        // A side under 2 counts as 1, so the content of a single image is at least 1 by 1 and its
        // aspect can be computed.
        p.contentWidth = given && given->right >= 2 ? given->right : 1;
        p.contentHeight = given && given->bottom >= 2 ? given->bottom : 1;
        break;
    }
}

void SetDefaultPrintBox(PrintPageKind kind) {
    PrintPageScope scope;
    PrintPage& p = page();
    if (p.contentWidth <= 0 || p.contentHeight <= 0) return;
    // On a landscape page the height is chosen first, at most 102 mm, and otherwise the width, at
    // most 68 mm; the other side follows the content. A page of 2100 by 2970 with content 300 by
    // 200 and no band gets a box of 680 by 453 at 710, 1258.
    if (p.pageHeight < p.pageWidth) {
        p.boxHeight = std::min(1020, static_cast<int>(p.pageHeight));
        p.boxWidth = width_for(p.boxHeight);
    } else {
        p.boxWidth = std::min(680, static_cast<int>(p.pageWidth));
        p.boxHeight = height_for(p.boxWidth);
    }
    set_image_sizes(kind);
    p.boxLeft = (p.pageWidth - p.boxWidth) / 2;
    p.boxTop = (p.pageHeight - p.boxHeight) / 2;
}

// Changes only the box's two sides. Page limits and image sizes are left to FitPrintBox, so call
// that afterwards. Without content the height stays as it is.
void SetPrintBoxWidth(int width) {
    PrintPageScope scope;
    page().boxWidth = width;
    if (page().contentWidth > 0) page().boxHeight = height_for(width);
}

void SetPrintBoxHeight(int height) {
    PrintPageScope scope;
    page().boxHeight = height;
    if (page().contentHeight > 0) page().boxWidth = width_for(height);
}

// Shrinks a box that overruns the page, keeping its left and top corner and recomputing the other
// side after each cut so that the aspect holds. Without content only the image sizes are
// recomputed.
void FitPrintBox(PrintPageKind kind) {
    PrintPageScope scope;
    PrintPage& p = page();
    const int pw = p.pageWidth, ph = p.pageHeight;
    if (p.contentWidth > 0 && p.contentHeight > 0) {
        if (pw < ph) {
            if (p.boxLeft + p.boxWidth > pw) {
                p.boxWidth = pw - p.boxLeft;
                p.boxHeight = height_for(p.boxWidth);
            }
            // On a portrait page with a header the box must end within three quarters of the
            // height and eight ninths of the width. With page height 2970 the limit is 2227, so a
            // box at 900 that is 1500 high is cut to 1327.
            if (IsPrintHeaderEnabled()) {
                if (p.boxTop + p.boxHeight > ph * 3 / 4) {
                    p.boxHeight = ph * 3 / 4 - p.boxTop;
                    p.boxWidth = width_for(p.boxHeight);
                }
                if (p.boxLeft + p.boxWidth > pw * 8 / 9) {
                    p.boxWidth = pw * 8 / 9 - p.boxLeft;
                    p.boxHeight = height_for(p.boxWidth);
                }
            } else if (p.boxTop + p.boxHeight > ph) {
                p.boxHeight = ph - p.boxTop;
                p.boxWidth = width_for(p.boxHeight);
            }
        } else {
            if (p.boxTop + p.boxHeight > ph) {
                p.boxHeight = ph - p.boxTop;
                p.boxWidth = width_for(p.boxHeight);
            }
            if (p.boxLeft + p.boxWidth > pw) {
                p.boxWidth = pw - p.boxLeft;
                p.boxHeight = height_for(p.boxWidth);
            }
        }
    }
    // Done even when nothing was cut, since the box may have been resized since the sizes were
    // last computed.
    set_image_sizes(kind);
}

// Turns the box and image sizes into device-pixel rectangles and stores them in imageRects, over
// the images' own sizes. SetContentSize and FitPrintBox therefore have to come first, and the
// sizes must be filled in again before either is used once more.
void ComputePageRectangles(PrintPageKind kind, RECT* given, HWND pentagon) {
    PrintPageScope scope;
    PrintPage& p = page();
    // The free layout's tile positions are read before the box takes slot 0.
    RECT entries[kMaxImages];
    std::copy(std::begin(p.imageRects), std::end(p.imageRects), entries);
    const int left = p.boxLeft, top = p.boxTop;
    // The far edges are converted from their summed positions, so they round as page positions and
    // not as a rounded width added to a rounded left.
    const RECT box{px(left), py(top), px(left + p.boxWidth), py(top + p.boxHeight)};
    const int L = box.left, T = box.top;
    p.imageRects[0] = box;
    if (given) std::memcpy(given, &box, sizeof box); // the caller's may lie in the context
    const SIZE* s = p.imageSizes;
    const int w = px(s[0].cx), h = py(s[0].cy);
    RECT* r = p.imageRects;
    switch (kind) {
    case PrintPageKind::One:
        break;
    case PrintPageKind::SideBySide:
        r[0] = {L, T, px(left + s[0].cx), py(top + s[0].cy)};
        r[1] = at(r[0].right + 1, T, px(s[1].cx), py(s[1].cy));
        break;
    case PrintPageKind::Stacked:
        r[0] = {L, T, px(left + s[0].cx), py(top + s[0].cy)};
        r[1] = at(L, r[0].bottom + 1, px(s[1].cx), py(s[1].cy));
        break;
    case PrintPageKind::Four: {
        // The corner where the four images meet: slot 0 grows up and left from it and the others
        // fill their own quarters. Smaller images thus stay against the middle and leave their
        // spare room outside.
        const int cx = px(left + std::max(s[0].cx, s[2].cx)), cy = py(top + std::max(s[0].cy, s[1].cy));
        r[0] = {cx - px(s[0].cx), cy - py(s[0].cy), cx, cy};
        r[1] = {cx + 1, cy - py(s[1].cy), cx + 1 + px(s[1].cx), cy};
        r[2] = {cx - px(s[2].cx), cy + 1, cx, cy + 1 + py(s[2].cy)};
        r[3] = at(cx + 1, cy + 1, px(s[3].cx), py(s[3].cy));
        break;
    }
    case PrintPageKind::Twelve:
    case PrintPageKind::Twenty:
        twelve_or_twenty(kind == PrintPageKind::Twenty, L, T, w, h);
        break;
    case PrintPageKind::TwentyAlternate:
        twenty_alternate(L, T, w, h);
        break;
    case PrintPageKind::FreeLayout:
        for (int i = 0; i < image_count(); ++i) {
            // Both offsets use the width's ratio, which keeps the arrangement in proportion and
            // leaves the caption band out of it.
            const int dx = px(static_cast<int>(scale(entries[i].left, p.boxWidth, p.contentWidth)));
            const int dy = py(static_cast<int>(scale(entries[i].top, p.boxWidth, p.contentWidth)));
            r[i] = {L + dx + 1, T + dy, L + dx + px(s[i].cx), T + dy + py(s[i].cy) - 1};
        }
        break;
    case PrintPageKind::Pentagon: {
        // A cross with 3-pixel gaps: 0 on top, 3 left, 1 in the centre, 4 right, 2 below. The
        // order matters, as the centre takes its sides from slot 0 and its top and bottom from
        // slot 3, and slots 2 and 4 then build on the centre.
        const int x3 = px(left + s[3].cx);
        r[0] = at(x3 + 3, T, px(s[0].cx), py(s[0].cy));
        r[3] = {L, r[0].bottom + 3, x3, r[0].bottom + 3 + py(s[3].cy)};
        r[1] = {r[0].left, r[3].top, r[0].right, r[3].bottom};
        r[2] = at(r[0].left, r[1].bottom + 3, r[0].right - r[0].left, py(s[2].cy));
        r[4] = {r[1].right + 3, r[1].top, r[1].right + 3 + px(s[4].cx), r[1].bottom};
        if (pentagon) FitStillsToPanes(pentagon);
        break;
    }
    }
}

// Narrows each still's rectangle to the aspect of the bitmap in its pane and centres it in the old
// space. When called from ComputePageRectangles, the nested scope writes back into the caller's
// copy, so its results are kept.
void FitStillsToPanes(HWND pentagon) {
    PrintPageScope scope;
    for (int i = 0; i < kPentagonStills; ++i) {
        HGLOBAL dib = GetPaneDib(GetDlgItem(pentagon, 1101 + i));
        if (!dib) continue;
        const auto* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(dib));
        if (!header) continue;
        const long long sw = header->biWidth, sh = header->biHeight;
        GlobalUnlock(dib);
        // A top-down bitmap has a negative height and is passed over too, leaving its rectangle
        // unfitted.
        if (sw <= 0 || sh <= 0) continue;
        RECT& r = page().imageRects[i];
        const long long rw = r.right - r.left, rh = r.bottom - r.top;
        if (rw <= 0 || rh <= 0) continue;
        // Compares the two aspects by cross-multiplying, without rounding. A 640 by 480 bitmap in
        // a 300 by 300 rectangle gives 192000 > 144000, so the height becomes 225 and the top
        // moves down 37.
        if (sw * rh > sh * rw) { // wider than the rectangle: the width stays
            const int height = static_cast<int>(rw * sh / sw);
            r.top += static_cast<LONG>((rh - height) / 2);
            r.bottom = r.top + height;
        } else {
            const int width = static_cast<int>(rh * sw / sh);
            r.left += static_cast<LONG>((rw - width) / 2);
            r.right = r.left + width;
        }
    }
}

// Answers the range the box's left edge may take. With a page width of 2100, a 680 box gets 233 to
// 1186, keeping a ninth free on both sides; a 1700 box does not fit that way and gets 0 to 400. A
// box wider than the page makes high negative.
void GetBoxLeftLimits(int* low, int* high) {
    PrintPageScope scope;
    const PrintPage& p = page();
    *low = 0;
    *high = p.pageWidth - p.boxWidth;
    const int right = p.pageWidth * 8 / 9 - p.boxWidth;
    if (right > 0 && right > p.pageWidth / 9) {
        *low = p.pageWidth / 9;
        *high = right;
    }
}

void GetBoxTopLimits(int* low, int* high) {
    PrintPageScope scope;
    const PrintPage& p = page();
    *low = 0;
    *high = p.pageHeight - p.boxHeight;
    // The preferred range lies between three tenths and three quarters of the page. At 2970 high,
    // a 453 box gets 891 to 1774, while a 1400 box leaves only 827, below 891, and falls back to 0
    // to 1570.
    const int bottom = p.pageHeight * 3 / 4 - p.boxHeight;
    if (bottom > 0 && bottom > p.pageHeight * 3 / 10) {
        *low = p.pageHeight * 3 / 10;
        *high = bottom;
    }
}

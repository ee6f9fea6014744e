// Page geometry on A4 portrait and landscape at 300 and 600 dpi: content
// sizes, the default box, keeping the box on the page, image sizes and the
// device-pixel rectangles of every page kind.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <set>
#include <tuple>

#include "language_code.h"
#include "page_geometry.h"
#include "pane_fixture.h"
#include "pane_props.h"
#include "win/window.h"
#include "pane_geometry.h"
#include "print_fixture.h"
#include "workstation_context.h"

using namespace print_test;

// Rectangles compared and shown whole.
static bool operator==(const RECT& a, const RECT& b) {
    // Kept at global scope, where googletest's templates find it through the type of its
    // arguments; inside the unnamed namespace below they would not.
    return std::tie(a.left, a.top, a.right, a.bottom) == std::tie(b.left, b.top, b.right, b.bottom);
}
// googletest calls this when a comparison fails; without it a RECT would be shown as raw bytes.
static void PrintTo(const RECT& r, std::ostream* os) {
    *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace {

// Page and box measures are in tenths of a millimetre, while the computed rectangles are in device
// pixels. The tests convert with dpi / 254, as 254 tenths are one inch.
constexpr int kA4Width = 2100, kA4Height = 2970;

// Gives each test a cleared print page and short helpers to fill it. The usual order is page,
// images, SetContentSize, box, FitPrintBox and then ComputePageRectangles, since the later steps
// use what the earlier ones left in the page.
class PageGeometry : public PrintTest {
  protected:
    void SetUp() override {
        PrintTest::SetUp();
        Context->printPage = {};
        Context->displayMode = 0;
        Context->layoutMode = 0;
        std::strcpy(LanguageCode, "FRA");
        // Opened last, once the context's page and modes are cleared.
        scope_.emplace();
    }
    void TearDown() override {
        // Closed by hand before the base class tears down; left to the destructor, the scope would
        // outlive that teardown.
        scope_.reset();
        PrintTest::TearDown();
    }
    // The page worked on, aligned (the context's lies at an odd offset).
    PrintPage& p() { return WorkingPrintPage(); }
    std::optional<PrintPageScope> scope_;
    // Landscape swaps the two sides and nothing else. The band defaults to 0, which keeps caption
    // height out of the expected figures of most tests.
    void a4(bool landscape, int dpi, int band = 0) {
        p().pageWidth = landscape ? kA4Height : kA4Width;
        p().pageHeight = landscape ? kA4Width : kA4Height;
        p().resolutionAcross = p().resolutionDown = dpi;
        p().captionBand = band;
    }
    // Each size is stored as a rectangle from (0, 0), so right and bottom are the width and
    // height. Slots beyond the list keep what they held; only imageCount says how many are in use.
    void images(std::initializer_list<std::pair<int, int>> sizes) {
        int i = 0;
        for (auto [w, h] : sizes) p().imageRects[i++] = RECT{0, 0, w, h};
        p().imageCount = i;
    }
    void box(int left, int top, int width, int height) {
        p().boxLeft = left;
        p().boxTop = top;
        p().boxWidth = width;
        p().boxHeight = height;
    }
};


TEST_F(PageGeometry, UnitsAndKindsAndTheirPlacementKeys) {
    // Both conversions truncate: 2000 * 600 / 254 is 4724.4 and gives 4724, and 4960 * 254 / 600
    // is 2099.7 and gives 2099. A resolution of 0 answers 0 instead of dividing.
    EXPECT_EQ(TenthsMmToPixels(2000, 600), 4724);
    EXPECT_EQ(TenthsMmToPixels(254, 300), 300);
    EXPECT_EQ(PixelsToTenthsMm(4960, 600), 2099);
    EXPECT_EQ(PixelsToTenthsMm(100, 0), 0);

    struct Case {
        int mode, count, layout, panoramic, radiograph;
        PrintPageKind kind;
        const char* suffix;
    };
    // The mode alone does not settle the kind. Mode 1 splits on the panoramic flag, mode 4 on the
    // count and layout, and mode 8 on the radiograph argument. The 12 and both 20 image kinds
    // share the name "Status", so the name cannot be turned back into a kind.
    const Case cases[] = {
        {0, 1, 0, 0, 1, PrintPageKind::One, ""},
        {1, 2, 0, 0, 1, PrintPageKind::SideBySide, "Comp"},
        {1, 2, 0, 1, 1, PrintPageKind::Stacked, "CompPano"},
        {2, 4, 0, 0, 1, PrintPageKind::Four, "Bitewing"},
        {4, 12, 0, 0, 1, PrintPageKind::Twelve, "Status"},
        {4, 20, 1, 0, 1, PrintPageKind::Twenty, "Status"},
        {4, 20, 2, 0, 1, PrintPageKind::TwentyAlternate, "Status"},
        {7, 5, 1, 0, 1, PrintPageKind::FreeLayout, "StatusFree"},
        {8, 1, 0, 0, 0, PrintPageKind::Pentagon, "Pentagon"},
        {8, 1, 0, 0, 1, PrintPageKind::One, ""},
    };
    for (const Case& c : cases) {
        Context->displayMode = static_cast<std::uint16_t>(c.mode);
        Context->layoutMode = static_cast<std::int16_t>(c.layout);
        p().imageCount = c.count;
        PanoramicComparison = c.panoramic;
        const PrintPageKind kind = CurrentPrintPageKind(c.radiograph);
        EXPECT_EQ(kind, c.kind) << c.mode << " " << c.count;
        EXPECT_STREQ(PrintLayoutName(kind), c.suffix);
    }
    // This global is not among the things SetUp above resets, so the test puts it back itself.
    PanoramicComparison = 0;
}

TEST_F(PageGeometry, ContentSizePerKind) {
    struct Case {
        PrintPageKind kind;
        std::initializer_list<std::pair<int, int>> sizes;
        RECT given;
        int width, height;
    };
    // Side by side adds widths and takes the larger height: 640 + 480 = 1120 by 640. Four adds the
    // widest of each column and the tallest of each row plus one: 100 + 110 + 1 = 211 by 85 + 70 +
    // 1 = 156. Twelve is 6 * 100 + 6 by 4 * 80 + 4, and Pentagon 3 * 320 + 6 by 3 * 240 + 6.
    const Case cases[] = {
        {PrintPageKind::One, {{640, 480}}, {0, 0, 640, 480}, 640, 480},
        {PrintPageKind::One, {{0, 0}}, {0, 0, 1, 0}, 1, 1}, // below 2 counts as 1
        {PrintPageKind::SideBySide, {{640, 480}, {480, 640}}, {}, 1120, 640},
        {PrintPageKind::Stacked, {{2900, 1400}, {2800, 1300}}, {}, 2900, 2700},
        {PrintPageKind::Four, {{100, 80}, {90, 85}, {95, 70}, {110, 60}}, {}, 211, 156},
        {PrintPageKind::Twelve, {{100, 80}}, {}, 606, 324},
        {PrintPageKind::FreeLayout, {{100, 80}}, {0, 0, 1000, 700}, 1000, 700},
        {PrintPageKind::Pentagon, {{320, 240}}, {}, 966, 726},
    };
    for (const Case& c : cases) {
        // Sizes from the Four case may still lie in slots 1 to 3 when Twelve runs with one image.
        // Its width must be 606 all the same; counting the 110 wide slot would make it 666.
        images(c.sizes);
        SetContentSize(c.kind, &c.given);
        EXPECT_EQ(p().contentWidth, c.width) << static_cast<int>(c.kind);
        EXPECT_EQ(p().contentHeight, c.height) << static_cast<int>(c.kind);
    }
    // 20 images: the largest of images 0-9 only.
    p() = {};
    for (int i = 0; i < 20; ++i) p().imageRects[i] = {0, 0, 80, 100};
    p().imageRects[3] = {0, 0, 90, 120};
    // If this slot were counted, the width would be 8 * 500 + 8 = 4008 instead of 728.
    p().imageRects[15] = {0, 0, 500, 500};
    p().imageCount = 20;
    SetContentSize(PrintPageKind::Twenty, nullptr);
    EXPECT_EQ(p().contentWidth, 8 * 90 + 8);
    EXPECT_EQ(p().contentHeight, 4 * 120 + 4);
}

TEST_F(PageGeometry, DefaultBoxIsCentred) {
    // One radiograph of 640 x 480 on A4 portrait: 680 wide, 510 + band high.
    a4(false, 300, 76);
    images({{640, 480}});
    RECT given{0, 0, 640, 480};
    // The default box takes its proportions from the content size, so this has to come first.
    SetContentSize(PrintPageKind::One, &given);
    SetDefaultPrintBox(PrintPageKind::One);
    EXPECT_EQ(p().boxWidth, 680);
    // The band is added after scaling: 510 + 76 = 586, which puts the top at (2970 - 586) / 2 =
    // 1192.
    EXPECT_EQ(p().boxHeight, 680 * 480 / 640 + 76);
    EXPECT_EQ(p().boxLeft, (kA4Width - 680) / 2);
    EXPECT_EQ(p().boxTop, (kA4Height - p().boxHeight) / 2);
    // Landscape: 1020 high unless the page is lower.
    a4(true, 600, 76);
    SetDefaultPrintBox(PrintPageKind::One);
    EXPECT_EQ(p().boxHeight, 1020);
    // In landscape the height leads and already contains the band, so only 1020 - 76 = 944 is left
    // for the image and the width is 944 * 640 / 480 = 1258.
    EXPECT_EQ(p().boxWidth, (1020 - 76) * 640 / 480);
    EXPECT_EQ(p().boxLeft, (kA4Height - p().boxWidth) / 2);
    p().pageHeight = 900;
    SetDefaultPrintBox(PrintPageKind::One);
    EXPECT_EQ(p().boxHeight, 900);
    // Unknown content: nothing changes.
    p().contentWidth = 0;
    box(1, 2, 3, 4);
    SetDefaultPrintBox(PrintPageKind::One);
    EXPECT_EQ(p().boxWidth, 3);
}

TEST_F(PageGeometry, FitPrintBoxKeepsTheBoxOnThePage) {
    // The fit columns are the expected box after fitting. For "too wide", 2100 - 1500 leaves 600
    // and the height follows as 450 + 76 = 526. For "too low", 2970 - 2500 leaves 470, and the
    // width is (470 - 76) * 4 / 3 = 525.
    struct Case {
        const char* what;
        bool landscape, chinese;
        int left, top, width, height;
        int fitWidth, fitHeight;
    };
    // Content 640 x 480, band 76: height = width * 3 / 4 + 76.
    const Case cases[] = {
        {"inside stays", false, false, 100, 100, 1000, 826, 1000, 826},
        {"too wide", false, false, 1500, 100, 1000, 826, 600, 526},
        {"too low", false, false, 100, 2500, 1000, 826, (470 - 76) * 4 / 3, 470},
        {"landscape too low", true, false, 100, 1500, 1000, 826, (600 - 76) * 4 / 3, 600},
        {"landscape too wide", true, false, 2500, 100, 1000, 826, 470, 470 * 3 / 4 + 76},
        // The header keeps the bottom within three quarters of the height and
        // the right edge within eight ninths of the width.
        {"header, bottom", false, true, 300, 1500, 1000, 826, (727 - 76) * 4 / 3, 727},
        {"header, right", false, true, 1000, 300, 1000, 826, 866, 866 * 3 / 4 + 76},
        {"header off, same box", false, false, 1000, 300, 1000, 826, 1000, 826},
    };
    for (const Case& c : cases) {
        a4(c.landscape, 300, 76);
        // The language code is what switches the header limits on. They are 2970 * 3 / 4 = 2227
        // down and 2100 * 8 / 9 = 1866 across, which leaves 727 below a top of 1500 and 866 right
        // of a left of 1000.
        std::strcpy(LanguageCode, c.chinese ? "CHS" : "FRA");
        images({{640, 480}});
        RECT given{0, 0, 640, 480};
        SetContentSize(PrintPageKind::One, &given);
        box(c.left, c.top, c.width, c.height);
        FitPrintBox(PrintPageKind::One);
        EXPECT_EQ(p().boxWidth, c.fitWidth) << c.what;
        EXPECT_EQ(p().boxHeight, c.fitHeight) << c.what;
        // Checks the edges as well as the sizes, so a box that was moved as well as shrunk would
        // still have to respect the header's limits.
        if (c.chinese) {
            EXPECT_LE(p().boxTop + p().boxHeight, kA4Height * 3 / 4) << c.what;
            EXPECT_LE(p().boxLeft + p().boxWidth, kA4Width * 8 / 9) << c.what;
        }
    }
}

TEST_F(PageGeometry, ImageSizesPerKind) {
    a4(false, 300, 0);
    // Side by side: 640 x 480 and 480 x 640 in a box 1000 wide.
    images({{640, 480}, {480, 640}});
    SetContentSize(PrintPageKind::SideBySide, nullptr);
    box(100, 100, 1000, 700);
    FitPrintBox(PrintPageKind::SideBySide);
    // The content is 1120 wide, so the first image gets 640 * 1000 / 1120 = 571 and the second
    // 429; together they fill the 1000 exactly. Each height then follows from its own width: 571 *
    // 480 / 640 = 428 and 429 * 640 / 480 = 572.
    EXPECT_EQ(p().imageSizes[0].cx, 571);
    EXPECT_EQ(p().imageSizes[1].cx, 429);
    EXPECT_EQ(p().imageSizes[0].cy, 428);
    EXPECT_EQ(p().imageSizes[1].cy, 572);
    // A pane without an image: size 0, no division by zero.
    images({{640, 480}, {0, 0}});
    // The content is measured again without the second image, which is why the first may take the
    // whole 1000.
    SetContentSize(PrintPageKind::SideBySide, nullptr);
    box(100, 100, 1000, 700);
    FitPrintBox(PrintPageKind::SideBySide);
    EXPECT_EQ(p().imageSizes[0].cx, 1000);
    EXPECT_EQ(p().imageSizes[1].cx, 0);
    EXPECT_EQ(p().imageSizes[1].cy, 0);
    images({{0, 0}, {0, 0}});
    FitPrintBox(PrintPageKind::Stacked);
    EXPECT_EQ(p().imageSizes[0].cx, 0);

    // Stacked panoramics.
    images({{2900, 1400}, {2900, 1400}});
    SetContentSize(PrintPageKind::Stacked, nullptr);
    box(100, 100, 1000, 966);
    FitPrintBox(PrintPageKind::Stacked);
    // Two equal panoramics share the height: 966 / 2 = 483 each, and the width 2900 * 483 / 1400
    // comes to 1000.
    EXPECT_EQ(p().imageSizes[0].cy, 483);
    EXPECT_EQ(p().imageSizes[1].cy, 483);
    EXPECT_EQ(p().imageSizes[0].cx, 2900 * 483 / 1400);

    // Four: each width from the content width; a missing bitewing keeps them.
    images({{100, 80}, {100, 80}, {100, 80}, {100, 80}});
    SetContentSize(PrintPageKind::Four, nullptr);
    box(100, 100, 1000, 700);
    FitPrintBox(PrintPageKind::Four);
    // The content is 2 * 100 + 1 = 201 wide, so each image gets 497 tenths and a height of 80 *
    // 497 / 100 = 397.
    EXPECT_EQ(p().imageSizes[3].cx, 100 * 1000 / 201);
    EXPECT_EQ(p().imageSizes[3].cy, 80 * 497 / 100);

    // 12 and 20: cells of the box.
    p().imageCount = 12;
    FitPrintBox(PrintPageKind::Twelve);
    // The cell is the box divided by columns and rows, less one: 165 by 174 here. The content size
    // is still the one measured for Four and has no part in it.
    EXPECT_EQ(p().imageSizes[11].cx, 1000 / 6 - 1);
    EXPECT_EQ(p().imageSizes[11].cy, 700 / 4 - 1);
    // The count is still 12, yet slot 19 must be sized, at 1000 / 8 - 1 = 124: the kind decides
    // how many cells are laid out.
    FitPrintBox(PrintPageKind::Twenty);
    EXPECT_EQ(p().imageSizes[19].cx, 1000 / 8 - 1);
}

TEST_F(PageGeometry, RectanglesOfTwoAndFourImages) {
    a4(false, 300, 0);
    images({{640, 480}, {480, 640}});
    SetContentSize(PrintPageKind::SideBySide, nullptr);
    // 254 and 508 tenths are exactly 300 and 600 pixels at 300 dpi, so the box's corner brings no
    // rounding into the figures below.
    box(254, 508, 1000, 572);
    FitPrintBox(PrintPageKind::SideBySide);
    RECT given{};
    ComputePageRectangles(PrintPageKind::SideBySide, &given, nullptr);
    EXPECT_EQ(given, (RECT{300, 600, 300 + 1000 * 300 / 254, 600 + 572 * 300 / 254}));
    EXPECT_EQ(p().imageRects[0], (RECT{300, 600, (254 + 571) * 300 / 254, (508 + 428) * 300 / 254}));
    // One pixel separates the images. The first ends at 974, the second starts at 975 and is 506
    // wide, ending at 1481, which is also the right edge of the whole box.
    const int left1 = p().imageRects[0].right + 1;
    EXPECT_EQ(p().imageRects[1], (RECT{left1, 600, left1 + 429 * 300 / 254, 600 + 572 * 300 / 254}));

    // The sizes fitted for side by side are reused without a new fit, as only the placement is
    // checked: same left edge, one pixel apart vertically. The flag is cleared before the checks.
    PanoramicComparison = 1;
    ComputePageRectangles(PrintPageKind::Stacked, &given, nullptr);
    PanoramicComparison = 0;
    EXPECT_EQ(p().imageRects[1].left, 300);
    EXPECT_EQ(p().imageRects[1].top, p().imageRects[0].bottom + 1);

    images({{100, 80}, {90, 85}, {95, 70}, {110, 60}});
    SetContentSize(PrintPageKind::Four, nullptr);
    box(254, 254, 1000, 800);
    FitPrintBox(PrintPageKind::Four);
    ComputePageRectangles(PrintPageKind::Four, &given, nullptr);
    const SIZE* s = p().imageSizes;
    // The four images meet at a common inner corner, set by the wider image of the left column and
    // the taller one of the top row. Smaller images are pushed against that corner, so image 0
    // ends at cx and cy and image 3 starts one pixel beyond both.
    const int cx = (254 + std::max(s[0].cx, s[2].cx)) * 300 / 254;
    const int cy = (254 + std::max(s[0].cy, s[1].cy)) * 300 / 254;
    EXPECT_EQ(p().imageRects[0].right, cx);
    EXPECT_EQ(p().imageRects[0].bottom, cy);
    EXPECT_EQ(p().imageRects[1].left, cx + 1);
    EXPECT_EQ(p().imageRects[1].bottom, cy);
    EXPECT_EQ(p().imageRects[2].top, cy + 1);
    EXPECT_EQ(p().imageRects[2].right, cx);
    EXPECT_EQ(p().imageRects[3].left, cx + 1);
    EXPECT_EQ(p().imageRects[3].top, cy + 1);
    EXPECT_EQ(p().imageRects[3].right - p().imageRects[3].left, s[3].cx * 300 / 254);
}

TEST_F(PageGeometry, StatusSheetTables) {
    for (int dpi : {300, 600}) {
        a4(false, dpi, 0);
        p().imageCount = 12;
        box(0, 0, 1524, 1016); // cells 253 x 253 tenths
        FitPrintBox(PrintPageKind::Twelve);
        ComputePageRectangles(PrintPageKind::Twelve, nullptr, nullptr);
        // 1524 / 6 - 1 and 1016 / 4 - 1 are both 253 tenths, which makes 298 pixels at 300 dpi and
        // 597 at 600.
        const int w = 253 * dpi / 254, h = 253 * dpi / 254;
        // The lower two rows sit one pixel further down, leaving a gap between the upper and lower
        // halves: 0, 298, 597 and 895 at 300 dpi.
        const int rows[4] = {0, h, 2 * h + 1, 3 * h + 1};
        // Each entry is row, then column, for the image of that index. Images 0 to 5 fill the
        // upper two rows and 6 to 11 the lower two; image 0 at row 1, column 0 has its corner at
        // (1, 298) at 300 dpi.
        const int place[12][2] = {{1, 0}, {1, 1}, {0, 2}, {0, 3}, {1, 4}, {1, 5},
                                  {2, 0}, {2, 1}, {3, 2}, {3, 3}, {2, 4}, {2, 5}};
        for (int i = 0; i < 12; ++i) {
            const int x = place[i][1] * w + 1, y = rows[place[i][0]];
            EXPECT_EQ(p().imageRects[i], (RECT{x, y, x + w, y + h})) << dpi << " image " << i;
        }

        p().imageCount = 20;
        // 2032 / 8 - 1 is again 253, so w, h and the rows above hold for the 20 images too.
        box(0, 0, 2032, 1016);
        FitPrintBox(PrintPageKind::Twenty);
        ComputePageRectangles(PrintPageKind::Twenty, nullptr, nullptr);
        const int place20[20][2] = {{1, 0}, {1, 1}, {1, 2}, {0, 2}, {0, 3}, {0, 4}, {0, 5},
                                    {1, 5}, {1, 6}, {1, 7}, {2, 0}, {2, 1}, {2, 2}, {3, 2},
                                    {3, 3}, {3, 4}, {3, 5}, {2, 5}, {2, 6}, {2, 7}};
        std::set<std::pair<int, int>> seen;
        for (int i = 0; i < 20; ++i) {
            const int x = place20[i][1] * w + 1, y = rows[place20[i][0]];
            EXPECT_EQ(p().imageRects[i], (RECT{x, y, x + w, y + h})) << dpi << " image " << i;
            seen.insert({x, y});
        }
        // Twenty different corners show that no two images share a cell.
        EXPECT_EQ(seen.size(), 20u);
    }
}

TEST_F(PageGeometry, AlternateTwentyIsTheTable) {
    a4(true, 300, 0);
    p().imageCount = 20;
    box(254, 254, 2032, 1016);
    FitPrintBox(PrintPageKind::TwentyAlternate);
    ComputePageRectangles(PrintPageKind::TwentyAlternate, nullptr, nullptr);
    // Both cell sides are 298 pixels. Unlike the tables above, the rectangles here are one pixel
    // smaller than the cell: image 1 runs from 301 to 598.
    const int L = 300, T = 300, a = 253 * 300 / 254, b = a; // square cells
    const RECT* r = p().imageRects;
    EXPECT_EQ(r[1], (RECT{L + 1, T, L + b, T + a - 1}));
    EXPECT_EQ(r[0], (RECT{L + 1, T + a, L + a, T + a + b - 1}));
    EXPECT_EQ(r[12], (RECT{L + b + 1, T + a + 2 * b, L + 2 * b, T + 2 * a + 2 * b - 1}));
    // Image 3 starts two thirds of a cell beyond the first column: 300 + 298 + 198 + 1 = 797.
    const int x3 = L + a + 2 * b / 3 + 1;
    EXPECT_EQ(r[3], (RECT{x3, T + a, x3 + a - 1, T + a + b - 1}));
    EXPECT_EQ(r[13], (RECT{x3, T + a + b, x3 + a - 1, T + a + 2 * b - 1}));
    const int x7 = L + 4 * a + 2 * b / 3 + 1 + a / 2;
    EXPECT_EQ(r[7].left, x7);
    EXPECT_EQ(r[8].left, x7 + b);
    EXPECT_EQ(r[19].left, x7 + 2 * b - a);
}

TEST_F(PageGeometry, FreeLayoutTileAndTheCountCut) {
    // A tile at (100, 50) in a layout 1000 units wide printed in a box 2000
    // wide at 600 dpi starts 472 pixels right of the box's left plus one and
    // 236 pixels below its top.
    a4(false, 600, 0);
    Context->displayMode = 7;
    p().imageCount = 2;
    // For this kind right and bottom hold the tile's width and height, not its edges, until
    // ComputePageRectangles replaces them with device edges.
    p().imageRects[0] = {0, 0, 100, 80};
    p().imageRects[1] = {100, 50, 100, 80};
    RECT given{0, 0, 1000, 800};
    SetContentSize(PrintPageKind::FreeLayout, &given);
    // A left of 50 keeps the 2000 wide box within the 2100 page, so the fit does not shrink it and
    // the scale stays at exactly 2 tenths per layout unit.
    box(50, 254, 2000, 1600);
    FitPrintBox(PrintPageKind::FreeLayout);
    EXPECT_EQ(p().imageSizes[1].cx, 200);
    EXPECT_EQ(p().imageSizes[1].cy, 160);
    ComputePageRectangles(PrintPageKind::FreeLayout, &given, nullptr);
    const int L = 50 * 600 / 254, T = 600, w = 200 * 600 / 254, h = 160 * 600 / 254;
    EXPECT_EQ(p().imageRects[1], (RECT{L + 472 + 1, T + 236, L + 472 + w, T + 236 + h - 1}));
    EXPECT_EQ(p().imageRects[0], (RECT{L + 1, T, L + w, T + h - 1}));
    EXPECT_EQ(given, (RECT{L, T, (50 + 2000) * 600 / 254, (254 + 1600) * 600 / 254}));
    // A count above 32 reads 32 slots and no further.
    p().imageCount = 40;
    FitPrintBox(PrintPageKind::FreeLayout);
    ComputePageRectangles(PrintPageKind::FreeLayout, &given, nullptr);
    EXPECT_EQ(PrintPageImageSlots(PrintPageKind::FreeLayout), 32);
}

TEST_F(PageGeometry, PentagonCross) {
    a4(false, 300, 0);
    for (int i = 0; i < 5; ++i) p().imageRects[i] = {0, 0, 320, 240};
    // The count of 1 does not limit this kind: all five slots are sized and placed.
    p().imageCount = 1;
    SetContentSize(PrintPageKind::Pentagon, nullptr);
    box(100, 100, 966 * 2, 726 * 2);
    FitPrintBox(PrintPageKind::Pentagon);
    EXPECT_EQ(p().imageSizes[4].cx, 640);
    EXPECT_EQ(p().imageSizes[4].cy, 480);
    ComputePageRectangles(PrintPageKind::Pentagon, nullptr, nullptr);
    const RECT* r = p().imageRects;
    const int w = 640 * 300 / 254, h = 480 * 300 / 254, L = 100 * 300 / 254, T = L;
    // The right edge is converted as a sum, 740 * 300 / 254 = 874. Adding the rounded parts, 118 +
    // 755, would give 873 and shift the other two columns by a pixel.
    const int x3 = (100 + 640) * 300 / 254;
    // The images form a cross with gaps of 3 pixels: 0 at the top, 3, 1 and 4 from left to right
    // in the middle, and 2 at the bottom.
    EXPECT_EQ(r[0], (RECT{x3 + 3, T, x3 + 3 + w, T + h}));
    EXPECT_EQ(r[3], (RECT{L, T + h + 3, x3, T + 2 * h + 3}));
    EXPECT_EQ(r[1], (RECT{x3 + 3, T + h + 3, x3 + 3 + w, T + 2 * h + 3}));
    EXPECT_EQ(r[2], (RECT{x3 + 3, T + 2 * h + 6, x3 + 3 + w, T + 3 * h + 6}));
    EXPECT_EQ(r[4], (RECT{x3 + 6 + w, T + h + 3, x3 + 6 + 2 * w, T + 2 * h + 3}));
}

} // namespace

namespace {

// The Pentagon window's five panes (1101-1105) holding stills of the given
// sizes (0 x 0: a pane without an image).
class StillPanes : public PageGeometry {
  protected:
    void TearDown() override {
        // The window goes first so that no pane is left holding a record whose blocks are freed. A
        // test that never called panes() has a null window and an empty block list.
        if (IsWindow(window_)) DestroyWindow(window_);
        for (HGLOBAL block : blocks_) GlobalFree(block);
        PageGeometry::TearDown();
    }
    // Identifiers count up from 1101 in the order of the list, so still i belongs to pane 1101 + i
    // and to image slot i.
    HWND panes(std::initializer_list<std::pair<int, int>> stills) {
        window_ = viewer_test::make_window("PentagonTestHost", DefWindowProc, 0, 0, 300, 300);
        int id = 1101;
        for (auto [w, h] : stills) {
            HWND pane = CreateWindowEx(0, "STATIC", "", WS_CHILD, 0, 0, 10, 10, window_,
                                       HMENU(static_cast<std::uint32_t>(id++)), HINSTANCE(), nullptr);
            // A width of 0 gives a null handle: the pane still gets a record, but one without a
            // working image.
            const HGLOBAL still = w ? viewer_test::rgb_image(w, h, [](int, int) { return RGB(1, 2, 3); }) : HGLOBAL();
            HGLOBAL list = viewer_test::record_list(1, [&](RadioInfo& r, int) { r.working_image = still.value; });
            SetPaneRecord(pane, list, 0);
            // The record list only holds the still's handle as a number, so the two are kept and
            // freed as separate blocks.
            blocks_.push_back(list);
            if (still) blocks_.push_back(still);
        }
        return window_;
    }
    HWND window_{};
    std::vector<HGLOBAL> blocks_;
};

TEST_F(StillPanes, FitStillsToPanesKeepsTheWidthOrTheHeight) {
    HWND pentagon = panes({{640, 240}, {240, 480}, {0, 0}, {400, 400}, {400, 300}});
    // The fit starts from these pane rectangles and overwrites them. Their 4:3 shape decides each
    // case: 640 x 240 is wider, 240 x 480 and the square are narrower, and 400 x 300 matches.
    for (int i = 0; i < 5; ++i) p().imageRects[i] = {100, 100, 500, 400}; // 400 x 300
    FitStillsToPanes(pentagon);
    const RECT* r = p().imageRects;
    // Wider: the width kept, the height 400 x 240 / 640 = 150, centred.
    EXPECT_EQ(r[0], (RECT{100, 175, 500, 325}));
    // Narrower: the height kept, the width 300 x 240 / 480 = 150, centred.
    EXPECT_EQ(r[1], (RECT{225, 100, 375, 400}));
    // No image: unchanged.
    EXPECT_EQ(r[2], (RECT{100, 100, 500, 400}));
    EXPECT_EQ(r[3], (RECT{150, 100, 450, 400})); // square: narrower, 300 x 300
    // Same aspect: as it was.
    EXPECT_EQ(r[4], (RECT{100, 100, 500, 400}));
}

} // namespace

// The video printer's caption bitmaps: their sizes, the rows column 0 marks
// against the rows the texts take, the texts each record gives, and
// pictures of every kind at 8 and 32 bits.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "caption_bitmaps.h"
#include "language_code.h"
#include "pane_fixture.h"
#include "patient_store.h"
#include "viewer_fixture.h"
#include "zw/test_input.h"
#include "radio_info.h"
#include "shared_gdi.h"
#include "program_state.h"
#include "win/gdi.h"
#include "win/memory.h"
#include "win/paint.h"
#include "win/window.h"
#include "zw/picture_test.h"

namespace {

// A caption read back pixel by pixel (1 = white).
struct Caption {
    // Both stay 0 when there is no bitmap, which is how the size test recognises the cases that
    // give none.
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels; // top-down

    // Takes over the bitmap and deletes it once the pixels are copied, so the result of a Make
    // function can be passed straight in and must not be used afterwards.
    explicit Caption(HBITMAP bitmap) {
        BITMAP bm{};
        if (!bitmap || !GetObject(bitmap, sizeof bm, &bm)) return;
        width = bm.bmWidth;
        height = bm.bmHeight;
        // GetDIBits writes a two-entry colour table for a 1-bit image, and BITMAPINFO alone has
        // room for one entry.
        struct {
            BITMAPINFOHEADER h;
            RGBQUAD colours[2];
        } info{};
        info.h.biSize = sizeof info.h;
        info.h.biWidth = width;
        // A negative height asks for top-down rows, so y = 0 is the top of the caption.
        info.h.biHeight = -height;
        info.h.biPlanes = 1;
        info.h.biBitCount = 1;
        // DIB rows are padded to 4 bytes: a width of 900 gives 931 / 32 = 29 units, or 116 bytes.
        const int stride = (width + 31) / 32 * 4;
        std::vector<std::uint8_t> rows(static_cast<std::size_t>(stride * height));
        HDC dc = GetDC(HWND());
        GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), rows.data(),
                  reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
        ReleaseDC(HWND(), dc);
        // Either bit value may be the white one; comparing with the table makes 1 mean white in
        // both cases.
        const bool white_is_one = info.colours[1].rgbRed != 0;
        pixels.resize(static_cast<std::size_t>(width * height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // The leftmost pixel is the highest bit: x = 10 is found in byte 1 under mask
                // 0x20.
                const bool bit = rows[static_cast<std::size_t>(y * stride + x / 8)] & (0x80 >> (x % 8));
                pixels[static_cast<std::size_t>(y * width + x)] = bit == white_is_one;
            }
        DeleteObject(bitmap);
    }
    bool at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)] != 0; }
    // Column 0 carries the marks of the rows that hold text lines; the tests compare these with
    // the rows where text really appears.
    std::set<int> marked_rows() const {
        std::set<int> rows;
        for (int y = 0; y < height; ++y)
            if (at(0, y)) rows.insert(y);
        return rows;
    }
    // Rows with a white pixel right of column `from`.
    std::set<int> text_rows(int from = 1) const {
        // Starting at column 1 by default keeps the marks of column 0 from counting as text.
        std::set<int> rows;
        for (int y = 0; y < height; ++y)
            for (int x = from; x < width; ++x)
                if (at(x, y)) {
                    rows.insert(y);
                    break;
                }
        return rows;
    }
    // Leftmost white column at or right of `from` in rows [top, bottom).
    int leftmost(int top, int bottom, int from = 1) const {
        // Columns form the outer loop, so the first hit is the leftmost in any row; -1 means the
        // area is black.
        for (int x = from; x < width; ++x)
            for (int y = std::max(top, 0); y < std::min(bottom, height); ++y)
                if (at(x, y)) return x;
        return -1;
    }
};

std::set<int> rows(std::initializer_list<std::pair<int, int>> ranges) {
    // Ranges exclude their end, and overlapping rows merge: {0, 3} and {5, 6} give 0, 1, 2 and 5.
    std::set<int> out;
    for (auto [from, to] : ranges)
        for (int y = from; y < to; ++y) out.insert(y);
    return out;
}

void put(char* field, std::size_t size, const std::string& text) {
    // Record fields are padded with blanks and get no terminator; a text longer than the field is
    // cut.
    std::memset(field, ' ', size);
    std::memcpy(field, text.data(), std::min(size, text.size()));
}

class CaptionBitmaps : public viewer_test::ViewerTest {
  protected:
    // SetUp asks for the depth through this virtual, so a derived fixture can run the same setup
    // on another screen depth.
    virtual int depth() const { return 32; }
    void SetUp() override {
        start(depth());
        // Needs the screen that start has set up; TearDown deletes these objects before the base
        // class ends.
        CreateSharedGdiObjects(MainWindows.main); // brush 0, pen and colour 15
        put(CurrentPatient.patient.name, 20, "DUPONT");
        put(CurrentPatient.patient.first_name, 20, "Jeanne");
        // Record 0 is tooth 36 at 480 x 480 and record 1 tooth 37 at 640 x 480. The differing
        // widths matter to the pair test, which works out the second column from the first image's
        // aspect.
        list = viewer_test::record_list(2, [](RadioInfo& r, int i) {
            r.tooth[0] = '3';
            r.tooth[1] = i ? '7' : '6';
            std::memcpy(r.date, "12/03/2024", 10);
            put(r.text1, 15, "Caries");
            put(r.text2, 15, "Control");
            r.contrast = -5;
            r.brightness = 12;
            r.width = i ? 640 : 480;
            r.height = 480;
        });
    }
    void TearDown() override {
        GlobalFree(list);
        // The language is global and one test changes it, so it is reset here for the tests that
        // follow.
        std::strcpy(LanguageCode, "");
        DeleteSharedGdiObjects();
        ViewerTest::TearDown();
    }
    void edit(int index, const std::function<void(RadioInfo&)>& change) {
        viewer_test::edit_record(list, index, change);
    }
    HGLOBAL list{};
};

TEST_F(CaptionBitmaps, SizesAndTheCasesThatGiveNone) {
    // A strip is a quarter of the page height: 612 / 4 = 153, while 3 / 4 gives 0 and so no
    // bitmap. A pair without records still gives a caption, unlike a single image or a still
    // without a list.
    const struct {
        const char* what;
        HBITMAP bitmap;
        int width, height; // 0 x 0: none
    } cases[] = {
        {"single", MakeImageCaptionBitmap(list, 0, 900, 612, 0, 0), 900, 612},
        {"single, no list", MakeImageCaptionBitmap(HGLOBAL(), 0, 900, 612, 0, 0), 0, 0},
        {"single, no page", MakeImageCaptionBitmap(list, 0, 0, 0, 0, 0), 0, 0},
        {"pair", MakePairCaptionBitmap(list, 0, list, 1, 900, 612), 900, 612},
        {"pair, no records", MakePairCaptionBitmap(HGLOBAL(), 0, HGLOBAL(), 0, 900, 612), 900, 612},
        {"pair, height 0", MakePairCaptionBitmap(list, 0, list, 1, 900, 0), 0, 0},
        {"sheet", MakeSheetCaptionBitmap(0, 900, 612), 900, 612},
        {"sheet strip", MakeSheetCaptionBitmap(1, 900, 612), 900, 153},
        {"sheet strip of 3", MakeSheetCaptionBitmap(1, 900, 3), 0, 0},
        {"sheet of 0", MakeSheetCaptionBitmap(0, 900, 0), 0, 0},
        {"still", MakeStillCaptionBitmap(list, 1, 900, 612), 900, 612},
        {"still, no list", MakeStillCaptionBitmap(HGLOBAL(), 0, 900, 612), 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Checked before Caption takes the bitmap and deletes it.
        EXPECT_EQ(bool(c.bitmap), c.width != 0);
        const Caption got(c.bitmap);
        EXPECT_EQ(got.width, c.width);
        EXPECT_EQ(got.height, c.height);
    }
}

// Every row a text takes is marked in column 0, and each mark is the
// line's rows: lh from a line's top, lh + 1 up to a bottom edge.
TEST_F(CaptionBitmaps, SingleCaptionMarksItsTextRows) {
    for (bool negative : {false, true}) {
        SCOPED_TRACE(negative);
        // The negative flag adds one line to the side texts, which the expected rows below allow
        // for.
        edit(0, [&](RadioInfo& r) { r.display_flags = negative ? radio_info::kFlagNegative : 0; });
        const Caption c(MakeImageCaptionBitmap(list, 0, 900, 612, 0, 0));
        ASSERT_EQ(c.height, 612);
        const std::set<int> marks = c.marked_rows();
        ASSERT_FALSE(marks.empty());
        const int lh = *marks.begin(); // line 1 begins one line down
        ASSERT_GT(lh, 10);
        const int b = 612 - 16;
        // Two lines from the top, three lines ending at b, and one or two side lines from 5 lh.
        // With lh = 20 and b = 596 these are rows 20 to 59, 536 to 596, and 100 to 119 (139 when
        // negative).
        std::set<int> expected =
            rows({{lh, 3 * lh}, {b - 3 * lh, b + 1}, {5 * lh, (negative ? 7 : 6) * lh}});
        EXPECT_EQ(marks, expected);
        // Checked in one direction only: a marked row may hold no white text pixel, since the
        // marks cover the full line height.
        for (int y : c.text_rows()) EXPECT_TRUE(marks.count(y)) << "text on an unmarked row " << y;
        // Name and date end 16 pixels left of the edge, the side texts start at 528.
        EXPECT_LT(c.leftmost(5 * lh, 7 * lh), 540);
        EXPECT_GE(c.leftmost(5 * lh, 7 * lh), 528);
    }
}

TEST_F(CaptionBitmaps, WholePageAndStillMarkTheirLines) {
    {
        const Caption c(MakeImageCaptionBitmap(list, 0, 900, 612, 1, 0));
        const std::set<int> marks = c.marked_rows();
        ASSERT_FALSE(marks.empty());
        const int top = *marks.begin(), b = 612 - 16;
        // The first mark lies three line heights above the page bottom, so the height follows from
        // it: a top of 540 gives lh = 24 and marks on rows 540 to 563 and 572 to 596.
        const int lh = (612 - top) / 3;
        EXPECT_EQ(marks, rows({{top, top + lh}, {b - lh, b + 1}}));
        for (int y : c.text_rows()) EXPECT_TRUE(marks.count(y)) << y;
    }
    {
        const Caption c(MakeStillCaptionBitmap(list, 0, 900, 612));
        const std::set<int> marks = c.marked_rows();
        ASSERT_FALSE(marks.empty());
        // There are 2 lh + 1 marks, and the integer division drops the odd one: 65 marks give 32.
        const int lh = static_cast<int>(marks.size()) / 2; // [0, lh) and [lh, 2 lh]
        EXPECT_EQ(marks, rows({{0, 2 * lh + 1}}));
        for (int y : c.text_rows()) EXPECT_TRUE(marks.count(y)) << y;
        EXPECT_GT(lh, 24) << "the 32-pixel font";
    }
}

TEST_F(CaptionBitmaps, SheetBandAndStrip) {
    const Caption whole(MakeSheetCaptionBitmap(0, 900, 612));
    const std::set<int> marks = whole.marked_rows();
    ASSERT_FALSE(marks.empty());
    EXPECT_EQ(*marks.rbegin(), 612 - 4) << "column 0 from the band's top to one below its bottom";
    // The count equals the span from first to last mark, which proves the line has no gaps: from
    // row 500 to 608 it must be 109.
    EXPECT_EQ(static_cast<int>(marks.size()), 612 - 4 + 1 - *marks.begin());
    const Caption strip(MakeSheetCaptionBitmap(1, 900, 612));
    EXPECT_TRUE(strip.marked_rows().empty()) << "a strip has no column line";
    EXPECT_FALSE(strip.text_rows(12).empty());
}

TEST_F(CaptionBitmaps, TextsOfTheRecord) {
    // Both lambdas build a new caption at each call, so they show the record as last edited.
    auto single = [&] { return Caption(MakeImageCaptionBitmap(list, 0, 900, 612, 0, 0)).pixels; };
    auto still = [&] { return Caption(MakeStillCaptionBitmap(list, 0, 900, 612)).pixels; };
    // A blank tooth byte: no tooth text, as with no tooth at all.
    edit(0, [](RadioInfo& r) { r.tooth[0] = r.tooth[1] = ' '; });
    const auto blank = single();
    const auto blank_still = still();
    // Null bytes must draw the same as the blanks of the caption kept above.
    edit(0, [](RadioInfo& r) { r.tooth[0] = r.tooth[1] = 0; });
    EXPECT_EQ(single(), blank);
    EXPECT_EQ(still(), blank_still);
    edit(0, [](RadioInfo& r) { r.tooth[0] = '3', r.tooth[1] = '6'; });
    // Shows that a tooth does change the picture; without this the equalities above would also
    // hold if no tooth were ever drawn.
    EXPECT_NE(single(), blank);

    // 15-character texts are drawn whole: the last character shows.
    for (auto pick : {&RadioInfo::text1, &RadioInfo::text2}) {
        // Fourteen letters leave the 15th place blank and the next edit fills only that place, so
        // a difference can come from the last character alone.
        edit(0, [&](RadioInfo& r) { put(r.*pick, 15, "ABCDEFGHIJKLMN"); });
        const auto fourteen = single();
        const auto fourteen_still = still();
        edit(0, [&](RadioInfo& r) { put(r.*pick, 15, "ABCDEFGHIJKLMNO"); });
        EXPECT_NE(single(), fourteen);
        EXPECT_NE(still(), fourteen_still);
    }

    // "ENU": month first, the record's date as today's.
    edit(0, [](RadioInfo& r) { std::memcpy(r.date, "03/12/2024", 10); });
    const auto french = single();
    std::strcpy(LanguageCode, "ENU");
    // Day and month are swapped against the record used for the first caption: 12/03 written month
    // first reads 03/12, so both pictures must agree.
    edit(0, [](RadioInfo& r) { std::memcpy(r.date, "12/03/2024", 10); });
    EXPECT_EQ(single(), french);
}

TEST_F(CaptionBitmaps, PairColumnsFollowEachImagesAspect) {
    // The same first record with and without a second one, so that whatever differs in the image
    // lines belongs to the second column.
    const Caption one(MakePairCaptionBitmap(list, 0, HGLOBAL(), 0, 900, 612));
    const Caption two(MakePairCaptionBitmap(list, 0, list, 1, 900, 612));
    const std::set<int> marks = one.marked_rows();
    ASSERT_FALSE(marks.empty());
    // Band: column 0 from its top to one below its bottom (height - 4).
    EXPECT_EQ(*marks.rbegin(), 612 - 4);
    // The image lines: the first run of marks, above the band.
    const int first_line = *marks.begin();
    // Walks to the first unmarked row; the run holds three lines, so a third of it is the line
    // height used for the columns.
    int end = first_line;
    while (marks.count(end)) ++end;
    EXPECT_EQ((end - first_line) % 3, 0) << "three lines of lh rows";
    const int lh = (end - first_line) / 3;
    // The text origin is 2 + lh, but the first white column depends on the glyph, so a few pixels
    // are allowed.
    EXPECT_GE(one.leftmost(first_line, end), 2 + lh);
    EXPECT_LT(one.leftmost(first_line, end), 2 + lh + 4);
    // The second record's column: X1 = (480 x 480 / 480) x 5 / 4 - lh,
    // its lines from X1 + 2 + lh = 602 on; the one-record caption has none.
    EXPECT_EQ(one.leftmost(first_line, end, 560), -1);
    // The one-record caption is black from column 560 on, so what is found here is the second
    // record's text. The line height cancels out of its place: 600 - lh + 2 + lh = 602.
    const int second_left = two.leftmost(first_line, end, 560);
    EXPECT_GE(second_left, 602);
    EXPECT_LT(second_left, 602 + 4);
}

// A record stored with a height (or width) of 0 has no column: the caption
// is that of no record there, and nothing divides by it.
TEST_F(CaptionBitmaps, PairRecordWithoutSizeCountsAsNone) {
    // The reference has no first record but keeps the second, whose column must not suffer from
    // the bad size of its neighbour.
    const auto without = Caption(MakePairCaptionBitmap(HGLOBAL(), 0, list, 1, 900, 612)).pixels;
    for (auto size : {std::pair{480, 0}, {0, 480}, {480, -3}}) {
        const int w = size.first, h = size.second;
        edit(0, [&](RadioInfo& r) {
            r.width = static_cast<std::uint16_t>(w);
            // The cast turns -3 into 65533, so the caption code meets a large 16-bit number that
            // must count as no size.
            r.height = static_cast<std::uint16_t>(h);
        });
        EXPECT_EQ(Caption(MakePairCaptionBitmap(list, 0, list, 1, 900, 612)).pixels, without) << w << "x" << h;
    }
}

// Pictures: each caption shown in a window of the page's size.
HBITMAP g_shown{};
// Paints whatever g_shown holds at that moment, so it must be set before the window exists and
// stay valid until the window is destroyed.
LRESULT CALLBACK caption_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, g_shown);
        BITMAP bm{};
        GetObject(g_shown, sizeof bm, &bm);
        // A monochrome source takes the colours of the window DC: by default 1 bits come out in
        // the white background colour and 0 bits in the black text colour.
        BitBlt(dc, 0, 0, bm.bmWidth, bm.bmHeight, memory, 0, 0, SRCCOPY);
        // The bitmap is deselected first because GDI does not delete one that is still selected
        // into a DC; the test deletes it later.
        SelectObject(memory, old);
        DeleteDC(memory);
        EndPaint(window, &ps);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// The headless screen is 800 x 600: the pictures take a page of 780 x 540.
class CaptionPictures : public CaptionBitmaps, public ::testing::WithParamInterface<int> {
  protected:
    // The parameter is the screen depth in bits, 8 or 32, and reaches the base fixture's SetUp.
    int depth() const override { return GetParam(); }
};

TEST_P(CaptionPictures, EveryKind) {
    // Affects the captions built from record 0; the still uses record 1 and is unchanged.
    edit(0, [](RadioInfo& r) { r.display_flags = radio_info::kFlagNegative; });
    const struct {
        const char* name;
        HBITMAP bitmap;
    } cases[] = {
        {"single_negative", MakeImageCaptionBitmap(list, 0, 780, 540, 0, 0)},
        {"single_whole_page", MakeImageCaptionBitmap(list, 0, 780, 540, 1, 0)},
        {"single_marked", MakeImageCaptionBitmap(list, 0, 780, 540, 1, 1)},
        {"pair_one", MakePairCaptionBitmap(list, 0, HGLOBAL(), 0, 780, 540)},
        {"pair_two", MakePairCaptionBitmap(list, 0, list, 1, 780, 540)},
        {"sheet_strip", MakeSheetCaptionBitmap(1, 780, 540)},
        {"sheet_whole", MakeSheetCaptionBitmap(0, 780, 540)},
        {"still", MakeStillCaptionBitmap(list, 1, 780, 540)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.bitmap);
        // Set before the window is made, as the first paint already needs it.
        g_shown = c.bitmap;
        BITMAP bm{};
        GetObject(c.bitmap, sizeof bm, &bm);
        HWND w = viewer_test::make_window("CaptionPicture", caption_proc, 0, 0, bm.bmWidth, bm.bmHeight);
        // Paints at once instead of waiting for the queue; the pump then handles what is left
        // before the picture is compared.
        UpdateWindow(w);
        zw::test::pump();
        // Each depth has its own expected picture, for example caption_pair_one_8bits.png.
        const std::string name =
            std::string("caption_") + c.name + "_" + std::to_string(GetParam()) + "bits.png";
        EXPECT_TRUE(zw::test::window_matches(w, std::string(ZW_PRINTING_TEST_DIR) + "/expected/" + name));
        DestroyWindow(w);
        // No Caption takes these bitmaps over, so they are deleted here, after the window that
        // paints them is gone.
        DeleteObject(c.bitmap);
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, CaptionPictures, ::testing::Values(8, 32),
                         [](const auto& info) { return std::to_string(info.param) + "bits"; });

} // namespace

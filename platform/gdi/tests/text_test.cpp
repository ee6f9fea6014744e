// Text: the test font's exact cells, alignment and background modes,
// ExtTextOut's options, DrawText's layout, tabs, and the TrueType faces that
// stand in for the Windows ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "gdi_test_support.h"

using namespace gdi_test;

namespace {

// The test font at character height 10: cells of 6 x 10, ascent 8.
HFONT test_font(int height = -10, int weight = FW_NORMAL, BYTE underline = 0) {
    return CreateFont(height, 0, 0, 0, weight, 0, underline, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
}

// Columns holding any ink in rows [top, bottom).
std::pair<int, int> ink_columns(const MemoryDc& m, int width, int top, int bottom) {
    int first = -1, last = -1;
    for (int x = 0; x < width; ++x)
        for (int y = top; y < bottom; ++y)
            if (m.at(x, y) == RGB(0, 0, 0)) {
                if (first < 0) first = x;
                last = x;
            }
    return {first, last};
}

}  // namespace

TEST(TestFont, CellsAreFixedAndMetricsFollowTheHeight) {
    reset_graphics();
    MemoryDc m(60, 12);
    HFONT f = test_font();
    SelectObject(m, f);
    TEXTMETRIC tm{};
    GetTextMetrics(m, &tm);
    EXPECT_EQ(tm.tmHeight, 10);
    EXPECT_EQ(tm.tmAscent, 8);
    EXPECT_EQ(tm.tmDescent, 2);
    EXPECT_EQ(tm.tmAveCharWidth, 6);
    EXPECT_EQ(tm.tmInternalLeading, 0);
    SIZE s;
    GetTextExtentPoint32(m, "Hello, world", 12, &s);
    EXPECT_EQ(s.cx, 72);
    EXPECT_EQ(s.cy, 10);
    GetTextExtentPoint32(m, "\xE9t\xE9", 3, &s);  // accented letters are cells too
    EXPECT_EQ(s.cx, 18);
    int widths[3];
    GetCharWidth(m, 'i', 'k', widths);
    EXPECT_EQ(widths[0], 6);
    EXPECT_EQ(widths[2], 6);
    // Positive heights are cell heights; for this font the same.
    HFONT cell = test_font(20);
    SelectObject(m, cell);
    GetTextMetrics(m, &tm);
    EXPECT_EQ(tm.tmHeight, 20);
    EXPECT_EQ(tm.tmAveCharWidth, 12);
    SelectObject(m, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
    DeleteObject(cell);
}

TEST(TestFont, GlyphsSitInTheirCells) {
    reset_graphics();
    MemoryDc m(30, 10);
    HFONT f = test_font();
    SelectObject(m, f);
    TextOut(m, 6, 0, "H", 1);
    // 'H' at 6 x 10: two stems, the bar on the fourth body row.
    EXPECT_EQ(m.picture(ink(), 6, 0, 12, 10), (std::vector<std::string>{
                                                    "......",
                                                    "#...#.",
                                                    "#...#.",
                                                    "#...#.",
                                                    "#####.",
                                                    "#...#.",
                                                    "#...#.",
                                                    "#...#.",
                                                    "......",
                                                    "......",
                                                }))
        << rows(m.picture(ink(), 6, 0, 12, 10));
    SelectObject(m, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
}

TEST(Text, AlignmentPlacesTheStringAroundItsReferencePoint) {
    reset_graphics();
    struct Case {
        UINT align;
        int expect_first, expect_last;  // ink columns for "HH" at x = 30
        int ink_top;                    // first row with ink at y = 20
    };
    // "HH" is 12 pixels; 'H' has ink in columns 0..4 of its cell and rows
    // 1..7 of the cell (ascent 8).
    const Case cases[] = {
        {TA_LEFT | TA_TOP, 30, 40, 21},
        {TA_RIGHT | TA_TOP, 18, 28, 21},
        {TA_CENTER | TA_TOP, 24, 34, 21},
        {TA_LEFT | TA_BASELINE, 30, 40, 13},
        {TA_LEFT | TA_BOTTOM, 30, 40, 11},
    };
    for (const Case& c : cases) {
        MemoryDc m(60, 40);
        HFONT f = test_font();
        SelectObject(m, f);
        SetBkMode(m, TRANSPARENT);
        SetTextAlign(m, c.align);
        TextOut(m, 30, 20, "HH", 2);
        auto cols = ink_columns(m, 60, 0, 40);
        EXPECT_EQ(cols.first, c.expect_first) << c.align;
        EXPECT_EQ(cols.second, c.expect_last) << c.align;
        int top = -1;
        for (int y = 0; y < 40 && top < 0; ++y)
            for (int x = 0; x < 60; ++x)
                if (m.at(x, y) == RGB(0, 0, 0)) {
                    top = y;
                    break;
                }
        EXPECT_EQ(top, c.ink_top) << c.align;
        SelectObject(m, GetStockObject(SYSTEM_FONT));
        DeleteObject(f);
    }
}

TEST(Text, UpdateCpAdvancesTheCurrentPosition) {
    reset_graphics();
    MemoryDc m(40, 12);
    HFONT f = test_font();
    SelectObject(m, f);
    SetTextAlign(m, TA_UPDATECP);
    MoveToEx(m, 3, 0, nullptr);
    TextOut(m, 100, 100, "ab", 2);  // the position given is ignored
    TextOut(m, 100, 100, "c", 1);
    POINT p;
    GetCurrentPositionEx(m, &p);
    EXPECT_EQ(p.x, 3 + 18);
    EXPECT_EQ(ink_columns(m, 40, 0, 12).first, 3);
    SelectObject(m, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
}

TEST(Text, BackgroundModesAndExtTextOutOptions) {
    reset_graphics();
    MemoryDc m(30, 14);
    m.fill(RGB(0, 0, 255));
    HFONT f = test_font();
    SelectObject(m, f);
    SetBkColor(m, RGB(255, 0, 0));
    TextOut(m, 0, 0, "i", 1);  // opaque: the cell is painted red
    EXPECT_EQ(m.at(5, 9), RGB(255, 0, 0));
    EXPECT_EQ(m.at(6, 9), RGB(0, 0, 255));
    SetBkMode(m, TRANSPARENT);
    TextOut(m, 12, 0, "i", 1);
    EXPECT_EQ(m.at(17, 9), RGB(0, 0, 255));
    // ETO_OPAQUE fills its rectangle; ETO_CLIPPED keeps glyphs inside it.
    RECT r{0, 11, 30, 14};
    ExtTextOut(m, 0, 11, ETO_OPAQUE | ETO_CLIPPED, &r, "HHHH", 4, nullptr);
    EXPECT_EQ(m.at(29, 13), RGB(255, 0, 0));
    EXPECT_EQ(m.at(0, 12), RGB(0, 0, 0));  // H's stem, first rows only
    // A width array places each character.
    m.fill(RGB(255, 255, 255));
    const INT dx[] = {10, 10};
    ExtTextOut(m, 0, 0, 0, nullptr, "HH", 2, dx);
    auto cols = ink_columns(m, 30, 0, 10);
    EXPECT_EQ(cols.second, 14);
    SelectObject(m, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
}

TEST(Text, UnderlineAndBoldChangeTheInkNotTheCell) {
    reset_graphics();
    MemoryDc m(20, 12);
    HFONT u = test_font(-10, FW_NORMAL, 1);
    SelectObject(m, u);
    TextOut(m, 0, 0, " ", 1);
    EXPECT_EQ(ink_columns(m, 20, 9, 10), (std::pair<int, int>{0, 5}));  // the underline row
    HFONT bold = test_font(-10, FW_BOLD);
    SelectObject(m, bold);
    SIZE s;
    GetTextExtentPoint32(m, "ab", 2, &s);
    EXPECT_EQ(s.cx, 12);
    SelectObject(m, GetStockObject(SYSTEM_FONT));
    DeleteObject(u);
    DeleteObject(bold);
}

TEST(FormattedText, PlacesLinesInTheRectangle) {
    reset_graphics();
    struct Case {
        UINT format;
        const char* text;
        int ink_left, ink_top, result;
    };
    // Rectangle (0, 0, 60, 30), cells 6 x 10, 'H' ink at cell columns 0..4,
    // rows 1..7.
    const Case cases[] = {
        {DT_LEFT | DT_TOP | DT_SINGLELINE, "HH", 0, 1, 10},
        {DT_RIGHT | DT_SINGLELINE, "HH", 48, 1, 10},
        {DT_CENTER | DT_SINGLELINE, "HH", 24, 1, 10},
        {DT_CENTER | DT_VCENTER | DT_SINGLELINE, "HH", 24, 11, 20},
        {DT_BOTTOM | DT_SINGLELINE, "HH", 0, 21, 30},
        {DT_LEFT, "H\nH", 0, 1, 20},
        {DT_LEFT, "&H", 0, 1, 10},
    };
    for (const Case& c : cases) {
        MemoryDc m(60, 30);
        HFONT f = test_font();
        SelectObject(m, f);
        RECT r{0, 0, 60, 30};
        EXPECT_EQ(DrawText(m, c.text, -1, &r, c.format), c.result) << c.format;
        EXPECT_EQ(ink_columns(m, 60, 0, 30).first, c.ink_left) << c.format;
        int top = -1;
        for (int y = 0; y < 30 && top < 0; ++y)
            if (ink_columns(m, 60, y, y + 1).first >= 0) top = y;
        EXPECT_EQ(top, c.ink_top) << c.format;
        SelectObject(m, GetStockObject(SYSTEM_FONT));
        DeleteObject(f);
    }
}

TEST(FormattedText, PrefixesWordBreaksTabsAndEllipses) {
    reset_graphics();
    MemoryDc m(60, 40);
    HFONT f = test_font();
    SelectObject(m, f);
    // "&F" underlines F: ink on the underline row below the baseline.
    RECT r{0, 0, 60, 40};
    DrawText(m, "&File", -1, &r, DT_SINGLELINE);
    EXPECT_EQ(ink_columns(m, 60, 9, 10), (std::pair<int, int>{0, 5}));
    m.fill(RGB(255, 255, 255));
    DrawText(m, "&File", -1, &r, DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(ink_columns(m, 60, 0, 10).second, 4 * 6 + 4);  // "&Fil" + 'e': five cells

    // Word breaks: 10 cells wide; words stay whole, blanks at breaks vanish.
    RECT calc{0, 0, 66, 0};
    EXPECT_EQ(DrawText(m, "one two three four", -1, &calc, DT_WORDBREAK | DT_CALCRECT), 20);
    EXPECT_EQ(calc.right, 60);  // "three four" is the widest line: 10 cells
    EXPECT_EQ(calc.bottom, 20);
    calc = RECT{0, 0, 30, 0};
    EXPECT_EQ(DrawText(m, "abcdefghij xy", -1, &calc, DT_WORDBREAK | DT_CALCRECT), 20);
    EXPECT_EQ(calc.right, 60);  // a word wider than the rectangle widens it

    // Single-line CALCRECT gives the text's width.
    calc = RECT{5, 5, 6, 6};
    DrawText(m, "abc", -1, &calc, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_TRUE(EqualRect(&calc, std::data({RECT{5, 5, 23, 15}})));

    // Tabs expand to every eighth average character.
    calc = RECT{0, 0, 0, 0};
    DrawText(m, "a\tb", -1, &calc, DT_SINGLELINE | DT_EXPANDTABS | DT_CALCRECT);
    EXPECT_EQ(calc.right, 8 * 6 + 6);
    // An expanded tab is room only: nothing is drawn between "a" and the
    // tab stop where "b" starts (no box glyph).
    {
        MemoryDc tabbed(80, 12);
        RECT r{0, 0, 80, 12};
        DrawText(tabbed, "a\tb", -1, &r, DT_SINGLELINE | DT_EXPANDTABS | DT_NOCLIP);
        const auto lines = tabbed.picture(ink());
        for (const std::string& line : lines)
            EXPECT_EQ(line.substr(8, 40), std::string(40, '.')) << rows(lines);
        bool b_drawn = false;
        for (const std::string& line : lines) b_drawn = b_drawn || line.find('#', 48) != std::string::npos;
        EXPECT_TRUE(b_drawn) << rows(lines);
    }

    // An ellipsis shortens what does not fit.
    char text[32] = "abcdefghijkl";
    RECT narrow{0, 0, 42, 10};
    DrawTextEx(m, text, -1, &narrow, DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING, nullptr);
    EXPECT_STREQ(text, "abcd...");
    char path[64] = "C:\\folder\\sub\\file.tif";
    RECT pr{0, 0, 96, 10};
    DrawTextEx(m, path, -1, &pr, DT_SINGLELINE | DT_PATH_ELLIPSIS | DT_MODIFYSTRING, nullptr);
    EXPECT_STREQ(path, "C:\\f...\\file.tif");  // the last component stays whole
    SelectObject(m, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
}

TEST(TabbedText, StopsComeFromTheArrayOrTheDefault) {
    reset_graphics();
    MemoryDc m(100, 10);
    HFONT f = test_font();
    SelectObject(m, f);
    const INT stops[] = {20, 50};
    DWORD e = GetTabbedTextExtent(m, "a\tb\tc", 5, 2, stops);
    EXPECT_EQ(LOWORD(e), 56);  // c starts at 50
    EXPECT_EQ(HIWORD(e), 10);
    const INT every[] = {15};
    e = GetTabbedTextExtent(m, "a\tb\tc", 5, 1, every);
    EXPECT_EQ(LOWORD(e), 36);  // stops at 15 and 30
    LONG drawn = TabbedTextOut(m, 0, 0, "H\tH", 3, 2, stops, 0);
    EXPECT_EQ(LOWORD(drawn), 26);
    EXPECT_EQ(ink_columns(m, 100, 0, 10), (std::pair<int, int>{0, 24}));
    SelectObject(m, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
}

TEST(TrueType, WindowsFacesMapOntoMetricCompatibleFonts) {
    reset_graphics();
    zw::gdi::use_test_font(false);
    MemoryDc m(200, 30);
    // A negative height is the em height; a positive one the cell height.
    struct Case {
        const char* face;
        int height;
    };
    const Case cases[] = {{"Arial", -13}, {"Helv", 16}, {"MS Sans Serif", -11}, {"Times New Roman", -16}, {"Courier New", 20}};
    for (const Case& c : cases) {
        HFONT f = CreateFont(c.height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, c.face);
        SelectObject(m, f);
        TEXTMETRIC tm{};
        GetTextMetrics(m, &tm);
        EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight) << c.face;
        if (c.height < 0)
            EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, -c.height) << c.face;
        else
            EXPECT_NEAR(tm.tmHeight, c.height, 1) << c.face;
        EXPECT_GT(tm.tmInternalLeading, 0) << c.face;
        char face[LF_FACESIZE];
        GetTextFace(m, sizeof(face), face);
        EXPECT_STREQ(face, c.face);
        SelectObject(m, GetStockObject(SYSTEM_FONT));
        DeleteObject(f);
    }
    // Faces mapped onto the same free font measure alike; the fixed-pitch
    // face gives every character one width.
    auto width_of = [&](const char* face, const char* text) {
        HFONT f = CreateFont(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, face);
        SelectObject(m, f);
        SIZE s{};
        GetTextExtentPoint32(m, text, static_cast<int>(std::strlen(text)), &s);
        SelectObject(m, GetStockObject(SYSTEM_FONT));
        DeleteObject(f);
        return s.cx;
    };
    EXPECT_EQ(width_of("Arial", "Patient 012"), width_of("Helv", "Patient 012"));
    EXPECT_EQ(width_of("Arial", "Patient 012"), width_of("MS Sans Serif", "Patient 012"));
    EXPECT_EQ(width_of("Courier New", "iiii"), width_of("Courier New", "WWWW"));
    EXPECT_NE(width_of("Times New Roman", "Patient 012"), width_of("Arial", "Patient 012"));
    // Glyphs are drawn without grey levels: every pixel is ink or paper.
    HFONT f = CreateFont(-24, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    SelectObject(m, f);
    SetTextColor(m, RGB(0, 0, 0));
    TextOut(m, 0, 0, "Radiographie \xE9t\xE9", 16);
    int ink_pixels = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 200; ++x) {
            COLORREF c = m.at(x, y);
            ASSERT_TRUE(c == RGB(0, 0, 0) || c == RGB(255, 255, 255));
            ink_pixels += c == RGB(0, 0, 0);
        }
    EXPECT_GT(ink_pixels, 100);
    SIZE narrow, wide;
    GetTextExtentPoint32(m, "iiii", 4, &narrow);
    GetTextExtentPoint32(m, "WWWW", 4, &wide);
    EXPECT_LT(narrow.cx, wide.cx);  // proportional
    SelectObject(m, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
    zw::gdi::use_test_font(true);
}

TEST(TrueType, SymbolFaceDrawsTheAnnotationSymbols) {
    reset_graphics();
    zw::gdi::use_test_font(false);
    HFONT f = CreateFont(-32, 0, 0, 0, FW_NORMAL, 0, 0, 0, SYMBOL_CHARSET, OUT_STROKE_PRECIS, CLIP_STROKE_PRECIS,
                         DRAFT_QUALITY, VARIABLE_PITCH, "WingDings");
    MemoryDc m(32, 32);
    SelectObject(m, f);
    SetBkMode(m, TRANSPARENT);
    auto ink_count = [&](unsigned char code) {
        m.fill(RGB(255, 255, 255));
        char s[1] = {static_cast<char>(code)};
        TextOut(m, 0, 0, s, 1);
        int n = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) n += m.at(x, y) == RGB(0, 0, 0);
        return n;
    };
    for (int code = 223; code <= 248; ++code) EXPECT_GT(ink_count(static_cast<unsigned char>(code)), 20) << code;
    for (int code : {69, 70, 71, 72, 195, 202, 215, 222}) EXPECT_GT(ink_count(static_cast<unsigned char>(code)), 20) << code;
    EXPECT_EQ(ink_count('a'), 0);
    // An arrow to the left has its head on the left.
    ink_count(223);
    int left = 0, right = 0;
    for (int y = 0; y < 32; ++y) {
        left += m.at(6, y) == RGB(0, 0, 0);
        right += m.at(25, y) == RGB(0, 0, 0);
    }
    EXPECT_GT(left, right);
    SelectObject(m, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
    zw::gdi::use_test_font(true);
}

TEST(TrueType, EnumerationOffersTheMappedFaces) {
    reset_graphics();
    MemoryDc m(1, 1);
    std::vector<std::string> faces;
    auto collect = [](const LOGFONT* lf, const TEXTMETRIC* tm, DWORD type, LPARAM p) -> int {
        auto* out = reinterpret_cast<std::vector<std::string>*>(p);
        out->push_back(lf->lfFaceName);
        EXPECT_EQ(type, static_cast<DWORD>(TRUETYPE_FONTTYPE));
        EXPECT_GT(tm->tmHeight, 0);
        return 1;
    };
    EnumFontFamilies(m, nullptr, collect, reinterpret_cast<LPARAM>(&faces));
    EXPECT_NE(std::find(faces.begin(), faces.end(), "Arial"), faces.end());
    EXPECT_NE(std::find(faces.begin(), faces.end(), "WingDings"), faces.end());
    faces.clear();
    EnumFontFamilies(m, "courier new", collect, reinterpret_cast<LPARAM>(&faces));
    EXPECT_EQ(faces, std::vector<std::string>{"Courier New"});
    // The callback stops the enumeration by returning 0.
    int calls = 0;
    EXPECT_EQ(EnumFontFamilies(m, nullptr, [](const LOGFONT*, const TEXTMETRIC*, DWORD, LPARAM p) -> int {
        ++*reinterpret_cast<int*>(p);
        return 0;
    }, reinterpret_cast<LPARAM>(&calls)), 0);
    EXPECT_EQ(calls, 1);
}

// Glyphs whose whole box is visible are written straight into 32- and 8-bit
// rows; the others, and every glyph at other depths, go through the clipped
// spans. Both must give the same pixels: the same text drawn at 1 bit a
// pixel (spans only) and at 32 and 8 bits, under a clip with a hole through some
// glyphs and with the text running off the left edge.
TEST(TrueType, GlyphsDrawnDirectlyMatchTheClippedSpans) {
    reset_graphics();
    zw::gdi::use_test_font(false);
    const int w = 220, h = 30;
    for (const char* face : {"MS Sans Serif", "Times New Roman"}) {
        SCOPED_TRACE(face);
        // One bit a pixel (never drawn directly), then 32 and 8 bits.
        MemoryDc dc1(w, h, 1), dc32(w, h, 32), dc8(w, h, 8);
        const HDC dcs[] = {dc1, dc32, dc8};
        for (HDC dc : dcs) {
            RECT all{0, 0, w, h};
            FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
            HFONT f = CreateFont(-13, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, face);
            HGDIOBJ old = SelectObject(dc, f);
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, RGB(0, 0, 0));
            HRGN clip = CreateRectRgn(0, 0, w, h);
            HRGN hole = CreateRectRgn(40, 8, 47, 15);
            CombineRgn(clip, clip, hole, RGN_DIFF);
            SelectClipRgn(dc, clip);
            TextOut(dc, -3, 4, "Wg 36 Radiographie", 18);
            RECT box{120, 2, 200, 28};
            ExtTextOut(dc, 110, 4, ETO_CLIPPED, &box, "ABCjy", 5, nullptr);
            SelectClipRgn(dc, nullptr);
            DeleteObject(hole);
            DeleteObject(clip);
            SelectObject(dc, old);
            DeleteObject(f);
        }
        int ink = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const COLORREF spans = dc1.at(x, y);
                ink += spans == RGB(0, 0, 0);
                ASSERT_EQ(dc32.at(x, y), spans) << "32 bits at " << x << "," << y;
                ASSERT_EQ(dc8.at(x, y), spans) << "8 bits at " << x << "," << y;
            }
        EXPECT_GT(ink, 100);
        for (int y = 8; y < 15; ++y)
            for (int x = 40; x < 47; ++x) EXPECT_EQ(dc32.at(x, y), RGB(255, 255, 255));
    }
}

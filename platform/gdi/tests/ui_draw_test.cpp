// The user-interface drawing helpers: 3-D edges, focus rectangles, frames,
// frame controls, icons and cursors, GrayString and DrawState.
#include <gtest/gtest.h>

#include "gdi_test_support.h"

using namespace gdi_test;

namespace {

// Draws with the user-interface helpers into small memory bitmaps and checks the pixels that come
// out, either as a whole picture, one letter per pixel, or at chosen points. The edge pictures use
// this legend, where 'r' is the red painted beforehand, so an 'r' in an expected picture is a
// pixel the call must leave alone. The icon tests follow a handle through its life: create or load
// it, draw it, query it, then destroy it.
const std::map<COLORREF, char>& classic() {
    static const std::map<COLORREF, char> legend{{RGB(255, 255, 255), 'w'}, {RGB(192, 192, 192), 'f'},
                                                 {RGB(128, 128, 128), 's'}, {RGB(0, 0, 0), 'k'},
                                                 {RGB(255, 0, 0), 'r'}};
    return legend;
}

}  // namespace

TEST(Edges, RaisedAndSunkenEdgesUseTheClassicColours) {
    reset_graphics();
    struct Case {
        UINT edge, flags;
        // One string per row and one letter per pixel. An edge two pixels thick on all sides of 6
        // x 5 leaves only (2,2) and (3,2) inside: "rr" when the middle is untouched, "ff" when
        // BF_MIDDLE fills it.
        std::vector<std::string> picture;
    };
    // A 6 x 5 rectangle on red.
    const Case cases[] = {
        {EDGE_RAISED, BF_RECT, {"fffffk", "fwwwsk", "fwrrsk", "fssssk", "kkkkkk"}},
        {EDGE_SUNKEN, BF_RECT, {"sssssw", "skkkfw", "skrrfw", "sffffw", "wwwwww"}},
        {EDGE_RAISED, BF_RECT | BF_MIDDLE, {"fffffk", "fwwwsk", "fwffsk", "fssssk", "kkkkkk"}},
        {EDGE_ETCHED, BF_RECT, {"sssssw", "swwwsw", "swrrsw", "sssssw", "wwwwww"}},
        {BDR_RAISEDINNER, BF_TOP | BF_LEFT, {"wwwwwr", "wrrrrr", "wrrrrr", "wrrrrr", "rrrrrr"}},
        {EDGE_RAISED, BF_RECT | BF_FLAT, {"ssssss", "sffffs", "sfrrfs", "sffffs", "ssssss"}},
        {EDGE_SUNKEN, BF_RECT | BF_MONO, {"kkkkkk", "kwwwwk", "kwrrwk", "kwwwwk", "kkkkkk"}},
    };
    for (const Case& c : cases) {
        // A new bitmap per case, so no pixel of an earlier edge can show up in the next picture.
        MemoryDc m(6, 5);
        m.fill(RGB(255, 0, 0));
        RECT r{0, 0, 6, 5};
        EXPECT_TRUE(DrawEdge(m, &r, c.edge, c.flags));
        EXPECT_EQ(m.picture(classic()), c.picture) << c.edge << "/" << c.flags << rows(m.picture(classic()));
    }
    // BF_ADJUST leaves the rectangle inside the edge.
    MemoryDc m(10, 10);
    RECT r{0, 0, 10, 10};
    // EDGE_RAISED has an outer and an inner line, one pixel each, so every side moves in by 2: 0
    // becomes 2 and 10 becomes 8.
    DrawEdge(m, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
    // The braced list's array lives until the end of the full expression, so the pointer from
    // std::data is valid for this call but must not be kept.
    EXPECT_TRUE(EqualRect(&r, std::data({RECT{2, 2, 8, 8}})));
    r = RECT{0, 0, 10, 10};
    // A single line on two sides only: left goes from 0 to 1 and bottom from 10 to 9, while top
    // and right stay.
    DrawEdge(m, &r, BDR_SUNKENOUTER, BF_LEFT | BF_BOTTOM | BF_ADJUST);
    EXPECT_TRUE(EqualRect(&r, std::data({RECT{1, 0, 10, 9}})));
}

// The dots are inverted against what lies below: 192 becomes 255 - 192 = 63, and inverting again
// restores 192. They fall on border pixels whose x + y is even, such as (1,1), (3,1) and (6,2).
// Right and bottom are exclusive, so the last column is 6 and the last row 4.
TEST(Edges, FocusRectanglesAreDottedAndUndoThemselves) {
    MemoryDc m(8, 6);
    m.fill(RGB(192, 192, 192));
    RECT r{1, 1, 7, 5};
    DrawFocusRect(m, &r);
    auto once = m.picture(std::map<COLORREF, char>{{RGB(192, 192, 192), 'f'}, {RGB(63, 63, 63), 'x'}});
    EXPECT_EQ(once, (std::vector<std::string>{"ffffffff", "fxfxfxff", "ffffffxf", "fxffffff", "ffxfxfxf", "ffffffff"}))
        << rows(once);
    DrawFocusRect(m, &r);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(m.at(x, y), RGB(192, 192, 192));
}

TEST(Edges, FrameAndInvertRectangles) {
    MemoryDc m(6, 5);
    RECT r{1, 1, 5, 4};
    FrameRect(m, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(m.picture(ink()), (std::vector<std::string>{"......", ".####.", ".#..#.", ".####.", "......"}));
    // Inverts the frame along with its inside: the black border turns white and the two white
    // pixels (2,2) and (3,2) turn black.
    InvertRect(m, &r);
    EXPECT_EQ(m.picture(ink()), (std::vector<std::string>{"......", "......", "..##..", "......", "......"}));
}

TEST(FrameControls, CheckBoxesShowTheirState) {
    reset_graphics();
    auto draw = [](UINT state) {
        auto m = std::make_unique<MemoryDc>(13, 13);
        RECT r{0, 0, 13, 13};
        DrawFrameControl(*m, &r, DFC_BUTTON, DFCS_BUTTONCHECK | state);
        return m;
    };
    // Counts only x and y from 2 to 10, leaving out the two-pixel edge. That is 9 x 9 = 81 pixels,
    // so a count of 81 means the whole inside has the colour.
    auto count = [](const MemoryDc& m, COLORREF c) {
        int n = 0;
        for (int y = 2; y < 11; ++y)
            for (int x = 2; x < 11; ++x) n += m.at(x, y) == c;
        return n;
    };
    auto unchecked = draw(0), checked = draw(DFCS_CHECKED), inactive = draw(DFCS_CHECKED | DFCS_INACTIVE);
    EXPECT_EQ(count(*unchecked, RGB(255, 255, 255)), 81);  // a white well
    EXPECT_GT(count(*checked, RGB(0, 0, 0)), 10);           // a black mark
    EXPECT_EQ(count(*inactive, RGB(0, 0, 0)), 0);           // greyed
    EXPECT_GT(count(*inactive, RGB(128, 128, 128)), 10);
    // The sunken edge: shadow top-left, highlight bottom-right.
    EXPECT_EQ(unchecked->at(0, 0), RGB(128, 128, 128));
    EXPECT_EQ(unchecked->at(12, 12), RGB(255, 255, 255));
}

TEST(FrameControls, PushButtonsScrollArrowsAndCaptionButtons) {
    reset_graphics();
    MemoryDc m(16, 16);
    RECT r{0, 0, 16, 16};
    DrawFrameControl(m, &r, DFC_BUTTON, DFCS_BUTTONPUSH);
    EXPECT_EQ(m.at(15, 15), RGB(0, 0, 0));      // dark outer shadow
    EXPECT_EQ(m.at(8, 8), RGB(192, 192, 192));  // face
    DrawFrameControl(m, &r, DFC_SCROLL, DFCS_SCROLLUP);
    // An up arrow: its rows widen downwards.
    auto width_of_row = [&](int y) {
        int n = 0;
        // Columns 2 to 13 only, because the button's black outer shadow would otherwise be counted
        // as part of the arrow.
        for (int x = 0; x < 16; ++x) n += m.at(x, y) == RGB(0, 0, 0) && x > 1 && x < 14;
        return n;
    };
    // Stays -1 if no row holds black, which the ASSERT below turns into a failure before the value
    // is used as a row.
    int first = -1;
    for (int y = 2; y < 14 && first < 0; ++y)
        if (width_of_row(y)) first = y;
    ASSERT_GE(first, 0);
    EXPECT_LT(width_of_row(first), width_of_row(first + 1));
    DrawFrameControl(m, &r, DFC_CAPTION, DFCS_CAPTIONCLOSE);
    EXPECT_EQ(m.at(5, 5), RGB(0, 0, 0));  // the cross's arm
    RECT adjust{0, 0, 16, 16};
    DrawFrameControl(m, &adjust, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_ADJUSTRECT);
    EXPECT_TRUE(EqualRect(&adjust, std::data({RECT{2, 2, 14, 14}})));
}

// Each pixel becomes (screen AND mask) XOR image. With mask 1001 and image 0011 on red: 1,0 keeps
// red; 0,0 gives black; 0,1 gives white; 1,1 inverts red to cyan.
TEST(Icons, DrawingAppliesTheMaskThenTheImage) {
    reset_graphics();
    // Four pixels: transparent, black, white, inverting.
    const WORD and_bits[1] = {0x90};  // rows padded to 2 bytes: 1001 ....
    const WORD xor_bits[1] = {0x30};  // 0011 ....
    HCURSOR cursor = CreateCursor(HINSTANCE(), 1, 0, 4, 1, and_bits, xor_bits);
    ASSERT_TRUE(cursor);
    MemoryDc m(4, 1);
    m.fill(RGB(255, 0, 0));
    SetTextColor(m, RGB(0, 255, 0));  // drawing ignores the DC's colours
    // Zero width and height without DI_DEFAULTSIZE mean the cursor's own size, here 4 x 1.
    DrawIconEx(m, 0, 0, cursor, 0, 0, 0, HBRUSH(), DI_NORMAL);
    EXPECT_EQ(m.at(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(m.at(1, 0), RGB(0, 0, 0));
    EXPECT_EQ(m.at(2, 0), RGB(255, 255, 255));
    EXPECT_EQ(m.at(3, 0), RGB(0, 255, 255));
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(cursor, &info));
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, 1u);
    EXPECT_FALSE(info.hbmColor);  // monochrome: AND over XOR in one bitmap
    BITMAP bm{};
    GetObject(info.hbmMask, sizeof(bm), &bm);
    EXPECT_EQ(bm.bmHeight, 2);
    // GetIconInfo hands out new bitmaps, which the caller has to delete.
    DeleteObject(info.hbmMask);
    zw::gdi::CursorImage image;
    ASSERT_TRUE(zw::gdi::cursor_image(cursor, image));
    // The mask comes back unpacked, one byte per pixel, without the padding of the 16-bit rows.
    EXPECT_EQ(image.and_mask, (std::vector<std::uint8_t>{1, 0, 0, 1}));
    EXPECT_EQ(image.xor_color, (std::vector<std::uint32_t>{0, 0, 0xFFFFFF, 0xFFFFFF}));
    EXPECT_TRUE(DestroyCursor(cursor));
    EXPECT_FALSE(DestroyCursor(cursor));
}

TEST(Icons, ColourIconsFromBitmapsAndBack) {
    reset_graphics();
    MemoryDc colour(2, 2), mask(2, 2, 1);
    SetPixel(colour, 0, 0, RGB(0, 0, 200));
    // Clears the mask to 0, which makes every pixel opaque until one is set.
    PatBlt(mask, 0, 0, 2, 2, BLACKNESS);
    SetPixel(mask, 1, 1, RGB(255, 255, 255));  // this one shows the screen
    // The image is XORed onto the screen where the mask is set, so only black there leaves the
    // screen unchanged.
    SetPixel(colour, 1, 1, RGB(0, 0, 0));
    ICONINFO ii{TRUE, 0, 0, mask.bitmap(), colour.bitmap()};
    HICON icon = CreateIconIndirect(&ii);
    ASSERT_TRUE(icon);
    MemoryDc m(4, 4);
    m.fill(RGB(255, 0, 0));
    // Drawn at (1,1), so icon pixel (0,0) lands on (1,1) and the transparent (1,1) on (2,2).
    DrawIconEx(m, 1, 1, icon, 0, 0, 0, HBRUSH(), DI_NORMAL);
    EXPECT_EQ(m.at(1, 1), RGB(0, 0, 200));
    EXPECT_EQ(m.at(2, 2), RGB(255, 0, 0));
    // Stretched to 4 x 4, each pixel doubles.
    DrawIconEx(m, 0, 0, icon, 4, 4, 0, HBRUSH(), DI_NORMAL);
    EXPECT_EQ(m.at(1, 1), RGB(0, 0, 200));
    EXPECT_EQ(m.at(3, 3), RGB(255, 0, 0));
    ICONINFO out{};
    ASSERT_TRUE(GetIconInfo(icon, &out));
    EXPECT_TRUE(out.fIcon);
    // The 0 given at creation is ignored for an icon: 2 / 2 = 1.
    EXPECT_EQ(out.xHotspot, 1u);  // icons are held at their centre
    DeleteObject(out.hbmMask);
    DeleteObject(out.hbmColor);
    HICON copy = CopyIcon(icon);
    EXPECT_TRUE(DestroyIcon(icon));
    DrawIconEx(m, 0, 0, copy, 0, 0, 0, HBRUSH(), DI_NORMAL);  // the copy stands alone
    EXPECT_EQ(m.at(0, 0), RGB(0, 0, 200));
    DestroyIcon(copy);
}

TEST(Icons, PredefinedCursorsAndIconsAreSharedWithTheirHotSpots) {
    reset_graphics();
    struct Case {
        LPCSTR id;
        POINT hotspot;
    };
    const Case cursors[] = {{IDC_ARROW, {0, 0}},      {IDC_IBEAM, {16, 16}},   {IDC_WAIT, {16, 16}},
                            {IDC_CROSS, {16, 16}},    {IDC_UPARROW, {16, 2}},  {IDC_SIZENWSE, {16, 16}},
                            {IDC_SIZENESW, {16, 16}}, {IDC_SIZEWE, {16, 16}},  {IDC_SIZENS, {16, 16}},
                            {IDC_SIZEALL, {16, 16}},  {IDC_NO, {16, 16}},      {IDC_HAND, {13, 2}},
                            {IDC_APPSTARTING, {0, 0}}};
    for (const Case& c : cursors) {
        HCURSOR h = LoadCursor(HINSTANCE(), c.id);
        ASSERT_TRUE(h);
        // Loading a predefined cursor again must give the same handle, not a copy.
        EXPECT_EQ(LoadCursor(HINSTANCE(), c.id), h);
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(h, &info));
        EXPECT_EQ(info.xHotspot, static_cast<DWORD>(c.hotspot.x));
        EXPECT_EQ(info.yHotspot, static_cast<DWORD>(c.hotspot.y));
        DeleteObject(info.hbmMask);
        EXPECT_TRUE(DestroyCursor(h));  // shared: stays usable
        zw::gdi::CursorImage image;
        EXPECT_TRUE(zw::gdi::cursor_image(h, image));
        EXPECT_EQ(image.width, 32);
        // Something shows: not every pixel is transparent.
        bool visible = false;
        // A pixel leaves the screen as it is only with mask 1 and colour 0; a mask of 0 covers it
        // and a nonzero colour inverts it. Both arrays share the index.
        for (std::size_t i = 0; i < image.and_mask.size(); ++i) visible |= image.and_mask[i] == 0 || image.xor_color[i] != 0;
        EXPECT_TRUE(visible);
    }
    for (LPCSTR id : {IDI_APPLICATION, IDI_HAND, IDI_QUESTION, IDI_EXCLAMATION, IDI_ASTERISK, IDI_ERROR, IDI_WARNING, IDI_INFORMATION}) {
        HICON h = LoadIcon(HINSTANCE(), id);
        ASSERT_TRUE(h);
        MemoryDc m(32, 32);
        m.fill(RGB(0, 255, 0));
        DrawIcon(m, 0, 0, h);
        EXPECT_EQ(m.at(0, 31), RGB(0, 255, 0));  // a transparent corner
        EXPECT_NE(m.at(16, 16), RGB(0, 255, 0));
    }
    EXPECT_FALSE(LoadCursor(HINSTANCE(), MAKEINTRESOURCE(12345)));
}

TEST(DrawState, DisabledTextIsEmbossed) {
    reset_graphics();
    MemoryDc m(20, 12);
    m.fill(RGB(192, 192, 192));
    HFONT f = CreateFont(-10, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    SelectObject(m, f);
    // The text travels as a pointer in the LPARAM. Its length of 0 means that it ends at the NUL,
    // and the zero width and height let the size be measured.
    DrawState(m, HBRUSH(), nullptr, reinterpret_cast<LPARAM>("I"), 0, 0, 0, 0, 0, DST_TEXT | DSS_DISABLED);
    // 'I' top bar: shadow at (1..3, 1), highlight one pixel down and right.
    EXPECT_EQ(m.at(1, 1), RGB(128, 128, 128));
    // The bar's shadow ends at x = 3, so its highlight, moved by one, sticks out at x = 4 where no
    // shadow covers it.
    EXPECT_EQ(m.at(4, 2), RGB(255, 255, 255));
    // The font has to leave the DC before it is deleted, since a selected object must not be
    // deleted.
    SelectObject(m, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
}

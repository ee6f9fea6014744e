// Device contexts: selected objects, their lifetime, saved states, object
// queries, and DCs on a window's part of a surface.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "gdi_test_support.h"
#include "zw/system_font.h"

using namespace gdi_test;

TEST(DcObjects, SelectObjectReturnsThePreviousObjectOfEachKind) {
    reset_graphics();
    MemoryDc m(4, 4);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
    HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
    HFONT font = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    // The returned handles also pin down what a new DC starts with: the stock black pen, white
    // brush and system font.
    EXPECT_EQ(SelectObject(m, pen), GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(m, brush), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(SelectObject(m, font), GetStockObject(SYSTEM_FONT));
    EXPECT_EQ(GetCurrentObject(m, OBJ_PEN), HGDIOBJ(pen));
    EXPECT_EQ(GetCurrentObject(m, OBJ_BRUSH), HGDIOBJ(brush));
    EXPECT_EQ(GetCurrentObject(m, OBJ_FONT), HGDIOBJ(font));
    EXPECT_EQ(GetCurrentObject(m, OBJ_BITMAP), HGDIOBJ(m.bitmap()));
    EXPECT_EQ(GetCurrentObject(m, OBJ_PAL), GetStockObject(DEFAULT_PALETTE));

    // Selected objects are not deleted; once deselected they are.
    EXPECT_FALSE(DeleteObject(pen));
    EXPECT_FALSE(DeleteObject(brush));
    EXPECT_FALSE(DeleteObject(font));
    EXPECT_EQ(GetObjectType(pen), static_cast<DWORD>(OBJ_PEN));
    // Selecting a stock object is how a program gets its own out of the DC; there is no separate
    // call to deselect.
    SelectObject(m, GetStockObject(BLACK_PEN));
    SelectObject(m, GetStockObject(WHITE_BRUSH));
    SelectObject(m, GetStockObject(SYSTEM_FONT));
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_TRUE(DeleteObject(font));
    EXPECT_EQ(GetObjectType(pen), 0u);  // stale handles are refused
    EXPECT_FALSE(DeleteObject(pen));
}

TEST(DcObjects, StockObjectsAndSystemBrushesSurviveDeleteObject) {
    for (int i : {WHITE_BRUSH, BLACK_PEN, NULL_PEN, SYSTEM_FONT, DEFAULT_GUI_FONT, DEFAULT_PALETTE, OEM_FIXED_FONT,
                  ANSI_VAR_FONT, ANSI_FIXED_FONT, SYSTEM_FIXED_FONT, NULL_BRUSH, GRAY_BRUSH, LTGRAY_BRUSH, DKGRAY_BRUSH}) {
        HGDIOBJ o = GetStockObject(i);
        ASSERT_TRUE(o) << i;
        // Reports success although the object stays, so a program may delete such a handle like
        // one of its own.
        EXPECT_TRUE(DeleteObject(o));
        EXPECT_NE(GetObjectType(o), 0u) << i;
    }
    HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    EXPECT_TRUE(DeleteObject(face));
    // Reading the brush back after the delete shows that it kept its colour, not just its handle.
    LOGBRUSH lb{};
    ASSERT_EQ(GetObject(face, sizeof(lb), &lb), static_cast<int>(sizeof(lb)));
    EXPECT_EQ(lb.lbColor, RGB(192, 192, 192));
}

TEST(DcObjects, LiveObjectCountFollowsCreationAndDeletion) {
    reset_graphics();
    // A stock object and a system brush are fetched before the baseline is read, so making them
    // cannot count as a change later.
    GetStockObject(BLACK_PEN);
    GetSysColorBrush(COLOR_BTNFACE);
    const std::size_t before = zw::gdi_object_count();
    HDC dc = CreateCompatibleDC(HDC());
    HPEN pen = CreatePen(PS_DOT, 0, RGB(0, 0, 0));
    HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
    HRGN region = CreateRectRgn(0, 0, 4, 4);
    HBITMAP bitmap = CreateBitmap(4, 4, 1, 32, nullptr);
    // The five are the DC, pen, brush, region and bitmap. A memory DC's own 1 x 1 bitmap adds
    // nothing to the count.
    EXPECT_EQ(zw::gdi_object_count(), before + 5);
    // Stock objects and system-colour brushes are not counted.
    GetStockObject(NULL_BRUSH);
    GetSysColorBrush(COLOR_WINDOW);
    EXPECT_EQ(zw::gdi_object_count(), before + 5);
    DeleteObject(pen);
    DeleteObject(brush);
    DeleteObject(region);
    DeleteObject(bitmap);
    DeleteDC(dc);
    // Back to the starting number: deleting the DC leaves nothing behind in the count.
    EXPECT_EQ(zw::gdi_object_count(), before);
}

// The window system's own fonts are the system's: not counted as the
// program's, and a DeleteObject of one (a program deleting the font it was
// handed) leaves it to every window that draws with it.
TEST(DcObjects, SystemFontsOutliveDeleteObjectAndAreNotCounted) {
    reset_graphics();
    // Read before the font is made, so the comparison below shows that creating it adds nothing.
    const std::size_t before = zw::gdi_object_count();
    LOGFONTA lf{};
    lf.lfHeight = -11;
    lf.lfWeight = FW_BOLD;
    std::strcpy(lf.lfFaceName, "MS Sans Serif");
    HFONT font = zw::create_system_font(lf);
    ASSERT_TRUE(font);
    EXPECT_EQ(zw::gdi_object_count(), before);
    // Succeeds like the delete of a stock object, and the font's description can still be read
    // afterwards.
    EXPECT_TRUE(DeleteObject(font));
    LOGFONTA read{};
    ASSERT_EQ(GetObject(font, sizeof read, &read), static_cast<int>(sizeof read));
    EXPECT_EQ(read.lfWeight, FW_BOLD);
    EXPECT_STREQ(read.lfFaceName, "MS Sans Serif");
}

TEST(DcObjects, GetObjectReportsWhatWasCreated) {
    HPEN pen = CreatePen(PS_DASH, 3, RGB(10, 20, 30));
    LOGPEN lp{};
    EXPECT_EQ(GetObject(pen, sizeof(lp), &lp), static_cast<int>(sizeof(LOGPEN)));
    EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_DASH));
    EXPECT_EQ(lp.lopnWidth.x, 3);
    EXPECT_EQ(lp.lopnColor, RGB(10, 20, 30));
    // Without a buffer the call returns the size it would need.
    EXPECT_EQ(GetObject(pen, 0, nullptr), static_cast<int>(sizeof(LOGPEN)));

    HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(1, 1, 1));
    LOGBRUSH lb{};
    GetObject(hatch, sizeof(lb), &lb);
    EXPECT_EQ(lb.lbStyle, static_cast<UINT>(BS_HATCHED));
    EXPECT_EQ(lb.lbHatch, static_cast<ULONG_PTR>(HS_DIAGCROSS));

    LOGFONT in{};
    in.lfHeight = -17;
    in.lfWeight = FW_BOLD;
    in.lfItalic = 1;
    in.lfCharSet = SYMBOL_CHARSET;
    std::strcpy(in.lfFaceName, "WingDings");
    HFONT font = CreateFontIndirect(&in);
    LOGFONT out{};
    EXPECT_EQ(GetObject(font, sizeof(out), &out), static_cast<int>(sizeof(LOGFONT)));
    // Compares the whole structure, including the bytes after the face name. Both start zeroed, so
    // they match as long as the font keeps the description it was given, not that of the face
    // chosen for it.
    EXPECT_EQ(std::memcmp(&in, &out, sizeof(LOGFONT)), 0);

    HBITMAP mono = CreateBitmap(17, 3, 1, 1, nullptr);
    BITMAP bm{};
    EXPECT_EQ(GetObject(mono, sizeof(bm), &bm), static_cast<int>(sizeof(BITMAP)));
    EXPECT_EQ(bm.bmWidth, 17);
    EXPECT_EQ(bm.bmHeight, 3);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    // 17 pixels at one bit need 3 bytes, and the padding makes it 4.
    EXPECT_EQ(bm.bmWidthBytes, 4);  // device bitmap rows are padded to 2 bytes

    BITMAPINFO bi{};
    // A negative height asks for rows stored from the top down. The image size is passed as 0 and
    // has to be filled in by the call.
    bi.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 5, -4, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(HDC(), &bi, DIB_RGB_COLORS, &bits, HANDLE(), 0);
    DIBSECTION ds{};
    EXPECT_EQ(GetObject(section, sizeof(ds), &ds), static_cast<int>(sizeof(DIBSECTION)));
    EXPECT_EQ(ds.dsBm.bmBits, bits);
    // 5 pixels of 3 bytes make 15, padded to 16.
    EXPECT_EQ(ds.dsBm.bmWidthBytes, 16);  // DIB rows are padded to 4 bytes
    // The sign survives, so a program can still tell the row order.
    EXPECT_EQ(ds.dsBmih.biHeight, -4);
    // 4 rows of 16 bytes.
    EXPECT_EQ(ds.dsBmih.biSizeImage, 64u);

    LOGPALETTE lpal{0x300, 1, {{1, 2, 3, 0}}};
    HPALETTE pal = CreatePalette(&lpal);
    WORD count = 0;
    // For a palette, the object data is just the number of entries, as a 2-byte WORD.
    EXPECT_EQ(GetObject(pal, sizeof(count), &count), 2);
    EXPECT_EQ(count, 1);

    HRGN rgn = CreateRectRgn(0, 0, 1, 1);
    EXPECT_EQ(GetObjectType(rgn), static_cast<DWORD>(OBJ_REGION));
    // None of these was selected into a DC, so each can be deleted at once.
    for (HGDIOBJ o : {HGDIOBJ(pen), HGDIOBJ(hatch), HGDIOBJ(font), HGDIOBJ(mono), HGDIOBJ(section), HGDIOBJ(pal), HGDIOBJ(rgn)})
        EXPECT_TRUE(DeleteObject(o));
}

TEST(DcObjects, NewMemoryDcHoldsOneMonochromePixel) {
    reset_graphics();
    HDC dc = CreateCompatibleDC(HDC());
    BITMAP bm{};
    GetObject(GetCurrentObject(dc, OBJ_BITMAP), sizeof(bm), &bm);
    EXPECT_EQ(bm.bmWidth, 1);
    EXPECT_EQ(bm.bmHeight, 1);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    // So a bitmap "compatible" with it is monochrome, as documented.
    HBITMAP b = CreateCompatibleBitmap(dc, 8, 8);
    GetObject(b, sizeof(bm), &bm);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    DeleteObject(b);
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    // Against a screen DC the same call gives the screen's depth. This is why programs pass the
    // screen DC when they want a colour bitmap.
    b = CreateCompatibleBitmap(screen, 8, 8);
    GetObject(b, sizeof(bm), &bm);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    // A bitmap is in one memory DC at a time.
    EXPECT_TRUE(SelectObject(dc, b));
    HDC other = CreateCompatibleDC(screen);
    // The bitmap is still in the first DC, so the second one cannot take it, and it cannot be
    // deleted either.
    EXPECT_FALSE(SelectObject(other, b));
    EXPECT_FALSE(DeleteObject(b));
    // Deleting the DC releases the bitmap without deleting it, so the other DC can take it now.
    DeleteDC(dc);
    EXPECT_TRUE(SelectObject(other, b));
    DeleteDC(other);
    EXPECT_TRUE(DeleteObject(b));
    DeleteDC(screen);
}

TEST(DcState, ColoursAndModesReturnExactlyWhatWasSet) {
    MemoryDc m(2, 2);
    // 0x030201 is a marker the control library relies on: returned as set.
    EXPECT_EQ(SetTextColor(m, 0x030201), RGB(0, 0, 0));
    // The top byte is zero, so this is an ordinary RGB value, read back unchanged.
    EXPECT_EQ(GetTextColor(m), 0x030201u);
    // A palette index is kept in its coded form; turning it into an RGB value here would make the
    // getter return something else. The setters return the previous value, which checks the
    // defaults of a new DC along the way.
    EXPECT_EQ(SetBkColor(m, PALETTEINDEX(7)), RGB(255, 255, 255));
    EXPECT_EQ(GetBkColor(m), PALETTEINDEX(7));
    EXPECT_EQ(SetBkMode(m, TRANSPARENT), OPAQUE);
    EXPECT_EQ(SetROP2(m, R2_XORPEN), R2_COPYPEN);
    EXPECT_EQ(SetStretchBltMode(m, HALFTONE), BLACKONWHITE);
    EXPECT_EQ(SetPolyFillMode(m, WINDING), ALTERNATE);
    EXPECT_EQ(SetTextAlign(m, TA_CENTER | TA_BASELINE), static_cast<UINT>(TA_LEFT | TA_TOP));
    EXPECT_EQ(SetBkMode(m, 7), 0);  // bad values are refused
    // The refused call left the earlier mode in place.
    EXPECT_EQ(GetBkMode(m), TRANSPARENT);
    EXPECT_EQ(SetROP2(m, 0), 0);
    EXPECT_EQ(GetROP2(m), R2_XORPEN);
}

TEST(DcState, SaveAndRestoreBringBackObjectsAttributesAndMapping) {
    MemoryDc m(2, 2);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    int first = SaveDC(m);
    // Saved states are numbered from 1, so 0 can mean failure.
    EXPECT_EQ(first, 1);
    SelectObject(m, red);
    SetTextColor(m, RGB(1, 2, 3));
    SetMapMode(m, MM_ANISOTROPIC);
    SetWindowOrgEx(m, 5, 6, nullptr);
    IntersectClipRect(m, 0, 0, 1, 1);
    // The second state holds the red brush, the first text colour, the changed mapping and the
    // smaller clip.
    EXPECT_EQ(SaveDC(m), 2);
    SetTextColor(m, RGB(4, 5, 6));
    // A negative number counts back from the newest state, so -1 undoes just the last SaveDC.
    EXPECT_TRUE(RestoreDC(m, -1));
    EXPECT_EQ(GetTextColor(m), RGB(1, 2, 3));
    // A positive number names a state directly. Everything changed since then goes back, mapping
    // and clip included.
    EXPECT_TRUE(RestoreDC(m, first));
    EXPECT_EQ(GetTextColor(m), RGB(0, 0, 0));
    EXPECT_EQ(GetCurrentObject(m, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(GetMapMode(m), MM_TEXT);
    POINT org;
    GetWindowOrgEx(m, &org);
    EXPECT_EQ(org.x, 0);
    RECT clip;
    EXPECT_EQ(GetClipBox(m, &clip), SIMPLEREGION);
    // The clip is the whole 2 x 2 bitmap again, not the single pixel it was cut to.
    EXPECT_EQ(clip.right, 2);
    EXPECT_FALSE(RestoreDC(m, 1));  // that state is gone now
    // It was the restore that took the brush out of the DC. Had it still been selected, this would
    // fail.
    EXPECT_TRUE(DeleteObject(red));  // restoring deselected it
}

TEST(DcState, BadHandlesAreRefused) {
    // Zero would be a valid colour, black, so failure needs its own value.
    EXPECT_EQ(SetTextColor(HDC(), 0), CLR_INVALID);
    EXPECT_FALSE(DeleteDC(HDC(0x12345)));
    EXPECT_FALSE(SelectObject(HDC(), GetStockObject(BLACK_PEN)));
    MemoryDc m(2, 2);
    // The DC is valid here and just the object is not, unlike in the line before, where the object
    // was good.
    EXPECT_FALSE(SelectObject(m, HGDIOBJ(0x7777)));
    EXPECT_FALSE(GetObject(HGDIOBJ(0x7777), 0, nullptr));
}

TEST(WindowDc, DrawsAtItsOriginClippedToTheVisibleRegion) {
    reset_graphics();
    auto surface = std::make_shared<zw::gdi::Surface>(20, 10, 32);
    // Sets every byte to 0xFF, so the surface starts white and black pixels can only come from the
    // fill.
    std::fill(surface->pixels().begin(), surface->pixels().end(), 0xFF);
    // The window's client area starts at (5, 2); a window above it hides
    // the columns from 10 on.
    HRGN visible = CreateRectRgn(5, 2, 10, 10);
    // The visible region is given in surface coordinates, while drawing on the DC counts from the
    // origin at (5, 2).
    HDC dc = zw::gdi::create_window_dc(surface, POINT{5, 2}, visible, HWND(0x10001));
    // The DC must have its own copy of the region, since it goes on clipping after this delete.
    DeleteObject(visible);
    EXPECT_EQ(zw::gdi::window_of_dc(dc), HWND(0x10001));
    EXPECT_EQ(zw::gdi::surface_of_dc(dc), surface);
    // Larger than the window and the surface, so the result is shaped by the visible region alone.
    RECT all{0, 0, 20, 20};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) {
            // The drawing starts at the window's origin and stops before column 10. Pixels above
            // and to the left of the origin must stay white too.
            bool inside = x >= 5 && x < 10 && y >= 2;
            EXPECT_EQ(surface->pixel(x, y) == RGB(0, 0, 0), inside) << x << "," << y;
        }
    RECT box;
    EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
    // The clip box is in DC coordinates: 10 - 5 = 5 wide and 10 - 2 = 8 high. The temporary RECT
    // behind the pointer lives until the end of this statement, which is long enough for the
    // comparison.
    EXPECT_TRUE(EqualRect(&box, std::data({RECT{0, 0, 5, 8}})));

    // The application's clip region is in the window's coordinates and
    // meets the visible region.
    IntersectClipRect(dc, 1, 1, 3, 3);
    EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
    EXPECT_TRUE(EqualRect(&box, std::data({RECT{1, 1, 3, 3}})));

    // The window moved: the DC follows and keeps its state until reset.
    SetTextColor(dc, RGB(9, 9, 9));
    // The null region means no restriction beyond the surface itself. The application's clip
    // region is kept relative to the window, so its box reads the same at the new origin.
    zw::gdi::update_window_dc(dc, surface, POINT{0, 0}, HRGN());
    EXPECT_EQ(GetTextColor(dc), RGB(9, 9, 9));
    EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
    EXPECT_TRUE(EqualRect(&box, std::data({RECT{1, 1, 3, 3}})));
    // Puts colours and clip back to their defaults but keeps the surface and origin, so the box
    // becomes the whole 20 x 10 surface.
    zw::gdi::reset_window_dc(dc);
    EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
    EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
    EXPECT_TRUE(EqualRect(&box, std::data({RECT{0, 0, 20, 10}})));
    zw::gdi::delete_window_dc(dc);
    // The handle is dead after the delete, and calls on it fail as they do for a null DC.
    EXPECT_EQ(GetTextColor(dc), CLR_INVALID);
}

TEST(WindowDc, EmptyVisibleRegionDrawsNothing) {
    auto surface = std::make_shared<zw::gdi::Surface>(4, 4, 32);
    // An empty region hides everything, unlike a null handle, which limits nothing.
    HRGN none = CreateRectRgn(0, 0, 0, 0);
    HDC dc = zw::gdi::create_window_dc(surface, POINT{0, 0}, none, HWND());
    DeleteObject(none);
    RECT box;
    EXPECT_EQ(GetClipBox(dc, &box), NULLREGION);
    PatBlt(dc, 0, 0, 4, 4, WHITENESS);
    // The surface starts black, so WHITENESS would show here if it had got through.
    EXPECT_EQ(surface->pixel(1, 1), RGB(0, 0, 0));
    EXPECT_FALSE(PtVisible(dc, 1, 1));
    zw::gdi::delete_window_dc(dc);
}

TEST(DeviceCaps, FollowTheScreenDepth) {
    struct Case {
        int bpp;
        int numcolors, sizepalette, reserved;
        bool palette;
    };
    // At 8 bits there is a palette of 256 entries, 20 of them reserved for the system. Above that
    // there is no palette, and -1 says that the colours are too many to count.
    const Case cases[] = {{8, 20, 256, 20, true}, {16, -1, 0, 0, false}, {24, -1, 0, 0, false}, {32, -1, 0, 0, false}};
    for (const Case& c : cases) {
        // Set before the DC is created, and shared by the process, so the test puts the defaults
        // back at its end.
        zw::gdi::set_screen_settings(zw::gdi::ScreenSettings{800, 600, c.bpp, 96});
        HDC dc = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
        EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), c.bpp);
        EXPECT_EQ(GetDeviceCaps(dc, PLANES), 1);
        EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 800);
        EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 600);
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
        EXPECT_EQ(GetDeviceCaps(dc, NUMCOLORS), c.numcolors);
        EXPECT_EQ(GetDeviceCaps(dc, SIZEPALETTE), c.sizepalette);
        EXPECT_EQ(GetDeviceCaps(dc, NUMRESERVED), c.reserved);
        EXPECT_EQ((GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE) != 0, c.palette);
        EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASDISPLAY);
        // 800 / 96 * 25.4 = 211.7 millimetres, rounded to 212.
        EXPECT_EQ(GetDeviceCaps(dc, HORZSIZE), 212);  // 800 pixels at 96 per inch
        // Memory DCs report the device they are compatible with.
        HDC mem = CreateCompatibleDC(dc);
        EXPECT_EQ(GetDeviceCaps(mem, BITSPIXEL), c.bpp);
        // Made from the screen DC, so the bitmap follows the screen's depth in each case.
        HBITMAP b = CreateCompatibleBitmap(dc, 2, 2);
        BITMAP bm{};
        GetObject(b, sizeof(bm), &bm);
        EXPECT_EQ(bm.bmBitsPixel, c.bpp);
        DeleteObject(b);
        DeleteDC(mem);
        DeleteDC(dc);
    }
    reset_graphics();
}

// Palettes on an 8-bit screen: the system palette's static colours, the
// realisation of logical palettes into free entries, palette colours in
// drawing, and animation that recolours the screen without redrawing.
#include <gtest/gtest.h>

#include <vector>

#include "gdi_test_support.h"

using namespace gdi_test;

namespace {

// Makes a logical palette of evenly spaced near-greys, all with the same flags. The count must be
// at least 2, since the step divides by count - 1. The caller deletes the palette.
HPALETTE grey_palette(int count, BYTE flags) {
    // LOGPALETTE already contains one entry, so the block has room for one more than is used.
    std::vector<std::uint8_t> block(sizeof(LOGPALETTE) + static_cast<std::size_t>(count) * sizeof(PALETTEENTRY));
    auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = static_cast<WORD>(count);
    for (int i = 0; i < count; ++i) {
        BYTE g = static_cast<BYTE>(i * 255 / (count - 1));
        // Flipping the lowest bit of green keeps each entry from being an exact grey: the first is
        // (0, 1, 0), not black, so it cannot be an exact match for a static grey.
        lp->palPalEntry[i] = PALETTEENTRY{g, static_cast<BYTE>(g ^ 1), g, flags};
    }
    return CreatePalette(lp);
}

// Sets up a 64 x 64 palette screen with a window DC for the life of a test, and logs in `changes`
// each window the palette hook is called for.
struct EightBitScreen {
    std::shared_ptr<zw::gdi::Surface> surface;
    HDC dc;
    std::vector<HWND> changes;
    EightBitScreen() {
        reset_graphics();
        zw::gdi::set_screen_settings(zw::gdi::ScreenSettings{64, 64, 8, 96});
        surface = std::make_shared<zw::gdi::Surface>(64, 64, 8);
        dc = zw::gdi::create_window_dc(surface, POINT{0, 0}, HRGN(), HWND(0x20001));
        // The lambda keeps a pointer to this object, so the hook must be cleared before the object
        // goes away, and the object must stay where it was built.
        zw::gdi::set_palette_changed_hook([this](HWND w) { changes.push_back(w); });
    }
    ~EightBitScreen() {
        // The DC goes while the 8-bit settings are still in force; the defaults come back last, so
        // the next test starts from them.
        zw::gdi::delete_window_dc(dc);
        zw::gdi::set_palette_changed_hook(nullptr);
        reset_graphics();
    }
};

}  // namespace

TEST(Palettes, SystemPaletteStartsWithTwentyStaticColours) {
    EightBitScreen s;
    std::vector<PALETTEENTRY> sys(256);
    EXPECT_EQ(GetSystemPaletteEntries(s.dc, 0, 256, sys.data()), 256u);
    auto rgb = [&](int i) { return RGB(sys[static_cast<std::size_t>(i)].peRed, sys[static_cast<std::size_t>(i)].peGreen, sys[static_cast<std::size_t>(i)].peBlue); };
    EXPECT_EQ(rgb(0), RGB(0, 0, 0));
    EXPECT_EQ(rgb(7), RGB(192, 192, 192));
    EXPECT_EQ(rgb(248), RGB(128, 128, 128));
    EXPECT_EQ(rgb(249), RGB(255, 0, 0));
    EXPECT_EQ(rgb(255), RGB(255, 255, 255));
    // Plain colours draw as the nearest static colour.
    HBRUSH b = CreateSolidBrush(RGB(250, 10, 0));
    RECT r{0, 0, 1, 1};
    FillRect(s.dc, &r, b);
    DeleteObject(b);
    // An 8-bit surface stores palette indices, so the raw byte is the index of static red, not a
    // colour.
    EXPECT_EQ(s.surface->row(0)[0], 249);
    EXPECT_EQ(GetNearestColor(s.dc, RGB(250, 10, 0)), RGB(255, 0, 0));
    // A true-colour screen has no system palette to read.
    zw::gdi::set_screen_settings(zw::gdi::ScreenSettings{64, 64, 32, 96});
    // Made after the settings change, so this DC belongs to the 32-bit screen.
    MemoryDc m(1, 1);
    EXPECT_EQ(GetSystemPaletteEntries(m, 0, 256, sys.data()), 0u);
}

TEST(Palettes, RealisingClaimsFreeEntriesAndTellsTheWindowingLayer) {
    EightBitScreen s;
    HPALETTE pal = grey_palette(64, PC_RESERVED);
    SelectPalette(s.dc, pal, FALSE);
    UINT changed = RealizePalette(s.dc);
    EXPECT_GT(changed, 0u);
    ASSERT_EQ(s.changes.size(), 1u);
    // The hook gets the window handle that the DC was created with.
    EXPECT_EQ(s.changes[0], HWND(0x20001));
    EXPECT_EQ(RealizePalette(s.dc), 0u);  // nothing new the second time
    EXPECT_EQ(s.changes.size(), 1u);

    // PALETTEINDEX draws the system entry the logical one was given.
    HBRUSH b = CreateSolidBrush(PALETTEINDEX(40));
    RECT r{0, 0, 4, 4};
    FillRect(s.dc, &r, b);
    DeleteObject(b);
    std::uint8_t index = s.surface->row(0)[0];
    // The statics fill ten entries at each end of the table, so a claimed entry has to lie between
    // 10 and 245.
    EXPECT_GE(index, 10);
    EXPECT_LT(index, 246);
    // 40 * 255 / 63 is 161 in whole numbers, and flipping the low bit makes green 160, so the
    // pixel reads (161, 160, 161).
    BYTE g = static_cast<BYTE>(40 * 255 / 63);
    EXPECT_EQ(s.surface->pixel(0, 0), RGB(g, g ^ 1, g));
    // Entry 40 is only one step of green away from (161, 161, 161), while its neighbours have red
    // at 157 and 165.
    EXPECT_EQ(GetNearestPaletteIndex(pal, RGB(g, g, g)), 40u);

    // Animation recolours what is on the screen without drawing again.
    std::uint64_t before = zw::gdi::system_palette_generation();
    PALETTEENTRY red{255, 0, 0, PC_RESERVED};
    EXPECT_TRUE(AnimatePalette(pal, 40, 1, &red));
    // The stored byte stays the same; only the colour that the system palette gives for it has
    // changed.
    EXPECT_EQ(s.surface->row(0)[0], index);
    EXPECT_EQ(s.surface->pixel(0, 0), RGB(255, 0, 0));
    EXPECT_GT(zw::gdi::system_palette_generation(), before);
    PALETTEENTRY back{};
    // Animation writes to the logical palette as well as to the system one.
    GetPaletteEntries(pal, 40, 1, &back);
    EXPECT_EQ(back.peRed, 255);

    // A palette still selected into a DC cannot be deleted, so the default one takes its place
    // first.
    SelectPalette(s.dc, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
    EXPECT_TRUE(DeleteObject(pal));
}

TEST(Palettes, OnlyReservedEntriesAnimate) {
    EightBitScreen s;
    HPALETTE pal = grey_palette(8, 0);
    SelectPalette(s.dc, pal, FALSE);
    RealizePalette(s.dc);
    PALETTEENTRY red{255, 0, 0, 0};
    AnimatePalette(pal, 3, 1, &red);
    PALETTEENTRY e{};
    GetPaletteEntries(pal, 3, 1, &e);
    // Entry 3 of 8 has red 3 * 255 / 7 = 109, and without PC_RESERVED the animation must leave it
    // so.
    EXPECT_NE(e.peRed, 255);
    SelectPalette(s.dc, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
    DeleteObject(pal);
}

TEST(Palettes, ExactColoursShareEntriesAndBackgroundPalettesYield) {
    EightBitScreen s;
    // PC_NOCOLLAPSE asks for entries of its own instead of matches with colours already there, so
    // these greys get fresh system entries.
    HPALETTE fore = grey_palette(16, PC_NOCOLLAPSE);
    SelectPalette(s.dc, fore, FALSE);
    RealizePalette(s.dc);
    // A background palette of the same greys maps onto the same entries.
    HPALETTE back = grey_palette(16, 0);
    // The second DC needs an 8-bit bitmap too, so that its raw bytes are system indices that can
    // be compared with the screen's.
    MemoryDc other(1, 1, 8);
    SelectPalette(other, back, TRUE);
    RealizePalette(other);
    HBRUSH a = CreateSolidBrush(PALETTEINDEX(5));
    RECT r{0, 0, 1, 1};
    FillRect(s.dc, &r, a);
    std::uint8_t fore_index = s.surface->row(0)[0];
    // One brush serves both DCs, since PALETTEINDEX(5) is looked up in the palette of the DC being
    // drawn on. Equal bytes mean that both palettes' entry 5 leads to the same system entry.
    FillRect(other, &r, a);
    EXPECT_EQ(other.surface()->row(0)[0], fore_index);
    DeleteObject(a);
    SelectPalette(other, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
    SelectPalette(s.dc, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
    DeleteObject(back);
    DeleteObject(fore);
}

TEST(Palettes, TrueColourScreensUsePaletteColoursDirectly) {
    reset_graphics();
    HPALETTE pal = grey_palette(4, PC_RESERVED);
    MemoryDc m(1, 1);
    SelectPalette(m, pal, FALSE);
    // There is no system palette to claim entries in, so nothing is counted as changed.
    EXPECT_EQ(RealizePalette(m), 0u);
    HBRUSH b = CreateSolidBrush(PALETTEINDEX(1));
    RECT r{0, 0, 1, 1};
    FillRect(m, &r, b);
    // Entry 1 of 4 is 255 / 3 = 85, with green 85 ^ 1 = 84.
    EXPECT_EQ(m.at(0, 0), RGB(85, 84, 85));
    DeleteObject(b);
    SelectPalette(m, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
    DeleteObject(pal);
}

TEST(Palettes, AnAnimatedEntryIsNeverSharedWithAPlainEntryOfTheSameColour) {
    EightBitScreen s;
    std::vector<std::uint8_t> block(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY));
    auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = 2;
    lp->palPalEntry[0] = PALETTEENTRY{60, 61, 60, PC_RESERVED};
    // Both entries have the same colour and differ only in the flag, which makes sharing one
    // system entry as tempting as it can be.
    lp->palPalEntry[1] = PALETTEENTRY{60, 61, 60, 0};
    HPALETTE pal = CreatePalette(lp);
    SelectPalette(s.dc, pal, FALSE);
    RealizePalette(s.dc);
    RECT r{0, 0, 1, 1};
    HBRUSH plain = CreateSolidBrush(PALETTEINDEX(1));
    FillRect(s.dc, &r, plain);
    DeleteObject(plain);
    // Animating the reserved entry leaves the plain one's colour alone.
    PALETTEENTRY red{255, 0, 0, PC_RESERVED};
    AnimatePalette(pal, 0, 1, &red);
    // If both logical entries led to one system entry, this pixel would have turned red along with
    // entry 0.
    EXPECT_EQ(s.surface->pixel(0, 0), RGB(60, 61, 60));
    SelectPalette(s.dc, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
    DeleteObject(pal);
}

// Which record a control reads, the accessors' fallbacks, per-dialog
// blocks, and the colour helpers.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "aspects.h"
#include "global_lock.h"
#include "library_fixture.h"
#include "library_state.h"
#include "uikit32/uikit32.h"
#include "win/bitmap_types.h"
#include "win/color_hls.h"
#include "win/user.h"
#include "window_helpers.h"

namespace uikit32::test {
namespace {

// Fixture whose skin gives dialogs 5 and 6 different button colours, 0x050505 and 0x060606, so the
// colour a getter returns tells which dialog's record it read.
class AspectsTest : public LibraryTest {
  protected:
    // The four flags under [Aspect Global] are 0, so dialog records count until a test raises a
    // flag itself. The skin has to be written before Reattach, and the tests create their dialogs
    // after that.
    void SetUp() override {
        LibraryTest::SetUp();
        WriteSkin(
            "[Aspect Global]\r\nFond=0\r\nBouton=0\r\nSaisie=0\r\nListe=0\r\n[Fonds]\r\nfonds=1\r\n"
            "[D5]\r\nBoutons=,0,0x050505,0x0,0x0,0x0,1,0,0,1,-11,200,0,0,Arial\r\n"
            "[D6]\r\nBoutons=,0,0x060606,0x0,0x0,0x0,1,0,0,1,-11,200,0,0,Arial\r\n");
        ASSERT_TRUE(Reattach());
    }
    // OwnDialog is library state that outlives a test. It is cleared before the base teardown so
    // that it does not go on naming a window of the finished test.
    void TearDown() override {
        OwnDialog = nullptr;
        LibraryTest::TearDown();
    }
};

// Builds one dialog tree with the different ways from a control to its owner, checks the owner
// first and then the colour that follows from it. The two groups of expectations separate a wrong
// climb from a wrong record.
TEST_F(AspectsTest, AControlTakesTheRecordsOfItsOwnerDialog) {
    HWND dialog = MakeDialog(5);
    CreateDlgAspects(dialog);
    HWND button = MakeChild(dialog, "BOUTON", 10, 0, 0, 10, 10);
    // A child dialog without popup style or number: its controls climb to
    // the grandparent.
    HWND inner = MakeChild(dialog, "SkinTestDialog", 11, 20, 20, 80, 60);
    // The way up is inner_button, inner, dialog: inner has no number and no popup style, so the
    // colour expected below is dialog 5's 0x050505.
    HWND inner_button = MakeChild(inner, "BOUTON", 12, 0, 0, 10, 10);
    // A numbered child dialog holds its own records.
    HWND page = MakeChild(dialog, "SkinTestDialog", 13, 20, 20, 80, 60);
    // The number must be set before CreateDlgAspects, because the block made for the page is
    // expected to hold the [D6] colour.
    ZwSetNumDlg(page, 6);
    CreateDlgAspects(page);
    HWND page_button = MakeChild(page, "Button", 14, 0, 0, 10, 10);
    // A tab button (auto radio with 0x2000) takes the page the dialog
    // holds under its own control id.
    HWND tab = MakeChild(dialog, "BOUTON", 15, 0, 30, 10, 10, 9 | 0x2000);
    // The property's integer atom equals the tab's control id, 15. That is the whole link between
    // tab and page, so changing one number without the other breaks it.
    SetProp(dialog, MAKEINTATOM(15), page);

    EXPECT_EQ(GetOwnerDialog(button), dialog);
    EXPECT_EQ(GetOwnerDialog(inner_button), dialog);
    EXPECT_EQ(GetOwnerDialog(page_button), page);
    EXPECT_EQ(GetOwnerDialog(tab), page);
    EXPECT_EQ(GetOwnerDialog(inner), inner); // not a control
    // A handle that names no window must give a null owner.
    EXPECT_FALSE(GetOwnerDialog(HWND(0x7FFF0001u)));

    EXPECT_EQ(GetAspectBoutonColor1(button), 0x050505u);
    EXPECT_EQ(GetAspectBoutonColor1(inner_button), 0x050505u);
    EXPECT_EQ(GetAspectBoutonColor1(page_button), 0x060606u);
    EXPECT_EQ(GetAspectBoutonColor1(tab), 0x060606u);
    // With the property gone the tab has no page and falls back to the dialog it sits in, so its
    // colour changes from 0x060606 to 0x050505. The owner is therefore looked up at each read, not
    // remembered.
    SetProp(dialog, MAKEINTATOM(15), 0);
    EXPECT_EQ(GetAspectBoutonColor1(tab), 0x050505u);
}

// Sets the global record and the library's own dialog against each other: a raised global flag
// wins over an ordinary dialog's record, but not for buttons inside OwnDialog.
TEST_F(AspectsTest, GlobalKindsAndTheLibrarysOwnDialogs) {
    HWND dialog = MakeDialog(5);
    CreateDlgAspects(dialog);
    HWND button = MakeChild(dialog, "BOUTON", 10, 0, 0, 10, 10);
    HWND chooser = MakeDialog(0);
    CreateDlgAspects(chooser);
    ResetDlgAspects(chooser);
    HWND chooser_button = MakeChild(chooser, "BOUTON", 10, 0, 0, 10, 10);
    OwnDialog = chooser;
    // These global values are the reverse of what the chooser's button must report, so a getter
    // that wrongly read the global record would fail each check below.
    GlobalAspect(AspectKind::Bouton).color1 = 0x111111;
    GlobalAspect(AspectKind::Bouton).rounded = 1;
    GlobalAspect(AspectKind::Bouton).transparent = 1;
    GlobalAspect(AspectKind::Bouton).frame = 0;
    // The setters ask for rounded and unframed on the chooser's button as well, which shows that
    // the getters' fixed answers there win over a value set explicitly.
    SetAspectBoutonRounded(chooser_button, 1);
    SetAspectBoutonFrame(chooser_button, 0);

    // From here the ordinary button reads 0x111111 in place of its own 0x050505, while the
    // chooser's button reads 0xC0C0C0.
    AspectGlobalBouton = 1;
    EXPECT_EQ(GetAspectBoutonColor1(button), 0x111111u);
    EXPECT_EQ(GetAspectBoutonColor1(chooser_button), 0xC0C0C0u);
    // A button placed in the chooser: framed, square, opaque, whatever.
    EXPECT_EQ(GetAspectBoutonFrame(chooser_button), 1);
    EXPECT_EQ(GetAspectBoutonRounded(chooser_button), 0);
    EXPECT_EQ(GetAspectBoutonTransparent(chooser_button), 0);
    // The edit kind's type is the global one inside the chooser too.
    AspectGlobalSaisie = 1;
    GlobalAspect(AspectKind::Saisie).type = 2;
    EXPECT_EQ(GetAspectSaisieType(chooser_button), 2);
    // Once the flag is lowered, the type 2 in the global record no longer counts and the chooser
    // gives 0 again.
    AspectGlobalSaisie = 0;
    EXPECT_EQ(GetAspectSaisieType(chooser_button), 0);

    // No window: the global record; list colours follow the system while
    // skins are off.
    EXPECT_EQ(GetAspectBoutonColor1(nullptr), 0x111111u);
    BackgroundsOn = 0;
    EXPECT_EQ(GetAspectListeColor1(dialog), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(GetAspectListeTextColor(dialog), GetSysColor(COLOR_WINDOWTEXT));
}

// Tells two states apart: no block, where getters answer with built-in defaults, and a block made
// by a setter, where the untouched fields read as zero.
TEST_F(AspectsTest, DefaultsWithoutRecordsAndZeroFilledBlocksFromSetters) {
    HWND bare = MakeDialog(0);
    HWND button = MakeChild(bare, "BOUTON", 1, 0, 0, 10, 10);
    EXPECT_EQ(GetAspectBoutonFrame(button), 1);
    EXPECT_EQ(GetAspectBoutonShadow(button), 1);
    EXPECT_EQ(GetAspectSaisieColor1(button), 0xFFFFFFu);
    EXPECT_EQ(GetAspectFondColor2(bare), 0xC0C0C0u);
    // The property can hold a marker instead of a real block handle. Getters must treat it as no
    // record and still return the default frame of 1.
    SetProp(bare, MAKEINTATOM(PROP_ASPECTS), HGLOBAL(kNoAspectsBlock));
    EXPECT_EQ(GetAspectBoutonFrame(button), 1);

    // Setting one colour puts a real block in the marker's place. It starts zero-filled, so the
    // frame drops from 1 to 0 and the edit colour from 0xFFFFFF to 0.
    SetAspectBoutonColor1(button, 0x123456);
    EXPECT_EQ(GetAspectBoutonColor1(button), 0x123456u);
    EXPECT_EQ(GetAspectBoutonFrame(button), 0);
    EXPECT_EQ(GetAspectSaisieColor1(button), 0u);
    FreeDlgAspects(bare);
    EXPECT_FALSE(GetProp(bare, MAKEINTATOM(PROP_ASPECTS)));
}

// Ownership of a dialog's block: replacing or freeing it must also release the text blocks its
// records point to.
TEST_F(AspectsTest, FreeingABlockFreesWhatItOwns) {
    // Taken before the dialog gets its block, so that a block left over from either
    // CreateDlgAspects call makes the final count higher.
    std::size_t before = zw::global_block_count();
    HWND dialog = MakeDialog(5);
    CreateDlgAspects(dialog);
    SetAspectFondFont(dialog, CreateFont(-11, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Arial"));
    {
        Locked<DlgAspectsBlock> block(DlgAspectsOf(dialog));
        // The file name is a global block of its own, held by the record, so freeing just the
        // outer block would leave it behind. The inner scope ends the lock before the block is
        // replaced.
        block->records[1].bitmapFile = NewTextBlock("x.bmp");
    }
    CreateDlgAspects(dialog); // a second block replaces the first
    FreeDlgAspects(dialog);
    EXPECT_EQ(zw::global_block_count(), before);

    HWND copy_to = MakeDialog(6);
    CreateDlgAspects(copy_to);
    Locked<DlgAspectsBlock> block(DlgAspectsOf(copy_to));
    // A plain struct copy of the global record. The text block assigned next belongs to the test,
    // which frees it at the end.
    AspectRecord source = GlobalAspect(AspectKind::Fond);
    source.bitmapFile = NewTextBlock("fond.bmp");
    source.hue = 45;
    CopyAspectRecord(&block->records[0], &source);
    EXPECT_EQ(BlockText(block->records[0].bitmapFile), "fond.bmp");
    // The copy carries the bitmap name over but not the hue: 45 in the source, still 0 in the
    // destination.
    EXPECT_EQ(block->records[0].hue, 0);
    EXPECT_STREQ(block->records[0].name, "Fonds");
    FreeBlock(source.bitmapFile);
}

// The table pins the limits. Hilite adds 0x40 to a grey and stops at 0xFF, so 0x80 gives 0xC0 and
// 0xC8 gives 0xFF; shadow takes 0x40 off and stops at 0, so 0x20 gives 0. Contrast is still white
// for 0x808080, but black once green alone reaches 0x81.
TEST(AspectColours, ContrastHiliteAndShadow) {
    struct Case {
        COLORREF in, contrast, hilite, shadow;
    };
    for (const auto& c : std::vector<Case>{{0x808080, 0xFFFFFF, 0xC0C0C0, 0x404040},
                                           {0xC8C8C8, 0x000000, 0xFFFFFF, 0x888888},
                                           {0x0000C8, 0x000000, 0x3737FF, 0x0000C8},
                                           {0x202020, 0xFFFFFF, 0x606060, 0x000000},
                                           {0xF0F0F0, 0x000000, 0xFFFFFF, 0xB0B0B0},
                                           {0x008100, 0x000000, 0x40C140, 0x008100}}) {
        EXPECT_EQ(ContrastColor(c.in), c.contrast) << std::hex << c.in;
        EXPECT_EQ(HiliteColor(c.in), c.hilite) << std::hex << c.in;
        EXPECT_EQ(ShadowColor(c.in), c.shadow) << std::hex << c.in;
    }
}

// Makes a 2 by 2 DIB in a movable block that the caller must free. GHND zeroes the memory, so
// header fields not set here are 0. The last 16 bytes hold the pixels: at 24 bits a row of 6 bytes
// is padded to 8, times two rows.
HGLOBAL MakeDib(int bits, std::uint32_t colours_used, const std::vector<COLORREF>& palette) {
    // A colour count of 0 means a full palette at 8 bits or less, taken here as 256 entries, and
    // no palette above that.
    std::size_t n = colours_used ? colours_used : (bits <= 8 ? 256 : 0);
    HGLOBAL h = GlobalAlloc(GHND, sizeof(BITMAPINFOHEADER) + 4 * n + 16);
    Locked<BITMAPINFOHEADER> p(h);
    p->biSize = sizeof(BITMAPINFOHEADER);
    p->biWidth = 2;
    p->biHeight = 2;
    p->biPlanes = 1;
    p->biBitCount = static_cast<WORD>(bits);
    p->biClrUsed = colours_used;
    auto* q = reinterpret_cast<RGBQUAD*>(p.get() + 1);
    // Bounded by both sizes, so a palette longer than n cannot write past the colour table. The
    // reserved byte is set to 7 to show later whether the rotation keeps it.
    for (std::size_t i = 0; i < palette.size() && i < n; ++i)
        q[i] = {GetBValue(palette[i]), GetGValue(palette[i]), GetRValue(palette[i]), 7};
    return h;
}

TEST(AspectColours, HueTurnsOnlyEightBitPalettes) {
    COLORREF hue200 = ColorHLSToRGB(200, 120, 200);
    HGLOBAL dib = MakeDib(8, 0, {hue200});
    RotateDibHue(90, dib);
    {
        Locked<BITMAPINFOHEADER> p(dib);
        // The count went in as 0, meaning a full palette, and comes back written out as 256.
        EXPECT_EQ(p->biClrUsed, 256u);
        auto* q = reinterpret_cast<RGBQUAD*>(p.get() + 1);
        WORD h = 0, l = 0, s = 0;
        ColorRGBToHLS(RGB(q[0].rgbRed, q[0].rgbGreen, q[0].rgbBlue), &h, &l, &s);
        // The tolerance of 1 allows for rounding when the hue passes through 8-bit channels and
        // back.
        EXPECT_NEAR(h, 11, 1);
        EXPECT_EQ(q[0].rgbReserved, 7);
    }
    // -270 and 450 degrees turn as 90 does.
    for (int degrees : {-270, 450}) {
        // Both angles reduce to 90: -270 + 360 and 450 - 360. A negative angle must wrap as well
        // as one above a full turn.
        HGLOBAL other = MakeDib(8, 0, {hue200});
        RotateDibHue(degrees, other);
        Locked<BITMAPINFOHEADER> a(dib), b(other);
        // Compares the header and the first palette entry, the one MakeDib was given a colour for.
        EXPECT_EQ(std::memcmp(a.get(), b.get(), sizeof(BITMAPINFOHEADER) + 4), 0) << degrees;
        GlobalFree(other);
    }
    GlobalFree(dib);

    // Without a palette there is nothing to turn, so the whole block is compared byte for byte
    // with a copy taken before the call.
    HGLOBAL rgb = MakeDib(24, 0, {});
    std::vector<std::uint8_t> before(GlobalSize(rgb));
    // The temporary lock lasts to the end of this statement, which keeps the pointer valid during
    // the copy.
    std::memcpy(before.data(), Locked<std::uint8_t>(rgb).get(), before.size());
    RotateDibHue(90, rgb);
    EXPECT_EQ(std::memcmp(before.data(), Locked<std::uint8_t>(rgb).get(), before.size()), 0);
    GlobalFree(rgb);
}

} // namespace
} // namespace uikit32::test

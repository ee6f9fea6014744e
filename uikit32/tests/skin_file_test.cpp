// The skin file read into per-dialog and global records, seen through the
// accessors, and records written back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "aspects.h"
#include "global_lock.h"
#include "library_fixture.h"
#include "library_paths.h"
#include "library_state.h"
#include "skin_file.h"
#include "uikit32/uikit32.h"
#include "win/bitmap_types.h"
#include "win/color_hls.h"
#include "win/files.h"
#include "win/user.h"
#include "window_helpers.h"

namespace uikit32::test {
namespace {

// Each test starts with tile8.bmp in the library's bmp folder, the skin from skin_forms.ini and a
// library attached again after both are in place. Tests that need another skin write it and call
// Reattach themselves.
class SkinFileTest : public LibraryTest {
  protected:
    void SetUp() override {
        LibraryTest::SetUp();
        // The result is ignored because the folder may already be there: TearDown deletes only the
        // picture and leaves the folder.
        CreateDirectory((LibraryFolder() + "bmp").c_str(), nullptr);
        WriteWinFile(LibraryFolder() + "bmp\\tile8.bmp", ReadFixture("tile8.bmp"));
        WriteSkinFromFixture("skin_forms.ini");
        // The global records and flags are read when the library loads, so the skin has to be
        // written before this call. Swapping the two would test the previous skin's values.
        ASSERT_TRUE(Reattach());
    }
    void TearDown() override {
        DeleteFile((LibraryFolder() + "bmp\\tile8.bmp").c_str());
        LibraryTest::TearDown();
    }
    static std::string ReadFixture(const char* name) { return ReadWinFile(PlaceFixtureFile(name)); }
};

TEST_F(SkinFileTest, RecordLinesAndOldFormsReadBackThroughTheAccessors) {
    // Colours are COLORREF values, laid out 0x00BBGGRR. So 0xFF0000 is blue, the same value as
    // RGB(0, 0, 255), and 0x0000FF is red.
    struct Expected {
        int dialog;
        int fond_type;
        COLORREF fond1, fond2, fond_text;
        int bouton_type;
        COLORREF bouton1, bouton_text;
        int frame, bouton_rounded, bouton_transparent, bouton_shadow;
        int saisie_type;
        COLORREF saisie1, saisie_text;
        int saisie_rounded, saisie_shadow;
        COLORREF liste1, liste_text;
    };
    // Rows 8 and 11 expect the same edit and list values because both fall back on the global
    // records. Row 8's background, type 1 with 0xFF0000, is likewise the global Fond record
    // checked in TheGlobalRecordsAndFlagsAreReadAtLoad.
    const std::vector<Expected> cases = {
        // Complete lines; the edit line ends after its font height.
        {7, 2, 0x112233, 0x445566, 0xAABBCC, 1, RGB(10, 20, 30), 0x0000FF, 0, 1, 1, 0, 0, 0xEEEEEE,
         0x123456, 1, 0, 0x00FFFF, 0x000080},
        // A line that stops after the shadow counts as absent: the global
        // record; a damaged button line gives the old button form.
        {8, 1, 0xFF0000, 0x00FF00, 0x202020, 1, 0x808080, 0, 0, 0, 1, 1, 2, 0x00FF00, 0x0000FF, 1,
         0, 0xF0F0F0, 0x800000},
        // The old dialog background "#type,colour,colour" with the text
        // colour of [Fonds] "CouleurTexte".
        {11, 2, RGB(0, 0, 255), 0x00FFFF, RGB(4, 5, 6), 1, 0x808080, 0, 0, 0, 1, 1, 2, 0x00FF00,
         0x0000FF, 1, 0, 0xF0F0F0, 0x800000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialog);
        HWND d = MakeDialog(c.dialog);
        // The Bouton accessors below are asked through this child and the others through the
        // dialog itself, so the child's lookup of its dialog's records is covered too.
        HWND button = MakeChild(d, "BOUTON", 1, 5, 5, 40, 20);
        // Stops the case when no block was made, since the accessor checks below are about the
        // records it holds.
        ASSERT_NE(CreateDlgAspects(d).value, kNoAspectsBlock);
        EXPECT_EQ(GetAspectFondType(d), c.fond_type);
        EXPECT_EQ(GetAspectFondColor1(d), c.fond1);
        EXPECT_EQ(GetAspectFondColor2(d), c.fond2);
        EXPECT_EQ(GetAspectFondTextColor(d), c.fond_text);
        EXPECT_EQ(GetAspectBoutonType(button), c.bouton_type);
        EXPECT_EQ(GetAspectBoutonColor1(button), c.bouton1);
        EXPECT_EQ(GetAspectBoutonTextColor(button), c.bouton_text);
        EXPECT_EQ(GetAspectBoutonFrame(button), c.frame);
        EXPECT_EQ(GetAspectBoutonRounded(button), c.bouton_rounded);
        EXPECT_EQ(GetAspectBoutonTransparent(button), c.bouton_transparent);
        EXPECT_EQ(GetAspectBoutonShadow(button), c.bouton_shadow);
        EXPECT_EQ(GetAspectSaisieType(d), c.saisie_type);
        EXPECT_EQ(GetAspectSaisieColor1(d), c.saisie1);
        EXPECT_EQ(GetAspectSaisieTextColor(d), c.saisie_text);
        EXPECT_EQ(GetAspectSaisieRounded(d), c.saisie_rounded);
        EXPECT_EQ(GetAspectSaisieShadow(d), c.saisie_shadow);
        EXPECT_EQ(GetAspectListeColor1(d), c.liste1);
        EXPECT_EQ(GetAspectListeTextColor(d), c.liste_text);
        EXPECT_TRUE(GetAspectListeBrush(d));
        DestroyWindow(d);
    }
}

TEST_F(SkinFileTest, PlacedPicturesLoadFromTheBmpFolderBesideTheLibrary) {
    HWND placed = MakeDialog(9);
    // The records are attached to the dialog here. The dialog's number, 9, selects which entries
    // of the skin are read.
    CreateDlgAspects(placed);
    EXPECT_EQ(GetAspectFondType(placed), 4);
    EXPECT_EQ(GetAspectFondPlaced(placed), 1);
    EXPECT_EQ(GetAspectFondStretchH(placed), 1);
    EXPECT_EQ(GetAspectFondStretchV(placed), 0);
    EXPECT_EQ(GetAspectFondAlignRight(placed), 0);
    EXPECT_TRUE(GetAspectFondDib(placed));
    EXPECT_EQ(GetAspectBoutonType(placed), 4);

    HWND old_picture = MakeDialog(12);
    CreateDlgAspects(old_picture);
    EXPECT_EQ(GetAspectFondType(old_picture), 4);
    EXPECT_EQ(GetAspectFondPlaced(old_picture), 0);
    EXPECT_TRUE(GetAspectFondDib(old_picture));

    // A picture that cannot be loaded keeps its hue pending and is
    // forgotten when it is asked for.
    HWND missing = MakeDialog(10);
    CreateDlgAspects(missing);
    EXPECT_FALSE(GetAspectFondDib(missing));
    {
        // The braces end this lock before LoadAspectFondDib works on the same block. A second lock
        // is then taken to look at the result.
        Locked<DlgAspectsBlock> block(DlgAspectsOf(missing));
        EXPECT_EQ(block->records[0].hue, 90);
        EXPECT_TRUE(block->records[0].bitmapFile);
    }
    // The failed load also clears bitmapFile in record 0, so the missing picture is not looked for
    // again under that name.
    EXPECT_FALSE(LoadAspectFondDib(missing));
    Locked<DlgAspectsBlock> block(DlgAspectsOf(missing));
    EXPECT_FALSE(block->records[0].bitmapFile);
}

TEST_F(SkinFileTest, AHueInTheLineTurnsThePictureAtOnce) {
    HWND turned = MakeDialog(13);
    HWND plain = MakeDialog(12);
    CreateDlgAspects(turned);
    CreateDlgAspects(plain);
    Locked<BITMAPINFOHEADER> a(GetAspectFondDib(turned));
    Locked<BITMAPINFOHEADER> b(GetAspectFondDib(plain));
    ASSERT_TRUE(a && b);
    // The colour table follows the BITMAPINFOHEADER directly in a packed DIB, so one step past the
    // header pointer reaches palette entry 0.
    auto* turned_palette = reinterpret_cast<RGBQUAD*>(a.get() + 1);
    auto* plain_palette = reinterpret_cast<RGBQUAD*>(b.get() + 1);
    // Entry 0 is pure red (hue 0): turned by 90 degrees it is at hue 63.
    ASSERT_EQ(RGB(plain_palette[0].rgbRed, plain_palette[0].rgbGreen, plain_palette[0].rgbBlue),
              RGB(255, 0, 0));
    WORD h = 0, l = 0, s = 0;
    ColorRGBToHLS(RGB(255, 0, 0), &h, &l, &s);
    // The turn is added on the HLS hue scale, not in degrees. Red has hue 0 there, so the expected
    // colour has hue 63 with red's own lightness and saturation.
    COLORREF expected = ColorHLSToRGB(static_cast<WORD>(h + 63), l, s);
    EXPECT_EQ(RGB(turned_palette[0].rgbRed, turned_palette[0].rgbGreen, turned_palette[0].rgbBlue),
              expected);
    Locked<DlgAspectsBlock> block(DlgAspectsOf(turned));
    // A hue that has been applied is reset to 0, which keeps a later load or write from turning
    // the picture twice. The missing picture in the test above still holds its 90.
    EXPECT_EQ(block->records[0].hue, 0);
}

TEST_F(SkinFileTest, TheGlobalRecordsAndFlagsAreReadAtLoad) {
    EXPECT_EQ(AspectGlobalFond, 0);
    EXPECT_EQ(AspectGlobalListe, 0);
    EXPECT_EQ(BackgroundsOn, 1);
    EXPECT_EQ(IconTheme, 2);
    EXPECT_EQ(GlobalAspect(AspectKind::Fond).type, 1);
    EXPECT_EQ(GlobalAspect(AspectKind::Fond).color1, 0xFF0000u);
    EXPECT_EQ(GlobalAspect(AspectKind::Bouton).rounded, 1);
    EXPECT_EQ(GlobalAspect(AspectKind::Liste).textColor, 0x800000u);
    EXPECT_STREQ(GlobalAspect(AspectKind::Saisie).name, "Saisies");

    std::array<COLORREF, kCustomColours> table{};
    // Entries the skin does not define take the fill colour passed in. Here the skin supplies
    // entries 0 and 1, and 2 to 15 are expected to be 0x010203.
    CustomColors(table, 0x010203, false);
    EXPECT_EQ(table[0], RGB(255, 0, 0));
    EXPECT_EQ(table[1], RGB(0, 255, 0));
    EXPECT_EQ(table[2], 0x010203u);
    EXPECT_EQ(table[15], 0x010203u);
}

TEST_F(SkinFileTest, AnOldDialogFormSwitchesBackgroundsToPerDialog) {
    WriteSkin("[Fonds]\r\nfonds=1\r\n[DLG]\r\nDLG7=#1,0x0000FF,0x00FF00\r\n");
    ASSERT_TRUE(Reattach());
    ASSERT_EQ(AspectGlobalFond, 1);
    // Dialog 3 has no entry in [DLG], so creating its records must leave the flag at 1.
    HWND other = MakeDialog(3);
    CreateDlgAspects(other);
    EXPECT_EQ(AspectGlobalFond, 1);
    HWND seven = MakeDialog(7);
    // Creating the records of a dialog with an old entry changes a library-wide flag as a side
    // effect: DLG7 takes AspectGlobalFond from 1 to 0. The order in which dialogs are created
    // therefore matters to this test.
    CreateDlgAspects(seven);
    EXPECT_EQ(AspectGlobalFond, 0);
    EXPECT_EQ(GetAspectFondColor1(seven), 0x0000FFu);
    // The old button form counts only from type 1 on.
    WriteSkin("[Boutons]\r\nType=0\r\nCadre=0\r\n");
    ASSERT_TRUE(Reattach());
    HWND eight = MakeDialog(8);
    CreateDlgAspects(eight);
    EXPECT_EQ(AspectGlobalBouton, 1);
}

TEST_F(SkinFileTest, RecordsAreWrittenAsExpectedAndKeepPlacementAndHue) {
    HWND placed = MakeDialog(9);
    CreateDlgAspects(placed);
    // The records of dialog 9 are already in memory, so the skin can go. What ReadSkin returns at
    // the end then comes from the writes below alone.
    RemoveSkin();
    AspectRecord r = GlobalAspect(AspectKind::Fond);
    WriteGlobalAspect("Global", &r);
    {
        Locked<DlgAspectsBlock> block(DlgAspectsOf(placed));
        block->records[0].hue = -30; // pending: the picture is not loaded again
        // The section name is free text: the same function writes "Global" and a dialog's "D9".
        // The second call adds another record to D9 and must keep the first.
        WriteGlobalAspect("D9", &block->records[0]);
        WriteGlobalAspect("D9", &block->records[1]);
    }
    // The whole file is compared, so key order, number format and line ends count as well as the
    // values.
    EXPECT_EQ(ReadSkin(), ReadWinFile(PlaceFixtureFile("written_records.ini")));
}

} // namespace
} // namespace uikit32::test

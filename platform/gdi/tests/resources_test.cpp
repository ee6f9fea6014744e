// Bitmaps, icons and cursors from a module's resources.
#include <gtest/gtest.h>

#include "fixtures/pictures_ids.h"
#include "gdi_test_support.h"
#include "win/modules.h"

using namespace gdi_test;

namespace {

// The module is loaded once for the suite and shared through a static member, since the suite
// hooks are static. Graphics state is reset before each test, and a failed load stops the test in
// SetUp before its body runs.
class Resources : public ::testing::Test {
protected:
    static void SetUpTestSuite() { module_ = LoadLibrary("ZWGDIPIC.DLL"); }
    static void TearDownTestSuite() { FreeLibrary(module_); }
    void SetUp() override {
        reset_graphics();
        ASSERT_TRUE(module_);
    }
    static HMODULE module_;
};
HMODULE Resources::module_;

}  // namespace

TEST_F(Resources, LoadBitmapGivesAScreenBitmapOfThePicture) {
    HBITMAP b = LoadBitmap(module_, MAKEINTRESOURCE(IDB_CHECKER));
    ASSERT_TRUE(b);
    MemoryDc m(4, 4);
    HDC src = CreateCompatibleDC(m);
    // The old bitmap is kept so that b can be selected out again before it is deleted.
    HGDIOBJ old = SelectObject(src, b);
    BitBlt(m, 0, 0, 4, 4, src, 0, 0, SRCCOPY);
    std::map<COLORREF, char> legend{{RGB(255, 0, 0), 'r'}, {RGB(0, 0, 255), 'b'}};
    // The file's first row is the bottom one.
    EXPECT_EQ(m.picture(legend), (std::vector<std::string>{"bbrr", "bbrr", "rrbb", "rrbb"}));
    SelectObject(src, old);
    DeleteDC(src);
    DeleteObject(b);
    HBITMAP section = static_cast<HBITMAP>(LoadImage(module_, MAKEINTRESOURCE(IDB_CHECKER), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    DIBSECTION ds{};
    // A full DIBSECTION is returned only for a DIB section; a plain bitmap fills just the BITMAP
    // part.
    EXPECT_EQ(GetObject(section, sizeof(ds), &ds), static_cast<int>(sizeof(DIBSECTION)));
    EXPECT_EQ(ds.dsBmih.biBitCount, 24);
    DeleteObject(section);
    SetLastError(0);
    EXPECT_FALSE(LoadBitmap(module_, MAKEINTRESOURCE(999)));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
}

TEST_F(Resources, IconsPickTheirSizeAndAreShared) {
    HICON icon = LoadIcon(module_, MAKEINTRESOURCE(IDI_TWO));
    ASSERT_TRUE(icon);
    EXPECT_EQ(LoadIcon(module_, MAKEINTRESOURCE(IDI_TWO)), icon);
    EXPECT_EQ(LoadIcon(module_, "namedicon"), LoadIcon(module_, "NAMEDICON"));  // names ignore case
    MemoryDc m(32, 32);
    // Zero width and height without DI_DEFAULTSIZE draw the icon at its own size, so ink at
    // (31,31) tells which image was picked.
    DrawIconEx(m, 0, 0, icon, 0, 0, 0, HBRUSH(), DI_NORMAL);
    EXPECT_EQ(m.at(31, 31), RGB(0, 255, 255));  // the 32 x 32 image
    // LoadIcon's handle is shared, so destroying it reports success and leaves the icon usable.
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_TRUE(DrawIconEx(m, 0, 0, icon, 0, 0, 0, HBRUSH(), DI_NORMAL));  // still there
    // Without LR_SHARED this is a separate icon that the caller must destroy.
    HICON small = static_cast<HICON>(LoadImage(module_, MAKEINTRESOURCE(IDI_TWO), IMAGE_ICON, 16, 16, 0));
    ASSERT_TRUE(small);
    // Wipes the 32 x 32 picture; otherwise (16,16) would still show it and not the paper outside
    // the small icon.
    m.fill(RGB(255, 255, 255));
    DrawIconEx(m, 0, 0, small, 0, 0, 0, HBRUSH(), DI_NORMAL);
    EXPECT_EQ(m.at(15, 15), RGB(0, 255, 0));
    EXPECT_EQ(m.at(16, 16), RGB(255, 255, 255));
    EXPECT_TRUE(DestroyIcon(small));
    EXPECT_FALSE(DestroyIcon(small));  // not shared: gone
}

TEST_F(Resources, CursorsKeepTheirHotSpots) {
    HCURSOR cursor = LoadCursor(module_, MAKEINTRESOURCE(IDC_TARGET));
    ASSERT_TRUE(cursor);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(cursor, &info));
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, 5u);
    EXPECT_EQ(info.yHotspot, 7u);
    // GetIconInfo creates bitmaps for the caller, who has to delete them.
    DeleteObject(info.hbmMask);
    MemoryDc m(32, 32);
    DrawIconEx(m, 0, 0, cursor, 0, 0, 0, HBRUSH(), DI_NORMAL);
    EXPECT_EQ(m.at(4, 6), RGB(0, 0, 0));
    EXPECT_EQ(m.at(12, 6), RGB(255, 255, 255));
    // The identifier exists in the module, but icons and cursors are looked up as different
    // resource types.
    EXPECT_FALSE(LoadCursor(module_, MAKEINTRESOURCE(IDI_TWO)));  // an icon is not a cursor
}

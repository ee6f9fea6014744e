// The floating selection saved into the library's folder beside the library
// and read back as the floating pictures; a damaged file changes nothing.
// The library dialog: its list of readable files, Save appending, Delete
// after the question in the user's language, its sizing, and thumbnails
// dragged onto the image or elsewhere.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "dib_utils.h"
#include "library_dialog.h"
#include "selection_fixture.h"
#include "selection_store.h"
#include "tool_settings.h"
#include "win/list_box.h"
#include "win/locale.h"
#include "win/message_box.h"
#include "zw/locale_table.h"
#include "zw/picture_test.h"
#include "zw/test_input.h"
#include "zw/ui_script.h"

namespace rtest {
namespace {

class LibraryTest : public SelectionTest {
  protected:
    void SetUp() override {
        SelectionTest::SetUp();
        folder_ = linux_path(std::string(kLibraryFolder) + "\\SELDIB");
        std::filesystem::remove_all(folder_);
    }
    // The pixel rows of a 24-bit picture, without its header.
    static std::vector<std::vector<BYTE>> rows(HGLOBAL dib) {
        DibLock d(dib);
        std::vector<std::vector<BYTE>> out;
        for (LONG y = 0; y < d.height(); ++y) out.emplace_back(d.row(y), d.row(y) + d.width() * 3);
        return out;
    }
    HWND dialog() const { return state().libraryWnd; }
    HWND list() const { return GetDlgItem(dialog(), 10); }
    LRESULT count() const { return SendMessage(list(), LB_GETCOUNT, 0, 0); }
    void open() const {
        click_item(154);
        ASSERT_TRUE(dialog());
        zw::test::paint_all();
    }
    void press(int id) const {
        RECT r{};
        GetWindowRect(GetDlgItem(dialog(), id), &r);
        zw::test::click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    // The centre of list entry `i` on the screen.
    POINT entry(int i) const {
        RECT r{};
        SendMessage(list(), LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ClientToScreen(list(), &p);
        return p;
    }
    // Two saved selections: a square and a triangle.
    void save_two() const {
        lasso({{10, 10}, {30, 10}, {30, 30}, {10, 30}});
        ASSERT_EQ(SaveSelectionFile(), 1);
        lasso({{40, 10}, {70, 40}, {40, 40}});
        ASSERT_EQ(SaveSelectionFile(), 1);
        DropSelection();
    }
    std::filesystem::path folder_;
};

TEST_F(LibraryTest, ASavedSelectionReadsBackAsTheFloatingPictures) {
    start();
    polygon();
    ASSERT_EQ(SaveSelectionFile(), 1);
    EXPECT_STREQ(state().selFilePath, "C:\\RT\\SELDIB\\seld_001.tif");
    EXPECT_TRUE(std::filesystem::exists(folder_ / "seldib.lst"));
    const auto image = rows(state().selImage), mask = rows(state().selMask);
    MirrorSelection(canvas());
    ASSERT_NE(rows(state().selImage), image);
    ASSERT_EQ(ReadSelectionTiff(state().selFilePath), 1);
    EXPECT_EQ(rows(state().selImage), image);
    EXPECT_EQ(rows(state().selMask), mask);

    std::ofstream(folder_ / "seld_002.tif", std::ios::binary) << "II*\0 not a selection";
    const HGLOBAL kept_image = state().selImage, kept_mask = state().selMask;
    EXPECT_EQ(ReadSelectionTiff("C:\\RT\\SELDIB\\seld_002.tif"), 0);
    EXPECT_EQ(ReadSelectionThumbnail("C:\\RT\\SELDIB\\seld_002.tif"), HGLOBAL());
    EXPECT_EQ(state().selImage, kept_image);
    EXPECT_EQ(state().selMask, kept_mask);
    EXPECT_EQ(SaveSelectionFile(), 1);
    EXPECT_STREQ(state().selFilePath, "C:\\RT\\SELDIB\\seld_003.tif") << "002 is taken";
}

TEST_F(LibraryTest, TheListShowsReadableFilesSaveAppendsAndDeleteAsksFirst) {
    start();
    click_item(kToolSelection);
    open();
    EXPECT_EQ(count(), 0) << "no folder yet";
    press(2);
    EXPECT_FALSE(dialog());
    EXPECT_EQ(IsDlgButtonChecked(panel(), 154), BST_UNCHECKED);

    save_two();
    std::ofstream(folder_ / "seld_009.tif", std::ios::binary) << "II*\0 damaged";
    std::ofstream(folder_ / "notes.txt") << "not a selection";
    open();
    EXPECT_EQ(count(), 2) << "the damaged file stays out";
    EXPECT_TRUE(zw::test::picture_matches(
        [&] {
            const auto dump = zw::test::picture_dump_path("library_list");
            zw::test::dump_window(dialog(), dump);
            return dump;
        }(),
        std::filesystem::path(ZW_RETOUCHER_TEST_DIR) / "expected" / "library_list.png"));

    press(8);
    EXPECT_EQ(count(), 2) << "nothing floats: nothing saved";
    lasso({{20, 35}, {50, 35}, {50, 55}});
    press(8);
    EXPECT_EQ(count(), 3);
    EXPECT_TRUE(std::filesystem::exists(folder_ / "seld_003.tif"));

    SendMessage(list(), LB_SETCURSEL, 0, 0);
    char first[256] = {};
    zw::ui::clear();
    zw::test::answer_message_box(IDNO);
    press(9);
    EXPECT_EQ(count(), 3);
    const auto records = zw::ui::records();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().text, "Are you sure to delete the file ?");
    EXPECT_EQ(records.back().caption, "");
    EXPECT_EQ(records.back().flags,
              static_cast<std::uint32_t>(MB_YESNO | MB_ICONSTOP | MB_DEFBUTTON2));
    int files = 0;
    for (const auto& f : std::filesystem::directory_iterator(folder_))
        files += f.path().extension() == ".tif";
    EXPECT_EQ(files, 4);
    zw::test::answer_message_box(IDYES);
    press(9);
    EXPECT_EQ(count(), 2);
    files = 0;
    for (const auto& f : std::filesystem::directory_iterator(folder_))
        files += f.path().extension() == ".tif";
    EXPECT_EQ(files, 3);
    (void)first;
}

TEST_F(LibraryTest, TheQuestionFollowsTheUserLocale) {
    start();
    for (const auto& [locale, text] :
         {std::pair<const char*, const char*>{"FRA", "Vous voulez r\xe9"
                                                     "ellement supprimer le "
                                                     "fichier de s\xe9"
                                                     "lection ?"},
          {"SVE", "Are you sure to delete the file ?"},
          {"DEU", "M\xf6"
                  "chten sie diese Datei wirklich l\xf6"
                  "schen ?"},
          {"RUS", "Are you sure to delete the file ?"}}) {
        ASSERT_TRUE(zw::set_user_locale(locale));
        library().language[0] = '\0';
        zw::ui::clear();
        zw::test::answer_message_box(IDYES);
        EXPECT_EQ(ConfirmDeleteSelection(frame()), 1);
        ASSERT_FALSE(zw::ui::records().empty());
        EXPECT_EQ(zw::ui::records().back().text, text) << locale;
    }
    zw::set_user_locale(LCID{0});
    library().language[0] = '\0';
}

TEST_F(LibraryTest, TheHeightIsSizableAndTheWidthNot) {
    start();
    open();
    RECT before{}, list_before{};
    GetWindowRect(dialog(), &before);
    GetWindowRect(list(), &list_before);
    // The right border dragged outwards, then the bottom border downwards.
    const int mid_y = (before.top + before.bottom) / 2, mid_x = (before.left + before.right) / 2;
    zw::test::drag(before.right - 2, mid_y, before.right + 40, mid_y);
    // The width is held at the list's right edge and the sizing borders.
    RECT list_in{};
    GetWindowRect(list(), &list_in);
    MapWindowPoints(HWND(), dialog(), reinterpret_cast<POINT*>(&list_in), 2);
    const LONG width = list_in.right + 2 * GetSystemMetrics(SM_CXFRAME);
    RECT after{};
    GetWindowRect(dialog(), &after);
    EXPECT_EQ(after.right - after.left, width);
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
    zw::test::drag(mid_x, before.bottom - 2, mid_x, before.bottom + 60);
    GetWindowRect(dialog(), &after);
    EXPECT_EQ(after.right - after.left, width);
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top + 62);
    RECT list_after{};
    GetWindowRect(list(), &list_after);
    EXPECT_EQ(list_after.bottom - list_after.top, list_before.bottom - list_before.top + 62)
        << "the list follows the height";
}

// The drop at the end of a thumbnail's drag, at points of the frame's client
// area (the canvas shows the image at twice its size from the origin).
TEST_F(LibraryTest, ADroppedFileFloatsAtTheDropPointWithTheSelectionTool) {
    start(100, 90);
    save_two();
    click_item(kToolBrush);
    open();
    ASSERT_EQ(count(), 2);
    const std::string first = std::string(kLibraryFolder) + "\\SELDIB\\seld_001.tif",
                      second = std::string(kLibraryFolder) + "\\SELDIB\\seld_002.tif";
    RECT client{};
    GetClientRect(frame(), &client);
    // Outside the frame's client area: nothing changes.
    for (const POINT outside : {POINT{-1, 10}, POINT{client.right, 10}, POINT{10, client.bottom}}) {
        EXPECT_FALSE(DropLibraryFile(first.c_str(), outside));
        EXPECT_EQ(state().selFloating, 0);
        EXPECT_EQ(state().currentTool, kToolBrush);
    }
    // Onto image pixel (60, 50): the square floats centred there.
    ASSERT_TRUE(DropLibraryFile(first.c_str(), POINT{120, 100}));
    ASSERT_EQ(state().selFloating, 1);
    EXPECT_EQ(state().currentTool, kToolSelection);
    EXPECT_EQ(IsDlgButtonChecked(panel(), kToolSelection), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(panel(), kToolBrush), BST_UNCHECKED);
    const RECT r = state().selRect;
    EXPECT_NEAR((r.left + r.right) / 2, 60, 1);
    EXPECT_NEAR((r.top + r.bottom) / 2, 50, 1);
    // The saved rectangle comes back whole: the file's pictures, the lists and
    // the rectangle agree.
    LONG w = 0, h = 0;
    WORD bits = 0;
    DibInfo(state().selMask, &w, &h, &bits);
    EXPECT_EQ(w, r.right - r.left);
    EXPECT_EQ(h, r.bottom - r.top);
    expect_mask_follows_lists("placed");
    // The placed selection moves like a lasso's.
    MoveSelection(-10, 5);
    EXPECT_EQ(state().selRect.left, r.left - 10);

    // A file that can no longer be read leaves nothing floating.
    std::ofstream(folder_ / "seld_002.tif", std::ios::binary | std::ios::trunc) << "II*";
    EXPECT_FALSE(DropLibraryFile(second.c_str(), POINT{120, 100}));
    EXPECT_EQ(state().selFloating, 0);
    EXPECT_TRUE(IsRectEmpty(&state().selRect));
}

} // namespace
} // namespace rtest

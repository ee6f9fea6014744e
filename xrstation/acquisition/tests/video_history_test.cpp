// The video still list items and the tooth video history on the headless
// screen: the items' pictures at 32 and 8 bits, the history's caption, its
// fillings by order and tooth, Enter and double click on a still and on an
// archived one, and its close (check box, placement, references freed).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "acquisition.h"
#include "chart_fixture.h"
#include "dibkit/dib_toolkit.h"
#include "language_code.h"
#include "list_item_refs.h"
#include "program_state.h"
#include "radio_lists.h"
#include "radio_records.h"
#include "settings_store.h"
#include "shared_gdi.h"
#include "video_still_lists.h"
#include "video_stills.h"
#include "win/bitmap_types.h"
#include "win/controls.h"
#include "win/gdi.h"
#include "win/list_box.h"
#include "win/memory.h"
#include "win/paint.h"
#include "win/user.h"
#include "win/user_draw.h"
#include "workstation_context.h"
#include "zw/picture_test.h"
#include "zw/test_input.h"

namespace {

namespace fs = std::filesystem;

// The two orders have neighbouring numbers because CheckRadioButton is given them as the ends of
// its range.
constexpr int kByNumber = 102, kByDate = 103, kAllTeeth = 106, kList = 113;

// A 24-bit thumbnail of two colours split by a diagonal.
HGLOBAL thumbnail(int width, int height) {
    HGLOBAL dib = NewDib(width, height, 24);
    BYTE* rows = LockDibBits(dib);
    const int stride = (width * 3 + 3) & ~3;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            BYTE* p = rows + y * stride + x * 3;
            // Compares x / width with y / height without dividing. At 120 x 90 the point (60, 30)
            // gives 5400 > 3600 and is above the diagonal; (30, 60) gives 2700 < 7200 and is
            // below.
            const bool above = x * height > y * width;
            // The bytes of a 24-bit DIB pixel run blue, green, red, so the part above is bluish
            // and the other orange.
            p[0] = above ? 200 : 40;
            p[1] = above ? 120 : 160;
            p[2] = above ? 40 : 220;
        }
    UnlockDib(dib);
    return dib;
}

// Sets the language for one block and puts the old code back when the block ends, also when a
// failed ASSERT returns early.
class LanguageScope {
  public:
    explicit LanguageScope(const char* code) {
        // Four bytes are saved and restored, three letters and the closing zero. A longer code
        // would not be undone completely.
        std::memcpy(saved_, LanguageCode, sizeof saved_);
        std::strcpy(LanguageCode, code);
    }
    ~LanguageScope() { std::memcpy(LanguageCode, saved_, sizeof saved_); }

  private:
    char saved_[4];
};

class VideoStillLists : public ChartFixture {
  protected:
    void TearDown() override {
        // The windows are closed before the base class tears down, while the records and the
        // parent they use are still there.
        ShowToothVideoHistory(0, ToolWindowParent);
        ShowStoredStillWindow(0, ToolWindowParent);
        if (bar_) DestroyWindow(bar_);
        // The handle in Context would otherwise outlive the bar destroyed above.
        Context->commandBarWindow = HWND();
        SelectedTooth = {-1, -1};
        ChartFixture::TearDown();
    }
    // A command bar holding only check box 511.
    void make_command_bar() {
        bar_ = CreateWindow("Static", "bar", WS_POPUP, 0, 0, 60, 40, HWND(), HMENU(),
                            Modules.program, nullptr);
        // For a child window the menu argument carries the control's number. The history finds its
        // check box in the bar by it.
        CreateWindow("Button", "", WS_CHILD | BS_AUTOCHECKBOX, 0, 0, 20, 20, bar_,
                     HMENU(kCommandBarVideoHistory), Modules.program, nullptr);
        Context->commandBarWindow = bar_;
    }
    // Read from Context at each call, so it turns null as soon as the history has closed and
    // cleared it.
    static HWND history() { return Context->videoToothHistoryWindow; }
    static LRESULT count() { return SendDlgItemMessage(history(), kList, LB_GETCOUNT, 0, 0); }
    static std::string item_name(int item) {
        const LRESULT data = SendDlgItemMessage(history(), kList, LB_GETITEMDATA, item, 0);
        HGLOBAL list{};
        int index = 0;
        GetListItemRef(HGLOBAL(static_cast<std::uint32_t>(data)), &list, &index);
        const RadioInfo* r = radio_records::LockRecord(list, index);
        if (!r) return {};
        // base_name is a fixed-size field that may be full without a closing zero, so the length
        // is limited to the field's size.
        std::string name(r->base_name, strnlen(r->base_name, sizeof r->base_name));
        GlobalUnlock(list);
        return name;
    }
    static fs::path expected(const std::string& name) {
        return fs::path(XRCHART_TEST_DIR) / "expected" / name;
    }
    HWND bar_{};
};

TEST(VideoListItemGeometry, TextsLineAndThumbnailFit) {
    RadioInfo r{};
    // The text fields are filled with blanks and have no closing zero. "  crown" and "mesial "
    // then have blanks on both sides, which VideoItemTexts must strip before joining the two with
    // a single one.
    std::memset(r.text1, ' ', sizeof r.text1);
    std::memset(r.text2, ' ', sizeof r.text2);
    std::memcpy(r.text1, "  crown", 7);
    std::memcpy(r.text2, "mesial ", 7);
    EXPECT_EQ(VideoItemTexts(r), "crown mesial");
    std::memset(r.text1, ' ', sizeof r.text1);
    EXPECT_EQ(VideoItemTexts(r), "mesial") << "an empty first text leaves no blank";

    const struct {
        const char* what;
        long tw, th;
        RECT fit;
    } cases[] = {
        {"landscape in a wider box: the height fills", 120, 60, {9, 19, 109, 69}},
        {"portrait: the height fills, centred", 60, 120, {46, 19, 71, 69}},
        {"very wide: the width fills", 400, 40, {9, 39, 109, 49}},
    };
    const RECT box{10, 20, 110, 70}; // 100 x 50
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The thumbnail keeps its proportions, is centred, and is moved one pixel up and left of
        // the box. For 60 x 120 the height becomes 50 and the width 25; of the 75 left over, 37 go
        // to the left, so left is 9 + 37 = 46 and right 71. For 400 x 40 the size is 100 x 10, and
        // top is 19 + 20 = 39.
        const RECT f = FitVideoThumbnail(box, c.tw, c.th);
        EXPECT_EQ(f.left, c.fit.left);
        EXPECT_EQ(f.top, c.fit.top);
        EXPECT_EQ(f.right, c.fit.right);
        EXPECT_EQ(f.bottom, c.fit.bottom);
    }
}

TEST(VideoHistoryCaptions, TwoDigitsBlanksOrTheUniversalNumber) {
    // Quadrant and tooth count from 0, and the two digits are each plus one: 2 and 5 give "36".
    // With "ENU" the same tooth is 19 in the universal numbering, and 0, 0 is 8 instead of "11".
    // No tooth gives two blanks in either language.
    const struct {
        const char* language;
        int quadrant, tooth;
        const char* caption;
    } cases[] = {
        {"FRA", 2, 5, "36"}, {"FRA", -1, -1, "  "}, {"FRA", 0, 0, "11"},
        {"ENU", 2, 5, "19"}, {"ENU", 0, 0, "8"},    {"ENU", -1, -1, "  "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.caption);
        LanguageScope language(c.language);
        EXPECT_EQ(VideoHistoryCaption(c.quadrant, c.tooth), c.caption);
    }
}

TEST_F(VideoStillLists, ItemPictures) {
    // The height of a text line is measured in the dialog font, because the item height depends on
    // it: for a line of 16 pixels an item is 2 * 16 + 102 = 134 high.
    const int line = [] {
        HDC dc = GetDC(HWND());
        HGDIOBJ old = SelectObject(dc, SharedGdi.fonts[kDialogFont]);
        SIZE one{};
        GetTextExtentPoint32(dc, "1", 1, &one);
        SelectObject(dc, old);
        ReleaseDC(HWND(), dc);
        return one.cy;
    }();
    const int item_w = 150, item_h = 2 * line + 102;
    struct Cell {
        const char* tooth;
        const char* name;
        const char* text1;
        const char* text2;
        int archived;
        int tw, th; // 0: no thumbnail
        UINT id, action, state;
    };
    // Ten cells fill a sheet of five by two. Item number -1 is what an empty list box sends for
    // its focus. The text "ENU" also serves as a mark: the loop draws that cell with the English
    // language code.
    const Cell cells[] = {
        {"36", "001", "crown", "mesial", 0, 120, 90, 0, ODA_DRAWENTIRE, 0},
        {"36", "002", "crown", "", 0, 120, 90, 0, ODA_DRAWENTIRE, ODS_SELECTED},
        {"36", "003", "", "", 0, 120, 90, 0, ODA_FOCUS, ODS_FOCUS},
        {"36", "004", "", "", 0, 0, 0, static_cast<UINT>(-1), ODA_DRAWENTIRE, 0},
        {"21", "005", "no", "thumbnail", 0, 0, 0, 0, ODA_DRAWENTIRE, 0},
        {"21", "006", "archived", "", 1, 120, 90, 0, ODA_DRAWENTIRE, 0},
        {"47", "007", "portrait", "", 0, 60, 100, 0, ODA_DRAWENTIRE, 0},
        {"47", "008", "landscape", "", 0, 160, 60, 0, ODA_DRAWENTIRE, 0},
        {"  ", "1009", "abcdefghijklmno", "pqrstuvwxyzABCD", 0, 120, 90, 0, ODA_DRAWENTIRE, 0},
        {"11", "010", "ENU", "", 0, 120, 90, 0, ODA_DRAWENTIRE, 0},
    };
    for (int bits : {32, 8}) {
        SCOPED_TRACE(bits);
        zw::test::set_screen(1024, 768, bits);
        HWND sheet = CreateWindow("Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 5 * item_w,
                                  2 * item_h, HWND(), HMENU(), Modules.program, nullptr);
        // The sheet's own painting is finished first, so that it does not cover the items drawn
        // straight onto its device context.
        zw::test::paint_all();
        HDC dc = GetDC(sheet);
        int n = 0;
        for (const Cell& c : cells) {
            HGLOBAL thumb = c.tw ? thumbnail(c.tw, c.th) : HGLOBAL();
            const HGLOBAL list = add(-1, -1,
                                     {.tooth = c.tooth, .name = c.name, .date = "17/05/2024",
                                      .text1 = c.text1, .text2 = c.text2,
                                      .archived = c.archived, .thumbnail = thumb},
                                     true);
            // All cells go to the list of stills without a tooth, whatever their tooth text says.
            // The list keeps growing through the second depth, so the index is taken from its
            // current count.
            const int index = ToothStillList(-1, -1).count - 1;
            // Builds by hand the reference block that a list item carries as its data. No list box
            // owns it here, so the loop frees it after drawing.
            HGLOBAL ref = GlobalAlloc(GMEM_MOVEABLE, sizeof(RadioRef));
            *static_cast<RadioRef*>(GlobalLock(ref)) =
                RadioRef{static_cast<std::uint32_t>(list.value), index};
            GlobalUnlock(ref);
            DRAWITEMSTRUCT item{};
            item.CtlType = ODT_LISTBOX;
            item.itemID = c.id;
            item.itemAction = c.action;
            item.itemState = c.state;
            item.hDC = dc;
            // Cells run from left to right: n = 7 lies in the third column of the second row, at x
            // = 300 and y = item_h.
            const int x = (n % 5) * item_w, y = (n / 5) * item_h;
            item.rcItem = RECT{x, y, x + item_w, y + item_h};
            item.itemData = static_cast<ULONG_PTR>(ref.value);
            std::unique_ptr<LanguageScope> language;
            // Held by a pointer because only one cell needs it. It is released at the end of the
            // pass, so the following items are drawn in the former language.
            if (std::strcmp(c.text1, "ENU") == 0) language = std::make_unique<LanguageScope>("ENU");
            if (c.action == ODA_FOCUS) { // a whole item first, its focus after
                DRAWITEMSTRUCT whole = item;
                whole.itemAction = ODA_DRAWENTIRE;
                DrawVideoListItem(&whole);
            }
            DrawVideoListItem(&item);
            GlobalFree(ref);
            ++n;
        }
        ReleaseDC(sheet, dc);
        EXPECT_TRUE(zw::test::window_matches(
            sheet, expected(bits == 32 ? "video_list_items.png" : "video_list_items_8.png")));
        DestroyWindow(sheet);
    }
}

TEST_F(VideoStillLists, HistoryListsShowsAndClosesFreeingItsReferences) {
    add(2, 5, {.tooth = "36", .name = "001", .number = 1, .date = "01/02/2024"}, true);
    add(2, 5, {.tooth = "36", .name = "002", .number = 2, .date = "03/04/2023", .archived = 1},
        true);
    add(0, 2, {.tooth = "13", .name = "003", .number = 3, .date = "05/06/2022"}, true);
    add(-1, -1, {.tooth = "  ", .name = "004", .number = 4, .date = "07/08/2021"}, true);
    make_command_bar();
    SelectedTooth = {2, 5};
    // Counted after the records and the bar exist but before the history opens, so that the equal
    // count at the end speaks for the history's own blocks.
    const std::size_t blocks = zw::global_block_count();

    ToggleToothVideoHistory(1);
    ASSERT_TRUE(IsWindow(history()));
    EXPECT_EQ(IsDlgButtonChecked(bar_, kCommandBarVideoHistory), BST_CHECKED);
    char caption[8] = "";
    GetWindowText(history(), caption, sizeof caption);
    EXPECT_STREQ(caption, "36");
    EXPECT_EQ(IsDlgButtonChecked(history(), kByDate), BST_CHECKED);
    EXPECT_EQ(count(), 2) << "the selected tooth's stills";

    const struct {
        const char* what;
        int command;
        int all_teeth; // the box before the command; -1 left alone
        int items;
        const char* first;
        bool all_checked;
    } fillings[] = {
        {"all teeth by date", kAllTeeth, 1, 4, "001", true},
        {"the tooth again", kAllTeeth, 0, 2, "001", false},
        {"by number: all teeth", kByNumber, -1, 4, nullptr, true},
        {"by date: all teeth", kByDate, -1, 4, "001", true},
    };
    // The commands are sent directly, which leaves the buttons as they are, so the test sets them
    // first as a click would. The rows depend on their order: "by number" starts with the
    // all-teeth box cleared by the row before, and must check it itself to list 4 items.
    for (const auto& f : fillings) {
        SCOPED_TRACE(f.what);
        if (f.all_teeth >= 0) CheckDlgButton(history(), kAllTeeth, f.all_teeth);
        if (f.command != kAllTeeth) CheckRadioButton(history(), kByNumber, kByDate, f.command);
        SendMessage(history(), WM_COMMAND, f.command, 0);
        EXPECT_EQ(count(), f.items);
        // The date order begins with the newest still: "001" of 2024 comes before "002" of 2023.
        // For the order by number only the count is checked.
        if (f.first) EXPECT_EQ(item_name(0), f.first);
        EXPECT_EQ(IsDlgButtonChecked(history(), kAllTeeth) == BST_CHECKED, f.all_checked);
    }

    // Enter on the archived still makes it current and shows nothing; a
    // double click on another shows it.
    int archived = -1, plain = -1;
    // The conditional picks the variable that is assigned: "002" sets archived, and each other
    // item overwrites plain, which ends at the last of them.
    for (int i = 0; i < count(); ++i) (item_name(i) == "002" ? archived : plain) = i;
    SendDlgItemMessage(history(), kList, LB_SETCURSEL, archived, 0);
    // LB_SETCURSEL sends no notification, so the test follows it with the command that Enter would
    // cause.
    SendMessage(history(), WM_COMMAND, IDOK, 0);
    EXPECT_EQ(Context->currentStillList, ToothStillList(2, 5).list);
    EXPECT_FALSE(Context->storedStillWindow && IsWindow(Context->storedStillWindow))
        << "an archived still is not shown";
    SendDlgItemMessage(history(), kList, LB_SETCURSEL, plain, 0);
    // A list box notification packs the control's number in the low word and the event in the high
    // word, with the control's handle as the other parameter.
    SendMessage(history(), WM_COMMAND, MAKEWPARAM(kList, LBN_DBLCLK),
                static_cast<LPARAM>(GetDlgItem(history(), kList).value));
    zw::test::pump();
    EXPECT_TRUE(Context->storedStillWindow && IsWindow(Context->storedStillWindow))
        << "the still is shown";
    ShowStoredStillWindow(0, ToolWindowParent);

    SendMessage(history(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(history());
    EXPECT_EQ(IsDlgButtonChecked(bar_, kCommandBarVideoHistory), BST_UNCHECKED);
    char placement[64] = "";
    // A length above 0 shows that closing wrote a placement; its contents are not examined.
    EXPECT_GT(ReadSettingString(kVideoHistorySection, "Position", placement, sizeof placement), 0);
    EXPECT_EQ(zw::global_block_count(), blocks) << "the items' references freed";
}

TEST_F(VideoStillLists, WithoutToothTheCaptionIsBlankAndTheStillsWithoutToothAreListed) {
    add(-1, -1, {.tooth = "  ", .name = "004"}, true);
    // A still with a tooth is added as well, so that the count of 1 below shows it was filtered
    // out.
    add(1, 1, {.tooth = "22", .name = "005"}, true);
    SelectedTooth = {-1, -1};
    EXPECT_TRUE(ShowToothVideoHistory(1, ToolWindowParent));
    // Starts as "x" so that a GetWindowText that wrote nothing could not pass for a blank caption.
    char caption[8] = "x";
    GetWindowText(history(), caption, sizeof caption);
    EXPECT_STREQ(caption, "  ");
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(item_name(0), "004");
    EXPECT_EQ(ShowToothVideoHistory(1, ToolWindowParent), history()) << "one window";
}

} // namespace

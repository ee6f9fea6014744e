// The design-time style dialogs of SAISIE and ZWCOMBO as a dialog editor
// opens them: the button of the current style, clicks rebuilding the style,
// OK writing it back and Cancel leaving it.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "library_fixture.h"
#include "uikit32/uikit32.h"
#include "win/dialog.h"
#include "win/modules.h"
#include "win/user.h"
#include "window_helpers.h"
#include "zw/test_input.h"

namespace uikit32::test {
namespace {

class StyleDialogTest : public LibraryTest {
  protected:
    void SetUp() override {
        LibraryTest::SetUp();
        owner = MakeDialog(0);
        CCINFOA info[4] = {};
        ASSERT_EQ(CustomControlInfoA(info), 4u);
        saisie_style = info[1].lpfnStyle;
        combo_style = info[3].lpfnStyle;
    }
    void TearDown() override {
        zw::test::on_dialog_shown(nullptr);
        DestroyWindow(owner);
        LibraryTest::TearDown();
    }
    // Opens the dialog with `style`; on the screen it reports the checked
    // buttons among `watched`, clicks `clicks` and ends with `end`.
    int Run(LPFNCCSTYLEA fn, CCSTYLEA& record, std::vector<int> watched, std::vector<int> clicks,
            int end) {
        checked.clear();
        zw::test::on_dialog_shown([this, watched, clicks, end](HWND d) {
            for (int id : watched)
                if (IsDlgButtonChecked(d, id) == BST_CHECKED) checked.push_back(id);
            for (int id : clicks) ClickOn(GetDlgItem(d, id));
            ClickOn(GetDlgItem(d, end));
            return true;
        });
        return fn(owner, &record);
    }
    static void ClickOn(HWND button) {
        RECT r{};
        GetWindowRect(button, &r);
        zw::test::queue_click(r.left + 4, (r.top + r.bottom) / 2);
    }
    static CCSTYLEA Record(DWORD style) {
        CCSTYLEA r{};
        r.flStyle = style;
        return r;
    }
    HWND owner{};
    LPFNCCSTYLEA saisie_style{};
    LPFNCCSTYLEA combo_style{};
    std::vector<int> checked;
};

std::vector<int> Range(int first, int last) {
    std::vector<int> ids;
    for (int id = first; id <= last; ++id) ids.push_back(id);
    return ids;
}

TEST_F(StyleDialogTest, FieldTypeButtonOfEachStyle) {
    struct Case {
        DWORD type;
        int button;
    } cases[] = {{0x000, 106}, {0x008, 107}, {0x003, 108}, {0x002, 108}, {0x007, 109},
                 {0x087, 110}, {0x041, 111}, {0x020, 112}, {0x049, 113}, {0x051, 114},
                 {0x241, 115}, {0x400, 116}, {0x028, 112}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        CCSTYLEA record = Record(0x50010000 | c.type);
        EXPECT_EQ(Run(saisie_style, record, Range(106, 116), {}, IDCANCEL), 0);
        EXPECT_EQ(checked, std::vector<int>{c.button});
        EXPECT_EQ(record.flStyle, 0x50010000 | c.type);
    }
}

TEST_F(StyleDialogTest, FieldTypeChosenByClicks) {
    CCSTYLEA record = Record(0x10010000 | 0x400);
    EXPECT_EQ(Run(saisie_style, record, {}, {113, 109}, IDOK), 1);
    EXPECT_EQ(record.flStyle, static_cast<DWORD>(0x10010000 | WS_CHILD | 0x007))
        << "the last click's type replaces the low word, with the child bit";

    record = Record(0x10010000);
    EXPECT_EQ(Run(saisie_style, record, {}, {115}, IDCANCEL), 0);
    EXPECT_EQ(record.flStyle, 0x10010000u) << "Cancel keeps the editor's record";
}

TEST_F(StyleDialogTest, ComboButtonsShowAndRebuildTheStyle) {
    const std::vector<int> all = {106, 107, 108, 109, 110, 111, 113, 114, 116, 117, 118};
    CCSTYLEA record = Record(0x10010000 | 0x003 | 0x020 | 0x200 | 0x800);
    EXPECT_EQ(Run(combo_style, record, all, {}, IDCANCEL), 0);
    EXPECT_EQ(checked, (std::vector<int>{108, 111, 116, 118}));

    record = Record(0x10010000 | 0x001);
    EXPECT_EQ(Run(combo_style, record, all, {}, IDCANCEL), 0);
    EXPECT_EQ(checked, (std::vector<int>{107, 109})) << "a simple combo shows as a drop-down";

    // Sorted and uppercase on, then a drop-down list, owner-drawn fixed.
    record = Record(0x10010000 | 0x002 | 0x020);
    EXPECT_EQ(Run(combo_style, record, {}, {113, 117, 108, 110}, IDOK), 1);
    EXPECT_EQ(record.flStyle,
              static_cast<DWORD>(0x10010000 | WS_CHILD | 0x003 | 0x010 | 0x100 | 0x040));

    // The type buttons and check boxes leave the owner-draw bits alone;
    // "simple" gives a drop-down; the plain vertical scroll box does nothing.
    record = Record(0x10010000 | 0x003 | 0x020);
    EXPECT_EQ(Run(combo_style, record, {}, {106, 114, 112}, IDOK), 1);
    EXPECT_EQ(record.flStyle, static_cast<DWORD>(0x10010000 | WS_CHILD | 0x002 | 0x020 | 0x400));
}

} // namespace
} // namespace uikit32::test

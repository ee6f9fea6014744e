// The style dialogs of the dialog-editor information, answered by script:
// what the controls show on opening and the style word each click leaves.
#include <gtest/gtest.h>

#include "library_fixture.h"
#include "uikit32/uikit32.h"
#include "win/dialog.h"
#include "win/user.h"
#include "zw/test_input.h"
#include "zw/ui_script.h"

namespace uikit32::test {
namespace {

// A style word, the clicks made on it and the word they leave.
struct StyleCase {
    const char* name;
    DWORD style;
    std::vector<std::string> texts;
    DWORD want;
};

class StyleDialogsTest : public LibraryTest {
  protected:
    void SetUp() override {
        LibraryTest::SetUp();
        zw::ui::clear();
        ASSERT_EQ(CustomControlInfoA(info), 4u);
    }
    void TearDown() override {
        zw::test::on_dialog_shown(nullptr);
        zw::ui::clear();
        LibraryTest::TearDown();
    }
    // Runs a style function on `style`, filling the dialog from `texts`
    // ("<id>=1" clicks a radio button or sets a check box) before `button`.
    DWORD Run(int which, DWORD style, std::vector<std::string> texts, int button,
              BOOL* result = nullptr) {
        CCSTYLEA record{};
        record.flStyle = style;
        zw::ui::push_answer({button, std::move(texts), zw::ui::Kind::Dialog, "STYLE"});
        BOOL r = info[which].lpfnStyle(nullptr, &record);
        if (result) *result = r;
        return record.flStyle;
    }
    // The cases ended with OK on the style function of record `which`.
    void Check(int which, const std::vector<StyleCase>& cases) {
        for (const StyleCase& c : cases) {
            SCOPED_TRACE(c.name);
            BOOL result = -1;
            EXPECT_EQ(Run(which, c.style, c.texts, IDOK, &result), c.want);
            EXPECT_EQ(result, TRUE);
        }
    }
    CCINFOA info[4]{};
};

TEST_F(StyleDialogsTest, ButtonClicksRewriteTheStyleWord) {
    Check(0, {
                 {"type replaces the low bits", 0x0203, {"111=1"}, WS_CHILD | 0x0209},
                 {"alignments replace theirs", 0x0500, {"116=1", "118=1"}, WS_CHILD | 0x0800},
                 {"check boxes toggle",
                  0x1000 | WS_BORDER,
                  {"121=0", "124=0", "125=1", "122=1"},
                  WS_CHILD | 0x2040},
                 {"the marking box changes nothing", 0x0001, {"126=1"}, 0x0001},
             });
    // Cancel answers 0 and leaves the record as it was.
    BOOL result = -1;
    EXPECT_EQ(Run(0, 0x0203, {"108=1"}, IDCANCEL, &result), 0x0203u);
    EXPECT_EQ(result, FALSE);
}

TEST_F(StyleDialogsTest, ButtonDialogShowsTheStyleWord) {
    std::vector<int> checked;
    zw::test::on_dialog_shown([&](HWND dialog) {
        for (int id = 106; id <= 126; ++id)
            if (IsDlgButtonChecked(dialog, id) == BST_CHECKED) checked.push_back(id);
        EndDialog(dialog, 0);
        return true;
    });
    CCSTYLEA record{};
    record.flStyle = 0x0009 | 0x0200 | 0x0400 | 0x2000 | 0x80;
    EXPECT_EQ(info[0].lpfnStyle(nullptr, &record), FALSE);
    EXPECT_EQ(checked, (std::vector<int>{111, 115, 117, 123, 125}));
}

TEST_F(StyleDialogsTest, StaticKindsAlignmentsAndLines) {
    Check(2, {
                 {"sunken text keeps its alignment", 0x0045, {"116=1"}, WS_CHILD | 0x0065},
                 {"a frame", 0x0065, {"122=1"}, WS_CHILD | 0x0105},
                 {"a line keeps the alignment bits", 0x0266, {"118=1"}, WS_CHILD | 0x02A6},
                 {"alignments and pictures",
                  0x0044,
                  {"125=1", "128=1", "129=1", "130=1"},
                  WS_CHILD | 0x0C4A},
                 // Once a line is chosen the alignment is out of reach.
                 {"no alignment on a line", 0x0040, {"121=1", "125=1"}, WS_CHILD | 0x0010},
             });
}

TEST_F(StyleDialogsTest, StaticDialogDisablesWhatALineHasNot) {
    struct Seen {
        std::vector<int> checked, disabled;
    };
    auto look = [](HWND dialog) {
        Seen s;
        for (int id = 114; id <= 130; ++id) {
            if (IsDlgButtonChecked(dialog, id) == BST_CHECKED) s.checked.push_back(id);
            if (!IsWindowEnabled(GetDlgItem(dialog, id))) s.disabled.push_back(id);
        }
        return s;
    };
    Seen opened, line, text;
    zw::test::on_dialog_shown([&](HWND dialog) {
        opened = look(dialog);
        SendMessage(GetDlgItem(dialog, 117), BM_CLICK, 0, 0); // raised text
        text = look(dialog);
        SendMessage(GetDlgItem(dialog, 120), BM_CLICK, 0, 0); // sunken horizontal line
        line = look(dialog);
        SendMessage(dialog, WM_COMMAND, IDOK, 0);
        return true;
    });
    CCSTYLEA record{};
    record.flStyle = 0x0A90 | 0x0006; // raised vertical line with pictures and alignment
    EXPECT_EQ(info[2].lpfnStyle(nullptr, &record), TRUE);
    EXPECT_EQ(opened.checked, (std::vector<int>{119}));
    EXPECT_EQ(opened.disabled, (std::vector<int>{114, 123, 124, 125, 126, 127, 128, 129, 130}));
    EXPECT_EQ(text.checked, (std::vector<int>{114, 117, 125, 127, 130}));
    EXPECT_TRUE(text.disabled.empty());
    EXPECT_EQ(line.checked, (std::vector<int>{120, 130}));
    EXPECT_EQ(line.disabled, (std::vector<int>{114, 123, 124, 125, 126, 127, 128}));
    EXPECT_EQ(record.flStyle, static_cast<DWORD>(WS_CHILD | 0x0A26));
}

} // namespace
} // namespace uikit32::test

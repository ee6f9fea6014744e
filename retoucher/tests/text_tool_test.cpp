// The Text tool during a run: editing by key sequences, the line's place,
// Enter and presses writing lines (only their rows inside the image), the
// blend of a written line, and Escape or a panel command discarding it.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dib_lock.h"
#include "dib_test_support.h"
#include "dib_utils.h"
#include "later_parts.h"
#include "run_test_support.h"
#include "text_tool.h"
#include "tool_settings.h"
#include "win/gdi.h"
#include "win/input.h"
#include "win/user.h"
#include "zw/test_controls.h"
#include "zw/test_input.h"

namespace rtest {
namespace {

using namespace retoucher;

class TextToolTest : public RunTest {
  protected:
    // A black image shown at twice its size, the Text tool current with
    // the brush height h, white at full opacity.
    void open(LONG width, LONG height, LONG h = 20) {
        ASSERT_TRUE(begin(DibCreate(width, height, 24), double_size_rect(width, height)));
        click_item(kToolText);
        state().brushHeight = h;
        state().brushColour = RGB(255, 255, 255);
        state().opacity = 100;
        state().mouseInCanvas = 1; // as the run's loop sets it
    }
    std::string text() const { return state().textBuffer ? state().textBuffer : "<closed>"; }
    // Image rows holding any non-black pixel.
    std::vector<LONG> written_rows() const {
        DibLock lock(image());
        std::vector<LONG> rows;
        for (LONG y = 0; y < lock.height(); ++y) {
            const BYTE* r = lock.row(y);
            for (LONG x = 0; x < lock.width() * 3; ++x)
                if (r[x]) {
                    rows.push_back(y);
                    break;
                }
        }
        return rows;
    }
    void type(const std::string& s) const {
        for (char c : s) TextChar(canvas(), static_cast<unsigned char>(c));
    }
};

// Steps: a character, or a key when `key` is set.
struct Step {
    UINT code;
    bool key = false;
};
Step K(UINT vk) {
    return {vk, true};
}

TEST_F(TextToolTest, EditingKeySequences) {
    open(300, 120);
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::string text;
        LONG index;
    };
    const Step a{'a'}, b{'b'}, c{'c'}, X{'X'};
    const std::vector<Case> cases = {
        {"typing overwrites", {a, b, c, K(VK_HOME), X}, "Xbc", 1},
        {"insert opens a space", {a, b, c, K(VK_HOME), K(VK_INSERT), X}, "Xabc", 1},
        {"insert at the end does nothing", {a, b, K(VK_INSERT)}, "ab", 2},
        {"delete at the index", {a, b, c, K(VK_LEFT), K(VK_LEFT), K(VK_DELETE)}, "ac", 1},
        {"delete at the end does nothing", {a, b, K(VK_DELETE)}, "ab", 2},
        {"backspace", {a, b, c, Step{8}}, "ab", 2},
        {"backspace at 0 removes the first", {a, b, c, K(VK_HOME), Step{8}}, "bc", 0},
        {"arrows stop at both ends",
         {a, b, K(VK_UP), K(VK_LEFT), K(VK_LEFT), K(VK_RIGHT)},
         "ab",
         1},
        {"end and down",
         {a, b, K(VK_HOME), K(VK_DOWN), K(VK_DOWN), K(VK_DOWN), K(VK_HOME), K(VK_END)},
         "ab",
         2},
        {"codes 128 and above and controls ignored",
         {a, Step{0xE9}, Step{0x80}, Step{9}, b},
         "ab",
         2},
    };
    for (const Case& t : cases) {
        click_pixel(100, 50);
        ASSERT_NE(state().textBuffer, nullptr) << t.what;
        for (const Step& s : t.steps) {
            if (s.key)
                TextKeyDown(canvas(), s.code);
            else
                TextChar(canvas(), s.code);
        }
        EXPECT_EQ(text(), t.text) << t.what;
        EXPECT_EQ(state().textCaretIndex, t.index) << t.what;
        TextKeyDown(canvas(), VK_ESCAPE);
        EXPECT_EQ(state().textBuffer, nullptr) << t.what;
    }
    // Only Insert and Delete count as changes of the text.
    click_pixel(100, 50);
    type("ab");
    EXPECT_EQ(TextKeyDown(canvas(), VK_HOME), 0);
    EXPECT_EQ(TextKeyDown(canvas(), VK_INSERT), 1);
    EXPECT_EQ(TextKeyDown(canvas(), VK_DELETE), 1);
    EXPECT_EQ(TextKeyDown(canvas(), 'Q'), 0);
    EXPECT_EQ(written_rows(), std::vector<LONG>{}) << "Escape and editing write nothing";
}

TEST_F(TextToolTest, RoomRuleAtTheRightEdge) {
    open(60, 60);
    click_pixel(20, 40);
    type(std::string(40, 'W'));
    const LONG n = static_cast<LONG>(text().size());
    ASSERT_GT(n, 0);
    ASSERT_LT(n, 40);
    SIZE size{};
    HDC dc = CreateCompatibleDC(HDC());
    HGDIOBJ old = SelectObject(dc, state().textFontHandle);
    GetTextExtentPoint32(dc, state().textBuffer, n, &size);
    SelectObject(dc, old);
    DeleteDC(dc);
    EXPECT_LT(20 + size.cx, 60);
    // Overwriting needs the same room: nothing changes at the limit.
    TextKeyDown(canvas(), VK_HOME);
    EXPECT_EQ(TextChar(canvas(), 'i'), 0);
}

TEST_F(TextToolTest, InsertKeepsTheTextInsideItsBuffer) {
    // A one-pixel font on a very wide image leaves the pixel room open.
    open(20000, 4, 1);
    ASSERT_EQ(StartTextEntry(canvas(), 0, 2), 1);
    ASSERT_NE(state().textBuffer, nullptr);
    std::memset(state().textBuffer, 'a', kTextBufferBytes - 2);
    state().textCaretIndex = 0;
    for (int i = 0; i < 3; ++i) TextKeyDown(canvas(), VK_INSERT);
    EXPECT_EQ(std::strlen(state().textBuffer), static_cast<std::size_t>(kTextBufferBytes - 1));
    EXPECT_EQ(state().textBuffer[kTextBufferBytes - 1], 0);
    EXPECT_EQ(TextChar(canvas(), 'b'), 1) << "typing still overwrites";
    TextKeyDown(canvas(), VK_END);
    EXPECT_EQ(TextChar(canvas(), 'b'), 0) << "but does not append past the buffer";
}

TEST_F(TextToolTest, LinesOpenAtThePressAndBelowOnEnter) {
    open(300, 240);
    click_pixel(100, 50);
    EXPECT_EQ(state().textY, 30) << "the press marks the bottom-left";
    EXPECT_EQ(state().textX, 100);
    type("ab");
    // A press inside the strip right of the text puts the caret at its end.
    click_pixel(250, 40);
    EXPECT_EQ(state().textCaretIndex, 2);
    EXPECT_EQ(written_rows(), std::vector<LONG>{});
    // A press outside writes the line and opens one centred on the press.
    click_pixel(100, 200);
    EXPECT_EQ(state().textY, 190);
    EXPECT_EQ(text(), "");
    const auto first = written_rows();
    ASSERT_FALSE(first.empty());
    EXPECT_GE(first.front(), 30);
    EXPECT_LT(first.back(), 50);
    // Enter writes and opens the next line at the same left.
    type("cd");
    TextKeyDown(canvas(), VK_RETURN);
    EXPECT_EQ(state().textY, 210);
    EXPECT_EQ(state().caretX, 100);
    EXPECT_EQ(text(), "");
    EXPECT_GT(written_rows().back(), 190);
}

TEST_F(TextToolTest, RowsOutsideTheImageAreNeverWritten) {
    open(200, 60);
    // Opened near the bottom: Enter opens a line reaching past it, whose
    // Enter writes its rows inside and keeps it open with its text.
    click_pixel(10, 55);
    type("HH");
    TextKeyDown(canvas(), VK_RETURN);
    EXPECT_EQ(state().textY, 55);
    type("HH");
    TextKeyDown(canvas(), VK_RETURN);
    EXPECT_EQ(state().textY, 55);
    EXPECT_EQ(text(), "HH");
    EXPECT_EQ(written_rows().back(), 59);
    TextKeyDown(canvas(), VK_ESCAPE);
    // Opened near the top: only rows from 0 on.
    click_pixel(10, 5);
    EXPECT_EQ(state().textY, -15);
    type("HH");
    TextKeyDown(canvas(), VK_RETURN);
    EXPECT_EQ(written_rows().front(), 0);
}

TEST_F(TextToolTest, BlendWritesWhitePixelsAtTheOpacity) {
    open(8, 6);
    HBITMAP line = CreateBitmap(8, 3, 1, 1, nullptr);
    HDC dc = CreateCompatibleDC(HDC());
    HGDIOBJ old = SelectObject(dc, line);
    PatBlt(dc, 0, 0, 8, 3, BLACKNESS);
    PatBlt(dc, 2, 0, 3, 3, WHITENESS);
    SelectObject(dc, old);
    DeleteDC(dc);
    state().opacity = 60;
    ASSERT_EQ(BlendTextBitmap(image(), line, 0, 4, RGB(255, 255, 255), TRUE), 1);
    COLORREF px = 0;
    DibGetPixel(image(), 3, 4, &px);
    EXPECT_EQ(px, RGB(153, 153, 153));
    DibGetPixel(image(), 1, 4, &px);
    EXPECT_EQ(px, RGB(0, 0, 0));
    EXPECT_EQ(written_rows(), (std::vector<LONG>{4, 5})) << "the third row lies below the image";
    state().opacity = 100;
    BlendTextBitmap(image(), line, 0, -2, RGB(10, 20, 30), TRUE);
    DibGetPixel(image(), 2, 0, &px);
    EXPECT_EQ(px, RGB(10, 20, 30));
    EXPECT_EQ(written_rows(), (std::vector<LONG>{0, 4, 5}));
    EXPECT_EQ(BlendTextBitmap(nullptr, line, 0, 0, 0, TRUE), 0);
    DeleteObject(line);
}

TEST_F(TextToolTest, CaretAndDiscardByPanelCommand) {
    open(300, 240);
    click_pixel(100, 50);
    type("ab");
    // The caret is 2 by H in image units: the canvas's own mapping scales it.
    const zw::test::CaretInfo caret = zw::test::caret();
    EXPECT_EQ(caret.hwnd, canvas());
    EXPECT_TRUE(caret.shown);
    EXPECT_EQ(caret.pos.y, 30);
    EXPECT_GT(caret.pos.x, 100);
    EXPECT_EQ(caret.pos.x, state().caretX);
    EXPECT_EQ(caret.size.cx, 2);
    EXPECT_EQ(caret.size.cy, 20);
    // Any panel command throws the line away unwritten.
    click_item(kToolBrush);
    EXPECT_EQ(state().textBuffer, nullptr);
    EXPECT_EQ(state().textBitmap, nullptr);
    EXPECT_FALSE(state().caretCreated);
    EXPECT_EQ(written_rows(), std::vector<LONG>{});
}

TEST_F(TextToolTest, FontDialogSetsFontHeightAndColour) {
    open(300, 240);
    click_pixel(100, 50);
    type("ab");
    // A second press on Text: the open line is thrown away, the dialog
    // answered with a size beyond the bar's 48 and a colour.
    zw::test::answer_font("Arial", 40, "Bold", zw::test::FontEffects{RGB(0, 128, 0), false, false});
    click_item(kToolText);
    EXPECT_EQ(state().textBuffer, nullptr);
    EXPECT_STREQ(state().textFont.lfFaceName, "Arial");
    EXPECT_GT(state().brushHeight, 48);
    EXPECT_EQ(state().brushHeight, std::abs(state().textFont.lfHeight));
    EXPECT_EQ(state().brushColour, RGB(0, 128, 0));
    EXPECT_TRUE(IsWindowEnabled(frame()));
    // Cancelled: font, height and colour stay.
    const LONG height = state().brushHeight;
    zw::test::cancel_common_dialog("ChooseFont");
    click_item(kToolText);
    EXPECT_EQ(state().brushHeight, height);
    EXPECT_EQ(state().brushColour, RGB(0, 128, 0));
    // The next line takes the new height.
    click_pixel(100, 100);
    EXPECT_EQ(state().textY, 100 - height);
    EXPECT_EQ(written_rows(), std::vector<LONG>{});
}

} // namespace
} // namespace rtest

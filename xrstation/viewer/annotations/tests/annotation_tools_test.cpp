// The palette and the drawing tools on a headless viewer, driven by
// injected input: each tool's gesture, the text edit, selection and
// Ctrl-click deletion, symbols, the delete buttons, closing with unsaved
// drawings, and the palette's saved placement.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "annotation_list.h"
#include "annotation_paint.h"
#include "annotation_state.h"
#include "annotation_tools.h"
#include "call_log.h"
#include "pane_fixture.h"
#include "pane_props.h"
#include "pane_tools.h"
#include "settings_store.h"
#include "viewer_fixture.h"
#include "win/controls.h"
#include "win/combo_box.h"
#include "win/gdi.h"
#include "win/paint.h"
#include "win/user_draw.h"
#include "win/dialog.h"
#include "win/list_box.h"
#include "win/memory.h"
#include "win/messages.h"
#include "win/window.h"
#include "workstation_context.h"
#include "zw/test_input.h"
#include "zw/ui_script.h"

using namespace viewer_test;

namespace {

// One annotation copied out of global memory. A text object fills text and leaves words empty;
// every other type does the reverse. The copy stays valid after the list is changed or freed.
struct Object {
    int type = -1;
    std::vector<int> words; // the u16 data after the header
    std::string text;
};

// Walks the record's annotation list: a 32-bit count followed by that many 32-bit handles, each
// naming a block with its byte size at offset 0 and its type at offset 4. A zero list handle means
// no drawings and gives an empty vector, so callers need no check of their own.
std::vector<Object> objects_of(const RadioInfo& r) {
    std::vector<Object> out;
    if (!r.annotations) return out;
    const auto* list = static_cast<const std::uint8_t*>(GlobalLock(HGLOBAL(r.annotations)));
    std::int32_t n;
    std::memcpy(&n, list, 4);
    // Counting from 1 steps over the count itself: handle i lies at byte 4 * i, so the first is at
    // byte 4 and the last at 4 * n.
    for (int i = 1; i <= n; ++i) {
        std::uint32_t h;
        std::memcpy(&h, list + 4 * i, 4);
        const auto* o = static_cast<const std::uint8_t*>(GlobalLock(HGLOBAL(h)));
        std::uint32_t size;
        std::memcpy(&size, o, 4);
        Object obj;
        obj.type = o[4] | o[5] << 8;
        // Text is read as a zero-terminated string from offset 22. Other types hold 16-bit words
        // from offset 18 up to the block's stated size, and the at + 1 < size test keeps half a
        // word from being read: a size of 26 gives the four words at 18, 20, 22 and 24.
        if (obj.type == annotation::kText)
            obj.text = reinterpret_cast<const char*>(o + 22);
        else
            for (std::uint32_t at = 18; at + 1 < size; at += 2) obj.words.push_back(o[at] | o[at + 1] << 8);
        out.push_back(obj);
        GlobalUnlock(HGLOBAL(h));
    }
    GlobalUnlock(HGLOBAL(r.annotations));
    return out;
}

// A monochrome cursor's planes, one bool a pixel (true = bit set).
struct CursorPlanes {
    int width = 0, height = 0;
    POINT hotspot{};
    std::vector<bool> and_plane, xor_plane;
    bool and_at(int x, int y) const { return and_plane[std::size_t(y * width + x)]; }
    bool xor_at(int x, int y) const { return xor_plane[std::size_t(y * width + x)]; }
};

// Reads a cursor back through its mask bitmap. A handle that is no longer a cursor makes
// GetIconInfo fail, and the result then has width 0 and empty planes.
CursorPlanes planes_of(HCURSOR cursor) {
    CursorPlanes p;
    ICONINFO info{};
    if (!GetIconInfo(HICON(cursor.value), &info)) return p;
    BITMAP bm{};
    GetObject(info.hbmMask, sizeof bm, &bm);
    p.width = bm.bmWidth;
    // A monochrome cursor's mask holds both planes in one bitmap, AND above XOR, so the cursor is
    // half as high as the bitmap: 64 rows mean 32. The XOR bit for row y is therefore read at y +
    // height.
    p.height = bm.bmHeight / 2;
    p.hotspot = POINT{LONG(info.xHotspot), LONG(info.yHotspot)};
    std::vector<BYTE> bits(std::size_t(bm.bmWidthBytes) * bm.bmHeight);
    GetBitmapBits(info.hbmMask, LONG(bits.size()), bits.data());
    // The leftmost pixel is the highest bit of its byte. Pixel x = 10 is in byte 1 of its row,
    // shifted down by 5. Rows are stepped by bmWidthBytes because they may be padded.
    auto bit = [&](int x, int y) { return (bits[std::size_t(y * bm.bmWidthBytes + x / 8)] >> (7 - x % 8)) & 1; };
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            p.and_plane.push_back(bit(x, y));
            p.xor_plane.push_back(bit(x, y + p.height));
        }
    // GetIconInfo creates this bitmap for its caller, who has to delete it.
    DeleteObject(info.hbmMask);
    return p;
}

// Where the symbol font draws `code` in a cursor-sized cell, drawn here on
// its own: black on white, centred in a rectangle the glyph's width wide.
std::vector<bool> glyph_pixels(int code, int width, int height) {
    HDC dc = CreateCompatibleDC(HDC());
    // With one bit a pixel there are no grey edges, so comparing with pure black below settles
    // each pixel exactly.
    HBITMAP plane = CreateBitmap(width, height, 1, 1, nullptr);
    HGDIOBJ old = SelectObject(dc, plane);
    PatBlt(dc, 0, 0, width, height, WHITENESS);
    // The font is selected here just to measure the glyph, and the old one is put back before
    // DrawSymbol draws.
    HGDIOBJ old_font = SelectObject(dc, ScreenSymbolFont());
    const char c = char(code);
    SIZE size{};
    GetTextExtentPoint32(dc, &c, 1, &size);
    SelectObject(dc, old_font);
    // The cell starts at the left edge and is no wider than the glyph or the cursor, so centring
    // inside it cannot push the glyph to the right.
    const RECT cell{0, 0, std::min<LONG>(size.cx, width), height};
    DrawSymbol(dc, code, &cell, RGB(0, 0, 0));
    std::vector<bool> out;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) out.push_back(GetPixel(dc, x, y) == RGB(0, 0, 0));
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(dc, old);
    DeleteObject(plane);
    DeleteDC(dc);
    return out;
}

// Gives each test one active pane with a plain grey image and an open palette. The tools keep
// their state in the global AnnotationTools, which the tests read directly, so it is cleared both
// before and after a test.
class AnnotationTools_ : public ViewerTest {
  protected:
    void SetUp() override {
        start(32);
        AnnotationTools = {};
        viewer = open_viewer(400, 300);
        single = pane(200);
        Context->fitToPane = 1;
        // The tests compare stored points directly with clicked pane points, such as (10, 10), so
        // image and pane have to match one to one. The image has the same 400 by 300 that
        // open_viewer was given.
        list = show_image(single, grey_image(400, 300, [](int, int) { return 128; }));
        ActivatePane(single);
        ASSERT_EQ(ShowAnnotationPalette(viewer, 1), 1);
        palette = AnnotationTools.palette;
        ASSERT_TRUE(palette);
        // The palette is moved aside so that it does not cover the points clicked on the pane.
        // SWP_NOSIZE makes the two zero sizes meaningless.
        SetWindowPos(palette, HWND(), 650, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        AnnotationMode = 1;
        zw::test::pump();
    }
    // Annotation mode ends while the windows still exist, then the viewer goes. The record is read
    // after that, so the handles freed here are the final ones, and the list block holding the
    // record is freed last.
    void TearDown() override {
        CancelAnnotationMode();
        if (IsWindow(viewer)) DestroyWindow(viewer);
        const RadioInfo r = read_record(list, 0);
        FreeAnnotationList(HGLOBAL(r.annotations));
        GlobalFree(HGLOBAL(r.working_image));
        GlobalFree(list);
        AnnotationTools = {};
        ViewerTest::TearDown();
    }
    // Injected input takes screen coordinates, while the tests think in pane coordinates.
    POINT screen(int x, int y) const {
        POINT p{x, y};
        ClientToScreen(single, &p);
        return p;
    }
    // LB_SETCURSEL sends no notification to the parent, so the LBN_SELCHANGE a user's click would
    // cause is sent by hand. Without it the palette would not notice the new tool.
    void choose(int item, int index) {
        SendDlgItemMessage(palette, item, LB_SETCURSEL, index, 0);
        SendMessage(palette, WM_COMMAND, MAKEWPARAM(item, LBN_SELCHANGE),
                    LPARAM(GetDlgItem(palette, item).value));
        zw::test::pump();
    }
    void drag(POINT a, POINT b) {
        // A second passes before each gesture so that two presses at nearly the same place are not
        // taken for a double click. The click helper does the same.
        zw::test::advance(1000);
        const POINT s = screen(a.x, a.y), e = screen(b.x, b.y);
        zw::test::drag(s.x, s.y, e.x, e.y, 3);
    }
    void click(int x, int y, unsigned modifiers = zw::test::None) {
        zw::test::advance(1000);
        const POINT p = screen(x, y);
        zw::test::click(p.x, p.y, zw::test::Button::Left, modifiers);
    }
    std::vector<Object> objects() const { return objects_of(read_record(list, 0)); }

    HWND viewer{}, single{}, palette{};
    HGLOBAL list{};
};

TEST_F(AnnotationTools_, EachToolsGestureAddsItsObject) {
    // Freehand: every move a point; a click alone leaves one point.
    drag({10, 10}, {40, 25});
    click(100, 100);
    auto o = objects();
    ASSERT_EQ(o.size(), 2u);
    EXPECT_EQ(o[0].type, annotation::kStroke);
    // Six words are three points: the start, at least one move between, and the end. The number of
    // moves is left open, while both ends are checked exactly.
    EXPECT_GE(o[0].words.size(), 6u);
    EXPECT_EQ((std::vector<int>(o[0].words.begin(), o[0].words.begin() + 2)), (std::vector<int>{10, 10}));
    EXPECT_EQ((std::vector<int>(o[0].words.end() - 2, o[0].words.end())), (std::vector<int>{40, 25}));
    EXPECT_EQ(o[1].words, (std::vector<int>{100, 100}));
    EXPECT_EQ(AnnotationTools.modified, 1);

    choose(101, annotation::kLine);
    click(50, 50); // released where it started: two equal points
    drag({60, 70}, {90, 80});
    choose(101, annotation::kRectangle);
    click(120, 120); // no object
    drag({150, 160}, {110, 130});
    choose(101, annotation::kEllipse);
    drag({200, 200}, {230, 220});
    o = objects();
    // Two strokes, two lines, one rectangle and one ellipse. A seventh object would mean that the
    // rectangle click without a drag had been stored, although the same click with the line tool
    // does count.
    ASSERT_EQ(o.size(), 6u);
    EXPECT_EQ(o[2].words, (std::vector<int>{50, 50, 50, 50}));
    EXPECT_EQ(o[3].words, (std::vector<int>{60, 70, 90, 80}));
    EXPECT_EQ(o[4].type, annotation::kRectangle);
    // Dragged from (150, 160) up and left to (110, 130), yet stored as left, top, right, bottom.
    EXPECT_EQ(o[4].words, (std::vector<int>{110, 130, 150, 160})); // normalised
    EXPECT_EQ(o[5].type, annotation::kEllipse);
    EXPECT_EQ(o[5].words, (std::vector<int>{200, 200, 230, 220}));
}

TEST_F(AnnotationTools_, TextsAreKeptByASecondClickAndDroppedByAToolChange) {
    choose(101, annotation::kText);
    click(40, 50);
    ASSERT_TRUE(AnnotationTools.text_edit);
    // The two trailing blanks are part of the test: the stored text is "Carie" without them.
    zw::test::type_text("Carie  ");
    click(200, 200); // anywhere on the pane: stored, edit closed
    EXPECT_FALSE(AnnotationTools.text_edit);
    auto o = objects();
    ASSERT_EQ(o.size(), 1u);
    EXPECT_EQ(o[0].text, "Carie");

    click(60, 60);
    ASSERT_TRUE(AnnotationTools.text_edit);
    zw::test::type_text("lost");
    choose(101, annotation::kLine);
    EXPECT_FALSE(AnnotationTools.text_edit);
    // Still the one text from before: changing the tool closes the edit and throws "lost" away.
    EXPECT_EQ(objects().size(), 1u);
}

TEST_F(AnnotationTools_, SelectionWrapsAndCtrlClickDeletesOnlyTheSelected) {
    choose(101, annotation::kRectangle);
    // The two rectangles share the square from 50 to 100, so (60, 60) lies in both. (20, 20) lies
    // in the first alone and (140, 140) in the second alone.
    drag({10, 10}, {100, 100});
    drag({50, 50}, {150, 150});
    choose(101, annotation::kSelectionTool);
    // Deleting everything is possible as soon as there are objects, while deleting the selected
    // one has to wait for a selection.
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(palette, 114)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(palette, 115)));
    click(60, 60);
    // Selection numbers count from 1 in list order, and 0 means nothing is selected.
    EXPECT_EQ(AnnotationTools.selected, 1);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(palette, 115)));
    click(60, 60); // again in the overlap: the other one
    EXPECT_EQ(AnnotationTools.selected, 2);
    click(20, 20, zw::test::Ctrl); // on object 1, not the selected one: nothing
    EXPECT_EQ(objects().size(), 2u);
    // This point is in object 2, which the second click selected, so Ctrl-click removes it and the
    // selection falls back to 0.
    click(140, 140, zw::test::Ctrl);
    ASSERT_EQ(objects().size(), 1u);
    EXPECT_EQ(AnnotationTools.selected, 0);

    click(20, 20);
    EXPECT_EQ(AnnotationTools.selected, 1);
    SendMessage(palette, WM_COMMAND, 115, 0);
    // The unary plus hands the macro a plain value rather than a reference to the record's field.
    EXPECT_EQ(+read_record(list, 0).annotations, 0u); // the only object: the list freed
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(palette, 114)));
}

TEST_F(AnnotationTools_, SymbolsArePlacedUntilAnotherToolIsChosen) {
    HWND combo = GetDlgItem(palette, 104);
    ASSERT_TRUE(IsWindowVisible(combo));
    EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 46);
    SendMessage(combo, CB_SETCURSEL, 2, 0);
    SendMessage(palette, WM_COMMAND, MAKEWPARAM(104, CBN_SELCHANGE), LPARAM(combo.value));
    EXPECT_EQ(AnnotationTools.symbol_mode, 1);
    click(30, 40);
    // One choice in the combo box serves both clicks, so placing a symbol does not end symbol
    // mode.
    click(80, 40);
    auto o = objects();
    ASSERT_EQ(o.size(), 2u);
    EXPECT_EQ(o[0].type, annotation::kSymbol);
    // The first word is the symbol's code. Entry 0 of the combo box is 223, so entry 2 is 225. The
    // clicked point follows in the next two words.
    EXPECT_EQ(o[0].words[0], 225);
    EXPECT_EQ(o[0].words[1], 30);
    EXPECT_EQ(o[0].words[2], 40);
    EXPECT_GT(o[0].words[3], 0);
    choose(101, annotation::kStroke);
    EXPECT_EQ(AnnotationTools.symbol_mode, 0);
    SendMessage(palette, WM_COMMAND, 114, 0); // delete all
    EXPECT_EQ(+read_record(list, 0).annotations, 0u);
}

TEST_F(AnnotationTools_, AChosenSymbolBecomesTheCursorWithAShadow) {
    HWND combo = GetDlgItem(palette, 104);
    // As with the list box, CB_SETCURSEL does not notify the parent, so CBN_SELCHANGE has to be
    // sent as well.
    auto choose_symbol = [&](int index) {
        SendMessage(combo, CB_SETCURSEL, index, 0);
        SendMessage(palette, WM_COMMAND, MAKEWPARAM(104, CBN_SELCHANGE), LPARAM(combo.value));
    };
    choose_symbol(2); // code 225
    const HCURSOR first = AnnotationTools.cursor;
    ASSERT_TRUE(first);
    EXPECT_EQ(first, AnnotationTools.symbol_cursor);
    EXPECT_NE(first, LoadCursor(HINSTANCE(), IDC_CROSS));

    const CursorPlanes p = planes_of(first);
    ASSERT_EQ(p.width, GetSystemMetrics(SM_CXCURSOR));
    ASSERT_EQ(p.height, GetSystemMetrics(SM_CYCURSOR));
    EXPECT_EQ(p.hotspot.x, 0);
    EXPECT_EQ(p.hotspot.y, 0);
    const std::vector<bool> glyph = glyph_pixels(225, p.width, p.height);
    // The shadow test asks for (x - 1, y - 1), which is -1 in the first column and row. Those
    // positions count as outside the glyph instead of indexing before the vector.
    auto in_glyph = [&](int x, int y) {
        return x >= 0 && y >= 0 && glyph[std::size_t(y * p.width + x)];
    };
    int white = 0, shadow = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            // The glyph in white (AND clear, XOR set), its copy one pixel
            // right and down in black (both clear), the rest see-through.
            const bool g = in_glyph(x, y), below = in_glyph(x - 1, y - 1);
            EXPECT_EQ(p.xor_at(x, y), g) << x << "," << y;
            EXPECT_EQ(p.and_at(x, y), !(g || below)) << x << "," << y;
            white += g;
            // Shadow pixels covered by the glyph itself are white, so just the uncovered ones
            // count.
            shadow += below && !g;
        }
    // With a blank glyph every comparison above would pass on an entirely see-through cursor.
    // These counts prove that something was drawn.
    EXPECT_GT(white, 20);
    EXPECT_GT(shadow, 0);

    // Another symbol: a cursor of its own, the old one destroyed.
    choose_symbol(0); // code 223
    EXPECT_EQ(AnnotationTools.cursor, AnnotationTools.symbol_cursor);
    // Shapes are compared rather than handles, because Windows may give the new cursor the value
    // of the destroyed one. The check on the old handle is skipped in that case for the same
    // reason.
    EXPECT_NE(planes_of(AnnotationTools.cursor).xor_plane, p.xor_plane);
    ICONINFO gone{};
    if (AnnotationTools.cursor != first) EXPECT_FALSE(GetIconInfo(HICON(first.value), &gone));

    // Closing the palette lets the symbol cursor go and shows the finger.
    const HCURSOR last = AnnotationTools.symbol_cursor;
    // The handle is remembered first because cancelling clears symbol_cursor, and the test still
    // has to show that the cursor behind it was destroyed.
    CancelAnnotationMode();
    EXPECT_FALSE(AnnotationTools.symbol_cursor);
    EXPECT_FALSE(GetIconInfo(HICON(last.value), &gone));
    EXPECT_NE(AnnotationTools.cursor, last);
}

TEST_F(AnnotationTools_, TheImplantButtonSitsUnderTheSymbolsAndOpensTheImplantWindow) {
    using namespace annotation_item;
    std::vector<std::string> calls;
    SetCallObserver([&](std::string_view call) { calls.emplace_back(call); });
    HWND button = GetDlgItem(palette, kImplants);
    ASSERT_TRUE(button);
    const LONG style = GetWindowLong(button, GWL_STYLE);
    // An auto check box flips its own state on a click, which is what lets the same button open
    // and close the implant window below.
    EXPECT_EQ(style & BS_TYPEMASK, BS_AUTOCHECKBOX);
    EXPECT_TRUE(style & BS_PUSHLIKE);
    EXPECT_TRUE(style & BS_ICON);
    EXPECT_TRUE(SendMessage(button, BM_GETIMAGE, IMAGE_ICON, 0)); // icon 12014 of the picture library
    RECT combo, b;
    GetWindowRect(GetDlgItem(palette, kSymbols), &combo);
    GetWindowRect(button, &b);
    const int h = combo.bottom - combo.top;
    EXPECT_EQ(b.left, combo.left + 1);
    EXPECT_EQ(b.right, combo.right - 1);
    // The offset is measured from the top of the combo box: for a height of 32 the button starts
    // 32 + 2 + 2 = 36 below it and is 24 high.
    EXPECT_EQ(b.top, combo.top + h + 2 + h / 16);
    EXPECT_EQ(b.bottom - b.top, h * 3 / 4);
    // Nothing of the template lies under it.
    RECT other, overlap;
    for (int id : {kDeleteAll, kDeleteSelected, kSave}) {
        GetWindowRect(GetDlgItem(palette, id), &other);
        EXPECT_FALSE(IntersectRect(&overlap, &b, &other)) << id;
    }

    HWND combo_window = GetDlgItem(palette, kSymbols);
    // Symbol mode is turned on first so that the button click can be seen to end it.
    SendMessage(palette, WM_COMMAND, MAKEWPARAM(kSymbols, CBN_SELCHANGE), LPARAM(combo_window.value));
    ASSERT_EQ(AnnotationTools.symbol_mode, 1);
    calls.clear();
    SendMessage(button, BM_CLICK, 0, 0);
    zw::test::pump();
    EXPECT_EQ(IsDlgButtonChecked(palette, kImplants), BST_CHECKED);
    EXPECT_EQ(AnnotationTools.symbol_mode, 0);
    // LB_GETCURSEL gives -1 when no entry is selected: the open implant window takes the place of
    // a drawing tool.
    EXPECT_EQ(SendDlgItemMessage(palette, kTools, LB_GETCURSEL, 0, 0), -1);
    EXPECT_TRUE(IsImplantWindowOpen());
    calls.clear();
    SendMessage(button, BM_CLICK, 0, 0);
    zw::test::pump();
    EXPECT_EQ(IsDlgButtonChecked(palette, kImplants), BST_UNCHECKED);
    EXPECT_FALSE(IsImplantWindowOpen());

    // Choosing a tool closes the window and lets the button go.
    SendMessage(button, BM_CLICK, 0, 0);
    calls.clear();
    ASSERT_TRUE(IsImplantWindowOpen());
    choose(kTools, annotation::kLine);
    EXPECT_EQ(IsDlgButtonChecked(palette, kImplants), BST_UNCHECKED);
    EXPECT_FALSE(IsImplantWindowOpen());
    // The observer refers to the local vector calls, so it has to be removed before that vector
    // goes out of scope.
    SetCallObserver({});
}

TEST_F(AnnotationTools_, ClosingWithChangesAsksAndTheAnswerDecides) {
    drag({10, 10}, {40, 25});
    // The answer is set before WM_CLOSE is sent, since SendMessage does not return until the
    // question has been dealt with.
    zw::test::answer_message_box(IDNO);
    SendMessage(palette, WM_CLOSE, 0, 0);
    zw::test::pump();
    EXPECT_TRUE(IsWindow(palette));
    EXPECT_EQ(AnnotationMode, 1);
    // A message box disables its owner while it is open, so after No the palette must be usable
    // again.
    EXPECT_TRUE(IsWindowEnabled(palette));
    // Yes: the drawings as stored (none: this radiograph has no file).
    zw::test::answer_message_box(IDYES);
    SendMessage(palette, WM_CLOSE, 0, 0);
    zw::test::pump();
    EXPECT_FALSE(IsWindow(palette));
    EXPECT_EQ(AnnotationMode, 0);
    char placement[64] = "";
    // Closing also writes the palette's placement to the settings. The length is checked first, so
    // an absent entry shows up as such.
    EXPECT_GT(ReadSettingString("XrayDessin", "Position", placement, sizeof placement), 0);
    EXPECT_EQ(placement[0], '1');
}

} // namespace

// Thumbnail items as the browsers and managers draw them, at 32 and 8 bits
// under the test font: portrait and landscape thumbnails, none (the
// hatched box), archived, selected, with drawings, a panoramic record's
// program line, and a focus change alone; tooth numbers in Universal
// notation for US English.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dialog_items.h"
#include "language_code.h"
#include "pane_fixture.h"
#include "program_state.h"
#include "radio_records.h"
#include "shared_gdi.h"
#include "thumbnail_item.h"
#include "viewer_fixture.h"
#include "win/memory.h"
#include "win/paint.h"
#include "win/user.h"
#include "win/user_draw.h"
#include "workstation_context.h"
#include "zw/picture_test.h"
#include "zw/test_input.h"

using namespace viewer_test;

namespace {

// Paints thumbnail items into a grid window and compares it with a stored picture for the colour
// depth under test. make_records fills g_cells with record references and draw states; matches()
// then sizes a window to the grid, and cells_proc turns each cell into a DRAWITEMSTRUCT for
// DrawThumbnailItem. Layout and painting share the cell size g_item, which SetUp measures from the
// dialog font, so it has to be set before a window is made. TearDown walks g_cells and the record
// list to free the blocks they hold.
struct Cell {
    HGLOBAL ref{};
    UINT action = ODA_DRAWENTIRE;
    UINT state = 0;
};

std::vector<Cell> g_cells;
SIZE g_item{};
constexpr int kColumns = 4;

// Cells run left to right, then down: cell 5 is in column 5 % 4 = 1 and row 5 / 4 = 1.
RECT cell_rect(std::size_t i) {
    const int x = static_cast<int>(i % kColumns) * g_item.cx;
    const int y = static_cast<int>(i / kColumns) * g_item.cy;
    return {x, y, x + g_item.cx, y + g_item.cy};
}

// Paints each cell as an owner-drawn list paints its items; a focus-only
// cell is drawn whole first, as the list had drawn it before.
LRESULT cells_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PAINT) return DefWindowProc(window, message, wParam, lParam);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    for (std::size_t i = 0; i < g_cells.size(); ++i) {
        DRAWITEMSTRUCT d{};
        d.CtlType = ODT_LISTBOX;
        d.itemID = static_cast<UINT>(i);
        d.hwndItem = window;
        d.hDC = dc;
        d.rcItem = cell_rect(i);
        d.itemData = static_cast<ULONG_PTR>(g_cells[i].ref.value);
        d.itemState = g_cells[i].state;
        if (g_cells[i].action != ODA_DRAWENTIRE) {
            d.itemAction = ODA_DRAWENTIRE;
            DrawThumbnailItem(&d);
        }
        d.itemAction = g_cells[i].action;
        DrawThumbnailItem(&d, 7);
    }
    EndPaint(window, &ps);
    return 0;
}

// The caller owns the returned block, which names a record by list and index and holds no copy of
// it.
HGLOBAL ref_to(HGLOBAL list, int index) {
    HGLOBAL block = GlobalAlloc(GHND, sizeof(RadioRef));
    auto* r = static_cast<RadioRef*>(GlobalLock(block));
    r->list = list.value;
    r->index = index;
    GlobalUnlock(block);
    return block;
}

// Fills the field with blanks to its full size and writes no terminator. The text must not be
// longer than the field; an empty one leaves it blank.
void set_text(char* field, std::size_t size, const char* text) {
    std::memset(field, ' ', size);
    std::memcpy(field, text, std::strlen(text));
}

class ThumbnailPictures : public ViewerTest, public ::testing::WithParamInterface<int> {
  protected:
    void SetUp() override {
        start(GetParam());
        CreateSharedGdiObjects(MainWindows.main);
        const DWORD letter = GetWindowCharSize(MainWindows.main, SharedGdi.fonts[kDialogFont]);
        // The character size comes packed, width in the low word and height in the high one. A
        // letter of 8 x 16 would give a cell of 8 * 8 + 84 = 148 by 16 + 104 = 120.
        g_item = {8 * LOWORD(letter) + 84, HIWORD(letter) + 104};
    }
    void TearDown() override {
        for (const Cell& c : g_cells) GlobalFree(c.ref);
        g_cells.clear();
        // Null when a test ended before make_records built the list.
        if (list_) {
            for (int i = 0; i < count_; ++i)
                edit_record(list_, i, [](RadioInfo& r) {
                    if (r.thumbnail) GlobalFree(HGLOBAL(r.thumbnail));
                    r.thumbnail = 0;
                    // The value 1 only marks drawings as present and is no real list, so it is
                    // taken out before the record list is freed.
                    r.annotations = 0;
                });
            GlobalFree(list_);
        }
        // The language code is global; without this the US English setting would carry over into
        // the next test.
        std::memset(LanguageCode, 0, sizeof LanguageCode);
        ViewerTest::TearDown();
        DeleteSharedGdiObjects();
    }
    // The records: portrait, landscape, none, archived, selected, with
    // drawings, panoramic (program 12 without exposure data), and the
    // portrait one again with only its focus changed.
    void make_records() {
        count_ = 7;
        list_ = record_list(count_, [](RadioInfo& r, int i) {
            std::memcpy(r.date, "02/03/2024", 10);
            // The digits give teeth 11 to 16 for records 0 to 5; the panoramic record has blanks.
            r.tooth[0] = i == 6 ? ' ' : '1';
            r.tooth[1] = i == 6 ? ' ' : static_cast<char>('1' + i);
            char name[9];
            // The names run from "010" to "016" and are copied without their terminator.
            std::snprintf(name, sizeof name, "%03d", 10 + i);
            std::memcpy(r.base_name, name, std::strlen(name));
            set_text(r.text1, sizeof r.text1, i == 0 ? "Mesial" : "");
            set_text(r.text2, sizeof r.text2, i == 0 ? "caries" : i == 3 ? "archive" : "");
            r.kind = radio_info::kKindIntraOral;
            r.level = static_cast<std::uint8_t>(40 + 30 * i);
            const bool landscape = i == 1 || i == 6;
            // Adding 20 * i shifts the gradient so that each thumbnail differs, and the mask wraps
            // it into 0 to 255. Record 2 keeps no thumbnail, for the empty box.
            if (i != 2)
                r.thumbnail = grey_image(landscape ? 100 : 60, landscape ? 64 : 80, [=](int x, int y) {
                                  return (x * 3 + y * 2 + 20 * i) & 255;
                              }).value;
            if (i == 3) r.archived = 1;
            if (i == 5) r.annotations = 1; // any list: only its presence shows
            if (i == 6) {
                r.kind = radio_info::kKindPanoramic;
                r.panoramic = 1;
                // With no current or time set, the program shows as the single character '0' + 12,
                // which is '<'.
                r.exposure_data[0] = 12;
                r.exposure_data[1] = 'B';
            }
        });
        for (int i = 0; i < count_; ++i)
            g_cells.push_back({ref_to(list_, i), ODA_DRAWENTIRE, i == 4 ? UINT(ODS_SELECTED) : 0});
        // The focus cell gets a reference block of its own, though it names record 0 again, so
        // that TearDown frees each block once.
        g_cells.push_back({ref_to(list_, 0), ODA_FOCUS, ODS_FOCUS});
    }
    ::testing::AssertionResult matches(const std::string& name) {
        // Rounded up: eight cells make (8 + 3) / 4 = 2 full rows. Fewer than four cells narrow the
        // window instead, so two cells make one row of two columns.
        const int rows = static_cast<int>((g_cells.size() + kColumns - 1) / kColumns);
        const int columns = std::min(kColumns, static_cast<int>(g_cells.size()));
        HWND w = make_window("ThumbnailCells", cells_proc, 0, 0, columns * g_item.cx,
                             rows * g_item.cy);
        zw::test::paint_all();
        // The depth is part of the file name, as in thumbnail_items_32.png, so each depth has its
        // own expected picture. The comparison has to finish before the window is destroyed.
        auto result = zw::test::window_matches(
            w, std::string(ZW_VIEWER_TEST_DIR) + "/expected/" + name + "_" +
                   std::to_string(GetParam()) + ".png");
        DestroyWindow(w);
        return result;
    }

    HGLOBAL list_{};
    int count_ = 0;
};

TEST_P(ThumbnailPictures, ItemsOfEveryKind) {
    make_records();
    EXPECT_TRUE(matches("thumbnail_items"));
}

TEST_P(ThumbnailPictures, UniversalToothNumbersInUsEnglish) {
    std::strcpy(LanguageCode, "ENU");
    make_records();
    g_cells.resize(2);
    EXPECT_TRUE(matches("thumbnail_items_us"));
}

INSTANTIATE_TEST_SUITE_P(Depths, ThumbnailPictures, ::testing::Values(32, 8),
                         [](const auto& info) { return std::to_string(info.param) + "bits"; });

} // namespace

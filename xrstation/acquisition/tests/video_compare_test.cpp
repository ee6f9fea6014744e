// The video compare dialog run from its entry point on the headless
// screen: thumbnails dragged by injected mouse input onto its slots, a
// still shown in one slot only, archived records not dragged, the layouts
// switched, a tall image fitted, the picture, and the slotted working images
// freed at the close.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "acquisition.h"
#include "chart_fixture.h"
#include "command_bar.h"
#include "dibkit/dib_toolkit.h"
#include "image_slots.h"
#include "pane_props.h"
#include "radio_lists.h"
#include "radio_records.h"
#include "win/controls.h"
#include "win/list_box.h"
#include "win/memory.h"
#include "win/user.h"
#include "workstation_context.h"
#include "zw/picture_test.h"
#include "zw/test_input.h"

namespace {

namespace fs = std::filesystem;

// Makes a test image whose pixels depend on their position, so that a shifted or wrongly scaled
// picture shows. At 8 bits the bytes form a diagonal grey ramp; otherwise the first byte of each
// pixel is fixed at 40 and the other two vary. The handle passes to the caller.
HGLOBAL colour_dib(int width, int height, int bits) {
    HGLOBAL dib = NewDib(width, height, bits);
    BYTE* rows = LockDibBits(dib);
    // DIB rows are padded to a multiple of four bytes: a 24-bit row of 5 pixels has 15 bytes and
    // takes 16.
    const int stride = ((width * bits / 8) + 3) & ~3;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width * bits / 8; ++x)
            rows[y * stride + x] = static_cast<BYTE>(bits == 8 ? (x + y) & 0xFF
                                                             : (x % 3 == 0 ? 40 : (x * 7 + y) & 0xFF));
    UnlockDib(dib);
    if (bits == 8) {
        auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
        // The colour table follows the header directly. Entry i is made grey i, so the ramp's byte
        // values are also its grey levels.
        auto* table = reinterpret_cast<RGBQUAD*>(header + 1);
        for (int i = 0; i < 256; ++i)
            table[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
        GlobalUnlock(dib);
    }
    return dib;
}

// Names a record by the block of its list and its zero-based place in it. Both are needed, since a
// radiograph and a still can have the same index in their separate lists.
struct Slotted {
    HGLOBAL list;
    int index;
};

class VideoCompare : public ChartFixture {
  protected:
    void TearDown() override {
        // The hook is a lambda that holds references to locals of the test, so it must not stay
        // installed once the test has returned.
        zw::test::on_dialog_shown({});
        ChartFixture::TearDown();
    }
    // A record with its working image and thumbnail in memory.
    Slotted record(bool video, const char* name, int w, int h, int archived = 0) {
        const HGLOBAL list = add(2, 5,
                                 {.tooth = "36", .name = name, .date = "17/05/2024",
                                  .archived = archived,
                                  .thumbnail = colour_dib(video ? 80 : 60, video ? 60 : 80,
                                                          video ? 24 : 8)},
                                 video);
        // The index is taken as the last of the list, which relies on add having appended the
        // record just made. It holds when a test adds the same names again in a later round.
        const int index = (video ? ToothStillList(2, 5) : ToothXrayList(2, 5)).count - 1;
        RadioInfo* r = radio_records::LockRecord(list, index);
        // The record keeps the handle as a 32-bit value. From here on the image belongs to the
        // record, and the tests expect the dialog to free it at its close if the record is in a
        // slot.
        r->working_image = static_cast<std::uint32_t>(colour_dib(w, h, video ? 24 : 8).value);
        GlobalUnlock(list);
        return {list, index};
    }
    static POINT centre_of(HWND window) {
        RECT r;
        GetWindowRect(window, &r);
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    static POINT item_point(HWND list, int item) {
        RECT r{};
        SendMessage(list, LB_GETITEMRECT, item, reinterpret_cast<LPARAM>(&r));
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        // LB_GETITEMRECT answers in the list's client coordinates, while the injected mouse input
        // uses screen coordinates, as centre_of does.
        ClientToScreen(list, &p);
        return p;
    }
    // The list item showing the record.
    static int item_of(HWND list, const Slotted& s) {
        for (int i = 0; i < SendMessage(list, LB_GETCOUNT, 0, 0); ++i) {
            HGLOBAL l{};
            int at = 0;
            // The item data is itself a handle, to a small block holding the reference. It has to
            // be resolved before list and index can be compared.
            GetListItemRef(HGLOBAL(static_cast<std::uint32_t>(SendMessage(list, LB_GETITEMDATA, i, 0))),
                           &l, &at);
            if (l == s.list && at == s.index) return i;
        }
        return -1;
    }
    static void drag(HWND list, const Slotted& s, HWND slot) {
        const int item = item_of(list, s);
        // On failure this leaves only drag, not the test, so the checks after the call still run
        // and fail as well.
        ASSERT_GE(item, 0);
        // Scrolling must come before item_point: the rectangle of an item outside the visible part
        // would put the mouse press outside the list.
        SendMessage(list, LB_SETTOPINDEX, item, 0);
        const POINT from = item_point(list, item), to = centre_of(slot);
        // The press and the whole path are queued before the messages are pumped, so that a drag
        // begun by the press finds its moves waiting.
        zw::test::queue_mouse_down(from.x, from.y);
        zw::test::queue_drag_path({from, {from.x + 6, from.y + 6}, to}, 4);
        zw::test::pump();
    }
    static bool shows(HWND slot, const Slotted& s) {
        HGLOBAL l{};
        int at = 0;
        // l and at are compared only when the slot has a record; for an empty slot the result is
        // false.
        return GetPaneRecord(slot, &l, &at) && l == s.list && at == s.index;
    }
    static bool empty(HWND slot) {
        HGLOBAL l{};
        int at = 0;
        return !GetPaneRecord(slot, &l, &at);
    }
    static HGLOBAL working(const Slotted& s) {
        const RadioInfo* r = radio_records::LockRecord(s.list, s.index);
        // A freed image is seen here as a field of 0 in the record, which gives a null handle. A
        // record that cannot be locked gives the same.
        const HGLOBAL image(r ? r->working_image : 0);
        GlobalUnlock(s.list);
        return image;
    }
};

TEST_F(VideoCompare, DragsFillTheSlotsOnceAndTheCloseFreesTheirImages) {
    const Slotted radio = record(false, "101", 300, 400);
    const Slotted still = record(true, "001", 640, 480);
    const Slotted archived = record(true, "002", 640, 480, 1);
    const Slotted tall = record(true, "003", 200, 2000);
    // Filled inside the hook and read after the dialog has closed, when the images can be checked.
    Slotted after_close[2]{};
    // All checks of the open dialog are in the hook. Without this flag the test would pass them
    // unseen if the dialog did not come up.
    bool ran = false;
    zw::test::on_dialog_shown([&](HWND d) {
        ran = true;
        HWND radios = GetDlgItem(d, 113), stills = GetDlgItem(d, 117);
        HWND s190 = GetDlgItem(d, 190), s191 = GetDlgItem(d, 191);
        EXPECT_EQ(Context->displayMode, kCompareDisplayMode);
        EXPECT_EQ(Context->videoCompareLayout, 1310);
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(d, 1303)));

        drag(stills, still, s190);
        EXPECT_TRUE(shows(s190, still)) << "dropped on 190";
        drag(stills, still, s191);
        EXPECT_TRUE(shows(s191, still)) << "then on 191";
        EXPECT_TRUE(empty(s190)) << "a record is shown in one slot only";
        // This needs slot 190 to be empty beforehand, which the previous move to 191 has just
        // brought about.
        drag(stills, archived, s190);
        EXPECT_TRUE(empty(s190)) << "an archived still is not dragged";

        SendMessage(d, WM_COMMAND, 1311, 0);
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(d, 1304)));
        drag(radios, radio, GetDlgItem(d, 1304));
        EXPECT_TRUE(shows(GetDlgItem(d, 1304), radio));
        // Going back to the first layout must empty all four slots, including 1304, which the
        // radiograph filled a moment ago.
        SendMessage(d, WM_COMMAND, 1310, 0);
        for (int id : {190, 191, 1303, 1304}) EXPECT_TRUE(empty(GetDlgItem(d, id))) << id;

        drag(stills, tall, s190);
        RECT client, slot;
        GetClientRect(d, &client);
        GetWindowRect(s190, &slot);
        // The slot's rectangle comes in screen coordinates and is compared with the client area,
        // so it is converted first. A RECT is passed as two points, hence the 2.
        MapWindowPoints(HWND(), d, reinterpret_cast<POINT*>(&slot), 2);
        EXPECT_EQ(slot.bottom, client.bottom - 3) << "shrunk to the bottom less 3";
        EXPECT_EQ(slot.right, client.right / 2) << "ending at the middle";

        // Takes the place of the tall image in slot 190, so the picture below shows the ordinary
        // still beside the radiograph.
        drag(stills, still, s190);
        drag(radios, radio, s191);
        zw::test::paint_all();
        EXPECT_TRUE(zw::test::window_matches(
            d, fs::path(XRCHART_TEST_DIR) / "expected" / "video_compare.png"));
        after_close[0] = still;
        after_close[1] = radio;
        // Posted, not sent, so that the hook returns before the dialog handles the close.
        PostMessage(d, WM_COMMAND, IDCANCEL, 0);
        return true;
    });
    OpenVideoCompareDialog(HWND());
    ASSERT_TRUE(ran);
    EXPECT_EQ(Context->displayMode, 0);
    EXPECT_FALSE(working(after_close[0])) << "the slotted still's image freed";
    EXPECT_FALSE(working(after_close[1])) << "the slotted radiograph's image freed";
}

// A still and a radiograph in the two-image layout on a 256-colour screen
// (the still through the palette, the radiograph in its grey band), and in
// the four-image layout at 32 and 8 bits.
TEST_F(VideoCompare, AStillAndARadiographInEachLayoutAndDepth) {
    const struct {
        int bits, layout, still_slot, radio_slot;
        const char* picture;
    } cases[] = {
        {8, 1310, 190, 191, "video_compare_8.png"},
        {32, 1311, 1303, 1304, "video_compare_four.png"},
        {8, 1311, 1303, 1304, "video_compare_four_8.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        zw::test::set_screen(1024, 768, c.bits);
        // New records are added in every round, as the images of the last ones were freed when
        // their dialog closed.
        const Slotted radio = record(false, "101", 300, 400);
        const Slotted still = record(true, "001", 640, 480);
        bool ran = false;
        zw::test::on_dialog_shown([&](HWND d) {
            ran = true;
            // The dialog opens in layout 1310, so only the other one needs a switch. Sending
            // WM_COMMAND does not move the radio button's mark, which the picture would show, so
            // it is set by hand first.
            if (c.layout != 1310) {
                CheckRadioButton(d, 1310, 1311, c.layout);
                SendMessage(d, WM_COMMAND, c.layout, 0);
            }
            drag(GetDlgItem(d, 117), still, GetDlgItem(d, c.still_slot));
            drag(GetDlgItem(d, 113), radio, GetDlgItem(d, c.radio_slot));
            EXPECT_TRUE(shows(GetDlgItem(d, c.still_slot), still));
            EXPECT_TRUE(shows(GetDlgItem(d, c.radio_slot), radio));
            zw::test::paint_all();
            EXPECT_TRUE(zw::test::window_matches(
                d, fs::path(XRCHART_TEST_DIR) / "expected" / c.picture));
            PostMessage(d, WM_COMMAND, IDCANCEL, 0);
            return true;
        });
        OpenVideoCompareDialog(HWND());
        ASSERT_TRUE(ran);
        EXPECT_FALSE(working(still)) << "the slotted still's image freed";
        EXPECT_FALSE(working(radio)) << "the slotted radiograph's image freed";
    }
}

} // namespace

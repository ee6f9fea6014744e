// The radiographs of a patient layout's tiles on the real tile area of
// template 1000: turning to the tile's shape, selection in the image list,
// dragging to another tile and back to the list, and their pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dibkit/dib_toolkit.h"
#include "orientation.h"
#include "radio_records.h"
#include "tile_area_fixture.h"
#include "tile_images.h"
#include "win/input.h"
#include "win/list_box.h"
#include "win/memory.h"
#include "zw/picture_test.h"

namespace {

// A grey thumbnail whose ramp runs left to right with a dark top band, so a
// turn shows.
HGLOBAL thumbnail(int width, int height) {
    HGLOBAL dib = NewGreyDib(width, height, nullptr);
    const int stride = (width + 3) & ~3;
    BYTE* bits = LockDibBits(dib);
    for (int y = 0; y < height; ++y)      // rows bottom up
        for (int x = 0; x < width; ++x) {
            const bool band = y >= height - height / 5;
            bits[y * stride + x] = BYTE(band ? 30 : 60 + x * 190 / width);
        }
    UnlockDib(dib);
    return dib;
}

// A tile's thumbnail slot, by value (the context is packed).
HGLOBAL thumb(int tile) {
    return Context->tileThumbs[tile];
}

SIZE dib_size(HGLOBAL dib) {
    return {GetDibWidth(dib), GetDibHeight(dib)};
}

class TileImages : public TileAreaFixture {
  protected:
    void TearDown() override {
        for (HGLOBAL ref : refs_) GlobalFree(ref);
        TileAreaFixture::TearDown();
        if (!list_) return;
        for (int i = 0; i < count_; ++i) {
            RadioInfo* r = radio_records::LockRecord(list_, i);
            for (std::uint32_t h : {r->thumbnail, r->working_image, r->unfiltered_copy})
                if (h) GlobalFree(HGLOBAL(h));
            GlobalUnlock(list_);
        }
        GlobalFree(list_);
    }
    // A record list with one record per thumbnail size; the first also has
    // a working image twice its thumbnail's size.
    void make_list(const std::vector<SIZE>& thumbs) {
        count_ = int(thumbs.size());
        list_ = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, count_ * radio_info::kSize);
        for (int i = 0; i < count_; ++i) {
            RadioInfo* r = radio_records::LockRecord(list_, i);
            r->kind = radio_info::kKindIntraOral;
            r->file_number = std::int16_t(i + 1);
            r->gamma = 100;
            r->thumbnail = std::uint32_t(thumbnail(thumbs[i].cx, thumbs[i].cy));
            if (i == 0) r->working_image = std::uint32_t(thumbnail(2 * thumbs[i].cx, 2 * thumbs[i].cy));
            GlobalUnlock(list_);
        }
    }
    RadioInfo record(int i) {
        RadioInfo copy = *radio_records::LockRecord(list_, i);
        GlobalUnlock(list_);
        return copy;
    }
    // The image list (control 200) shown, one item per record.
    HWND show_image_list() {
        const HWND box = GetDlgItem(layout_, kLayoutImageList);
        for (int i = 0; i < count_; ++i) {
            HGLOBAL ref = GlobalAlloc(GMEM_MOVEABLE, sizeof(RadioRef));
            *static_cast<RadioRef*>(GlobalLock(ref)) = RadioRef{std::uint32_t(list_), i};
            GlobalUnlock(ref);
            refs_.push_back(ref);
            const LRESULT item = SendMessage(box, LB_ADDSTRING, 0, LPARAM(std::uint32_t(ref)));
            SendMessage(box, LB_SETITEMDATA, WPARAM(item), LPARAM(std::uint32_t(ref)));
        }
        ShowWindow(box, SW_SHOW);
        return box;
    }
    int shown_record(int tile) const {
        HGLOBAL list{};
        int index = -1;
        if (!TileImageOf(FreeLayout.tiles[tile], &list, &index)) return -1;
        EXPECT_EQ(list, list_);
        return index;
    }
    bool selected(int tile) const {
        return bool(GetProp(FreeLayout.tiles[tile], MAKEINTATOM(kTileSelectedProperty)));
    }
    // A drag after the double-click time, so that its press is a click of its own.
    static void drag(POINT from, POINT to) {
        zw::test::advance(1000);
        zw::test::drag(from.x, from.y, to.x, to.y, 4);
    }
    void patient_mode() {
        four_tiles();
        Context->layoutMode = 1;
    }

    HGLOBAL list_{};
    int count_ = 0;
    std::vector<HGLOBAL> refs_;
};

TEST_F(TileImages, ARadiographIsTurnedOnceToItsTilesShape) {
    // Tiles 0 and 2 are landscape, 1 and 3 portrait.
    struct Case {
        int tile;
        SIZE thumb;
        bool turned;
    } cases[] = {
        {1, {60, 40}, true},  // landscape radiograph, portrait tile
        {0, {40, 60}, true},  // portrait radiograph, landscape tile
        {2, {60, 40}, false}, // shapes agree
        {3, {50, 50}, false}, // square radiograph
    };
    std::vector<SIZE> thumbs;
    for (const Case& c : cases) thumbs.push_back(c.thumb);
    make_list(thumbs);
    patient_mode();
    for (int i = 0; i < 4; ++i) SetTileImage(FreeLayout.tiles[cases[i].tile], list_, i);
    zw::test::paint_all();
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        const RadioInfo r = record(i);
        const SIZE want = c.turned ? SIZE{c.thumb.cy, c.thumb.cx} : c.thumb;
        EXPECT_EQ(dib_size(HGLOBAL(r.thumbnail)).cx, want.cx);
        EXPECT_EQ(dib_size(HGLOBAL(r.thumbnail)).cy, want.cy);
        EXPECT_EQ(dib_size(thumb(c.tile)).cx, want.cx) << "the slot follows";
        EXPECT_EQ(r.orientation, c.turned ? ComposeOrientation(0, orientation::kQuarterTurn) : 0);
        EXPECT_EQ(bool(r.display_flags & radio_info::kFlagQuarterTurn), c.turned);
    }
    EXPECT_EQ(dib_size(HGLOBAL(record(0).working_image)).cx, 80) << "the working image turns too";
    EXPECT_EQ(dib_size(HGLOBAL(record(0).working_image)).cy, 120);

    // Painted again: the shapes agree now, nothing turns back.
    RedrawWindow(layout_, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
    zw::test::paint_all();
    EXPECT_EQ(dib_size(HGLOBAL(record(0).thumbnail)).cx, 40);
    EXPECT_EQ(record(0).orientation, ComposeOrientation(0, orientation::kQuarterTurn));
}

TEST_F(TileImages, AClickSelectsTheTileAndItsImageInTheList) {
    make_list({{60, 40}, {60, 40}, {60, 40}});
    patient_mode();
    const HWND box = show_image_list();
    SetTileImage(FreeLayout.tiles[3], list_, 2);
    SetTileImage(FreeLayout.tiles[0], list_, 1);
    const POINT c = centre(FreeLayout.tiles[3]);
    zw::test::click(c.x, c.y);
    EXPECT_EQ(SendMessage(box, LB_GETCURSEL, 0, 0), 2);
    EXPECT_TRUE(selected(3));
    const POINT d = centre(FreeLayout.tiles[0]);
    zw::test::click(d.x, d.y);
    EXPECT_EQ(SendMessage(box, LB_GETCURSEL, 0, 0), 1);
    EXPECT_TRUE(selected(0));
    EXPECT_FALSE(selected(3)) << "one selected tile";
    EXPECT_EQ(FreeLayout.modified, 0);
}

TEST_F(TileImages, AnImageIsDraggedOntoAnotherTileAndBackToTheList) {
    make_list({{60, 40}, {60, 40}});
    patient_mode();
    show_image_list();
    SetTileImage(FreeLayout.tiles[0], list_, 0);
    SetTileImage(FreeLayout.tiles[2], list_, 1);
    zw::test::paint_all();
    const HGLOBAL moving = thumb(0);
    ASSERT_TRUE(moving);

    // Dropped beside every tile and the list: nothing changes.
    const RECT a = area_rect();
    POINT from = centre(FreeLayout.tiles[0]);
    drag(from, {from.x + 10, a.bottom - 10});
    EXPECT_EQ(shown_record(0), 0);
    EXPECT_EQ(thumb(0), moving);
    EXPECT_EQ(FreeLayout.modified, 0);

    // Onto tile 2, which shows another image: it takes this one.
    const POINT to = centre(FreeLayout.tiles[2]);
    drag(from, to);
    EXPECT_EQ(shown_record(0), -1);
    EXPECT_EQ(shown_record(2), 0);
    EXPECT_FALSE(selected(0));
    EXPECT_TRUE(selected(2));
    EXPECT_EQ(thumb(2), moving) << "the thumbnail moves with it";
    EXPECT_FALSE(thumb(0));
    EXPECT_EQ(FreeLayout.modified, 1);

    // An empty tile has nothing to drag.
    FreeLayout.modified = 0;
    drag(from, to);
    EXPECT_EQ(shown_record(2), 0);
    EXPECT_EQ(FreeLayout.modified, 0);

    // Back to the image list: the tile empties.
    const POINT list = centre(GetDlgItem(layout_, kLayoutImageList));
    drag(to, list);
    EXPECT_EQ(shown_record(2), -1);
    EXPECT_FALSE(thumb(2));
    EXPECT_EQ(FreeLayout.modified, 1);
    EXPECT_EQ(GetCapture(), HWND());
}

TEST_F(TileImages, Pictures) {
    make_list({{60, 40}, {60, 40}, {40, 60}});
    patient_mode();
    SetTileImage(FreeLayout.tiles[0], list_, 0);
    SetTileImage(FreeLayout.tiles[1], list_, 1); // turned to the portrait tile
    SetTileImage(FreeLayout.tiles[3], list_, 2);
    CurrentStatusLayout.tiles[0].teeth[0] = 0x03;
    CurrentStatusLayout.tiles[3].teeth[3] = 0x80;
    const POINT c = centre(FreeLayout.tiles[3]);
    zw::test::click(c.x, c.y);
    const auto expected = [](int bits) {
        return std::filesystem::path(XRCHART_TEST_DIR) / "expected" /
               ("free_layout_patient_" + std::to_string(bits) + ".png");
    };
    for (int bits : {32, 8}) {
        SCOPED_TRACE(bits);
        zw::test::set_screen(1024, 768, bits);
        RedrawWindow(layout_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        zw::test::paint_all();
        EXPECT_TRUE(zw::test::window_matches(layout_, expected(bits)));
    }
}

} // namespace

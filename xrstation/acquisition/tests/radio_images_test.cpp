// Thumbnails and main images read from stored files into records: rows
// turned bottom-up, colour order of stills, orientation, and the physical
// size of each kind of image.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>

#include "dibkit/dib_toolkit.h"
#include "patient_folders.h"
#include "radfiles/radfiles.h"
#include "radio_images.h"
#include "radio_records.h"
#include "store_fixture.h"
#include "win/bitmap_types.h"
#include "win/memory.h"
#include "workstation_context.h"

namespace store_test {
namespace {

// Holds the records that tests load images into and frees those images at the end. A test stores a
// file first and then makes a record naming it. The loaders find the file through the folders of
// patient 42, so SetUp must have chosen them before either step.
class RadioImages : public StoreTest {
  protected:
    void SetUp() override {
        StoreTest::SetUp();
        ASSERT_EQ(SetPatientXrayFolders(42), 1);
        ASSERT_EQ(SetPatientImageFolders(42), 1);
    }
    void TearDown() override {
        // The loaders leave their handles in the record as plain 32-bit values, with 0 for none.
        // The fixture owns these two images, so a test that freed one itself would have it freed
        // twice.
        for (RadioInfo& r : records_) {
            if (r.thumbnail) GlobalFree(HGLOBAL(r.thumbnail));
            if (r.working_image) GlobalFree(HGLOBAL(r.working_image));
        }
        StoreTest::TearDown();
    }
    // Stores a grey radiograph under `name` and returns a record naming it.
    RadioInfo& radiograph(const char* name, HGLOBAL dib,
                          std::uint8_t kind = radio_info::kKindIntraOral) {
        // This block serves the save alone and is not the record handed back. The DIB is taken
        // over as well: callers pass a fresh one and must not touch it afterwards.
        HGLOBAL block = NewRadioInfo();
        const std::string path = std::string(context_->patientXrayFolder) + name + ".TIF";
        // EXPECT rather than ASSERT, because ASSERT returns without a value and does not compile
        // in a function that returns a reference.
        EXPECT_TRUE(TIFFSaveMainRadio(path.c_str(), block, dib));
        GlobalFree(block);
        GlobalFree(dib);
        return record(name, kind);
    }
    RadioInfo& record(const char* name, std::uint8_t kind) {
        RadioInfo r{};
        radio_info::sign(r);
        r.kind = kind;
        // strncpy pads the field with zeros but writes no terminator when the name fills it
        // completely, so names must stay shorter than the field.
        std::strncpy(r.base_name, name, sizeof r.base_name);
        records_.push_back(r);
        return records_.back();
    }
    // Records stay where they are while more are added.
    std::deque<RadioInfo> records_;
};

struct Size {
    LONG width, height;
};
Size size_of(std::uint32_t dib) {
    Size s{};
    WORD bits = 0;
    GetDibSize(HGLOBAL(dib), &s.width, &s.height, &bits);
    return s;
}

TEST_F(RadioImages, PhysicalSizeOfEachKindOfImage) {
    struct Case {
        const char* what;
        int width, height;
        std::int32_t pels_per_metre;
        std::uint8_t kind, flags, code;
        bool exposure;
        std::int32_t physical_width, physical_height;
        LONG shown_width, shown_height;
    };
    // Physical sizes count tenths of a millimetre: 300 pixels at 5000 per metre are 60 mm, hence
    // 600. Without a resolution, 768 x 512 puts 300 on the larger side and 512 * 300 / 768 = 200
    // on the other. The panoramic case works out at 4.9 per pixel. The small images agree with
    // 0.254 per pixel cut to whole numbers: 400 gives 101 and 300 gives 76, and a quarter turn
    // exchanges the two.
    const Case cases[] = {
        {"resolution", 300, 400, 5000, radio_info::kKindIntraOral, 0, 0, false, 600, 800, 300, 400},
        {"panoramic with exposure", 600, 300, 0, radio_info::kKindPanoramic, 0, 0, true, 2940, 1470,
         600, 300},
        {"table values on the larger side", 768, 512, 0, radio_info::kKindIntraOral, 0, 0, false,
         300, 200, 768, 512},
        {"quarter turn exchanges the sides", 400, 300, 0, radio_info::kKindIntraOral,
         radio_info::kFlagQuarterTurn, 1, false, 76, 101, 300, 400},
        {"too narrow for a quarter turn", 148, 300, 0, radio_info::kKindIntraOral,
         radio_info::kFlagQuarterTurn, 1, false, 37, 76, 148, 300},
        // Stored 152 wide (the file library keeps rows of whole words).
        {"150 x 300: never a quarter turn", 150, 300, 0, radio_info::kKindIntraOral,
         radio_info::kFlagQuarterTurn, 1, false, 38, 76, 152, 300},
        {"half turn keeps the sides", 400, 300, 0, radio_info::kKindIntraOral,
         radio_info::kFlagHalfTurn, 2, false, 101, 76, 400, 300},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        char name[8];
        std::snprintf(name, sizeof name, "%03d", ++n);
        RadioInfo& r = radiograph(name, grey_dib(c.width, c.height, c.pels_per_metre), c.kind);
        // The turn is set after the file was saved, so it reaches the loader through the record
        // alone. Flag and code go together: quarter turn with 1, half turn with 2.
        r.display_flags = c.flags;
        r.orientation = c.code;
        if (c.exposure) {
            const std::uint16_t current = 10;
            const std::uint32_t time = 150;
            // The current takes bytes 163 and 164 and the time starts at 165. These offsets are
            // odd, so the values are copied bytewise instead of written through a typed pointer.
            std::memcpy(reinterpret_cast<std::uint8_t*>(&r) + 163, &current, sizeof current);
            std::memcpy(reinterpret_cast<std::uint8_t*>(&r) + 165, &time, sizeof time);
        }
        // Preset to 1 so that the 0 expected below proves the load itself clears it, for the
        // panoramic case too.
        context_->acquiredExtraOral = 1;
        ASSERT_EQ(LoadRadioImage(&r), 1);
        EXPECT_EQ(value_of(context_->acquiredExtraOral), 0);
        EXPECT_EQ(value_of(r.physical_width), c.physical_width);
        EXPECT_EQ(value_of(r.physical_height), c.physical_height);
        const Size shown = size_of(r.working_image);
        EXPECT_EQ(shown.width, c.shown_width);
        EXPECT_EQ(shown.height, c.shown_height);
        if (c.kind == radio_info::kKindPanoramic) EXPECT_EQ(value_of(r.panoramic), 1);
        // Both narrow cases ask for a quarter turn. The load must take the flag out of the record
        // as well as leave the image unturned, so that record and image agree. The width 152 is
        // 150 rounded up to a multiple of four.
        if (c.shown_width < 160) EXPECT_EQ(r.display_flags & radio_info::kFlagQuarterTurn, 0);
    }
}

TEST_F(RadioImages, MissingFileLoadsNothing) {
    // Nothing was stored under this name. A failed load must leave the handle at 0, or TearDown
    // would free a block that does not exist.
    RadioInfo& r = record("404", radio_info::kKindPanoramic);
    EXPECT_EQ(LoadRadioImage(&r), 0);
    EXPECT_EQ(value_of(r.working_image), 0u);
    EXPECT_EQ(LoadRadioThumbnail(&r), HGLOBAL());
}

// Every row of the bottom-up bitmap against the top-first raw thumbnail.
void expect_rows(std::uint32_t thumbnail, HGLOBAL raw, WORD width, WORD height, bool colour) {
    // A failed ASSERT leaves this helper only. A wrong size therefore skips the pixel loop, which
    // would read past the rows, while the calling test goes on.
    const Size s = size_of(thumbnail);
    ASSERT_EQ(s.width, width);
    ASSERT_EQ(s.height, height);
    const std::size_t pixel = colour ? 3 : 1;
    // Rows are filled up to a multiple of four bytes: 33 colour pixels need 99 and take 100. The
    // raw thumbnail and the bitmap share this stride.
    const std::size_t stride = (pixel * width + 3) & ~std::size_t{3};
    const BYTE* rows = LockDibBits(HGLOBAL(thumbnail));
    const auto* source = static_cast<const BYTE*>(GlobalLock(raw));
    for (std::size_t y = 0; y < height; ++y)
        for (std::size_t x = 0; x < width; ++x) {
            const BYTE* got = rows + (height - 1 - y) * stride + x * pixel;
            const BYTE* want = source + y * stride + x * pixel;
            if (colour) {
                // The raw thumbnail has red first and the bitmap blue first, so the outer two
                // bytes change places and green stays.
                ASSERT_EQ(got[0], want[2]) << x << "," << y;
                ASSERT_EQ(got[1], want[1]) << x << "," << y;
                ASSERT_EQ(got[2], want[0]) << x << "," << y;
            } else {
                ASSERT_EQ(got[0], want[0]) << x << "," << y;
            }
        }
    GlobalUnlock(raw);
    UnlockDib(HGLOBAL(thumbnail));
}

TEST_F(RadioImages, ThumbnailRowsOfOddWidths) {
    int n = 0;
    // Divided by four, these widths leave 1, 2, 3 and 1, so each possible kind of row filling
    // occurs in the stored image.
    for (int width : {301, 302, 303, 305}) {
        SCOPED_TRACE(width);
        char name[8];
        std::snprintf(name, sizeof name, "%03d", ++n);
        RadioInfo& r = radiograph(name, grey_dib(width, 211));
        WORD w = 0, h = 0;
        HGLOBAL raw = ReadRadioThumbnail(&r, &w, &h);
        ASSERT_TRUE(raw);
        const HGLOBAL thumbnail = LoadRadioThumbnail(&r);
        ASSERT_TRUE(thumbnail);
        // The call returns the very handle it keeps in the record, so only the raw block is freed
        // here.
        EXPECT_EQ(thumbnail.value, value_of(r.thumbnail));
        expect_rows(r.thumbnail, raw, w, h, false);
        GlobalFree(raw);
    }
}

TEST_F(RadioImages, StillThumbnailInBlueGreenRedOrderAndTurned) {
    // A still of odd width with distinct colours.
    HGLOBAL dib = NewDib(33, 20, 24);
    BYTE* rows = LockDibBits(dib);
    const int stride = (33 * 3 + 3) & ~3;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 33; ++x) {
            BYTE* p = rows + y * stride + x * 3;
            // The largest values are 32 * 7 = 224, 19 * 11 = 209 and 200, so no byte wraps round.
            // Each channel follows its own rule, which makes exchanged colours or shifted rows
            // visible.
            p[0] = static_cast<BYTE>(x * 7);
            p[1] = static_cast<BYTE>(y * 11);
            p[2] = static_cast<BYTE>(200 - x);
        }
    UnlockDib(dib);
    HGLOBAL block = NewRadioInfo();
    auto* info = static_cast<RadioInfo*>(GlobalLock(block));
    info->width = 33;
    info->height = 20;
    GlobalUnlock(block);
    const std::string path = std::string(context_->imageFolder) + "001.TIF";
    ASSERT_TRUE(TIFFSaveStvDibImage(path.c_str(), block, dib));
    GlobalFree(block);
    GlobalFree(dib);

    RadioInfo& r = record("001", radio_info::kKindVideoStill);
    WORD w = 0, h = 0;
    HGLOBAL raw = ReadRadioThumbnail(&r, &w, &h);
    ASSERT_TRUE(raw);
    ASSERT_TRUE(LoadRadioThumbnail(&r));
    expect_rows(r.thumbnail, raw, w, h, true);

    // With a half turn: the thumbnail is replaced by the turned one.
    RadioInfo& turned = record("001", radio_info::kKindVideoStill);
    // The earlier reference r stays valid, since adding to a deque's end moves no element. Both
    // records name the same file and differ in the turn alone.
    turned.orientation = 2;
    turned.display_flags = radio_info::kFlagHalfTurn;
    ASSERT_TRUE(LoadRadioThumbnail(&turned));
    const BYTE* a = LockDibBits(HGLOBAL(r.thumbnail));
    const BYTE* b = LockDibBits(HGLOBAL(turned.thumbnail));
    const std::size_t tstride = (3 * std::size_t{w} + 3) & ~std::size_t{3};
    // A half turn carries the first pixel of the first stored row to the last pixel of the last
    // row. That is why the offset is (h - 1) strides plus (w - 1) pixels of three bytes.
    EXPECT_EQ(std::memcmp(a, b + (h - 1) * tstride + (w - 1) * 3, 3), 0);
    UnlockDib(HGLOBAL(turned.thumbnail));
    UnlockDib(HGLOBAL(r.thumbnail));
    GlobalFree(raw);
}

} // namespace
} // namespace store_test

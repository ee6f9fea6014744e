// "camcapture.DLL" loaded as the workstation loads it, through its exports.
#include <gtest/gtest.h>

#include <cstring>

#include "camera_test_support.h"
#include "packed_dib.h"
#include "video_driver.h"
#include "win/memory.h"
#include "win/modules.h"
#include "win/profile.h"
#include "win/user.h"
#include "zw/paths.h"
#include "zw/test_input.h"

namespace {

using zw::video::Installation;
namespace vd = video_driver;

using Exports = camtest::CameraExports;

Exports bind(HMODULE m) { return camtest::bind_exports(m); }

using camtest::block_of;
using camtest::bytes_of;

// Raw RGB rows of 3 x width padded to 4, every byte telling where it is.
std::vector<std::uint8_t> raw_picture(int width, int height) {
    // Rows are rounded up to a multiple of 4: for width 50, 150 bytes become 152.
    const int stride = (width * 3 + 3) / 4 * 4;
    // Padding bytes stay zero. Tests compare whole buffers, so an image handed back must have zero
    // padding too.
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(stride * height), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width * 3; ++x) raw[static_cast<std::size_t>(y * stride + x)] = static_cast<std::uint8_t>(x * 7 + y * 13);
    return raw;
}

// At 24 bits there is no colour table, so pixels start right after the header. The fill also
// covers any padding, but the widths used here are multiples of 4 and have none.
std::vector<std::uint8_t> packed_picture(int width, int height) {
    auto h = packed_dib::make_header(width, height, 24);
    std::vector<std::uint8_t> dib(sizeof h + packed_dib::image_size(h));
    std::memcpy(dib.data(), &h, sizeof h);
    for (std::size_t i = sizeof h; i < dib.size(); ++i) dib[i] = static_cast<std::uint8_t>(i * 5);
    return dib;
}

class ExportsTest : public ::testing::Test {
  protected:
    // The Vfw installation is only the default. Tests needing a card call fresh_installation again
    // before loading the library.
    void SetUp() override {
        zw::test::reset();
        zw::test::use_test_clock();
        camtest::fresh_installation(Installation::Vfw);
    }
    // The pointers in e_ lead into the loaded module, so F5 and F3 must be called before
    // FreeLibrary. They are null if the exports were never bound.
    void TearDown() override {
        if (module_) {
            if (e_.F5) e_.F5(0);
            if (e_.F3) e_.F3(0);
            FreeLibrary(module_);
        }
        zw::test::reset();
    }
    void load() {
        module_ = camtest::load_library_copy("C:\\CAM");
        ASSERT_TRUE(module_);
        e_ = bind(module_);
    }
    // Probe and dialog, as the workstation does after loading.
    HWND open_dialog() {
        // The calls must run in this order. The checks are EXPECT because gtest's ASSERT macros
        // cannot be used in a function that returns a value; callers assert on the handle instead.
        load();
        EXPECT_EQ(e_.F2(nullptr), 1);
        EXPECT_TRUE(e_.F4(nullptr));
        return e_.F18();
    }
    HMODULE module_{};
    Exports e_{};
};

TEST_F(ExportsTest, ExportsByOrdinalAndByName) {
    load();
    // MAKEINTRESOURCE passes the number in place of a name, which makes GetProcAddress look up by
    // ordinal. Both lookups must reach the same address, so renumbering an export fails here.
    for (int n = 2; n <= 18; ++n) {
        const std::string name = "F" + std::to_string(n);
        FARPROC by_name = GetProcAddress(module_, name.c_str());
        EXPECT_TRUE(by_name) << name;
        EXPECT_EQ(by_name, GetProcAddress(module_, MAKEINTRESOURCE(n))) << name;
    }
}

TEST_F(ExportsTest, EveryExportWithoutADialog) {
    load();
    EXPECT_EQ(e_.F18(), HWND{});
    EXPECT_EQ(e_.F5(0), 1);
    EXPECT_EQ(e_.F6(), 0);
    // Nonzero starting values prove that the zeros checked below were written by the call.
    WORD w = 5, h = 5;
    EXPECT_FALSE(e_.F7(0, &w, &h));
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(e_.F8(0), 0);
    EXPECT_EQ(e_.F9(SW_SHOW), 1);
    EXPECT_EQ(e_.F10(1), 0);
    EXPECT_FALSE(e_.F11());
    HGLOBAL image = block_of(packed_picture(8, 6));
    EXPECT_EQ(e_.F12(image), 0);
    // 8 pixels make a 24-byte row, so six rows and the header come to 184 bytes. The refused block
    // is still valid, and the test frees it itself.
    EXPECT_EQ(GlobalSize(image), 40u + 24u * 6u) << "still the caller's";
    HGLOBAL raw = block_of(raw_picture(8, 6));
    EXPECT_EQ(e_.F13(raw, 8, 6), 0);
    EXPECT_EQ(e_.F14(raw, 8, 6), raw);
    EXPECT_EQ(e_.F15(1, 2, 3, 4, 5, 6), 0);
    EXPECT_EQ(e_.F3(0), 1);
    GlobalFree(image);
    GlobalFree(raw);
}

LRESULT CALLBACK plain_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProc(w, m, wp, lp); }

// A global class with the same name is registered first, so the library cannot register its own.
// Its initialisation then fails, and Windows reports error 1114.
TEST_F(ExportsTest, FailedStillClassRegistrationFailsTheLoad) {
    WNDCLASS wc{};
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = plain_proc;
    wc.lpszClassName = "zwcap";
    ASSERT_TRUE(RegisterClass(&wc));
    EXPECT_FALSE(camtest::load_library_copy("C:\\CAM"));
    EXPECT_EQ(GetLastError(), 1114u);
    UnregisterClass("zwcap", nullptr);
    // Loading succeeds once the class is gone, which ties the failure above to the name clash
    // alone.
    load();
}

TEST_F(ExportsTest, ImagesInAndOutGiveBackTheCallersBytes) {
    HWND dialog = open_dialog();
    ASSERT_TRUE(dialog);
    char caption[64];
    GetWindowText(dialog, caption, sizeof caption);
    EXPECT_STREQ(caption, "CAMERA : ");

    // F13 at another size than the frame format, then F7.
    const auto raw = raw_picture(50, 30);
    // Width 50 gives rows with two padding bytes, so the round trip also covers padding.
    HGLOBAL in = block_of(raw);
    ASSERT_EQ(e_.F13(in, 50, 30), 1);
    WORD w = 0, h = 0;
    HGLOBAL out = e_.F7(0, &w, &h);
    ASSERT_TRUE(out);
    EXPECT_EQ(w, 50);
    EXPECT_EQ(h, 30);
    EXPECT_EQ(bytes_of(out), raw);
    EXPECT_EQ(bytes_of(in), raw) << "F13 only reads the caller's buffer";
    GlobalFree(out);

    // F14 returns the handle it was given.
    const auto raw2 = raw_picture(20, 10);
    HGLOBAL in2 = block_of(raw2);
    EXPECT_EQ(e_.F14(in2, 20, 10), in2);
    out = e_.F7(0, &w, &h);
    EXPECT_EQ(bytes_of(out), raw2);
    GlobalFree(out);
    GlobalFree(in);
    // The test still owns both raw buffers after the calls and has to free them.
    GlobalFree(in2);

    // F12 takes the block; F11 hands out a copy in 24 bits.
    const auto packed = packed_picture(40, 30);
    HGLOBAL image = block_of(packed);
    // After a successful call the block no longer belongs to the test, so it is not freed here.
    ASSERT_EQ(e_.F12(image), 1);
    HGLOBAL copy = e_.F11();
    ASSERT_TRUE(copy);
    const auto copied = bytes_of(copy);
    ASSERT_EQ(copied.size(), packed.size());
    // Only the bytes after the 40-byte header are compared, so header fields may differ.
    EXPECT_TRUE(std::equal(copied.begin() + 40, copied.end(), packed.begin() + 40));
    GlobalFree(copy);

    // A refused block changes nothing and stays with the caller.
    auto damaged = packed_picture(40, 30);
    damaged.resize(damaged.size() - 10);
    HGLOBAL bad = block_of(damaged);
    EXPECT_EQ(e_.F12(bad), 0);
    EXPECT_EQ(GlobalSize(bad), damaged.size());
    // The picture accepted earlier must still come back after the refusal.
    copy = e_.F11();
    const auto again = bytes_of(copy);
    EXPECT_TRUE(std::equal(again.begin() + 40, again.end(), packed.begin() + 40));
    GlobalFree(copy);
    GlobalFree(bad);
    // 100 bytes are far short of the 4560 that 50 x 30 needs. They would hold three rows of width
    // 10, so the second call is refused for its zero height and not for its size.
    HGLOBAL short_raw = block_of(std::vector<std::uint8_t>(100));
    EXPECT_EQ(e_.F13(short_raw, 50, 30), 0);
    EXPECT_EQ(e_.F13(short_raw, 10, 0), 0);
    GlobalFree(short_raw);
}

TEST_F(ExportsTest, StillsFeedTheCardFrameMemory) {
    camtest::fresh_installation(Installation::Card);
    ASSERT_TRUE(open_dialog());
    // Sizes are width x height x 3: 768 x 576 gives 1327104. A 640 x 480 picture must also arrive
    // as 768 x 576, while 720 x 540 is loaded at its own size and 1000 x 600 is not loaded at all.
    const struct {
        int width, height;
        const char* load;  // the frame memory load logged, or nullptr
    } rows[] = {{768, 576, "FrameMemLoad 768x576 size=1327104"},
                {720, 540, "FrameMemLoad 720x540 size=1166400"},
                {640, 480, "FrameMemLoad 768x576 size=1327104"},
                {1000, 600, nullptr}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.width);
        camtest::clear_camera_log("Tkcap3.dll");
        auto picture = packed_picture(row.width, row.height);
        // Zero is allowed here for uncompressed images, so the size has to be worked out from the
        // dimensions.
        reinterpret_cast<BITMAPINFOHEADER*>(picture.data())->biSizeImage = 0;
        ASSERT_EQ(e_.F12(block_of(picture)), 1);
        const auto log = camtest::camera_log("Tkcap3.dll");
        std::vector<std::string> loads;
        // The checksum at the end of the line is cut off, leaving only the dimensions and size to
        // compare.
        for (const auto& line : log)
            if (line.starts_with("FrameMemLoad")) loads.push_back(line.substr(0, line.find(" sum=")));
        if (row.load) {
            ASSERT_EQ(loads.size(), 1u);
            EXPECT_EQ(loads[0], row.load);
            auto at = std::find_if(log.begin(), log.end(), [](auto& l) { return l.starts_with("FrameMemLoad"); });
            // Makes sure the load has a line on either side before both neighbours are read.
            ASSERT_TRUE(at != log.begin() && at + 1 != log.end());
            // The scheme must switch to 0 directly before the load and to 3 directly after it,
            // with no other logged call between.
            EXPECT_EQ(*(at - 1), "SetVideoScheme 0");
            EXPECT_EQ(*(at + 1), "SetVideoScheme 3");
        } else {
            EXPECT_TRUE(loads.empty());
        }
        WORD w = 0, h = 0;
        HGLOBAL out = e_.F7(0, &w, &h);
        EXPECT_EQ(w, row.width) << "the frozen image keeps its own size";
        EXPECT_EQ(h, row.height);
        GlobalFree(out);
    }
}

TEST_F(ExportsTest, PedalIsReportedOnceByF6AndRearmed) {
    camtest::fresh_installation(Installation::Card);
    ASSERT_TRUE(open_dialog());
    EXPECT_EQ(e_.F6(), 0);
    zw::video::press_pedal();
    // The test clock stands still unless advanced, so time has to be moved on before the press can
    // show up.
    zw::test::advance(100);
    EXPECT_EQ(e_.F6(), 1);
    EXPECT_EQ(e_.F6(), 0);
    const auto log = camtest::camera_log("Tkcap3.dll");
    // Rearming must be the last thing logged; the second press below then has to be reported like
    // the first.
    EXPECT_EQ(log.back(), "ReArmPedalEvent");
    zw::video::press_pedal();
    zw::test::advance(100);
    EXPECT_EQ(e_.F6(), 1);

    // PCI_BOARD_TYPE 20 turns the pedal off.
    e_.F5(0);
    // The setting is written between F5 and the next F4, so the second opening runs with it in
    // place.
    WritePrivateProfileString("Option", "PCI_BOARD_TYPE", "20", (zw::system_directory() + "\\DIGICAM_DLL.INI").c_str());
    ASSERT_TRUE(e_.F4(nullptr));
    zw::video::press_pedal();
    zw::test::advance(100);
    EXPECT_EQ(e_.F6(), 0);
}

}  // namespace

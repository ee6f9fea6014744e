/*
 * Checks the pictures the simulator can hand over and the settings that shape them. The synthetic
 * radiograph is examined pixel by pixel for size, palette, pitch and the place of its marker. The
 * file tests first write their own bitmaps, one good and two bad, and then load them by their
 * Windows paths. The settings test writes keys with the profile functions and reads them back
 * through ReadSimSettings, clearing the section before and after.
 */
#include "zwsensorsim/radiograph.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "devkit/clipboard_dib.h"
#include "packed_dib.h"
#include "win/profile.h"
#include "zw/bmp_file.h"
#include "zw/module.h"
#include "zw/paths.h"
#include "zwsensorsim/sim_settings.h"

namespace {

using namespace zwsensorsim;

// Copying the header out avoids relying on the alignment of the byte buffer.
BITMAPINFOHEADER header(const PackedDib& dib) {
    BITMAPINFOHEADER h;
    std::memcpy(&h, dib.data(), sizeof h);
    return h;
}

// Whether the marker's long bar runs down the left side from the top-left
// corner of the picture as it is (and nowhere else a turn or mirror would
// put it).
TEST(SyntheticRadiograph, GreyBottomUpWithTheMarkerOnlyAtTheTopLeft) {
    // A width that is not a multiple of 4 makes an error in the row padding show up as shifted
    // pixels.
    const int w = 102, h = 130; // rows padded to 104 bytes
    const PackedDib dib = SyntheticRadiograph(w, h, 25);
    ASSERT_TRUE(devkit::IsGreyPackedDib(std::as_bytes(std::span(dib))));
    const BITMAPINFOHEADER hdr = header(dib);
    EXPECT_EQ(hdr.biWidth, w);
    EXPECT_EQ(hdr.biHeight, h);
    // A pitch of 25 micrometres gives 1000000 / 25 = 40000 pixels per metre.
    EXPECT_EQ(hdr.biXPelsPerMeter, 40000);
    EXPECT_EQ(hdr.biYPelsPerMeter, 40000);
    const auto* colours = packed_dib::colors(reinterpret_cast<const BITMAPINFOHEADER*>(dib.data()));
    for (int i = 0; i < 256; ++i) ASSERT_EQ(colours[i].rgbRed, i);

    const Marker m = MarkerFor(w, h);
    // The middle of the bar's thickness, so that the sample does not sit on an edge.
    const int x = m.left + m.thickness / 2;
    const int y = m.top + m.long_arm - 2; // low on the long bar, beyond the short one
    EXPECT_EQ(PixelAt(dib, x, y), kMarkerValue);
    EXPECT_EQ(PixelAt(dib, m.left + m.short_arm - 1, m.top), kMarkerValue);
    // Where a mirror, a flip, a half turn or a transposition would put it.
    EXPECT_NE(PixelAt(dib, w - 1 - x, y), kMarkerValue);
    EXPECT_NE(PixelAt(dib, x, h - 1 - y), kMarkerValue);
    EXPECT_NE(PixelAt(dib, w - 1 - x, h - 1 - y), kMarkerValue);
    // The coordinates are swapped and scaled to the other side's length, which keeps them inside
    // the picture: y is below h, so y * w / h is below w.
    EXPECT_NE(PixelAt(dib, y * w / h, x * h / w), kMarkerValue);
    // Nothing but the marker reaches white.
    int white = 0;
    for (int yy = 0; yy < h; ++yy)
        for (int xx = 0; xx < w; ++xx) white += PixelAt(dib, xx, yy) == kMarkerValue;
    // The two arms share a corner square, which must be counted once. With thickness 2 and arms of
    // 10 and 6 that would be 2 * 10 + 2 * 4 = 28.
    EXPECT_EQ(white, m.thickness * m.long_arm + m.thickness * (m.short_arm - m.thickness));
}

TEST(ImageFromFile, TakesEightBitPicturesAndRefusesOthers) {
    zw::attach_linked_modules();
    const auto folder = *zw::to_linux_path("C:\\") / "SIMIMG";
    std::filesystem::create_directories(folder);
    auto write = [&](const char* name, const std::vector<std::uint8_t>& bytes) {
        std::ofstream(folder / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    };
    write("grey.bmp", zw::gdi::bmp::write_bmp(SyntheticRadiograph(16, 12, 20)));
    // A row of 16 pixels at 3 bytes is 48 bytes, already a multiple of 4, so the size needs no
    // padding.
    std::vector<std::uint8_t> rgb(sizeof(BITMAPINFOHEADER) + 16 * 12 * 3);
    const BITMAPINFOHEADER h24 = packed_dib::make_header(16, 12, 24);
    std::memcpy(rgb.data(), &h24, sizeof h24);
    write("colour.bmp", zw::gdi::bmp::write_bmp(rgb));
    // The signature is right, but the data ends inside the 14-byte file header.
    write("damaged.bmp", {'B', 'M', 1, 2, 3});

    std::string error;
    const auto grey = ImageFromFile("C:\\SIMIMG\\grey.bmp", 50, error);
    ASSERT_TRUE(grey) << error;
    // The picture was made at 20 micrometres and is loaded with 50, so 1000000 / 50 = 20000 shows
    // that the caller's pitch is the one used.
    EXPECT_EQ(header(*grey).biXPelsPerMeter, 20000); // the simulator's pitch
    for (const char* bad :
         {"C:\\SIMIMG\\colour.bmp", "C:\\SIMIMG\\damaged.bmp", "C:\\SIMIMG\\none.bmp"}) {
        // Cleared each time, so that a message left by the previous file cannot satisfy the check
        // below.
        error.clear();
        EXPECT_FALSE(ImageFromFile(bad, 50, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST(SimSettings, ReadFromTheSettingsFileWithDefaultsForWhatIsMissingOrWrong) {
    zw::attach_linked_modules();
    // A null key deletes the whole section, so settings left by an earlier run cannot hide the
    // defaults.
    WritePrivateProfileString("Sensor", nullptr, nullptr, kSettingsFile);
    const SimSettings defaults = ReadSimSettings();
    EXPECT_EQ(defaults.width, 1024);
    EXPECT_EQ(defaults.height, 1280);
    EXPECT_TRUE(defaults.plugged);

    for (auto [key, value] : {std::pair{"Width", "640"},
                              {"Height", "0"},
                              {"PitchUm", "35"},
                              {"Level", "140"},
                              {"Coexist", "1"},
                              {"Plugged", "0"},
                              {"ReadoutMs", "50"},
                              {"ImageFile", "C:\\a.bmp"}})
        WritePrivateProfileString("Sensor", key, value, kSettingsFile);
    const SimSettings s = ReadSimSettings();
    EXPECT_EQ(s.width, 640);
    // 0 lies outside 8 to 8192, so the default height is kept while the valid width is taken.
    EXPECT_EQ(s.height, 1280); // 0 is no size
    EXPECT_EQ(s.pitch_um, 35);
    EXPECT_EQ(s.level, 140);
    EXPECT_TRUE(s.coexist);
    EXPECT_FALSE(s.plugged);
    EXPECT_EQ(s.readout_ms, 50);
    EXPECT_EQ(s.image_file, "C:\\a.bmp");
    WritePrivateProfileString("Sensor", nullptr, nullptr, kSettingsFile);
}

} // namespace

// The patient photo of the running program, driven from outside: a photo
// record written with btrtool (its path on the video image root's drive as
// '@') and its file, shown on the panel once the suite's link selects the
// patient; the hide box clicked through the test control writes the mask
// and takes the photo off the panel.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "btrtool_peer.h"
#include "program_case.h"

namespace {

namespace fs = std::filesystem;
using shell_e2e::ProgramCase;

void put(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A 24-bit bottom-up ".BMP" of coloured squares.
void write_photo(const fs::path& file, int width, int height) {
    const int row = ((24 * width + 31) / 32) * 4;
    std::vector<std::uint8_t> bytes(54 + std::size_t(row) * height);
    bytes[0] = 'B';
    bytes[1] = 'M';
    put(bytes, 2, std::uint32_t(bytes.size()), 4);
    put(bytes, 10, 54, 4);
    put(bytes, 14, 40, 4);
    put(bytes, 18, std::uint32_t(width), 4);
    put(bytes, 22, std::uint32_t(height), 4);
    put(bytes, 26, 1, 2);
    put(bytes, 28, 24, 2);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &bytes[54 + std::size_t(y) * row + std::size_t(x) * 3];
            p[0] = std::uint8_t((x / 10 + y / 10) % 2 ? 200 : 40);
            p[1] = std::uint8_t(x * 255 / width);
            p[2] = std::uint8_t(y * 255 / height);
        }
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::string hex_record(std::int32_t number, const std::string& path) {
    std::vector<std::uint8_t> record(1044);
    put(record, 0, std::uint32_t(number), 4);
    std::copy(path.begin(), path.end(), record.begin() + 4);
    return btrtool_test::hex_value(record);
}

TEST(PhotoOfTheProgram, RecordedPhotoShownThenHiddenByTheHideBox) {
    ProgramCase c("patient_photo");
    ASSERT_TRUE(c.install_for_pictures());
    // Without device configuration the video image root is "C:\ZENLAW\"; the
    // installation's first patient, made by the link below, gets number 1.
    write_photo(c.root() / "drive_c" / "ZENLAW" / "IMAGE" / "1" / "PHOTOPAT" / "PH00001.BMP", 160,
                120);
    const fs::path photos = c.data_file("CLIENTS.DAT").parent_path() / "PHOTOS.DAT";
    c.btrtool({"create", photos.string(), "photos"});
    ASSERT_EQ(c.btrtool({"op", photos.string(), "2", "--data",
                         hex_record(1, "@:\\ZENLAW\\IMAGE\\1\\PHOTOPAT\\PH00001.BMP")})
                  .substr(0, 8),
              "status=0");

    const std::uint32_t suite = c.hold_suite_window();
    ASSERT_TRUE(suite && c.start("/LINK " + std::to_string(suite)) && c.settle());
    ASSERT_EQ(c.link("/P:777,ROAD,Anne,,12/03/1960,Mrs"), "1\n");
    ASSERT_TRUE(c.idle());
    // The mouth window the selection opened would cover the panel.
    const std::string mouth = c.window_titled("Radiographs: ROAD Anne");
    ASSERT_FALSE(mouth.empty());
    ASSERT_EQ(c.zwsend({"-w", mouth, "post", "16"}), 0);
    ASSERT_TRUE(c.idle());
    EXPECT_TRUE(c.main_window_matches("xrstation_photo"));

    ASSERT_EQ(c.zwsend({"-c", "2002", "click", "ZENLA"}), 0);
    ASSERT_TRUE(c.idle());
    const fs::path masks = photos.parent_path() / "PHOTOCAB.DAT";
    const std::string stored = c.btrtool({"dump", "--layout", "photocab", masks.string()});
    EXPECT_NE(stored.find("number: 1\n"), std::string::npos) << stored;
    EXPECT_NE(stored.find("mask: " + std::string(62, 'F') + "FE"), std::string::npos) << stored;
    EXPECT_TRUE(c.main_window_matches("xrstation_photo_hidden"));

    c.link("/END");
    EXPECT_EQ(c.wait_exit(20000), 1u);
}

} // namespace

// The Digora plug-in's pieces without the scanner: bitmap files made by
// Pillow and by hand read into blocks, the grey window tables against
// values worked out by hand, the server's replies, and the settings file
// prepared for the server (read back by python3's configparser).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "command_output.h"
#include "configparser_view.h"
#include "digora_image.h"
#include "digora_reply.h"
#include "digora_settings.h"
#include "win/bitmap_types.h"
#include "win/files.h"
#include "win/memory.h"
#include "zw/paths.h"

namespace {

using namespace phosphorlink;
namespace fs = std::filesystem;

// A folder of drive C:, where the plug-in's paths lead.
fs::path temp_folder() {
    // The path is given in Windows form and converted, so that tests can reach the same file by
    // either name.
    const fs::path folder = *zw::to_linux_path("C:\\DIGIMG");
    fs::create_directories(folder);
    return folder;
}

std::vector<std::uint8_t> read_all(const fs::path& p) {
    // A file that cannot be opened yields an empty vector and no error, which is why callers check
    // the size first.
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A 5 x 3 picture written by Pillow in `mode` ("L", "P" with 16 colours,
// "RGB"); pixel (x, y) is 3 * x + y.
std::vector<std::uint8_t> pillow_bmp(const std::string& mode) {
    const fs::path file = temp_folder() / ("pillow-" + mode + ".bmp");
    const std::string script =
        "import sys\nfrom PIL import Image\n"
        "mode = sys.argv[2]\n"
        "im = Image.new('L', (5, 3))\n"
        "im.putdata([3 * x + y for y in range(3) for x in range(5)])\n"
        "if mode == 'P':\n"
        "    p = Image.new('P', (5, 3)); p.putpalette([v for i in range(16) for v in (i * 16, i * 16, i * 16)])\n"
        "    p.putdata(list(im.getdata())); im = p\n"
        "if mode == 'RGB': im = im.convert('RGB')\n"
        "im.save(sys.argv[1])\n";
    const fs::path py = temp_folder() / "make_bmp.py";
    // The temporary stream is closed at the end of this statement, so the script is complete on
    // disk before python3 starts.
    std::ofstream(py) << script;
    test_support::command_output("/usr/bin/python3 '" + py.string() + "' '" + file.string() + "' " + mode);
    return read_all(file);
}

std::uint8_t pixel(const std::vector<std::uint8_t>& block, int x, int y_from_top, int height, int stride = 8) {
    // The block is a 40-byte header, 256 colours of 4 bytes and then the rows, bottom row first. A
    // width of 5 is padded to 8 bytes, so pixel (4, 2) of 3 rows is at 1064 + 0 * 8 + 4 = 1068.
    return block[40 + 1024 + std::size_t(height - 1 - y_from_top) * stride + x];
}

DWORD header_field(const std::vector<std::uint8_t>& block, std::size_t at) {
    DWORD v;
    // Copied bytewise because `at` need not be aligned. In a file the info header begins at 14, in
    // a block at 0, so the same field has two offsets: the colour count is at 14 + 32 or at 32.
    std::memcpy(&v, block.data() + at, 4);
    return v;
}

TEST(DigoraBmp, PillowFilesAndDamagedOnes) {
    const std::vector<std::uint8_t> grey = pillow_bmp("L");
    // The highest pixel is 3 * 4 + 2 = 14, so every pixel has an entry among the 16 colours.
    const std::vector<std::uint8_t> sixteen = pillow_bmp("P");
    const std::vector<std::uint8_t> rgb = pillow_bmp("RGB");
    ASSERT_GT(grey.size(), 54u) << "Pillow wrote no file";
    ASSERT_EQ(header_field(sixteen, 14 + 32), 16u) << "Pillow keeps 16 colours";

    // Takes the bytes by value and returns the changed copy, so `grey` stays intact for the cases
    // that follow.
    auto with = [](std::vector<std::uint8_t> b, std::size_t at, DWORD value) {
        std::memcpy(b.data() + at, &value, 4);
        return b;
    };
    // The pixels moved 12 bytes further, the offset saying so.
    std::vector<std::uint8_t> gap = grey;
    const DWORD offset = header_field(grey, 10);
    // The filler differs from every pixel value, so a reader that ignored the offset would return
    // wrong pixels.
    gap.insert(gap.begin() + offset, 12, 0xEE);
    gap = with(gap, 10, offset + 12);
    // 26 bytes are the 14-byte file header and a 12-byte info header. The size field is then set
    // to 12 and the file is filled up to its old length, so the refusal cannot come from a shorter
    // file.
    std::vector<std::uint8_t> core(grey.begin(), grey.begin() + 26); // BITMAPCOREHEADER: 12 bytes
    core = with(core, 14, 12);
    core.resize(grey.size(), 0);

    // Each damaged case alters one thing in a good file. The three padded rows take 24 bytes: an
    // image size of 0 is accepted as unstated, 8 is too small for the rows and 4000 runs past the
    // end of the file. A pixel offset of 0 is accepted too, the pixels then following the colours.
    const struct {
        const char* name;
        std::vector<std::uint8_t> file;
        bool read;
    } cases[] = {
        {"256 greys", grey, true},
        {"16 colours", sixteen, true},
        {"24 bits", rgb, false},
        {"12-byte header", core, false},
        {"zero image size", with(grey, 14 + 20, 0), true},
        {"pixel offset", gap, true},
        {"pixel offset zero", with(grey, 10, 0), true},
        {"cut short", std::vector<std::uint8_t>(grey.begin(), grey.end() - 1), false},
        {"image size below the rows", with(grey, 14 + 20, 8), false},
        {"image size past the end", with(grey, 14 + 20, 4000), false},
        {"not BM", with(grey, 0, 0x4D42 + 1), false},
        {"compressed", with(grey, 14 + 16, 1), false},
        {"top-down", with(grey, 14 + 8, static_cast<DWORD>(-3)), false},
        {"more than 256 colours", with(grey, 14 + 32, 257), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> block = ReadBmpData(c.file);
        // A refused file gives an empty block; this has to stop the test, since the checks below
        // index into the block.
        ASSERT_EQ(!block.empty(), c.read);
        if (!c.read) continue;
        EXPECT_EQ(block.size(), 40u + 1024u + 8u * 3u) << "256 colours, 3 rows of 8";
        EXPECT_EQ(header_field(block, 32), 256u) << "the block says 256 colours";
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) EXPECT_EQ(pixel(block, x, y, 3), 3 * x + y) << x << "," << y;
        const auto* palette = reinterpret_cast<const RGBQUAD*>(block.data() + 40);
        // Entry 3 tells the two palettes apart: the 16-colour file has steps of 16, so 3 * 16 =
        // 48, while the grey file holds 3.
        EXPECT_EQ(palette[3].rgbRed, std::string(c.name) == "16 colours" ? 48 : 3);
        EXPECT_EQ(palette[200].rgbGreen, 200) << "colours the file lacks are grey at their index";
    }
}

TEST(DigoraBmp, TheFileIsReadIntoAMoveableBlock) {
    const fs::path file = temp_folder() / "digora.bmp";
    const std::vector<std::uint8_t> grey = pillow_bmp("L");
    // The stream is a temporary, so the file is written and closed before it is read back below.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(grey.data()), grey.size());
    const auto windows = zw::to_windows_path(file);
    ASSERT_TRUE(windows);
    HGLOBAL block = ReadBmpFile(*windows);
    ASSERT_TRUE(block);
    // 40 + 1024 + 3 rows of 8 bytes; the handle belongs to the caller, who frees it.
    EXPECT_EQ(GlobalSize(block), 40u + 1024u + 24u);
    GlobalFree(block);
    EXPECT_FALSE(ReadBmpFile(*windows + ".missing"));
}

TEST(DigoraGreyWindow, TablesWorkedOutByHand) {
    // The divisor is the number of levels, high - low + 1, and the division truncates. For 50-150,
    // level 100 gives 255 * 50 / 101 = 126 and level 149 gives 255 * 99 / 101 = 249. For 100-300
    // there are 201 levels, so level 255 gives 255 * 155 / 201 = 196.
    const struct {
        unsigned low, high;
        std::vector<std::pair<int, int>> entries; // level, value
    } cases[] = {
        // 40-40 falls back to 0-255: (255 i) / 256, 255 stays 255.
        {40, 40, {{0, 0}, {1, 0}, {2, 1}, {100, 99}, {254, 253}, {255, 255}}},
        {0, 255, {{0, 0}, {128, 127}, {254, 253}, {255, 255}}},
        {200, 100, {{0, 0}, {128, 127}, {255, 255}}}, // low above high: 0-255
        // 50-150: 101 levels, 50 + i = 255 i / 101; from 150 white.
        {50, 150, {{0, 0}, {49, 0}, {50, 0}, {51, 2}, {100, 126}, {149, 249}, {150, 255}, {255, 255}}},
        // Upper bound above 255: stretched over the table only, nothing forced white.
        {100, 300, {{99, 0}, {100, 0}, {101, 1}, {200, 126}, {255, 196}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.low) + "-" + std::to_string(c.high));
        const GreyLut lut = BuildGreyWindowLut(c.low, c.high);
        for (const auto& [level, value] : c.entries) EXPECT_EQ(lut[level], value) << level;
    }
}

TEST(DigoraGreyWindow, AppliedOverTheRowsNotThePadding) {
    std::vector<std::uint8_t> block = ReadBmpData(pillow_bmp("L"));
    ASSERT_FALSE(block.empty());
    // The bottom row comes first in memory and has 5 pixels, so index 5 is its first padding byte.
    // Inverting it would give 178, which the check below would notice.
    block[40 + 1024 + 5] = 77; // padding of the bottom row
    GreyLut invert{};
    for (int i = 0; i < 256; ++i) invert[i] = static_cast<std::uint8_t>(255 - i);
    ASSERT_TRUE(ApplyGreyLut(block, invert));
    // The pixel at (4, 2) is 3 * 4 + 2 = 14 before the table is applied.
    EXPECT_EQ(pixel(block, 4, 2, 3), 255 - 14);
    EXPECT_EQ(block[40 + 1024 + 5], 77);
    // One byte less than the header's size calls for; the table must be refused and not applied to
    // part of the rows.
    std::vector<std::uint8_t> short_block(block.begin(), block.end() - 1);
    EXPECT_FALSE(ApplyGreyLut(short_block, invert));
}

TEST(DigoraReplies, MissingFieldsReadZeroAndTextsAreCut) {
    const std::string long_text(50, 'x');
    // The first field is a tag, followed by four hex numbers and three texts. A number keeps its
    // low 16 bits, so 12345 reads as 0x2345, and "zz" or "-" reads as 0. A text is cut to 34
    // characters.
    const struct {
        const char* name;
        std::string reply;
        std::uint16_t values[4];
        std::string texts[3];
    } cases[] = {
        {"whole", "S|1|5|a|FFFF|DSD|Digora|Pr\xEAt", {1, 5, 10, 0xFFFF}, {"DSD", "Digora", "Pr\xEAt"}},
        {"fewer fields", "S|1|9", {1, 9, 0, 0}, {"", "", ""}},
        {"empty", "", {0, 0, 0, 0}, {"", "", ""}},
        {"not numbers", "S|zz|12345|-|8|a", {0, 0x2345, 0, 8}, {"a", "", ""}},
        {"long text", "S|0|5|0|0|a|b|" + long_text, {0, 5, 0, 0}, {"a", "b", std::string(34, 'x')}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DsdStatus s = ParseStatusReply(c.reply);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(s.values[i], c.values[i]) << i;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(s.texts[i], c.texts[i]) << i;
    }
    // Both replies are parsed into the same objects, so the second, shorter one shows that missing
    // fields are set to zero and do not keep the values of the first.
    DsdReadoutParams params;
    GreyWindow window;
    ParseImageReply("I|1|2|3|4|plaque|28|c8|5|6", params, window);
    EXPECT_EQ(params.values[3], 4);
    EXPECT_EQ(params.text, "plaque");
    // The bounds are hex in the reply: 28 is 40 and c8 is 200.
    EXPECT_EQ(window.low, 40);
    EXPECT_EQ(window.high, 200);
    ParseImageReply("I|1|2", params, window);
    EXPECT_EQ(params.values[2], 0);
    EXPECT_EQ(window.low, 0);
    EXPECT_EQ(window.high, 0);
}

TEST(DigoraSettingsFile, TheServerSectionsArePreparedOnlyWhenMissing) {
    const fs::path ini = temp_folder() / "digora.ini";
    const std::string windows = *zw::to_windows_path(ini);
    using Section = std::map<std::string, std::string>;
    const Section geometry = {{"ScVersion", "0"},     {"HighVoltage", "0"},     {"kVCompensation", "0"},
                              {"VerticalPlus", "0"},  {"VerticalMinus", "0"},   {"HorizontalStart", "0"},
                              {"HorizontalLength", "0"}};
    // An existing Program keeps the readout section as it is. The parameters are filled in with
    // zeros unless BaseAddress or ScVersion is there; with a HighVoltage of 70, only ScVersion is
    // added.
    const struct {
        const char* name;
        std::string before;
        Section readout, params;
    } cases[] = {
        {"empty", "", {{"Program", "3"}, {"UpdateStatus", "1"}, {"UpdateImage", "1"}}, geometry},
        {"program set", "[Readout]\nProgram=2\n", {{"Program", "2"}}, geometry},
        {"base address", "[General]\nBaseAddress=1\n[Readout]\nProgram=1\n", {{"Program", "1"}}, {}},
        {"scanner version", "[Readout]\nProgram=1\n[ReadOutParams]\nScVersion=2\n", {{"Program", "1"}},
         {{"ScVersion", "2"}}},
        {"high voltage", "[Readout]\nProgram=1\n[ReadOutParams]\nHighVoltage=70\n", {{"Program", "1"}},
         {{"HighVoltage", "70"}, {"ScVersion", "0"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Truncating drops what the previous case left, and the stream closes before
        // EnsureDigoraIni opens the file.
        std::ofstream(ini, std::ios::trunc) << c.before;
        EnsureDigoraIni(windows);
        EXPECT_EQ(test_support::configparser_section(ini, "Readout"), c.readout);
        EXPECT_EQ(test_support::configparser_section(ini, "ReadOutParams"), c.params);
    }
    // An out-of-range brightness falls back to 0 and is not held at -99, unlike a scroll step.
    std::ofstream(ini, std::ios::trunc) << "[Zenla]\nBrightness=-120\nAutoContrast=0\n";
    const DigoraSettings s = ReadDigoraSettings(windows);
    EXPECT_EQ(s.brightness, 0) << "outside -99..99";
    EXPECT_EQ(s.auto_contrast, 0);
    // Removes the shared folder with the bitmaps and the script; temp_folder() creates it again
    // for whichever test asks next.
    fs::remove_all(temp_folder());
}

} // namespace

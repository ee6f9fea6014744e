// The tool settings files: both line layouts as tables (missing, short and
// damaged fields), the written file byte for byte and through Python's
// configparser, and the defaults file's shifted keys.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "configparser_view.h"
#include "settings_file.h"
#include "settings_lines.h"
#include "zw/paths.h"

namespace retoucher {
namespace {

// Takes tool settings through both directions of their text form: lines parsed into records,
// records formatted into lines, and whole files written to and read from a folder. The line tests
// start from a prepared record and compare through Fields, a flat copy of everything in a record
// but the tool id, which is why the id is checked separately. The file tests share a fixture that
// empties the folder first, because whether the settings file exists decides if the defaults file
// is read. Expected values come from literal lines, or from the start tables when a value must
// stay as it was.
struct Fields {
    // The members stand in the column order of a settings line, so a row of expected numbers can
    // be read straight against its text.
    std::int32_t shape, fade, width, height, link, widthOn, heightOn, sprite, reserved, opacity;
    std::uint32_t colour;
    bool operator==(const Fields&) const = default;
};

Fields fields_of(const ToolSettings& r) {
    return {r.shape,         r.fade,     r.width,    r.height,  r.linkWidthHeight, r.widthEnabled,
            r.heightEnabled, r.spriteOn, r.reserved, r.opacity, r.colour};
}

// Lets a failed EXPECT_EQ print the values. It has to stay in the namespace of Fields, where
// argument-dependent lookup finds it.
std::ostream& operator<<(std::ostream& o, const Fields& f) {
    return o << f.shape << "," << f.fade << "," << f.width << "," << f.height << "," << f.link
             << "," << f.widthOn << "," << f.heightOn << "," << f.sprite << "," << f.reserved << ","
             << f.opacity << "," << f.colour;
}

// Everything else is 0. The 7 shows which layout was read: a settings line must replace it with
// its second column, a defaults line must leave it.
ToolSettings seeded() {
    ToolSettings r{};
    r.toolId = kToolBrush;
    r.fade = 7; // kept by the defaults layout, which has no fade
    return r;
}

TEST(SettingsLines, SettingsLayout) {
    struct Case {
        const char* line;
        Fields expected;
    };
    const Case cases[] = {
        {"000,000,016,016,001,001,001,001,000,100,12632319",
         {0, 0, 16, 16, 1, 1, 1, 1, 0, 100, 0xC0C0FF}},
        {"001,001,030,020,000,001,000,001,000,049,16777215",
         {1, 1, 30, 20, 0, 1, 0, 1, 0, 49, 16777215}},
        {"001,001,030", {1, 1, 30, 0, 0, 0, 0, 0, 0, 0, 0}}, // short line: the rest reads 0
        {"1,,xyz,020,", {1, 0, 20, 0, 0, 0, 0, 0, 0, 0, 0}}, // damaged fields read 0
        {" -5,+02,016,016,001,001,001,001,000,100,255", {-5, 2, 16, 16, 1, 1, 1, 1, 0, 100, 255}},
        {"000,000,016,016,001,001,001,001,000,100,4294967295",
         {0, 0, 16, 16, 1, 1, 1, 1, 0, 100, 0xFFFFFFFF}},
    };
    for (const Case& c : cases) {
        ToolSettings r = seeded();
        ReadSettingsLine(c.line, r);
        EXPECT_EQ(fields_of(r), c.expected) << c.line;
        // A line carries no tool id, so the reader has to leave the one already in the record.
        EXPECT_EQ(r.toolId, kToolBrush);
    }
    // Only 128 characters count: a colour beyond them reads 0.
    ToolSettings r = seeded();
    // The ten fields with their commas take 40 characters and the blanks 100 more, so 255 starts
    // at offset 140 and only blanks are left for the colour.
    ReadSettingsLine(
        std::string("000,000,016,016,001,001,001,001,000,100,") + std::string(100, ' ') + "255", r);
    EXPECT_EQ(r.colour, 0u);
}

TEST(SettingsLines, DefaultsLayoutKeepsFade) {
    struct Case {
        const char* line;
        Fields expected;
    };
    // Ten columns instead of eleven: the second number is already the width. "001,040,008" gives
    // shape 1, width 40 and height 8, with the 7 untouched between them.
    const Case cases[] = {
        {"000,016,016,001,001,001,001,000,100,12632319",
         {0, 7, 16, 16, 1, 1, 1, 1, 0, 100, 0xC0C0FF}},
        {"001,040,008,000,001,000,000,000,064,16777215",
         {1, 7, 40, 8, 0, 1, 0, 0, 0, 64, 16777215}},
        {"001,040", {1, 7, 40, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        ToolSettings r = seeded();
        ReadDefaultsLine(c.line, r);
        EXPECT_EQ(fields_of(r), c.expected) << c.line;
    }
}

TEST(SettingsLines, WrittenLinesReadBack) {
    ToolSettings start = InitialToolSettings()[1];
    ASSERT_EQ(start.toolId, kToolBrush);
    // Fields are padded with zeros to three digits, but a longer number is written whole: 0xC0C0FF
    // is 12632319.
    EXPECT_EQ(FormatSettingsLine(start), "000,000,016,016,001,001,001,001,000,100,12632319");
    ToolSettings white = start;
    white.colour = 16777215;
    white.opacity = 49;
    white.shape = 1;
    EXPECT_EQ(FormatSettingsLine(white), "001,000,016,016,001,001,001,001,000,049,16777215");
    // Starting from fade 7 while the written line says 000 makes the comparison fail if the second
    // column is not read back.
    ToolSettings back = seeded();
    ReadSettingsLine(FormatSettingsLine(white), back);
    EXPECT_EQ(fields_of(back), fields_of(white));

    const LOGFONT font = InitialTextFont();
    EXPECT_EQ(FormatFontLine(font), "020,700,002,034,000,000,000,000,034,Arial");
    // Must start zeroed: memcmp below also compares the bytes behind the end of the face name,
    // which the text cannot carry.
    LOGFONT read{};
    ReadFontLine(FormatFontLine(font), read);
    EXPECT_EQ(std::memcmp(&read, &font, sizeof font), 0);
}

TEST(SettingsLines, FontLineFaceIsCutAndTerminated) {
    LOGFONT font{};
    // With no zero byte left in the name, a missing terminator cannot go unnoticed.
    std::memset(font.lfFaceName, 'Z', sizeof font.lfFaceName);
    // The fourth and ninth columns both hold pitch and family, here 18 and then 34. The face has
    // 40 letters for LF_FACESIZE bytes, one of which the terminator needs.
    ReadFontLine("012,400,000,018,001,001,001,002,034," + std::string(40, 'F'), font);
    EXPECT_EQ(font.lfHeight, 12);
    EXPECT_EQ(font.lfWeight, 400);
    EXPECT_EQ(font.lfItalic, 1);
    EXPECT_EQ(font.lfCharSet, 2);
    EXPECT_EQ(font.lfPitchAndFamily, 34); // the second copy wins
    EXPECT_EQ(std::string(font.lfFaceName), std::string(LF_FACESIZE - 1, 'F'));
    // The font still holds the values of the line before, so this shows that missing fields are
    // overwritten and not kept.
    ReadFontLine("016", font); // short: the rest 0, face empty
    EXPECT_EQ(font.lfWeight, 0);
    EXPECT_STREQ(font.lfFaceName, "");
}

// A path that cannot be resolved gives an empty one, not an error.
std::filesystem::path linux_path(const std::string& windows) {
    auto p = zw::resolve_windows_path(windows);
    return p ? p->linux_path : std::filesystem::path();
}

class SettingsFileTest : public ::testing::Test {
  protected:
    // A settings file left by another test would keep the defaults file from being read, so each
    // test starts with an empty folder.
    void SetUp() override {
        std::filesystem::remove_all(linux_path(kFolder));
        std::filesystem::create_directories(linux_path(kFolder));
    }
    // Binary mode keeps each "\r\n" as it stands. The stream is a temporary, so the file is closed
    // and complete when the statement ends.
    void write(const char* name, const std::string& text) {
        std::ofstream(linux_path(kFolder) / name, std::ios::binary) << text;
    }
    std::string contents(const char* name) {
        std::ifstream in(linux_path(kFolder) / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static constexpr const char* kFolder = "C:\\RETOUCH\\";
};

TEST_F(SettingsFileTest, WrittenFileByteForByteAndThroughConfigparser) {
    ToolSettingsTable records = InitialToolSettings();
    FindToolRecord(records, kToolBrush)->colour = 16777215;
    WriteSettingsFile(kFolder, records, InitialTextFont());
    const std::string start = "000,000,016,016,001,001,001,001,000,100,12632319";
    const std::string quiet = "000,000,016,016,001,001,001,000,000,100,12632319"; // no sprite
    const std::string text = "000,000,016,016,000,000,001,000,000,100,12632319";
    // Keys are "T" and the tool id in decimal, in the order of the record table and not sorted:
    // Brush, 0x75, is T117 and comes second.
    const std::string expected =
        "[Cursors]\r\nT116=" + quiet +
        "\r\nT117=000,000,016,016,001,001,001,001,000,100,16777215\r\nT121=" + start +
        "\r\nT119=" + start + "\r\nT120=" + start + "\r\nT122=" + start + "\r\nT118=" + start +
        "\r\nT114=" + quiet + "\r\nT123=" + text + "\r\nT115=" + start +
        "\r\nFont=020,700,002,034,000,000,000,000,034,Arial\r\n";
    EXPECT_EQ(contents(kSettingsFileName), expected);

    auto values = test_support::configparser_section(linux_path(kFolder) / kSettingsFileName, "Cursors");
    // Ten tool records and the font.
    EXPECT_EQ(values.size(), 11u);
    EXPECT_EQ(values["T117"], "000,000,016,016,001,001,001,001,000,100,16777215");
    EXPECT_EQ(values["Font"], "020,700,002,034,000,000,000,000,034,Arial");

    // The ids are filled in beforehand because the lines hold none, and in table order because the
    // records are compared as raw memory.
    ToolSettingsTable back{};
    for (int i = 0; i < kToolRecordCount; ++i)
        back[static_cast<std::size_t>(i)].toolId = kRecordTools[static_cast<std::size_t>(i)];
    LOGFONT font{};
    ReadToolSettingsFiles(kFolder, back, font);
    EXPECT_EQ(std::memcmp(back.data(), records.data(), sizeof records), 0);
    EXPECT_STREQ(font.lfFaceName, "Arial");
}

TEST_F(SettingsFileTest, WithoutTheSettingsFileTheDefaultsKeysShiftByOne) {
    write(kDefaultsFileName,
          "[Cursors]\r\n"
          "T114=001,020,021,000,001,001,000,000,090,255\r\n"   // Contrast keeps its own id
          "T116=000,030,031,001,001,001,001,000,080,65280\r\n" // Brush (0x75 = 117) from T116
          "T122=001,003,024,000,000,001,000,000,100,0\r\n"     // Text (0x7B = 123) from T122
          "T123=001,009,009,001,001,001,001,001,001,1\r\n"     // names no record
          "Font=024,400,002,034,001,000,000,000,034,Courier\r\n");
    ToolSettingsTable records = InitialToolSettings();
    LOGFONT font = InitialTextFont();
    ReadToolSettingsFiles(kFolder, records, font);
    // Fade has no column in this file, so the 0 in second place is the start value.
    EXPECT_EQ(fields_of(*FindToolRecord(records, kToolContrast)),
              (Fields{1, 0, 20, 21, 0, 1, 1, 0, 0, 90, 255}));
    EXPECT_EQ(fields_of(*FindToolRecord(records, kToolBrush)),
              (Fields{0, 0, 30, 31, 1, 1, 1, 1, 0, 80, 65280}));
    EXPECT_EQ(fields_of(*FindToolRecord(records, kToolText)),
              (Fields{1, 0, 3, 24, 0, 0, 1, 0, 0, 100, 0}));
    // This record is T115 in a written file. It must not take the T114 line by the shift, since
    // that line is Contrast's.
    EXPECT_EQ(fields_of(*FindToolRecord(records, kToolUnused)),
              fields_of(InitialToolSettings()[9]));
    // Smooth is 121, so with the shift its key would be T120, which the file lacks.
    EXPECT_EQ(fields_of(*FindToolRecord(records, kToolSmooth)),
              fields_of(InitialToolSettings()[2])); // missing key: kept
    EXPECT_STREQ(font.lfFaceName, "Courier");
    EXPECT_EQ(font.lfItalic, 1);

    // Once the settings file exists the defaults are not read again.
    write(kSettingsFileName, "[Cursors]\r\nT117=001,000,005,006,000,001,001,001,000,100,7\r\n");
    // Both are set back first; otherwise values from the defaults file would still be there and
    // look as if they had been read again. Brush now comes from T117, its own id.
    records = InitialToolSettings();
    font = InitialTextFont();
    ReadToolSettingsFiles(kFolder, records, font);
    EXPECT_EQ(fields_of(*FindToolRecord(records, kToolBrush)),
              (Fields{1, 0, 5, 6, 0, 1, 1, 1, 0, 100, 7}));
    EXPECT_EQ(fields_of(*FindToolRecord(records, kToolContrast)),
              fields_of(InitialToolSettings()[7]));
    EXPECT_STREQ(font.lfFaceName, "Arial"); // no "Font" key: the start font stays
}

TEST_F(SettingsFileTest, NoFilesLeaveTheStartValues) {
    ToolSettingsTable records = InitialToolSettings();
    LOGFONT font = InitialTextFont();
    ReadToolSettingsFiles(kFolder, records, font);
    const ToolSettingsTable start = InitialToolSettings();
    EXPECT_EQ(std::memcmp(records.data(), start.data(), sizeof records), 0);
}

} // namespace
} // namespace retoucher

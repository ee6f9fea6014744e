// Record lines of the skin file, read and written back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "aspect_line.h"

namespace uikit32 {
namespace {

// Fills the record with odd values that no case line contains, so that a field the parser left
// alone can be told from one it wrote.
AspectRecord Filled() {
    AspectRecord r{};
    r.color1 = r.color2 = r.color3 = r.textColor = 0xABCDEF;
    r.frame = r.rounded = r.transparent = r.shadow = 7;
    r.fontHeight = -99;
    r.fontWeight = 99;
    r.fontItalic = 9;
    r.fontPitchAndFamily = 9;
    std::strcpy(r.fontFace, "Keep");
    return r;
}

TEST(AspectLine, FieldsAreReadUpToWhereTheLineStops) {
    // In the rows below, 0xABCDEF, 7, -99, 99 and "Keep" are the values from Filled and mean "not
    // touched". The second field of a line packs several columns: 133 = 0x85 gives type 4, placed
    // and stretchH, while 1797 = 0x705 gives type 4, placed, stretchV and both alignments.
    struct Case {
        const char* line;
        bool complete;
        std::string file;
        int type, placed, stretchH, stretchV, alignRight, alignBottom;
        COLORREF c1, c2, c3, text;
        int frame, shadow, height, weight;
        std::string face;
        bool hue_present;
        int hue;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"fond.bmp,4,0xC0C0C0,0xFFFFFF,0x808080,0x0,1,0,0,1,-11,400,0,34,Arial", true, "fond.bmp", 4, 0, 0, 0, 0, 0, 0xC0C0C0, 0xFFFFFF, 0x808080, 0, 1, 1, -11, 400, "Arial", false, 0},
        // A placed picture: 133 = 0x85, stretched across.
        {"p.bmp,133,0x1,0x2,0x3,0x4,1,0,0,1,-11,400,0,0,Arial", true, "p.bmp", 4, 1, 1, 0, 0, 0, 1, 2, 3, 4, 1, 1, -11, 400, "Arial", false, 0},
        {"p.bmp,1797,0x1,0x2,0x3,0x4,1,0,0,1,-11", true, "p.bmp", 4, 1, 0, 1, 1, 1, 1, 2, 3, 4, 1, 1, -11, 99, "Keep", false, 0},
        // Old colour forms with commas inside.
        {",1,RGB(1,2,3),RGB(4,5,6),RGB(7,8,9),0x10,0,0,0,0,-8,700,1,2,Times,90", true, "", 1, 0, 0, 0, 0, 0, RGB(1, 2, 3), RGB(4, 5, 6), RGB(7, 8, 9), 0x10, 0, 0, -8, 700, "Times", true, 90},
        {" x.bmp , 2 ,0x1,0x2,0x3,0x4, 3 , 4 , 5 , 6 ,-12,, , ,Face Name , , -45", true, "x.bmp ", 2, 0, 0, 0, 0, 0, 1, 2, 3, 4, 3, 6, -12, 0, "Face Name ", true, -45},
        // Stops at or before the shadow field: not complete, fields read stay.
        {",2,0x1,0x2,0x3,0x4,1,0,0,1", false, "", 2, 0, 0, 0, 0, 0, 1, 2, 3, 4, 1, 1, -99, 99, "Keep", false, 0},
        {",2,0x1,0x2,0x3,0x4,1,0,0,1,", false, "", 2, 0, 0, 0, 0, 0, 1, 2, 3, 4, 1, 1, -99, 99, "Keep", false, 0},
        {",2,0x1,0x2,0x3,0x4,5,0", false, "", 2, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 7, -99, 99, "Keep", false, 0},
        {",2,0x1,0x2", false, "", 2, 0, 0, 0, 0, 0, 1, 2, 0xABCDEF, 0xABCDEF, 7, 7, -99, 99, "Keep", false, 0},
        {"only.bmp", false, "only.bmp", 0, 0, 0, 0, 0, 0, 0xABCDEF, 0xABCDEF, 0xABCDEF, 0xABCDEF, 7, 7, -99, 99, "Keep", false, 0},
        {"damaged,,,,,", false, "damaged", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xABCDEF, 7, 7, -99, 99, "Keep", false, 0},
        // Accepted once it ends after the font height; the rest is kept.
        {",1,0x1,0x2,0x3,0x4,1,1,1,1,-20", true, "", 1, 0, 0, 0, 0, 0, 1, 2, 3, 4, 1, 1, -20, 99, "Keep", false, 0},
        {",1,0x1,0x2,0x3,0x4,1,1,1,1,-20,300,0,0,AVeryLongFaceNameThatDoesNotFitInto", true, "", 1, 0, 0, 0, 0, 0, 1, 2, 3, 4, 1, 1, -20, 300, "AVeryLongFaceNameThatDoesNotFit", false, 0},
    };
    // clang-format on
    for (const auto& c : cases) {
        // Each case needs a fresh record, because the parser writes into the one it is given.
        AspectRecord r = Filled();
        AspectLine line = ParseAspectLine(c.line, r);
        SCOPED_TRACE(c.line);
        EXPECT_FALSE(line.empty);
        EXPECT_EQ(line.complete, c.complete);
        // Blanks before the name are dropped and those after it are kept: " x.bmp " becomes "x.bmp
        // ".
        EXPECT_EQ(line.fileName, c.file);
        EXPECT_EQ(r.type, c.type);
        EXPECT_EQ(r.placed, c.placed);
        EXPECT_EQ(r.stretchH, c.stretchH);
        EXPECT_EQ(r.stretchV, c.stretchV);
        EXPECT_EQ(r.alignRight, c.alignRight);
        EXPECT_EQ(r.alignBottom, c.alignBottom);
        EXPECT_EQ(r.color1, c.c1);
        EXPECT_EQ(r.color2, c.c2);
        EXPECT_EQ(r.color3, c.c3);
        EXPECT_EQ(r.textColor, c.text);
        // Of the four flags after the colours, only the first (frame) and the last (shadow) are
        // compared.
        EXPECT_EQ(r.frame, c.frame);
        EXPECT_EQ(r.shadow, c.shadow);
        EXPECT_EQ(r.fontHeight, c.height);
        // An empty field and a missing one differ: an empty weight reads as 0, while a line that
        // stops before it leaves the 99.
        EXPECT_EQ(r.fontWeight, c.weight);
        // The long name comes back cut to 31 characters, which leaves room for the closing zero in
        // a face name of 32.
        EXPECT_EQ(std::string(r.fontFace), c.face);
        EXPECT_EQ(line.huePresent, c.hue_present);
        // The hue is an optional last field, so its value is compared only where the line has one.
        if (c.hue_present) EXPECT_EQ(line.hue, c.hue);
    }
}

// A blank value is reported as empty, which is a different result from a line that is merely
// incomplete.
TEST(AspectLine, AnEmptyOrBlankValueLeavesTheRecordAlone) {
    for (const char* value : {"", "   "}) {
        AspectRecord r = Filled();
        EXPECT_TRUE(ParseAspectLine(value, r).empty);
        EXPECT_EQ(r.color1, 0xABCDEFu);
    }
}

TEST(AspectLine, WrittenLinesReadBackTheSameRecord) {
    // Three records for three paths: a placed picture with a hue, a picture without placement, and
    // a type that is no picture.
    AspectRecord placed = Filled();
    placed.type = 4;
    placed.placed = 1;
    placed.stretchV = 1;
    placed.alignBottom = 1;
    placed.hue = 90;
    placed.fontItalic = 1;
    AspectRecord tiled = Filled();
    tiled.type = 4;
    AspectRecord gradient = Filled();
    gradient.type = 1;
    gradient.placed = 1; // placement counts only for pictures
    for (const AspectRecord& original : {placed, tiled, gradient}) {
        std::string text = FormatAspectLine(original, "C:\\FONDS\\bois.bmp");
        // Starts from zeros rather than from Filled, so the non-zero values compared below can
        // only have come from the text.
        AspectRecord back{};
        AspectLine line = ParseAspectLine(text, back);
        SCOPED_TRACE(text);
        EXPECT_TRUE(line.complete);
        EXPECT_EQ(line.fileName, "C:\\FONDS\\bois.bmp");
        EXPECT_EQ(back.type, original.type);
        // Placement is written only for type 4, so the gradient's placed = 1 must come back as 0.
        EXPECT_EQ(back.placed, original.type == 4 ? original.placed : 0);
        EXPECT_EQ(back.stretchV, original.type == 4 ? original.stretchV : 0);
        EXPECT_EQ(back.alignBottom, original.type == 4 ? original.alignBottom : 0);
        EXPECT_EQ(back.color3, original.color3);
        EXPECT_EQ(back.fontItalic, original.fontItalic);
        EXPECT_STREQ(back.fontFace, original.fontFace);
        // A hue of 0 is not written at all, so only the placed record, with 90, has the field.
        EXPECT_EQ(line.huePresent, original.hue != 0);
        EXPECT_EQ(line.hue, original.hue);
    }
    AspectRecord plain{};
    plain.color1 = 0xC0C0C0;
    plain.frame = 1;
    plain.fontHeight = -11;
    plain.fontWeight = 200;
    std::strcpy(plain.fontFace, "Arial");
    // Fixes the exact form of a line: an empty file name still leaves its comma, colours are
    // hexadecimal without leading zeros, and the fifteen fields end with the face when there is no
    // hue.
    EXPECT_EQ(FormatAspectLine(plain, ""), ",0,0xC0C0C0,0x0,0x0,0x0,1,0,0,0,-11,200,0,0,Arial");
}

TEST(AspectLine, OldBackgroundsAndCustomColours) {
    // A leading "#" marks a type with colours, and the commas inside RGB(...) must not split the
    // fields. Anything else, as in the second call, is the path of a picture.
    auto colours = ParseOldBackground("# 2,RGB(0,0,255),0xFFFFFF");
    EXPECT_FALSE(colours.picture);
    EXPECT_EQ(colours.type, 2);
    EXPECT_EQ(colours.color1, RGB(0, 0, 255));
    EXPECT_EQ(colours.color2, 0xFFFFFFu);
    auto picture = ParseOldBackground("C:\\FONDS\\marbre.bmp");
    EXPECT_TRUE(picture.picture);
    EXPECT_EQ(picture.fileName, "C:\\FONDS\\marbre.bmp");

    std::array<COLORREF, kCustomColours> table{};
    // The third entry has only two of its three parts, so it takes the fallback colour, as do the
    // entries the text does not reach.
    ParseCustomColours("255,000,000|000,128,000|001,002", 0x654321, table);
    EXPECT_EQ(table[0], RGB(255, 0, 0));
    EXPECT_EQ(table[1], RGB(0, 128, 0));
    EXPECT_EQ(table[2], 0x654321u);
    EXPECT_EQ(table[15], 0x654321u);
    std::string text = FormatCustomColours(table);
    // Each of the sixteen entries takes 12 characters, three numbers of three digits, two commas
    // and a closing bar, which makes 192.
    EXPECT_EQ(text.size(), 16u * 12);
    EXPECT_EQ(text.substr(0, 24), "255,000,000|000,128,000|");
    std::array<COLORREF, kCustomColours> back{};
    ParseCustomColours(text, 0x010203, back);
    EXPECT_EQ(back[1], table[1]);
    // The second parse has another fallback, so it shows which entries were read: the last one is
    // expected to take 0x010203, not the 0x654321 written in the text.
    EXPECT_EQ(back[15], 0x010203u);
}

} // namespace
} // namespace uikit32

// The picture parts of captions read as text: entries, modules, icons.
#include <gtest/gtest.h>

#include "caption_text.h"

namespace uikit32 {
namespace {

using Kind = CaptionEntry::Kind;

TEST(CaptionText, BitmapEntries) {
    struct Case {
        const char* caption;
        // Offset of the "BMP:" tag in the caption: 7 in "Copier BMP:", and 9 in "BB:CopierBMP:",
        // where no blank is needed before it.
        std::size_t start;
        Kind kinds[4];
        // Compared only where the kind is Number, so the places of other entries can stay zero.
        unsigned numbers[4];
        const char* name; // of the entry of kind Name
    } cases[] = {
        {"Copier BMP:#12|#13|#14|#15",
         7,
         {Kind::Number, Kind::Number, Kind::Number, Kind::Number},
         {12, 13, 14, 15},
         ""},
        {"BB:CopierBMP:#501", 9, {Kind::Number, Kind::None, Kind::None, Kind::None}, {501}, ""},
        {"BMP:|#13", 0, {Kind::None, Kind::Number, Kind::None, Kind::None}, {0, 13}, ""},
        {"BMP:#0|#13", 0, {Kind::None, Kind::Number, Kind::None, Kind::None}, {0, 13}, ""},
        {"BMP:#1|NAME|#3", 0, {Kind::Number, Kind::Name, Kind::None, Kind::None}, {1}, "NAME|#3"},
        {"BMP: #1", 0, {Kind::None, Kind::None, Kind::None, Kind::None}, {}, ""},
        {"BMP:", 0, {Kind::None, Kind::None, Kind::None, Kind::None}, {}, ""},
        {"BMP:#70000", 0, {Kind::None, Kind::None, Kind::None, Kind::None}, {}, ""},
        {"BMP:[@]#2||#4|#5|#6",
         0,
         {Kind::Number, Kind::None, Kind::Number, Kind::Number},
         {2, 0, 4, 5},
         ""},
    };
    // A name runs to the end of the caption, bars included, so "NAME|#3" is one entry and nothing
    // follows it. Number 0, 70000 (above the 16-bit limit of 65535) and a blank before "#" each
    // give None. In the last row the fifth entry, #6, is dropped.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        BmpCaption parsed;
        ASSERT_TRUE(ParseBmpCaption(c.caption, &parsed));
        EXPECT_EQ(parsed.start, c.start);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(parsed.entries[i].kind, c.kinds[i]) << i;
            if (c.kinds[i] == Kind::Number) EXPECT_EQ(parsed.entries[i].number, c.numbers[i]);
            if (c.kinds[i] == Kind::Name) EXPECT_EQ(parsed.entries[i].name, c.name);
        }
    }
    // The null output is fine here, because a caption without the tag is refused before anything
    // is written.
    EXPECT_FALSE(ParseBmpCaption("Plain text", nullptr));
}

TEST(CaptionText, ModuleChoice) {
    struct Case {
        const char* caption;
        CaptionModule module;
        const char* named;
    } cases[] = {
        {"BMP:#1", CaptionModule::Own, ""},
        {"BMP:[]#1", CaptionModule::Own, ""},
        {"BMP:[@]#1", CaptionModule::BitmapLibrary, ""},
        {"BMP:[$pictures]#1", CaptionModule::BitmapLibrary, ""},
        {"BMP:[ab]#1", CaptionModule::PictureLibrary, ""},
        {"BMP:[abcd]#1", CaptionModule::PictureLibrary, ""},
        {"BMP:[ZWRSC1.DLL]#1", CaptionModule::Rsc1, ""},
        {"BMP:[zwrsc2.dll]#1", CaptionModule::Rsc2, ""},
        {"BMP:[other.dll]#1", CaptionModule::Named, "other.dll"},
        {"BMP:[unclosed#1", CaptionModule::Named, "unclosed#1"},
    };
    // The text in brackets chooses the module: a leading "@" or "$" means the bitmap library, and
    // the two zwrsc names match in either case. Without a closing bracket the rest of the caption
    // becomes the name, "unclosed#1".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        BmpCaption parsed;
        ASSERT_TRUE(ParseBmpCaption(c.caption, &parsed));
        EXPECT_EQ(parsed.module, c.module);
        // The name is filled for Named modules and stays empty for the others in the table.
        EXPECT_EQ(parsed.module_name, c.named);
    }
}

TEST(CaptionText, IconsAndFaceText) {
    IcoCaption icon;
    ASSERT_TRUE(ParseIcoCaption("Label ICO:#3^Shown text", &icon));
    EXPECT_EQ(icon.start, 6u);
    EXPECT_EQ(icon.icon.kind, Kind::Number);
    EXPECT_EQ(icon.icon.number, 3u);
    EXPECT_TRUE(icon.has_text);
    EXPECT_EQ(icon.text, "Shown text");
    // The same object is parsed into again, so each call must reset what the last one set:
    // has_text was true before this line, and bitmap_library is true before the next parse.
    ASSERT_TRUE(ParseIcoCaption("ICO:[@x]NAME^not text", &icon));
    EXPECT_TRUE(icon.bitmap_library);
    // After a number "^" starts the shown text, but a name takes everything up to the end, so here
    // "^" is part of the name.
    EXPECT_EQ(icon.icon.name, "NAME^not text");
    EXPECT_FALSE(icon.has_text);
    ASSERT_TRUE(ParseIcoCaption("ICO:[zz]#0", &icon));
    EXPECT_FALSE(icon.bitmap_library);
    EXPECT_EQ(icon.icon.kind, Kind::None);

    // The tooltip after "^" is cut only behind the "BB:" prefix; a plain caption keeps its "^".
    // The colon in "C:\\folder" does not count as another prefix.
    EXPECT_EQ(ButtonFaceText("BB:Copier^tooltip"), "Copier");
    EXPECT_EQ(ButtonFaceText("BB:C:\\folder"), "C:\\folder");
    EXPECT_EQ(ButtonFaceText("Plain^text"), "Plain^text");
}

} // namespace
} // namespace uikit32

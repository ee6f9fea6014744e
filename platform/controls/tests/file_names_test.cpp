// The file-name rules of the open and save dialogs.
#include <gtest/gtest.h>

#include "dialogs/file_names.h"
#include "win/commdlg.h"

using namespace zw::controls;

namespace {

TEST(FileNames, FiltersArePairsEndedByAnEmptyString) {
    // The list ends at an empty string, formed by the last written \0 and the terminator the
    // compiler adds to the literal.
    auto f = parse_filters("Images\0*.tif;*.jpg\0Tous\0*.*\0");
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0].description, "Images");
    EXPECT_EQ(f[0].patterns, "*.tif;*.jpg");
    EXPECT_EQ(split_patterns(f[0].patterns), (std::vector<std::string>{"*.tif", "*.jpg"}));
    // Blanks around a pattern are trimmed and empty pieces between semicolons are dropped.
    EXPECT_EQ(split_patterns(" *.bmp ; ;*.dib"), (std::vector<std::string>{"*.bmp", "*.dib"}));
    EXPECT_EQ(split_patterns(""), (std::vector<std::string>{"*.*"}));
    // A description without its pattern lists everything.
    auto lone = parse_filters("Seul\0");
    ASSERT_EQ(lone.size(), 1u);
    EXPECT_EQ(lone[0].patterns, "*.*");
    EXPECT_TRUE(parse_filters(nullptr).empty());
}

TEST(FileNames, DefaultExtensionAndOffsets) {
    // The extension is added only when the last part of the path has none. It may be given with or
    // without its dot, and an empty one adds nothing.
    struct Case {
        const char* name;
        const char* ext;
        const char* result;
    } cases[] = {
        {"C:\\A\\photo", "bmp", "C:\\A\\photo.bmp"},
        {"C:\\A\\photo.tif", "bmp", "C:\\A\\photo.tif"},
        {"C:\\A.B\\photo", ".mdl", "C:\\A.B\\photo.mdl"}, // a dot in a folder is no extension
        {"photo", "", "photo"},
    };
    for (const Case& c : cases) EXPECT_EQ(with_default_extension(c.name, c.ext), c.result) << c.name;
    // "C:\DATA\" is 8 characters long, so the name starts at 8 and "TIF" at 12. Without a dot the
    // extension offset is that of the terminator, 11, while a dot at the very end gives 0.
    struct Offsets {
        const char* path;
        unsigned file, ext;
    } offsets[] = {{"C:\\DATA\\001.TIF", 8, 12}, {"C:\\DATA\\001", 8, 11}, {"C:\\DATA\\001.", 8, 0}, {"a.b", 0, 2}};
    for (const Offsets& o : offsets) {
        NameOffsets got = name_offsets(o.path);
        EXPECT_EQ(got.file, o.file) << o.path;
        EXPECT_EQ(got.extension, o.ext) << o.path;
    }
    // The separator is added only if the folder does not already end with one.
    EXPECT_EQ(join_path("C:\\", "a.tif"), "C:\\a.tif");
    EXPECT_EQ(join_path("C:\\X", "a.tif"), "C:\\X\\a.tif");
    // A drive's colon ends the folder part just as a backslash does.
    EXPECT_EQ(file_part("C:photo.tif"), "photo.tif");
}

TEST(FileNames, ValidityAndFileTitle) {
    EXPECT_TRUE(valid_file_name("C:\\IMAGES\\001.TIF"));
    EXPECT_FALSE(valid_file_name("C:\\IMAGES\\a?b.TIF"));
    EXPECT_FALSE(valid_file_name("C:\\IMAGES\\"));
    // A colon is accepted after the drive letter but not inside a folder name.
    EXPECT_FALSE(valid_file_name("C:\\IM:AGES\\x"));
    char title[16];
    EXPECT_EQ(GetFileTitle("C:\\IMAGES\\001.TIF", title, sizeof title), 0);
    EXPECT_STREQ(title, "001.TIF");
    // "001.TIF" needs 7 characters and a terminator. A positive result means the buffer is too
    // small, a negative one that the name is invalid.
    EXPECT_EQ(GetFileTitle("C:\\IMAGES\\001.TIF", title, 4), 8); // the room it needs
    EXPECT_LT(GetFileTitle("C:\\IMAGES\\*.TIF", title, sizeof title), 0);
    EXPECT_LT(GetFileTitle("C:\\IMAGES\\", title, sizeof title), 0);
}

} // namespace

// The JPEG and message libraries present, absent, or of an older build.
#include <gtest/gtest.h>

#include "library_support.h"
#include "outside_libraries.h"
#include "radfiles/radfiles.h"
#include "win/modules.h"
#include "zw/locale_table.h"

namespace zwjpeg::test {
namespace {

// Starts each test with no outside library in place, whatever ran before, and afterwards sets the
// locale back to ENU because one test switches it to French.
class Presence : public ::testing::Test {
  protected:
    void SetUp() override {
        remove_outside_libraries();
        folder_ = windows_folder("PRESENCE");
        record_ = new_record();
        dib_ = make_grey_dib(64, 64);
    }
    void TearDown() override {
        remove_outside_libraries();
        GlobalFree(record_);
        GlobalFree(dib_);
        zw::set_user_locale("ENU");
    }
    std::string folder_;
    HGLOBAL record_ = nullptr, dib_ = nullptr;
};

TEST_F(Presence, AbsentThenPutInPlace) {
    const std::string p = folder_ + "001.JPG";
    EXPECT_EQ(TIFFSaveMainRadio(p.c_str(), record_, dib_), 0) << "no JPEG library";
    EXPECT_EQ(TIFFGetInfoRadios(p.c_str(), record_), 0);
    // Restoring without the JPEG library ends in the general failure 1.
    EXPECT_EQ(TIFFRestoreArchiveFile(p.c_str(), (folder_ + "X.JPG").c_str()), 1);
    place_jpeg_library();
    // The calls that failed above must not make the file library remember the absence; it has to
    // look again in the same process.
    EXPECT_EQ(TIFFSaveMainRadio(p.c_str(), record_, dib_), 1) << "found by the next call";
    EXPECT_NE(TIFFGetInfoRadios(p.c_str(), record_), 0);
}

TEST_F(Presence, StartUpCheckOrdinal) {
    place_jpeg_library();
    HMODULE jpeg = LoadLibrary("ZWJPEG32.DLL");
    ASSERT_TRUE(jpeg);
    // The exports are looked up by number, which MAKEINTRESOURCE passes in place of a name.
    auto ready = reinterpret_cast<int(WINAPI*)()>(GetProcAddress(jpeg, MAKEINTRESOURCE(103)));
    ASSERT_TRUE(ready);
    EXPECT_EQ(ready(), 1);
    // These numbers and the gaps checked below are the contract with the callers; renumbering an
    // export breaks them.
    for (int ordinal : {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 100, 101, 102})
        EXPECT_TRUE(GetProcAddress(jpeg, MAKEINTRESOURCE(ordinal))) << ordinal;
    for (int ordinal : {1, 12, 99, 104})
        EXPECT_FALSE(GetProcAddress(jpeg, MAKEINTRESOURCE(ordinal))) << ordinal;
    // Our own handle must go before the file is replaced, or the next LoadLibrary could return the
    // module still loaded, ordinal 103 included.
    FreeLibrary(jpeg);

    // An older build without ordinal 103: the workstation's check sees it
    // missing, while the file library still works with it.
    place_jpeg_library("zwjpeg32_without_103.dll");
    jpeg = LoadLibrary("ZWJPEG32.DLL");
    ASSERT_TRUE(jpeg);
    EXPECT_FALSE(GetProcAddress(jpeg, MAKEINTRESOURCE(103)));
    EXPECT_TRUE(GetProcAddress(jpeg, MAKEINTRESOURCE(102)));
    FreeLibrary(jpeg);
    EXPECT_EQ(TIFFSaveMainRadio((folder_ + "002.JPG").c_str(), record_, dib_), 1);
}

TEST_F(Presence, MessageLibrarySuppliesTheTexts) {
    ASSERT_TRUE(zw::set_user_locale("FRA"));
    char text[200];
    // Message 100 is read before and after the message library is put in place, so the two texts
    // show which source supplied it.
    radfiles::GetTiffMessage(100, text, sizeof text);
    EXPECT_STREQ(text, "Le fichier: [%s]\nn'a pas \xE9t\xE9 trouv\xE9.")
        << "the library's own text";
    place_message_library();
    radfiles::GetTiffMessage(100, text, sizeof text);
    EXPECT_STREQ(text,
                 "Le fichier [%s] est introuvable : il a \xE9t\xE9 d\xE9plac\xE9 ou supprim\xE9.");
    // Clears boxes left by earlier calls, so that the count of one belongs to this restore.
    clear_message_boxes();
    // The result 2 means that the source file was not found.
    EXPECT_EQ(TIFFRestoreArchiveFile((folder_ + "none.TIF").c_str(), (folder_ + "x.TIF").c_str()),
              2);
    ASSERT_EQ(message_boxes().size(), 1u);
    // The box shows the message library's text with the full path of the missing file put in for
    // its %s.
    EXPECT_EQ(message_boxes()[0].text,
              "Le fichier [" + folder_ +
                  "none.TIF] est introuvable : il a \xE9t\xE9 d\xE9plac\xE9 ou supprim\xE9.");
}

} // namespace
} // namespace zwjpeg::test

// The message library as the radiograph file library loads and calls it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "radfiles/outside_entries.h"
#include "win/modules.h"
#include "zw/locale_table.h"

namespace {

// Loads the library by name for each test and fetches its function by ordinal. The tests change
// the user's locale, so it is set back to ENU afterwards.
class MessageLibrary : public ::testing::Test {
  protected:
    void SetUp() override {
        module_ = LoadLibrary("ZWTIFFRC.DLL");
        ASSERT_TRUE(module_);
        // MAKEINTRESOURCE(2) asks for ordinal 2, so the exported name plays no part.
        text_ = reinterpret_cast<radfiles::outside::GetMessageTextProc>(
            GetProcAddress(module_, MAKEINTRESOURCE(2)));
        ASSERT_TRUE(text_);
    }
    void TearDown() override {
        // TearDown runs even when an ASSERT in SetUp failed, so the module may be null here.
        if (module_) FreeLibrary(module_);
        zw::set_user_locale("ENU");
    }
    std::string text(int id, int size = 200) {
        // The filler makes bytes the library did not write visible in the result. A size of 0 or
        // less still gets one byte of storage.
        std::string buffer(size > 0 ? size : 1, '\x7F');
        text_(id, buffer.data(), size);
        return buffer.c_str();
    }
    HMODULE module_ = nullptr;
    radfiles::outside::GetMessageTextProc text_ = nullptr;
};

// Every text names its file once through %s and fits the 128 bytes the file
// library gives it, in both languages.
TEST_F(MessageLibrary, EveryMessageHasOnePathAndFitsTheCallersBuffer) {
    for (const char* language : {"FRA", "ENU"}) {
        ASSERT_TRUE(zw::set_user_locale(language));
        for (int id = 100; id <= 104; ++id) {
            const std::string t = text(id);
            EXPECT_LT(t.size(), 128u) << language << id;
            const auto at = t.find("%s");
            ASSERT_NE(at, std::string::npos) << language << id;
            // The search starts after the %s. Any further percent sign would count as another
            // conversion once the text is used as a format.
            EXPECT_EQ(t.find('%', at + 2), std::string::npos) << language << id;
        }
    }
}

TEST_F(MessageLibrary, LanguageFollowsTheUser) {
    // FRA and FRC both begin with FR and get French; JPN stands for the languages that fall back
    // to English. The accented letters are single bytes, and the second text is split after \xE9
    // because the c that follows is a hex digit and would be read as part of the escape.
    const struct {
        const char* language;
        int id;
        const char* expected;
    } cases[] = {
        {"FRA", 100,
         "Le fichier [%s] est introuvable : il a \xE9t\xE9 d\xE9plac\xE9 ou supprim\xE9."},
        {"FRC", 103,
         "Le support de [%s] est prot\xE9g\xE9 en \xE9"
         "criture : retirez la protection et recommencez."},
        {"ENU", 100, "The file [%s] cannot be found: it has been moved or deleted."},
        {"JPN", 104, "[%s] cannot be accessed: the disk is missing, full or in use."},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(zw::set_user_locale(c.language));
        EXPECT_EQ(text(c.id), c.expected) << c.language;
    }
}

TEST_F(MessageLibrary, BufferLimitsAndUnknownIds) {
    ASSERT_TRUE(zw::set_user_locale("ENU"));
    // Nine bytes hold the eight characters of "The file" and the zero.
    EXPECT_EQ(text(102, 9), "The file") << "cut, with its terminating zero";
    EXPECT_EQ(text(99), "");
    // 1100 is the number under which the English text of 100 is stored, but callers may pass only
    // 100 to 104.
    EXPECT_EQ(text(1100), "") << "ids are the French ones";
    char one = 'x';
    // One byte has room for the terminating zero alone, so no character is written.
    EXPECT_EQ(text_(100, &one, 1), 0);
    EXPECT_EQ(one, '\0');
    EXPECT_EQ(text_(100, nullptr, 10), 0);
}

} // namespace

// The cities directory on real files of a test data folder: the file of each
// interface, pairs added, listed in order and deleted, and a pair that
// another process holds.
#include <cstring>
#include <string>
#include <vector>

#include "city_directory.h"
#include "language_code.h"
#include "patient_files_fixture.h"
#include "win/combo_box.h"
#include "win/list_box.h"
#include "win/window.h"

namespace patient_files_test {
namespace {

class Cities : public PatientFiles {
  protected:
    void SetUp() override {
        PatientFiles::SetUp();
        use_language("FRA");
    }
    void TearDown() override {
        if (list_) DestroyWindow(list_);
        PatientFiles::TearDown();
    }
    static void use_language(const char* code) { std::strcpy(LanguageCode, code); }

    static std::string entry(std::string city, std::string postal) {
        city.resize(kCityNameSize, ' ');
        postal.resize(std::size_t(PostalCodeLength()), ' ');
        return city + postal;
    }

    std::vector<std::string> listed(const char* window_class) {
        if (!list_)
            list_ = CreateWindow(window_class, "", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr,
                                 nullptr, nullptr);
        EXPECT_EQ(FillCityList(list_), 1);
        const bool box = window_class[0] == 'L' || window_class[0] == 'l';
        std::vector<std::string> out;
        const int n = int(SendMessage(list_, box ? LB_GETCOUNT : CB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            char text[128] = {};
            SendMessage(list_, box ? LB_GETTEXT : CB_GETLBTEXT, i, LPARAM(text));
            out.push_back(text);
        }
        return out;
    }

    HWND list_ = nullptr;
};

TEST_F(Cities, FileAndRecordLengthFollowTheInterface) {
    struct Case {
        const char* code;
        const char* file;
        const char* info;
    } cases[] = {
        {"FRA", "VILLES.DAT",
         "VILLES.DAT: record length 35, page size 1024, 2 keys, 1 records, file flags 0 "
         "(fixed-length)\n"
         "  key 0: position 1, length 35, flags 2 (string, unique, modifiable)\n"
         "  key 1: position 31, length 5, flags 3 (string, duplicates, modifiable)\n"},
        {"FRC", "TOWNS.DAT",
         "TOWNS.DAT: record length 43, page size 1024, 2 keys, 1 records, file flags 0 "
         "(fixed-length)\n"
         "  key 0: position 1, length 43, flags 2 (string, unique, modifiable)\n"
         "  key 1: position 31, length 13, flags 3 (string, duplicates, modifiable)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        use_language(c.code);
        EXPECT_EQ(AddCityPair(entry("Lyon", "69001").c_str()), 1);
        EXPECT_EQ(btrtool({"info", linux_file(c.file).string()}), c.info);
    }
    struct Language {
        const char* code;
        int towns;
    } languages[] = {{"FRA", 0}, {"FRB", 0}, {"FRC", 1}, {"ITA", 0}, {"ESP", 0},
                     {"PTG", 0}, {"ENU", 1}, {"ENC", 1}, {"DEU", 1}, {"CHS", 1}};
    for (const Language& l : languages) {
        use_language(l.code);
        EXPECT_EQ(UsesTownsFile(), l.towns) << l.code;
        EXPECT_EQ(CityRecordLength(), l.towns ? 43 : 35) << l.code;
    }
}

TEST_F(Cities, PairsAreListedByCityThenCodeAndNeverTwice) {
    EXPECT_EQ(AddCityPair(entry("Nantes", "44000").c_str()), 1);
    EXPECT_EQ(AddCityPair(entry("Lyon", "69009").c_str()), 1);
    EXPECT_EQ(AddCityPair(entry("Lyon", "69001").c_str()), 1);
    EXPECT_EQ(AddCityPair(entry("Lyon", "69001").c_str()), 0) << "the pair is there already";
    // A shorter entry is blank-padded to the record: the same pair.
    EXPECT_EQ(AddCityPair("Nantes                        44000"), 0);
    const std::vector<std::string> expected = {entry("Lyon", "69001"), entry("Lyon", "69009"),
                                               entry("Nantes", "44000")};
    EXPECT_EQ(listed("COMBOBOX"), expected);
    DestroyWindow(list_);
    list_ = nullptr;
    EXPECT_EQ(listed("LISTBOX"), expected);
}

TEST_F(Cities, DeleteRemovesOnlyAFreePairThatIsThere) {
    EXPECT_EQ(AddCityPair(entry("Lyon", "69001").c_str()), 1);
    EXPECT_EQ(AddCityPair(entry("Lyon", "69009").c_str()), 1);
    EXPECT_EQ(DeleteCityPair(entry("Lyon", "69002").c_str()), 0);
    EXPECT_EQ(DeleteCityPair(entry("Lyon", "69001").c_str()), 1);
    EXPECT_EQ(DeleteCityPair(entry("Lyon", "69001").c_str()), 0);
    EXPECT_EQ(listed("COMBOBOX"), std::vector<std::string>{entry("Lyon", "69009")});
}

TEST_F(Cities, APairHeldByAnotherWorkstationIsKept) {
    use_language("FRC");
    const std::string held = entry("Montreal", "H2X 1Y4");
    EXPECT_EQ(AddCityPair(held.c_str()), 1);
    std::string key = "x:";
    for (unsigned char c : held) {
        static const char digits[] = "0123456789ABCDEF";
        key += digits[c >> 4];
        key += digits[c & 15];
    }
    {
        Peer peer;
        ASSERT_EQ(peer.status("open " + linux_file("TOWNS.DAT").string()), 0);
        ASSERT_EQ(peer.status("205 key=0 kv=" + key + " len=43"), 0);
        EXPECT_EQ(DeleteCityPair(held.c_str()), 0);
        EXPECT_EQ(listed("COMBOBOX"), std::vector<std::string>{held});
    }
    EXPECT_TRUE(boxes().empty()) << "a held pair is no error to report";
    EXPECT_EQ(DeleteCityPair(held.c_str()), 1) << "free again once the other closed the file";
    EXPECT_EQ(listed("COMBOBOX"), std::vector<std::string>{});
}

} // namespace
} // namespace patient_files_test

// The cities directory on real files of a test data folder: the file of each
// interface, pairs added, listed in order and deleted, and a pair that
// another process holds.
#include <cstring>
#include <string>
#include <vector>

#include "city_combo.h"
#include "city_directory.h"
#include "language_code.h"
#include "patient_files_fixture.h"
#include "win/combo_box.h"
#include "win/dialog.h"
#include "win/edit.h"
#include "win/gdi.h"
#include "win/list_box.h"
#include "win/paint.h"
#include "win/window.h"

namespace patient_files_test {
namespace {

// Two capital digits per byte without separators: "Lyon" becomes 4C796F6E. The peer's commands
// take keys in this form, which carries the padding blanks of a pair intact.
std::string hex(std::string_view bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Adds to the patient file fixture an interface to start from and one list window, reused by the
// listings of a test.
class Cities : public PatientFiles {
  protected:
    void SetUp() override {
        PatientFiles::SetUp();
        // The interface selects the file and the record length, so each test starts from the
        // 35-byte records of "VILLES.DAT" whatever the test before it chose.
        use_language("FRA");
    }
    void TearDown() override {
        if (list_) DestroyWindow(list_);
        PatientFiles::TearDown();
    }
    static void use_language(const char* code) { std::strcpy(LanguageCode, code); }

    // Builds a whole record: the padded city, then the postal code in the width of the current
    // interface. Choose the language first, since the same arguments give 35 characters in "FRA"
    // and 43 in "FRC".
    static std::string entry(std::string city, std::string postal) {
        city.resize(kCityNameSize, ' ');
        postal.resize(std::size_t(PostalCodeLength()), ' ');
        return city + postal;
    }

    // Reads the pairs back through the list filling code. The window is made at the first call and
    // kept, so a test that wants another window class must destroy it and clear list_ before
    // calling again.
    std::vector<std::string> listed(const char* window_class) {
        if (!list_)
            list_ = CreateWindow(window_class, "", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr,
                                 nullptr, nullptr);
        EXPECT_EQ(FillCityList(list_), 1);
        // List boxes and combo boxes use different message numbers for the same questions; the
        // first letter of the class name selects the set.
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
        // The first pair added also creates the file. Key 0 spans the whole record and is unique,
        // so a city may have several codes but a pair occurs once. Key 1 starts at the postal
        // code, position 31, and allows duplicates.
        EXPECT_EQ(AddCityPair(entry("Lyon", "69001").c_str()), 1);
        EXPECT_EQ(btrtool({"info", linux_file(c.file).string()}), c.info);
    }
    struct Language {
        const char* code;
        int towns;
    } languages[] = {{"FRA", 0}, {"FRB", 0}, {"FRC", 1}, {"ITA", 0}, {"ESP", 0},
                     {"PTG", 0}, {"ENU", 1}, {"ENC", 1}, {"DEU", 1}, {"CHS", 1}};
    // This table checks the choice and the length alone and touches no file. The length is 30 for
    // the city plus 5 or 13 for the code.
    for (const Language& l : languages) {
        use_language(l.code);
        EXPECT_EQ(UsesTownsFile(), l.towns) << l.code;
        EXPECT_EQ(CityRecordLength(), l.towns ? 43 : 35) << l.code;
    }
}

TEST_F(Cities, PairsAreListedByCityThenCodeAndNeverTwice) {
    // The pairs are added out of order, so the sorted result comes from the file's key and not
    // from the order of insertion.
    EXPECT_EQ(AddCityPair(entry("Nantes", "44000").c_str()), 1);
    EXPECT_EQ(AddCityPair(entry("Lyon", "69009").c_str()), 1);
    EXPECT_EQ(AddCityPair(entry("Lyon", "69001").c_str()), 1);
    EXPECT_EQ(AddCityPair(entry("Lyon", "69001").c_str()), 0) << "the pair is there already";
    // A shorter entry is blank-padded to the record: the same pair.
    EXPECT_EQ(AddCityPair("Nantes                        44000"), 0);
    const std::vector<std::string> expected = {entry("Lyon", "69001"), entry("Lyon", "69009"),
                                               entry("Nantes", "44000")};
    EXPECT_EQ(listed("COMBOBOX"), expected);
    // Without this the second listing would reuse the combo box and send it list box messages.
    DestroyWindow(list_);
    list_ = nullptr;
    EXPECT_EQ(listed("LISTBOX"), expected);
}

TEST_F(Cities, DeleteRemovesOnlyAFreePairThatIsThere) {
    EXPECT_EQ(AddCityPair(entry("Lyon", "69001").c_str()), 1);
    EXPECT_EQ(AddCityPair(entry("Lyon", "69009").c_str()), 1);
    // Same city but another code: the whole pair must match, not the city alone.
    EXPECT_EQ(DeleteCityPair(entry("Lyon", "69002").c_str()), 0);
    EXPECT_EQ(DeleteCityPair(entry("Lyon", "69001").c_str()), 1);
    EXPECT_EQ(DeleteCityPair(entry("Lyon", "69001").c_str()), 0);
    EXPECT_EQ(listed("COMBOBOX"), std::vector<std::string>{entry("Lyon", "69009")});
}

TEST_F(Cities, APairHeldByAnotherWorkstationIsKept) {
    // "FRC" uses the towns file, whose 43-byte records match the length given to the peer below.
    use_language("FRC");
    const std::string held = entry("Montreal", "H2X 1Y4");
    EXPECT_EQ(AddCityPair(held.c_str()), 1);
    const std::string key = "x:" + hex(held);
    {
        // The peer is a second client of the same file. Leaving this block ends it and frees the
        // pair, which the deletion after the block relies on.
        Peer peer;
        ASSERT_EQ(peer.status("open " + linux_file("TOWNS.DAT").string()), 0);
        // Reading the pair with operation 205 is what makes the peer hold it; the key is the whole
        // 43-byte record.
        ASSERT_EQ(peer.status("205 key=0 kv=" + key + " len=43"), 0);
        EXPECT_EQ(DeleteCityPair(held.c_str()), 0);
        // The held pair can still be read: holding stops the deletion, not the listing.
        EXPECT_EQ(listed("COMBOBOX"), std::vector<std::string>{held});
    }
    EXPECT_TRUE(boxes().empty()) << "a held pair is no error to report";
    EXPECT_EQ(DeleteCityPair(held.c_str()), 1) << "free again once the other closed the file";
    EXPECT_EQ(listed("COMBOBOX"), std::vector<std::string>{});
}

// A card stand-in: the postal item 108 and the city combo 109.
class CityCombo : public Cities {
  protected:
    void SetUp() override {
        Cities::SetUp();
        card_ = CreateWindow("STATIC", "", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr,
                             nullptr);
        CreateWindow("EDIT", "", WS_CHILD, 0, 0, 100, 20, card_, HMENU(108), nullptr, nullptr);
        // The combo is a child of the card, so the code under test can reach both items by number.
        // The drop-down style gives it the edit field that the tests type into.
        combo_ = CreateWindow("COMBOBOX", "", WS_CHILD | CBS_DROPDOWN, 0, 30, 300, 200, card_,
                              HMENU(109), nullptr, nullptr);
    }
    void TearDown() override {
        // Destroying the card destroys its two items with it, so combo_ needs no call of its own.
        DestroyWindow(card_);
        Cities::TearDown();
    }
    void type(const char* postal, const char* city) {
        SetDlgItemText(card_, 108, postal);
        SetDlgItemText(card_, 109, city);
    }
    std::string text(int item) {
        char buffer[128] = {};
        GetDlgItemText(card_, item, buffer, sizeof buffer);
        return buffer;
    }
    int combo_count() { return int(SendMessage(combo_, CB_GETCOUNT, 0, 0)); }
    // Calls the handler directly with the words packed as in WM_COMMAND: item 109 low,
    // notification code high. Tests thus choose the moment and kind of each event.
    void notify(int code) { FindCityByName(card_, MAKEWPARAM(109, code), combo_, 108, 109); }

    HWND card_ = nullptr;
    HWND combo_ = nullptr;
};

TEST_F(CityCombo, ATypedPairIsSavedOnceAndSelected) {
    // Blanks around both texts are ignored: the pair is stored as "Lyon" and "69001", padded to
    // the record.
    type(" 69001 ", "  Lyon  ");
    notify(CBN_KILLFOCUS);
    EXPECT_EQ(text(109), entry("Lyon", "69001")) << "the new entry is selected";
    EXPECT_EQ(text(108), "69001");
    ASSERT_EQ(combo_count(), 1);
    EXPECT_EQ(SendMessage(combo_, CB_GETCURSEL, 0, 0), 0);

    // Had "lyon" been taken as new, the file would hold a second pair, because its key compares
    // the bytes as they are.
    type("69001", "lyon"); // the combo finds it without regard to case
    notify(CBN_KILLFOCUS);
    EXPECT_EQ(combo_count(), 1);
    EXPECT_EQ(listed("COMBOBOX"), std::vector<std::string>{entry("Lyon", "69001")});
}

// In "FRC" a code that starts with a blank or a placeholder counts as missing, so " H7N" is
// refused, although " 69001 " is accepted in "FRA" by the test above.
TEST_F(CityCombo, NothingIsSavedWithoutACityOrAPostalCode) {
    struct Case {
        const char* language;
        const char* postal;
        const char* city;
    } cases[] = {{"FRA", "", "Lyon"},
                 {"FRA", "69001", "   "},
                 {"FRC", "___ ___", "Laval"},
                 {"FRC", " H7N", "Laval"},
                 {"ENU", "", "Boston"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " \"" + c.postal + "\" \"" + c.city + "\"");
        use_language(c.language);
        type(c.postal, c.city);
        SaveCityFromCard(card_, 108, 109);
        EXPECT_EQ(combo_count(), 0);
    }
    // Two interfaces are enough to look into both files: "ENU" rows would have gone to the towns
    // file, which "FRC" reads.
    for (const char* language : {"FRA", "FRC"}) {
        use_language(language);
        EXPECT_EQ(listed("COMBOBOX"), std::vector<std::string>{}) << language;
    }
}

TEST_F(CityCombo, ChoosingAnEntryFillsBothItems) {
    use_language("FRC");
    ASSERT_EQ(AddCityPair(entry("Laval", "H7N 1A1").c_str()), 1);
    ASSERT_EQ(AddCityPair(entry("Laval", "H7A 2B2").c_str()), 1);
    ASSERT_EQ(AddCityPair(entry("Montreal", "H2X 1Y4").c_str()), 1);
    // Pairs added to the file do not reach an existing combo by themselves. After filling, the
    // entries are Laval H7A at 0, Laval H7N at 1 and Montreal at 2.
    ASSERT_EQ(FillCityList(combo_), 1);

    SendMessage(combo_, CB_SETCURSEL, 2, 0);
    notify(CBN_SELCHANGE);
    // Seven characters of code and six blanks: the item gets the full stored width.
    EXPECT_EQ(text(108), "H2X 1Y4      ") << "the 13 characters as stored";
    EXPECT_EQ(text(109), "Montreal");

    // A city typed with an empty postal code takes the first entry's code.
    type("___ ___", "Laval");
    notify(CBN_EDITCHANGE);
    EXPECT_EQ(text(108), "H7A 2B2      ");
    // With both, the very pair is selected.
    type("H7N 1A1", "Laval");
    // The city alone would lead to entry 0; the code H7N 1A1 makes it entry 1.
    notify(CBN_SETFOCUS);
    EXPECT_EQ(SendMessage(combo_, CB_GETCURSEL, 0, 0), 1);
}

// Deletion has to keep file and combo in step: a refused one leaves both as they were, a
// successful one removes the pair from both.
TEST_F(CityCombo, DeleteKeyRemovesTheSelectedPairUnlessHeld) {
    ASSERT_EQ(AddCityPair(entry("Lyon", "69001").c_str()), 1);
    ASSERT_EQ(AddCityPair(entry("Nantes", "44000").c_str()), 1);
    ASSERT_EQ(FillCityList(combo_), 1);
    EXPECT_EQ(DeleteSelectedCity(combo_), 0) << "nothing selected";

    SendMessage(combo_, CB_SETCURSEL, 1, 0);
    {
        Peer peer;
        ASSERT_EQ(peer.status("open " + linux_file("VILLES.DAT").string()), 0);
        ASSERT_EQ(peer.status("205 key=0 kv=x:" + hex(entry("Nantes", "44000")) + " len=35"), 0);
        EXPECT_EQ(DeleteSelectedCity(combo_), 0);
        // The entry must stay in the combo as long as its record stays in the file.
        EXPECT_EQ(combo_count(), 2);
    }
    // The peer is gone and the selection is still entry 1, so the same call now succeeds.
    EXPECT_EQ(DeleteSelectedCity(combo_), 1);
    ASSERT_EQ(combo_count(), 1);
    char first[64] = {};
    SendMessage(combo_, CB_GETLBTEXT, 0, LPARAM(first));
    EXPECT_EQ(std::string(first), entry("Lyon", "69001"));
    EXPECT_EQ(listed("COMBOBOX"), std::vector<std::string>{entry("Lyon", "69001")});
}

TEST_F(CityCombo, DrawnEntryPutsTheCodeRightAndTheCityLeft) {
    ASSERT_EQ(AddCityPair(entry("Lyon", "69001").c_str()), 1);
    ASSERT_EQ(FillCityList(combo_), 1);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // The bitmap is made from the screen, because a new memory context is monochrome and would
    // lose the colours compared below.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 300, 24);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);

    DRAWITEMSTRUCT item{};
    item.CtlID = 109;
    item.itemID = 0;
    item.itemAction = ODA_DRAWENTIRE;
    // The selected state makes the entry use the highlight colours, which gives the test a known
    // text colour and a known background.
    item.itemState = ODS_SELECTED;
    item.hwndItem = combo_;
    item.hDC = dc;
    item.rcItem = {0, 0, 300, 24};
    DrawCityItem(&item, card_, 109, 108);

    const COLORREF text = GetSysColor(COLOR_HIGHLIGHTTEXT);
    // Tells whether a pixel of exactly the text colour lies in columns from up to, but not
    // including, to, over the full height of 24.
    auto inked = [&](int from, int to) {
        for (int x = from; x < to; ++x)
            for (int y = 0; y < 24; ++y)
                if (GetPixel(dc, x, y) == text) return true;
        return false;
    };
    EXPECT_EQ(GetPixel(dc, 0, 0), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_TRUE(inked(2, 60)) << "the city at the left";
    EXPECT_TRUE(inked(240, 298)) << "the post code at the right";
    EXPECT_FALSE(inked(120, 200));
    EXPECT_FALSE(inked(298, 300)) << "2 pixels kept free at the right";

    // The first bitmap goes back in before the deletion, since a bitmap cannot be deleted while it
    // is selected into a context.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

} // namespace
} // namespace patient_files_test

// The patient's fields shown on a stand-in card and read back: per
// interface, a save after a show changes no byte but those the card zeroes.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "card_show.h"
#include "language_code.h"
#include "packed_date.h"
#include "program_state.h"
#include "uikit32/numbers.h"
#include "win/dialog.h"
#include "win/edit.h"
#include "win/modules.h"
#include "win/window.h"

namespace {

// Record fields are blank-padded and carry no terminator. A longer text is cut at the field size,
// so the neighbouring field is not overwritten.
void put(char* field, std::size_t size, const char* text) {
    std::memset(field, ' ', size);
    std::memcpy(field, text, std::min(size, std::strlen(text)));
}

// Each test gets an empty card window and adds just the items it needs, because the code under
// test behaves differently according to which items exist.
class CardShow : public ::testing::Test {
  protected:
    void SetUp() override {
        // The language library is loaded once and stays loaded for later tests, whereas the card
        // is made anew each time.
        if (!Modules.language) Modules.language = LoadLibrary("XRRESEN.DLL");
        card_ = CreateWindow("STATIC", "", WS_POPUP, 0, 0, 600, 400, nullptr, nullptr, nullptr,
                             nullptr);
    }
    void TearDown() override { DestroyWindow(card_); }

    void add_items(const std::vector<int>& ids) {
        for (int id : ids)
            CreateWindow("EDIT", "", WS_CHILD | ES_AUTOHSCROLL, 0, 0, 100, 20, card_,
                         HMENU(INT_PTR(id)), nullptr, nullptr);
    }
    std::string text(int item) {
        char buffer[256] = {};
        GetDlgItemText(card_, item, buffer, sizeof buffer);
        return buffer;
    }

    // Every byte the card does not know is 0xA5; the known fields hold texts.
    static PatientRecord sample(bool ten_digit, bool packed_social) {
        PatientRecord r;
        std::memset(&r, 0xA5, sizeof r);
        put(r.code, sizeof r.code, "   123");
        r.patient.number = 123;
        put(r.patient.title, 3, "Mme");
        put(r.patient.name, 20, "DUPONT");
        put(r.patient.first_name, 20, "Marie");
        // The payer block is a byte copy of the patient block, number included, which makes this
        // patient the payer of their own account.
        std::memcpy(&r.payer, &r.patient, sizeof r.payer);
        r.practice = 2;
        r.birth_date = ParseDate("12/03/1985");
        put(r.address1, 30, "3 rue des Lilas");
        put(r.address2, 30, "");
        put(r.post_code, 5, "75001");
        put(r.city, 30, "PARIS");
        if (ten_digit) {
            PackTelTen("01.45.67.89.12", r.phone1, 18);
            PackTelTen("06.11.22.33.44", r.phone2, 18);
        } else {
            put(r.phone1, 18, "555-1234");
            put(r.phone2, 18, "");
        }
        // The field is cleared first, so a byte that the packing leaves alone is 0 and not 0xA5.
        std::memset(r.social_security, 0, sizeof r.social_security);
        if (packed_social)
            PackNumSecu("2 85 03 75 001 002 47", r.social_security, sizeof r.social_security);
        else
            put(r.social_security, 20, "123-45-6789");
        std::memcpy(&r.region_code, "QC", 2);
        put(r.postal_code, 10, "H2X1Y4");
        return r;
    }

    HWND card_ = nullptr;
};

// Shows a record, reads the items back into a copy and compares byte by byte. A conversion that
// loses a blank, a digit or an unknown byte on the way fails at its offset.
TEST_F(CardShow, SaveAfterShowKeepsEveryByteButTheZeroedOnes) {
    struct Case {
        const char* language;
        CardDisplayOptions options;
        bool towns;
    } cases[] = {
        {"FRA", {11, false}, false}, {"FRA", {3, false}, false}, {"FRC", {3, false}, true},
        {"ENC", {3, false}, true},   {"ENU", {3, false}, true},  {"DEU", {3, false}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        std::strcpy(LanguageCode, c.language);
        // The item list differs between rows, so the previous card goes with its items and a fresh
        // one is filled.
        DestroyWindow(card_);
        card_ = CreateWindow("STATIC", "", WS_POPUP, 0, 0, 600, 400, nullptr, nullptr, nullptr,
                             nullptr);
        // Interfaces of the towns file have the combined item 5104 in place of the post code item
        // 108.
        add_items({122, 101, 102, 105, 196, 103, 104, 131, 106, 107, 109, 110, 111, 118, 125,
                   c.towns ? 5104 : 108});
        // Bit 8 chooses the packed ten-digit phones: 11 is 8 + 2 + 1 and has it, 3 is 2 + 1 and
        // has not. The sample must be packed the way the options will read it.
        const bool ten = c.options.fiche_pat & 8;
        const PatientRecord stored = sample(ten, c.options.packed_social_security);
        ShowPatientFields(card_, stored, c.options);
        PatientRecord saved = stored;
        ReadCardFields(card_, saved, c.options);
        PatientRecord expected = stored;
        // These two fields are cleared by the reading itself, so the expected record clears them
        // too; the others must equal what was stored.
        std::memset(expected.zeroed_972, 0, sizeof expected.zeroed_972);
        expected.scanner_word = 0;
        for (std::size_t i = 0; i < sizeof saved; ++i)
            EXPECT_EQ(reinterpret_cast<unsigned char*>(&saved)[i],
                      reinterpret_cast<unsigned char*>(&expected)[i])
                << "offset " << i;
        EXPECT_EQ(text(101), "DUPONT");
        // Number 123 appears with five digits and a closing blank, while the code "   123" loses
        // its padding.
        EXPECT_EQ(text(196), "00123 ");
        EXPECT_EQ(text(105), "123");
        // The dotted number takes 14 characters; what follows in the item is left out of the
        // comparison.
        if (ten) EXPECT_EQ(text(110).substr(0, 14), "01.45.67.89.12");
    }
}

// Item 118 decides here. Without it, flags 0 still show address and phones; with it, the same
// flags blank items that were filled a moment ago.
TEST_F(CardShow, ThePanelShowsAddressAndPhonesWhateverTheFlags) {
    std::strcpy(LanguageCode, "FRA");
    add_items({101, 102, 105, 196, 104, 131, 106, 107, 108, 109, 110, 111});
    ShowPatientFields(card_, sample(false, false), {0, false});
    EXPECT_EQ(text(106), "3 rue des Lilas");
    EXPECT_EQ(text(108), "75001");
    EXPECT_EQ(text(110), "555-1234          ");
    // The card with its comment item follows them.
    add_items({118});
    ShowPatientFields(card_, sample(false, false), {0, false});
    EXPECT_EQ(text(106), "");
    EXPECT_EQ(text(110), "");
}

TEST_F(CardShow, AddressGoesToThePageInProperty106) {
    std::strcpy(LanguageCode, "FRA");
    add_items({101, 102, 105, 196, 118});
    HWND page =
        CreateWindow("STATIC", "", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
    for (int id : {106, 107, 108, 109})
        CreateWindow("EDIT", "", WS_CHILD, 0, 0, 100, 20, page, HMENU(INT_PTR(id)), nullptr,
                     nullptr);
    // The property hands the card the window that holds items 106 to 109, which the card itself
    // lacks here.
    SetProp(card_, MAKEINTATOM(106), page);
    // Flag 1 is needed because this card has item 118, and with flags 0 such a card leaves the
    // address blank.
    ShowPatientFields(card_, sample(false, false), {1, false});
    char city[32] = {};
    GetDlgItemText(page, 109, city, sizeof city);
    EXPECT_STREQ(city, "PARIS");
    GetDlgItemText(page, 108, city, sizeof city);
    EXPECT_STREQ(city, "75001");
    EXPECT_EQ(text(101), "DUPONT") << "the rest on the target";
    // The card outlives the page, so the property goes first; otherwise the card would keep the
    // handle of a destroyed window.
    RemoveProp(card_, MAKEINTATOM(106));
    DestroyWindow(page);
}

// Names are trimmed and padded to 20. In "FRA" the family name keeps the typed case and the first
// name gets a capital; "CHS" turns the family name to capitals.
TEST_F(CardShow, NamesTakeTheirCapitalsAndTheCodeIsRightAligned) {
    std::strcpy(LanguageCode, "FRA");
    add_items({122, 101, 102, 105, 196, 103, 104});
    PatientRecord r = sample(false, false);
    SetDlgItemText(card_, 101, "  martin ");
    SetDlgItemText(card_, 102, "jean");
    SetDlgItemText(card_, 105, " 77 ");
    SetDlgItemText(card_, 103, "0");
    ReadCardFields(card_, r, {});
    EXPECT_EQ(std::string(r.patient.name, 20), "martin              ");
    EXPECT_EQ(std::string(r.patient.first_name, 20), "Jean                ");
    EXPECT_EQ(std::string(r.code, 6), "    77");
    EXPECT_EQ(int{r.practice}, 1) << "practice 0 is stored as 1";
    EXPECT_EQ(std::string(r.payer.first_name, 20), "Jean                ")
        << "its own payer: the identity is copied";
    std::strcpy(LanguageCode, "CHS");
    // The items still hold "  martin " from before, so only the interface differs between the two
    // reads.
    ReadCardFields(card_, r, {});
    EXPECT_EQ(std::string(r.patient.name, 20), "MARTIN              ");
}

} // namespace

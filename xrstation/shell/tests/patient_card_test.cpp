// The patient card run as the program runs it, on real files: create and
// modify, the save button, taken codes and numbers, the lock of another
// workstation, the namesake question and the items' reactions.
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "call_log.h"
#include "city_directory.h"
#include "dialog_utilities.h"
#include "language_code.h"
#include "patient_card.h"
#include "patient_files_fixture.h"
#include "patient_store.h"
#include "practice_config.h"
#include "program_state.h"
#include "record_file_access.h"
#include "shared_gdi.h"
#include "uikit32/fields.h"
#include "win/combo_box.h"
#include "win/dialog.h"
#include "win/edit.h"
#include "win/input.h"
#include "win/message_box.h"
#include "win/profile.h"
#include "win/window.h"
#include "xrres_ids.h"
#include "zw/gdi_surface.h"
#include "zw/picture_test.h"
#include "zw/test_input.h"
#include "zwcombo_window.h"

namespace patient_files_test {
namespace {

namespace op = zwbtrdll::op;

// Each test starts as practice 2 of 3 with one patient on file: number 1, code 1, his own payer.
// The tests lean on those figures: the next free number is 2, and practices 1 to 3 are in range. A
// test that needs other records calls make_patient_file again, which replaces the file.
class PatientCard : public PatientFiles {
  protected:
    // The base set-up has to come first, because it chooses the emptied folder that
    // make_patient_file writes to.
    void SetUp() override {
        PatientFiles::SetUp();
        CurrentPractice.number = 2;
        CurrentPractice.count = 3;
        PatientRecord first = patient(1, "MARTIN", "Paul", "     1");
        first.payer.number = 1;
        make_patient_file({first});
        // The observer holds a pointer to this fixture, so TearDown must remove it before the
        // fixture is destroyed.
        SetCallObserver([this](std::string_view name) { calls_.emplace_back(name); });
    }
    void TearDown() override {
        SetCallObserver(nullptr);
        zw::test::on_dialog_shown(nullptr);
        PatientFiles::TearDown();
    }

    // Runs the card; `drive` works it while it is shown, then it is
    // cancelled if still there. The card's result.
    INT_PTR run_card(int modify, const std::function<void(HWND)>& drive) {
        // The handler sees every dialog that opens while the card runs. It recognises the card by
        // its save button and returns false for anything else, which leaves message boxes to the
        // answers a test has prepared.
        zw::test::on_dialog_shown([&](HWND card) {
            char name[16] = {};
            GetClassName(card, name, sizeof name);
            if (!GetDlgItem(card, IDC_CARD_SAVE)) return false; // a message box
            drive(card);
            // A successful save or a cancel inside `drive` has already ended the card, hence the
            // check. The cancel is posted rather than sent, so it is handled after this handler
            // has returned.
            if (IsWindow(card) && IsWindowVisible(card)) PostMessage(card, WM_COMMAND, IDCANCEL, 0);
            return true;
        });
        // `modify` travels as the dialog's start parameter: 0 creates a patient, 1 edits the
        // current one. The tests expect 1 back after a save and 0 when the card ends without one.
        const INT_PTR result = RunDialog(HWND(), PatientCardProc, IDD_PATIENT_CARD, 0, modify);
        zw::test::on_dialog_shown(nullptr);
        return result;
    }

    static std::string text(HWND card, int item) {
        char buffer[256] = {};
        GetDlgItemText(card, item, buffer, sizeof buffer);
        return buffer;
    }
    // Sends the message a control would send its parent. SendMessage returns after the card has
    // handled it, so a test can check the effect on its next line.
    static void notify(HWND card, int item, int event) {
        SendMessage(card, WM_COMMAND, MAKEWPARAM(item, event),
                    static_cast<LPARAM>(GetDlgItem(card, item).value));
    }
    // Entering text takes three steps, as with a user: the new text, the change notice, then
    // leaving the item. The leaving step matters because the card trims names, fixes capitals and
    // checks the practice there. Tests that need the state before leaving call SetDlgItemText
    // themselves.
    static void type(HWND card, int item, const char* value) {
        SetDlgItemText(card, item, value);
        notify(card, item, EN_CHANGE);
        notify(card, item, EN_KILLFOCUS);
    }
    static bool save_enabled(HWND card) { return IsWindowEnabled(GetDlgItem(card, IDC_CARD_SAVE)); }
    static void save(HWND card) { notify(card, IDC_CARD_SAVE, BN_CLICKED); }

    // Record fields have a fixed width and no terminating zero, so the size must be given. Padding
    // blanks are part of the result: a name of 20 bytes reads as "DURAND" and 14 blanks.
    static std::string field(const char* bytes, std::size_t size) { return {bytes, size}; }
    // Counts since the last zw::ui::clear(), so a test that loops has to clear the records on each
    // round.
    int boxes_with(const std::string& part) {
        int n = 0;
        for (const auto& b : boxes()) n += b.text.find(part) != std::string::npos;
        return n;
    }

    // The namesake chooser, found by its caption.
    static constexpr char kChooserCaption[] = "Patients of the same name";
    static int chooser_shown() {
        int n = 0;
        for (const auto& r : zw::ui::records())
            n += r.kind == zw::ui::Kind::Dialog && r.caption == kChooserCaption;
        return n;
    }

    std::vector<std::string> calls_;
};

TEST_F(PatientCard, CreateProposesTheNextFreeCodeAndSavesTheTypedPatient) {
    const INT_PTR result = run_card(0, [&](HWND card) {
        // Patient 1 with code 1 is the sole record, so both the code and the number proposed are
        // 2. The number is shown with five digits and a trailing blank.
        EXPECT_EQ(text(card, IDC_CARD_CODE), "2");
        EXPECT_EQ(text(card, IDC_CARD_NUMBER), "00002 ");
        EXPECT_EQ(text(card, IDC_CARD_PRACTICE), "2");
        EXPECT_FALSE(save_enabled(card)) << "no name yet";
        type(card, IDC_CARD_NAME, "   ");
        EXPECT_FALSE(save_enabled(card)) << "a name of blanks";
        type(card, IDC_CARD_NAME, "  DURAND ");
        EXPECT_EQ(text(card, IDC_CARD_NAME), "DURAND") << "trimmed on leaving";
        // The name is valid by now, so an empty code is the one reason left for the save button to
        // be disabled. Typing 2 again must enable it.
        type(card, IDC_CARD_CODE, "");
        EXPECT_FALSE(save_enabled(card)) << "no code";
        type(card, IDC_CARD_CODE, "2");
        EXPECT_TRUE(save_enabled(card));
        type(card, IDC_CARD_FIRST_NAME, " jeanne");
        EXPECT_EQ(text(card, IDC_CARD_FIRST_NAME), "Jeanne");
        type(card, IDC_CARD_ADDRESS_1, "1 rue Haute");
        save(card);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(current_number(), 2);
    // The record is read back from the file, not taken from the current patient, so these checks
    // cover what was really written.
    const PatientRecord r = stored(2);
    EXPECT_EQ(std::int32_t{r.patient.number}, 2);
    EXPECT_EQ(std::int32_t{r.payer.number}, 2) << "its own payer";
    EXPECT_EQ(field(r.patient.name, 20), "DURAND              ");
    EXPECT_EQ(field(r.payer.name, 20), "DURAND              ");
    // The code is stored right-aligned in six characters: the typed "2" becomes five blanks and a
    // 2. The records built in these tests pad their codes the same way, otherwise they would not
    // collide with a typed code.
    EXPECT_EQ(field(r.code, 6), "     2");
    EXPECT_EQ(field(r.address1, 11), "1 rue Haute");
    EXPECT_EQ(std::uint16_t{r.practice}, 2);
    EXPECT_EQ(reinterpret_cast<const char*>(&r)[438], 'N');
    EXPECT_EQ(field(r.comment, 60), std::string(60, ' '));
    EXPECT_EQ(chooser_shown(), 0) << "no namesake";
}

TEST_F(PatientCard, CancelAfterCreateKeepsTheFileAndTheFormerPatient) {
    // Patient 1 is made current and the file closed again before the card opens, so there is a
    // former patient to come back to.
    ASSERT_EQ(OuvreClients(), 1);
    ASSERT_EQ(ReadPatientByNumber(1), 1);
    FermeClients();
    EXPECT_EQ(run_card(0, [&](HWND card) { type(card, IDC_CARD_NAME, "NEW"); }), 0);
    EXPECT_EQ(current_number(), 1) << "the remembered patient is read back";
    // stored() gives a zeroed record when the number is not found, so 0 here means that nobody was
    // created.
    EXPECT_EQ(std::int32_t{stored(2).patient.number}, 0);
}

// Numbers 1 and 7 are in use, so the next number is 8. The first save is refused because AB
// belongs to patient 7, and the card puts code 8 in its place. The second save then succeeds: a
// new patient gets number 8 and code 8, while the modified one keeps number 1 and takes code 8.
TEST_F(PatientCard, ATakenCodeGivesItsStringAndAFreeCode) {
    for (int modify : {0, 1}) {
        SCOPED_TRACE(modify ? "modify" : "create");
        PatientRecord other = patient(7, "OTHER", "Ann", "    AB");
        other.payer.number = 7;
        PatientRecord first = patient(1, "MARTIN", "Paul", "     1");
        first.payer.number = 1;
        make_patient_file({first, other});
        // Modify mode works on the current patient, so patient 1 has to be read first. Create mode
        // needs no such step.
        if (modify) {
            ASSERT_EQ(OuvreClients(), 1);
            ASSERT_EQ(ReadPatientByNumber(1), 1);
            FermeClients();
        }
        zw::ui::clear();
        const INT_PTR result = run_card(modify, [&](HWND card) {
            if (!modify) type(card, IDC_CARD_NAME, "DURAND");
            type(card, IDC_CARD_CODE, "AB");
            save(card);
            // A failed ASSERT leaves the lambda, not the test. run_card then still cancels the
            // card if it is visible, and the checks after it still run.
            ASSERT_TRUE(IsWindowVisible(card)) << "the card stays";
            EXPECT_EQ(boxes_with("belongs to another patient"), 1);
            EXPECT_EQ(text(card, IDC_CARD_CODE), "8") << "first free code from the next number";
            EXPECT_EQ(text(card, IDC_CARD_NUMBER), modify ? "00001 " : "00008 ")
                << "an existing patient keeps its number";
            save(card);
        });
        EXPECT_EQ(result, 1);
        const std::int32_t number = modify ? 1 : 8;
        const PatientRecord r = stored(number);
        EXPECT_EQ(std::int32_t{r.patient.number}, number);
        EXPECT_EQ(field(r.code, 6), "     8");
        EXPECT_EQ(field(stored(7).code, 6), "    AB") << "the other patient is untouched";
    }
}

TEST_F(PatientCard, ModifyKeepsEveryByteTheCardDoesNotOwn) {
    PatientRecord first = patient(1, "MARTIN", "Paul", "     1");
    first.payer.number = 1;
    auto* bytes = reinterpret_cast<unsigned char*>(&first);
    const std::size_t kept[] = {440, 700, 900};
    // The marker is neither a blank nor a zero, so a save that refilled these bytes with either
    // would be noticed. The three positions are spread over the record, outside the fields the
    // card edits.
    for (std::size_t at : kept) bytes[at] = 0xA5;
    make_patient_file({first});
    ASSERT_EQ(OuvreClients(), 1);
    ASSERT_EQ(ReadPatientByNumber(1), 1);
    FermeClients();
    EXPECT_EQ(run_card(1,
                       [&](HWND card) {
                           EXPECT_EQ(text(card, IDC_CARD_NAME), "MARTIN");
                           type(card, IDC_CARD_FIRST_NAME, "pierre");
                           save(card);
                       }),
              1);
    PatientRecord r = stored(1);
    EXPECT_EQ(field(r.patient.first_name, 6), "Pierre");
    const auto* saved = reinterpret_cast<const unsigned char*>(&r);
    for (std::size_t at : kept) EXPECT_EQ(saved[at], 0xA5) << at;
}

TEST_F(PatientCard, ModifyOfARecordHeldElsewhereShowsNoCardUnlessFreedAndAskedAgain) {
    ASSERT_EQ(OuvreClients(), 1);
    ASSERT_EQ(ReadPatientByNumber(1), 1);
    FermeClients();
    Peer peer;
    ASSERT_EQ(peer.status("open " + linux_file("CLIENTS.DAT").string()), 0);
    // Operation 5 is Btrieve's Get Equal, and adding 200 asks for a single-record lock without
    // waiting. The peer therefore holds patient 1 until it sends 27, the unlock.
    ASSERT_EQ(peer.status("205 key=0 kv=#1 len=1010"), 0);
    // No means do not try again: the card must give up before it is shown, with result 0 and
    // patient 1 still current.
    zw::test::answer_message_box(IDNO, "another workstation");
    bool shown = false;
    EXPECT_EQ(run_card(1, [&](HWND) { shown = true; }), 0);
    EXPECT_FALSE(shown);
    EXPECT_EQ(current_number(), 1);

    // Asked again, the other workstation lets go meanwhile: the card opens.
    zw::test::on_dialog_shown(nullptr);
    std::string line = "27";
    zw::ui::clear();
    // run_card's handler cannot be used here because something must happen while the message box
    // is up. When the box appears, the peer unlocks the record, Yes is prepared as the answer, and
    // false leaves the box to that answer. The retry then gets the lock, and the next dialog seen
    // is the card itself.
    zw::test::on_dialog_shown([&](HWND box) {
        if (GetDlgItem(box, IDC_CARD_SAVE)) {
            shown = true;
            type(box, IDC_CARD_FIRST_NAME, "Luc");
            save(box);
            return true;
        }
        peer.status(line);
        zw::test::answer_message_box(IDYES);
        return false;
    });
    EXPECT_EQ(RunDialog(HWND(), PatientCardProc, IDD_PATIENT_CARD, 0, 1), 1);
    EXPECT_TRUE(shown);
    EXPECT_EQ(field(stored(1).patient.first_name, 3), "Luc");
}

// The lock must last exactly as long as the card. The peer's attempt fails while the card is up
// and succeeds once it has been cancelled.
TEST_F(PatientCard, CancelInModifyModeLetsAnotherWorkstationLock) {
    ASSERT_EQ(OuvreClients(), 1);
    ASSERT_EQ(ReadPatientByNumber(1), 1);
    FermeClients();
    Peer peer;
    ASSERT_EQ(peer.status("open " + linux_file("CLIENTS.DAT").string()), 0);
    run_card(1, [&](HWND card) {
        EXPECT_NE(peer.status("205 key=0 kv=#1 len=1010"), 0) << "held by the card";
        type(card, IDC_CARD_NAME, "CHANGED");
        // Sent rather than posted, so the card has ended before `drive` returns and run_card finds
        // nothing left to cancel.
        SendMessage(card, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(peer.status("205 key=0 kv=#1 len=1010"), 0);
    // The card had "CHANGED" typed into it, so this shows that the current patient in memory was
    // restored as well. The next check shows the same for the file, which can still be read while
    // the peer holds its lock.
    EXPECT_EQ(field(CurrentPatient.patient.name, 6), "MARTIN") << "read back";
    EXPECT_EQ(field(stored(1).patient.name, 6), "MARTIN");
}

// FinCreat is called directly so that a rival record can be inserted between the card's proposal
// and its own insert. The two halves separate the two collisions: first the number alone is taken,
// then the code alone.
TEST_F(PatientCard, InsertTakesTheNextNumberOrReportsATakenCode) {
    // Another workstation takes the number, then the code, while the card is up.
    run_card(0, [&](HWND card) {
        type(card, IDC_CARD_NAME, "DURAND");
        PositionBlock block{};
        // A second position block gives the test its own handle on the file the card already has
        // open, standing in for the other workstation.
        ASSERT_EQ(OpenRecordFile(block, folder_ + "CLIENTS.DAT"), 0);
        // Number 2 is the one the card has proposed, but code T2 differs from the card's code 2.
        // The number is thus the one clash, and FinCreat settles it by moving on to 3.
        PatientRecord taken = patient(2, "THIEF", "", "    T2");
        WORD length = sizeof taken;
        char key[20] = {};
        ASSERT_EQ(BtrieveCall(op::kInsert, block.data(), &taken, &length, key, 0), 0);
        ASSERT_EQ(FinCreat(card, 0), 1);
        EXPECT_EQ(current_number(), 3) << "moved to the next number";

        taken = patient(9, "THIEF", "", "    T9");
        // Btrieve may change the length during a call, so it is set again before the next insert.
        length = sizeof taken;
        ASSERT_EQ(BtrieveCall(op::kInsert, block.data(), &taken, &length, key, 0), 0);
        length = 0;
        BtrieveCall(op::kClose, block.data(), nullptr, &length, nullptr, 0);
        // Number 3 was stored by the first FinCreat. Moving to the free number 10 leaves code T9
        // as the sole clash, which FinCreat cannot settle alone: it reports it and returns 0.
        CurrentPatient.patient.number = 10;
        CurrentPatient.payer.number = 10;
        zw::ui::clear();
        type(card, IDC_CARD_CODE, "T9");
        EXPECT_EQ(FinCreat(card, 0), 0);
        EXPECT_EQ(boxes_with("belongs to another patient"), 1);
    });
    // (The card's file stays open while it is up: the file is read after.)
    EXPECT_EQ(std::int32_t{stored(3).patient.number}, 3);
    // The patient is his own payer, so the payer's number has to follow the move from 2 to 3.
    EXPECT_EQ(std::int32_t{stored(3).payer.number}, 3);
    EXPECT_EQ(field(stored(3).payer.name, 6), "DURAND");
    EXPECT_EQ(std::int32_t{stored(10).patient.number}, 0);
}

TEST_F(PatientCard, NamesakeIsAskedOnceBeforeTheSave) {
    PatientRecord first = patient(1, "MARTIN", "Paul", "     1");
    make_patient_file({first});
    zw::test::answer_dialog(kChooserCaption, IDC_NAMESAKE_CREATE);
    EXPECT_EQ(run_card(0,
                       [&](HWND card) {
                           type(card, IDC_CARD_NAME, "MARTIN");
                           // The text is set without the leaving notice, so the item is still
                           // unprocessed when Enter arrives as IDOK. Enter must then do that work
                           // itself: correct the capitals and ask about the namesake.
                           SetDlgItemText(card, IDC_CARD_FIRST_NAME, "paul");
                           SetFocus(GetDlgItem(card, IDC_CARD_FIRST_NAME));
                           SendMessage(card, WM_COMMAND, IDOK, 0);
                           EXPECT_EQ(text(card, IDC_CARD_FIRST_NAME), "Paul");
                           // The question has been answered with "create" for this same name, so
                           // the save must go through without opening the chooser again.
                           save(card);
                       }),
              1);
    EXPECT_EQ(chooser_shown(), 1) << "answered on Enter, not asked again";
    EXPECT_EQ(field(stored(2).patient.name, 6), "MARTIN") << "created anyway";
    EXPECT_EQ(field(stored(1).patient.first_name, 4), "Paul");
}

// The chooser's other answers end the card without a new patient: OK with
// the chosen patient current, Cancel with none.
TEST_F(PatientCard, NamesakeChosenOrCancelledEndsTheCardWithoutANewPatient) {
    for (int button : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(button == IDOK ? "chosen" : "cancelled");
        PatientRecord first = patient(1, "MARTIN", "Paul", "     1");
        first.payer.number = 1;
        make_patient_file({first});
        // Without this, a patient left current by the former round would hide the difference
        // between the two answers: 1 when the namesake is chosen, 0 when the chooser is cancelled.
        ClearCurrentPatient();
        zw::ui::clear();
        zw::test::answer_dialog(kChooserCaption, button);
        bool ended = false;
        // The result is 0 for both answers, since no card was saved. Callers have to look at the
        // current patient to tell a chosen namesake from a cancel.
        EXPECT_EQ(run_card(0,
                           [&](HWND card) {
                               type(card, IDC_CARD_NAME, "MARTIN");
                               type(card, IDC_CARD_FIRST_NAME, "paul");
                               save(card);
                               ended = !IsWindowVisible(card);
                           }),
                  0);
        EXPECT_TRUE(ended) << "the save ended the card";
        EXPECT_EQ(chooser_shown(), 1);
        EXPECT_EQ(current_number(), button == IDOK ? 1 : 0);
        EXPECT_EQ(std::int32_t{stored(2).patient.number}, 0) << "nobody created";
    }
}

TEST_F(PatientCard, PracticeOutOfRangeBeepsAndAgeFollowsTheDate) {
    run_card(0, [&](HWND card) {
        // The order matters. 3 is accepted, then 0 is refused and the item shows 2, not 3: the
        // fallback is the current practice, not the last accepted entry. 4 is one past the count
        // of 3.
        for (const char* practice : {"3", "0", "4"}) {
            zw::ui::clear();
            type(card, IDC_CARD_PRACTICE, practice);
            const bool in_range = std::string(practice) == "3";
            EXPECT_EQ(text(card, IDC_CARD_PRACTICE), in_range ? "3" : "2") << practice;
            int beeps = 0;
            for (const auto& r : zw::ui::records()) beeps += r.kind == zw::ui::Kind::Beep;
            EXPECT_EQ(beeps, in_range ? 0 : 1) << practice;
        }
        type(card, IDC_CARD_BIRTH_DATE, "01/01/1990");
        // The age depends on the day the test runs, so it is enough that there is one. The
        // impossible date that follows must empty the item rather than leave the old age standing.
        EXPECT_FALSE(text(card, IDC_CARD_AGE).empty());
        type(card, IDC_CARD_BIRTH_DATE, "45/13/1990");
        EXPECT_EQ(text(card, IDC_CARD_AGE), "");
    });
}

// The start is a digit for the title (2 for Mme and Mle, 1 for the others here), then the year's
// last two digits and the month. 01/11/2001 gives "1 01 11", which shows that the middle part of
// the date is the month. An empty or impossible date gives no start at all.
TEST(SocialSecurity, HelperTextAndKeyCheck) {
    struct Start {
        const char* title;
        const char* date;
        const char* start;
    } starts[] = {{"Mme", "12/03/1985", "2 85 03"},
                  {"Mle", "12/03/1985", "2 85 03"},
                  {"M.", "01/11/2001", "1 01 11"},
                  {"Dr", "01/11/2001", "1 01 11"},
                  {"Mme", "", ""},
                  {"Mme", "99/99/1985", ""}};
    for (const Start& s : starts) {
        const std::string got = SocialSecurityStart(s.title, s.date);
        if (!*s.start) {
            EXPECT_EQ(got, "") << s.date;
            continue;
        }
        // The start is padded to the full 21 characters of a number with its key, spaces included,
        // though just its first seven are compared.
        EXPECT_EQ(got.size(), 21u);
        EXPECT_EQ(got.substr(0, 7), s.start) << s.title;
    }
    // 1850375001002 mod 97 = 16: the key is 81.
    EXPECT_TRUE(SocialSecurityKeyMatches("1 85 03 75 001 002 81"));
    EXPECT_FALSE(SocialSecurityKeyMatches("1 85 03 75 001 002 48"));
    EXPECT_TRUE(SocialSecurityKeyMatches("1 85 03 75 001 00_ 48")) << "not complete: not checked";
    EXPECT_TRUE(SocialSecurityKeyMatches("123")) << "not 21 characters";
}

TEST_F(PatientCard, FrenchSocialSecurityTurnsRedOnAWrongKey) {
    // The check depends on the language setting, and writing the profile is not enough:
    // ReadLanguageCode must run again before the card opens.
    WriteProfileString("Intl", "sLanguage", "FRA");
    ReadLanguageCode();
    run_card(0, [&](HWND card) {
        HWND field = GetDlgItem(card, IDC_CARD_SOCIAL_SECURITY);
        SetDlgItemText(card, IDC_CARD_TITLE, "Mme");
        SetDlgItemText(card, IDC_CARD_BIRTH_DATE, "12/03/1985");
        // The item must be empty when it gets the focus for the start to be proposed from the
        // title and date set just above.
        SetDlgItemText(card, IDC_CARD_SOCIAL_SECURITY, "");
        notify(card, IDC_CARD_SOCIAL_SECURITY, EN_SETFOCUS);
        EXPECT_EQ(text(card, IDC_CARD_SOCIAL_SECURITY).substr(0, 7), "2 85 03");
        for (const char* key : {"48", "81"}) {
            SetDlgItemText(card, IDC_CARD_SOCIAL_SECURITY,
                           (std::string("1 85 03 75 001 002 ") + key).c_str());
            notify(card, IDC_CARD_SOCIAL_SECURITY, EN_KILLFOCUS);
            // Colours keep red in the lowest byte, so 255 is pure red and 0 is black. 48 is the
            // wrong key and 81 the right one for this number.
            EXPECT_EQ(GetSaisieTxtColor(field), std::string(key) == "48" ? 255u : 0u) << key;
            notify(card, IDC_CARD_SOCIAL_SECURITY, EN_SETFOCUS);
            EXPECT_EQ(GetSaisieTxtColor(field), 0u) << "black again on focus";
        }
    });
    // A null value removes the entry. Reading the code again keeps the French setting from
    // reaching the tests that run later in this process.
    WriteProfileString("Intl", "sLanguage", nullptr);
    ReadLanguageCode();
}

// The open city list as the card draws it (test font): each postal code in
// the span of the postal item beside the city, the city at the left, the
// selection on the highlight; Delete in the open list removes the pair.
TEST_F(PatientCard, OpenCityListAsTheCardDrawsItAndDeleteRemovesAPair) {
    // The screen size, colour depth and test font are fixed because the list is compared with a
    // stored picture.
    zw::test::set_screen(800, 600, 32);
    zw::gdi::use_test_font(true);
    ASSERT_EQ(OuvreVilles(), 1);
    FermeVilles();
    // Entries are padded so that the postal code starts at the same column. PARIS appears with two
    // codes and both are kept: a pair is a city together with its code, hence the count of 3.
    for (const char* entry : {"PARIS                         75001        ",
                              "LYON                          69001        ",
                              "PARIS                         75002        "})
        ASSERT_EQ(AddCityPair(entry), 1);
    run_card(0, [&](HWND card) {
        HWND combo = GetDlgItem(card, IDC_CARD_CITY);
        ASSERT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 3);
        SendMessage(combo, CB_SETCURSEL, 1, 0);
        RECT r{};
        GetWindowRect(combo, &r);
        // Five pixels inside the right edge is the combo's arrow button. The pump lets the click
        // take effect before the state is read.
        zw::test::click(r.right - 5, (r.top + r.bottom) / 2);
        zw::test::pump();
        ASSERT_TRUE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
        zw::test::paint_all();
        HWND list = uikit32::ComboList(combo);
        EXPECT_TRUE(zw::test::window_matches(list, std::filesystem::path(ZW_SHELL_TEST_DIR) /
                                                       "expected" / "card_city_list.png"));

        zw::test::key_press(VK_DELETE);
        zw::test::pump();
        EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 2);
        EXPECT_EQ(text(card, IDC_CARD_CITY), "") << "not saved again on leaving";
        zw::test::key_press(VK_ESCAPE);
        zw::test::pump();
    });
    zw::gdi::use_test_font(false);
    // The count is read from the file by a separate tool after the card has closed. It shows that
    // the pair is gone from disk too, and that closing the card did not put it back.
    const std::string info =
        btrtool({"info", linux_file(UsesTownsFile() ? "TOWNS.DAT" : "VILLES.DAT").string()});
    EXPECT_NE(info.find(", 2 records,"), std::string::npos) << info;
}

// The card of an existing patient as it is drawn (test font, English).
TEST_F(PatientCard, ModifyCardAsItIsDrawn) {
    zw::test::set_screen(800, 600, 32);
    zw::gdi::use_test_font(true);
    // The shared drawing objects are created against a window, so a small one that is never shown
    // serves as host. It is destroyed after the objects are deleted.
    HWND host =
        CreateWindow("STATIC", "", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU(), HINSTANCE(), nullptr);
    CreateSharedGdiObjects(host);
    PatientRecord r = patient(1, "MARTIN", "Paul", "     1");
    r.payer.number = 1;
    std::memcpy(r.patient.title, "M. ", 3);
    std::memcpy(r.address1, "12 rue des Lilas", 16);
    std::memcpy(r.city, "LYON", 4);
    // The whole comment is blanked before the text goes in, so that what follows the 22 characters
    // is blanks, as in a comment the card itself saves.
    std::memset(r.comment, ' ', sizeof r.comment);
    std::memcpy(r.comment, "Allergic to penicillin", 22);
    make_patient_file({r});
    ASSERT_EQ(OuvreClients(), 1);
    ASSERT_EQ(ReadPatientByNumber(1), 1);
    FermeClients();
    run_card(1, [&](HWND card) {
        zw::test::paint_all();
        EXPECT_TRUE(zw::test::window_matches(card, std::filesystem::path(ZW_SHELL_TEST_DIR) /
                                                       "expected" / "patient_card.png"));
    });
    DeleteSharedGdiObjects();
    DestroyWindow(host);
    zw::gdi::use_test_font(false);
}

} // namespace
} // namespace patient_files_test

// The suite's link commands on real patient files of a test data folder:
// patients selected, created and renamed, "numfiche.txt", options, folders,
// aliases, and creations that meet a record manager that refuses.
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "alias_index.h"
#include "call_log.h"
#include "language_code.h"
#include "link_command.h"
#include "patient_files_fixture.h"
#include "patient_store.h"
#include "preferences.h"
#include "program_state.h"
#include "record_manager_gate.h"
#include "settings_store.h"
#include "store_globals.h"
#include "win/message_box.h"
#include "zw/intl_settings.h"
#include "zw/paths.h"
#include "zw/test_input.h"

namespace patient_files_test {
namespace {

// Read in binary and whole, so that the comparisons also show any stray line ending. A missing
// file gives an empty string.
std::string number_file() {
    std::ifstream in(program_folder() / "numfiche.txt", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Record fields have a fixed size and need not end in a zero, so the length is given and zero
// bytes inside are kept.
std::string field(const char* f, std::size_t size) {
    return std::string(f, size);
}

// Fixture for link commands on a patient file with two records, numbers 3 and 7. The next patient
// created therefore gets number 8, on which most expected results rest. Country, alias mode and
// hooks are globals and are put back afterwards.
class Link : public PatientFiles {
  protected:
    void SetUp() override {
        PatientFiles::SetUp();
        // Selects day-first dates. ReadLanguageCode has to follow each change of country, or the
        // link would go on using the order read before.
        zw::intl::set_country(zw::intl::Country::Germany);
        ReadLanguageCode();
        AliasLinkMode = false;
        WorkstationNumber = 1;
        std::filesystem::remove(program_folder() / "numfiche.txt");
        make_patient_file(
            {patient(7, "DURAND", "Anne", "   700"), patient(3, "BLANC", "Luc", "A1")});
    }
    void TearDown() override {
        // The hooks go first, so that they cannot interfere with the file operations of the base
        // class's clean-up.
        SetRecordManagerHook(nullptr);
        SetCallObserver(nullptr);
        AliasLinkMode = false;
        zw::intl::set_country(zw::intl::Country::UnitedStates);
        ReadLanguageCode();
        PatientFiles::TearDown();
    }
    // Takes the number standing before the word "records" in the tool's output. It relies on that
    // word being there with a blank in front of the number.
    std::int32_t records() {
        std::string info = btrtool({"info", linux_file("CLIENTS.DAT").string()});
        std::size_t at = info.find(" records");
        std::size_t start = info.rfind(' ', at - 1);
        return std::stoi(info.substr(start + 1, at - start - 1));
    }
};

TEST_F(Link, SelectCreatesWithTheSuiteFieldsAndWritesTheNumberFile) {
    EXPECT_EQ(LinkCommand("/P:12345,DUPONT,Jean,1234567890123,12/03/1960,Mr"), 8);
    // The text is compared in full, so the file must hold exactly this line and no line ending.
    EXPECT_EQ(number_file(), "ZENLA Physical patient file number =8");
    ASSERT_EQ(LoadPatient(8), 8);
    const PatientRecord& r = CurrentPatient;
    EXPECT_EQ(field(r.code, 6), "12345 ");
    // Names are filled up with zero bytes, whereas the code above is filled up with blanks.
    EXPECT_EQ(field(r.patient.name, 20), std::string("DUPONT") + std::string(14, '\0'));
    EXPECT_EQ(field(r.patient.first_name, 4), "Jean");
    EXPECT_EQ(field(r.social_security, 13), "1234567890123");
    // Dates are stored as a number made of year, month and day with two digits each: 12 March 1960
    // is 600312.
    EXPECT_EQ(std::int32_t{r.birth_date}, 600312);
    EXPECT_EQ(field(r.patient.title, 3), std::string("Mr\0", 3));
    EXPECT_EQ(std::int32_t{r.payer.number}, 8);
    EXPECT_EQ(int{r.practice}, 1);
    EXPECT_EQ(records(), 3);

    // The same code again selects the patient it made; an existing code too.
    EXPECT_EQ(LinkCommand("/P:12345,OTHER"), 8);
    // The stored code is right-aligned, "   700", while reading the text as a code gives "700   ".
    // The patient is found all the same and no second one is created.
    EXPECT_EQ(LinkCommand("/P:700"), 7);
    EXPECT_EQ(number_file(), "ZENLA Physical patient file number =7");
    EXPECT_EQ(records(), 3);
    // An empty code deselects; a text of separators only answers the current number.
    EXPECT_EQ(LinkCommand("/P:,X"), 0);
    EXPECT_EQ(number_file(), "ZENLA Physical patient file number =0");
    EXPECT_EQ(LinkCommand(";;;"), 0);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(Link, OverlongBirthDateIsCutAndReadAsADate) {
    // The empty part between two commas is the missing social security number; the date is
    // followed by 300 surplus digits.
    std::string command = "/P:B77,LONG,Date,,01/02/2003" + std::string(300, '9') + ",Dr";
    EXPECT_EQ(LinkCommand(command), 8);
    ASSERT_EQ(LoadPatient(8), 8);
    EXPECT_EQ(field(CurrentPatient.patient.title, 2), "Dr");
    // The remainder keeps month and day only: 201 is month 02, day 01. The year is left out
    // because it depends on where the overlong text is cut.
    EXPECT_EQ(std::int32_t{CurrentPatient.birth_date} % 10000, 201) << "day 1, month 2";
}

TEST_F(Link, MonthFirstInterfacesSwapTheBirthDate) {
    zw::intl::set_country(zw::intl::Country::UnitedStates);
    ReadLanguageCode();
    EXPECT_EQ(LinkCommand("/P:US1,SMITH,John,,03-12-1960"), 8);
    // With the month first, "03-12-1960" is month 3 and day 12, and gives the same stored number
    // as "12/03/1960" does under day-first settings. Dashes serve as well as slashes.
    ASSERT_EQ(LoadPatient(8), 8);
    EXPECT_EQ(std::int32_t{CurrentPatient.birth_date}, 600312) << "12 March 1960";
}

TEST_F(Link, RenameWritesZeroBytesAfterTheNames) {
    EXPECT_EQ(LinkCommand("/N:NOBODY,Here"), 0) << "no patient: nothing";
    // The commands of one text run in order on shared state: the rename applies to the patient the
    // first command selected.
    EXPECT_EQ(LinkCommand("/P:700;/N:MARTINEZ-LOPEZ,Paul"), 7);
    ASSERT_EQ(LoadPatient(7), 7);
    // The unused part of the field is zeroed, so no bytes of a former, longer name can remain
    // behind a new one.
    EXPECT_EQ(field(CurrentPatient.patient.name, 20),
              std::string("MARTINEZ-LOPEZ") + std::string(6, '\0'));
    EXPECT_EQ(field(CurrentPatient.patient.first_name, 20), "Paul" + std::string(16, '\0'));
    EXPECT_EQ(field(CurrentPatient.code, 6), "   700") << "the rest of the record stays";
}

TEST_F(Link, OptionsAreSavedOnlyWithADigit) {
    // The file is removed first, so that its mere existence shows whether the options were saved.
    std::filesystem::remove(*zw::to_linux_path("C:\\WINDOWS\\ZENLA01.INI"));
    Prefs = Preferences{};
    LinkCommand("/O:none");
    EXPECT_FALSE(std::filesystem::exists(*zw::to_linux_path("C:\\WINDOWS\\ZENLA01.INI")));
    LinkCommand("/O:1,0,1,1,0,0,1");
    char text[32];
    struct Key {
        const char* section;
        const char* key;
        const char* value;
    } keys[] = {{"Radios", "Infos", "0,0,0,0,0,0,0,1,0,0,0,0,0,0,0,0"},
                {"Radios", "Bip", "0"},
                {"Radios", "Aeffacer", "0"},
                {"Radios", "arcsup", "1"},
                {"Radios", "arcinf", "0"},
                {"Radios", "MesDDisGauche", "0"},
                {"Radios", "MesDDisDroite", "1"},
                {"Radios", "Taille", "0"}};
    // The values are read back from the settings store and not from Prefs, which proves that they
    // were really written.
    for (const Key& k : keys) {
        ReadSettingString(k.section, k.key, text, sizeof text);
        EXPECT_STREQ(text, k.value) << k.key;
    }
}

TEST_F(Link, FolderCommandsKeepTheOldFolderWhenTheNewOneDoesNotFit) {
    // A copy, because a successful folder command changes the global itself.
    const std::string old_folder = DataFolder;
    // With "C:\" in front this makes 262 characters, more than a folder may have.
    std::string too_long(259, 'D');
    EXPECT_EQ(LinkCommand("/P:700;/SET_PATIENT_PATH_TO:C:\\" + too_long), 7)
        << "refused: nothing changes, not even the current patient";
    EXPECT_EQ(DataFolder, old_folder);
    EXPECT_EQ(LinkCommand("/P:A1"), 3) << "the old folder's file is still read";
    EXPECT_EQ(LinkCommand("/SET_XRAY_PATH_TO:  D:\\RADIOS\\;/SET_IMG_PATH_TO:D:\\IMG"), 0)
        << "a folder change deselects";
    EXPECT_STREQ(ImageRootFolders.xrays, "D:\\RADIOS\\");
    EXPECT_STREQ(ImageRootFolders.stills, "D:\\IMG\\");
    // Here 3 + 255 characters, the added backslash and the terminator make exactly 260, the
    // longest folder that is accepted.
    std::string fits = "C:\\" + std::string(255, 'E');
    LinkCommand("/SET_ARCH_XRAY_PATH_TO:" + fits);
    EXPECT_EQ(std::string(ImageRootFolders.xrayArchive), fits + "\\");
}

TEST_F(Link, ExportSwitches) {
    LinkCommand("/SET_XRAY_EXPORT_BY_LINK_OEM_TEXT:Send;/SET_XRAY_EXPORT_WITH_PROCESSING:1");
    EXPECT_TRUE(ExportByLink);
    EXPECT_STREQ(ExportByLinkLabel, "[ Send ]");
    EXPECT_TRUE(ExportWithProcessing);
    LinkCommand("/SET_XRAY_EXPORT_BY_LINK;/SET_XRAY_EXPORT_WITH_PROCESSING:0");
    // The bare export command resets the label to empty brackets, so a label from an earlier
    // command does not persist.
    EXPECT_STREQ(ExportByLinkLabel, "[ ]");
    EXPECT_FALSE(ExportWithProcessing);
    LinkCommand("/SET_XRAY_EXPORT_BY_LINK_OEM_TEXT:" + std::string(2000, 'L'));
    // The limit applies to the finished label, brackets included.
    EXPECT_EQ(std::strlen(ExportByLinkLabel), 1023u) << "a long label is cut";
}

TEST_F(Link, AliasesOnlyInAliasMode) {
    make_alias_index({});
    EXPECT_EQ(LinkCommand("/PA:SUITE0000042,ALIAS,Eve"), 0) << "plain link mode ignores it";
    AliasLinkMode = true;
    // A short alias is the patient's number; a long one gets a new number.
    EXPECT_EQ(LinkCommand("/PA:3"), 3);
    // Number 42 does not exist yet, so the patient is created under the very number given, with
    // that number right-aligned as its code.
    EXPECT_EQ(LinkCommand("/PA:42,SHORT,Al"), 42);
    ASSERT_EQ(LoadPatient(42), 42);
    EXPECT_EQ(field(CurrentPatient.code, 6), "    42");
    std::int32_t created = LinkCommand("/PA:SUITE0000042,ALIAS,Eve");
    // The new number follows the highest one in the file, which is now 42. Together with the two
    // patients of the fixture that makes four records.
    EXPECT_EQ(created, 43);
    EXPECT_EQ(AliasToNumber("SUITE0000042"), 43);
    EXPECT_EQ(LinkCommand("/PA:SUITE0000042"), 43) << "known: read again, nothing made";
    EXPECT_EQ(records(), 4);
    EXPECT_EQ(LinkCommand("/PA:"), 0);
}

// Another workstation inserts the same number first: the link's insert
// answers 5, and it takes the next number.
int g_inserts = 0;
// Returning -1 lets the call go ahead, while another value becomes its status. The counter is
// raised on inserts only, and before the nested insert below, so that one is not intercepted
// again.
int insert_taken_meanwhile(WORD operation, void* data) {
    if (operation != zwbtrdll::op::kInsert || g_inserts++ > 0) return -1;
    // Works on a copy, so that the caller's record stays as it was. The number is kept and the
    // code changed, which causes the clash on the number and makes the foreign record recognisable
    // in the dump.
    PatientRecord other = *static_cast<PatientRecord*>(data);
    std::memcpy(other.code, "ELSEWH", 6);
    WORD length = sizeof other;
    BtrieveCall(zwbtrdll::op::kInsert, ClientsPosBlock.data(), &other, &length, ClientsKeyBuffer,
                0);
    return 5;
}

// Refuses each insert with a status other than 5, so the link must give up instead of trying the
// next number.
int insert_fails(WORD operation, void*) {
    return operation == zwbtrdll::op::kInsert ? 18 : -1;
}

TEST_F(Link, CreationTakesTheNextNumberWhenAnotherWorkstationTookIt) {
    g_inserts = 0;
    SetRecordManagerHook(insert_taken_meanwhile);
    // Number 8 went to the other workstation's record between choosing and inserting, so the link
    // ends up with 9. Both records must be in the file, and the user sees no message.
    EXPECT_EQ(LinkCommand("/P:NEW1,RACE,Lost"), 9);
    SetRecordManagerHook(nullptr);
    EXPECT_EQ(number_file(), "ZENLA Physical patient file number =9");
    std::string dump = btrtool({"dump", linux_file("CLIENTS.DAT").string()});
    EXPECT_NE(dump.find("ELSEWH"), std::string::npos) << dump;
    EXPECT_NE(dump.find("NEW1"), std::string::npos) << dump;
    EXPECT_EQ(records(), 4);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(Link, FailedCreationIsReportedAndLeavesNoPatient) {
    // A patient is selected first, so that the 0 below shows the failed creation dropping the
    // earlier selection instead of falling back to 7.
    LinkCommand("/P:700");
    SetRecordManagerHook(insert_fails);
    EXPECT_EQ(LinkCommand("/P:NEW2,FAIL,Disk"), 0);
    SetRecordManagerHook(nullptr);
    EXPECT_EQ(number_file(), "ZENLA Physical patient file number =0");
    EXPECT_EQ(boxes().size(), 1u);
    EXPECT_EQ(records(), 2);
}

} // namespace
} // namespace patient_files_test

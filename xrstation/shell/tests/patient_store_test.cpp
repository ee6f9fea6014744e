// The patient file through the record-manager gate, on real files of a test
// data folder: creation, numbering, lookups and stepping.
#include <cstring>
#include <string>

#include "patient_files_fixture.h"
#include "patient_store.h"
#include "program_state.h"
#include "win/message_box.h"
#include "zw/test_input.h"

namespace patient_files_test {
namespace {

// The name field is fixed-width, so its length comes from sizeof and not from a terminator, and
// the trailing padding spaces are cut here. For an all-blank field find_last_not_of returns npos,
// and npos + 1 wraps to 0, which gives an empty string.
std::string name_of(const PatientRecord& r) {
    std::string_view name(r.patient.name, sizeof r.patient.name);
    return std::string(name.substr(0, name.find_last_not_of(' ') + 1));
}

using PatientFile = PatientFiles;

// The order of the cases matters: the No case leaves no file behind, the Yes case comes last, and
// the file it creates is the one btrtool describes after the loop.
TEST_F(PatientFile, MissingFileIsCreatedOnlyAfterYes) {
    struct Case {
        int answer;
        int opened;
    } cases[] = {{IDNO, 0}, {IDYES, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        std::filesystem::remove(linux_file("CLIENTS.DAT"));
        zw::ui::clear();
        // The answer has to be set beforehand, because the box is raised and answered inside
        // OuvreClients.
        zw::test::answer_message_box(c.answer);
        EXPECT_EQ(OuvreClients(), c.opened);
        // Runs after a refused opening too, so closing must be harmless when nothing was opened.
        FermeClients();
        auto shown = boxes();
        ASSERT_EQ(shown.size(), 1u) << "no further box after the answer";
        EXPECT_EQ(shown[0].text, "The patient file cannot be found. Create a new, empty patient "
                                 "file?\n" +
                                     folder_ + "CLIENTS.DAT");
        EXPECT_EQ(shown[0].caption, "PELVAR - Lumoray");
        // The mask looks at these two flags alone; other bits in the box style do not affect the
        // test.
        EXPECT_EQ(shown[0].flags & (MB_YESNO | MB_ICONERROR), UINT(MB_YESNO | MB_ICONERROR));
        EXPECT_EQ(std::filesystem::exists(linux_file("CLIENTS.DAT")), c.answer == IDYES);
    }
    // Positions count from 1: key 2 covers bytes 1 to 6 and key 0 follows at bytes 7 to 10. Flags
    // 3 on key 1 is duplicates (1) plus modifiable (2), which is what lets two patients share a
    // name.
    EXPECT_EQ(btrtool({"info", linux_file("CLIENTS.DAT").string()}),
              "CLIENTS.DAT: record length 1010, page size 1536, 3 keys, 0 records, file flags 0 "
              "(fixed-length)\n"
              "  key 0: position 7, length 4, flags 4 (binary, unique)\n"
              "  key 1: position 14, length 20, flags 3 (string, duplicates, modifiable)\n"
              "  key 2: position 1, length 6, flags 2 (string, unique, modifiable)\n");
}

// The next number is the highest one plus 1, or 1 for an empty file, and gaps are not filled: 7
// and 3 give 8. The values around 256 and 65536 catch a comparison of raw bytes: in little-endian
// order 255 starts with FF and 256 with 00, so 255 would rank highest and the answer would be 256,
// which is already taken.
TEST_F(PatientFile, NextFreeNumberComparesNumbersAsIntegers) {
    struct Case {
        std::vector<std::int32_t> numbers;
        std::int32_t next;
    } cases[] = {{{}, 1},
                 {{0}, 1},
                 {{7, 3}, 8},
                 {{255}, 256},
                 {{3, 255, 256}, 257},
                 {{65535, 256, 255}, 65536},
                 {{99998, 65536}, 99999}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.next);
        std::vector<PatientRecord> records;
        // The number doubles as the code, because the file refuses two records with the same code.
        for (std::int32_t n : c.numbers)
            records.push_back(patient(n, "N" + std::to_string(n), "", std::to_string(n)));
        make_patient_file(records);
        ASSERT_EQ(OuvreClients(), 1);
        EXPECT_EQ(NextFreePatientNumber(), c.next);
        // Number 0 counts as taken once a record holds it, although numbering of an empty file
        // starts at 1.
        for (std::int32_t n : c.numbers) EXPECT_EQ(IsPatientNumberFree(n), 0);
        EXPECT_EQ(IsPatientNumberFree(c.next), 1);
        FermeClients();
    }
    EXPECT_TRUE(boxes().empty());
}

// Keeps the file open around each test. A test that closes it to try functions from a closed state
// opens it again at its end, so that TearDown finds what SetUp left.
class Lookups : public PatientFiles {
  protected:
    void SetUp() override {
        PatientFiles::SetUp();
        // By name the order is 5, 2, 300, 256, 40; the two MARTINs share a key and stay in the
        // order given here. The codes are deliberately stored with different alignments, and the
        // accented capital in the first name of 256 serves the namesake test.
        make_patient_file(
            {patient(300, "MARTIN", "Paul", "   123"), patient(2, "DURAND", "Anne", "7"),
             patient(256, "MARTIN", "\xC9lise", "A12   "), patient(5, "BERNARD", "Luc", "  9999"),
             patient(40, "ZOLA", "Emile", "    40")});
        ASSERT_EQ(OuvreClients(), 1);
    }
    void TearDown() override {
        FermeClients();
        PatientFiles::TearDown();
    }
};

TEST_F(Lookups, ByNumberThenNextAndPreviousFollowNameOrder) {
    ASSERT_EQ(ReadPatientByNumber(2), 1);
    EXPECT_EQ(name_of(CurrentPatient), "DURAND");
    // Passed by address because Btrieve also returns the record length through it; the same
    // variable then serves the second call.
    WORD length = sizeof(PatientRecord);
    // Btrieve steps along the key on which the position was set, so ReadPatientByNumber, though it
    // searches by number, has to leave the position block placed on the name key. Otherwise this
    // call would return a nonzero status.
    ASSERT_EQ(BtrieveCall(zwbtrdll::op::kGetNext, ClientsPosBlock.data(), &CurrentPatient, &length,
                          ClientsKeyBuffer, kPatientNameKey),
              0);
    EXPECT_EQ(current_number(), 300) << "MARTIN follows DURAND by name";
    ASSERT_EQ(ReadPatientByNumber(2), 1);
    ASSERT_EQ(BtrieveCall(zwbtrdll::op::kGetPrevious, ClientsPosBlock.data(), &CurrentPatient,
                          &length, ClientsKeyBuffer, kPatientNameKey),
              0);
    EXPECT_EQ(current_number(), 5);

    EXPECT_EQ(ReadPatientByNumber(77), 0);
    EXPECT_EQ(current_number(), 5) << "not found leaves the current patient";
    // From here the functions start with the file closed.
    FermeClients();
    EXPECT_EQ(LoadPatient(40), 40);
    // LoadPatient returns the number of the patient that is current afterwards, not a success
    // flag: 41 does not exist, so 40 stays and is returned. A caller has to compare the result
    // with the number it asked for.
    EXPECT_EQ(LoadPatient(41), 40);
    EXPECT_EQ(FindPatientByNumber(256), 1);
    EXPECT_EQ(FindPatientByNumber(257), 0);
    ASSERT_EQ(OuvreClients(), 1);
    EXPECT_TRUE(boxes().empty());
}

// Spaces around the code do not count, on either side: "123   " finds the stored "   123". The
// rest must match in full, so "12" finds nothing, nor does a code of seven characters or an empty
// one.
TEST_F(Lookups, CodeIsFoundFromEachAlignment) {
    struct Case {
        const char* code;
        std::int32_t number;
    } cases[] = {{"123", 300}, {"   123", 300}, {"123   ", 300}, {" 123 ", 300},
                 {"A12", 256}, {"  A12", 256},  {"9999", 5},     {"7", 2},
                 {"12", 0},    {"1234567", 0},  {"", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // A number that no record has shows that a failed search by code sets the current number
        // to 0, unlike ReadPatientByNumber, which leaves the current patient alone.
        CurrentPatient.patient.number = 99;
        EXPECT_EQ(FindPatientByCode(c.code), c.number);
        EXPECT_EQ(current_number(), c.number);
        // Free means only that no patient was found, so the empty and the overlong code are
        // reported free as well.
        EXPECT_EQ(IsPatientCodeFree(c.code), c.number == 0 ? 1 : 0);
    }
    // Found by code, the next patient is the next by name.
    ASSERT_EQ(FindPatientByCode("123"), 300);
    // With the file closed no position is left over from the search; NextPatient must find its
    // place from the current patient, 300, and go on to the second MARTIN, 256.
    FermeClients();
    PatientStepOrder = 0;
    ASSERT_EQ(NextPatient(), 1);
    EXPECT_EQ(current_number(), 256);
    EXPECT_EQ(LoadPatientByCode("40"), 40);
    ASSERT_EQ(OuvreClients(), 1);
    EXPECT_TRUE(boxes().empty());
}

// A patient may keep his own code: "123" is available while 300 is current but not when nobody is.
// The alignment is ignored here too, so "  7" is recognised as the "7" of patient 2.
TEST_F(Lookups, CodeAvailableWhenUnusedOrTheCurrentPatients) {
    struct Case {
        std::int32_t current;
        const char* code;
        int available;
    } cases[] = {{0, "555", 1}, {0, "123", 0}, {300, "123", 1}, {300, "A12", 0}, {2, "  7", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.current) + " " + c.code);
        ClearCurrentPatient();
        if (c.current) ASSERT_EQ(ReadPatientByNumber(c.current), 1);
        EXPECT_EQ(IsCodeAvailable(c.code), c.available);
        EXPECT_EQ(current_number(), c.current) << "the current patient is kept";
    }
}

// Elise is the second MARTIN, so the search must go on past a record whose name fits but whose
// first name does not. Case is ignored for accented letters too (E9 against C9). "MARTI" shows
// that a prefix is not enough, and "ZZZ" sorts after the last name and runs into the end of the
// file.
TEST_F(Lookups, NamesakeMatchesNameExactlyAndFirstNameWithoutCase) {
    struct Case {
        const char* name;
        const char* first_name;
        std::int32_t number;
    } cases[] = {{"MARTIN", "Paul", 300},     {" MARTIN ", "  PAUL", 300},
                 {"MARTIN", "\xE9lise", 256}, {"MARTIN", "Pierre", 0},
                 {"MARTI", "Paul", 0},        {"DURAND", "anne", 2},
                 {"ZOLA", "Emile", 40},       {"ZZZ", "", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "/" + c.first_name);
        EXPECT_EQ(FindNamesake(c.name, c.first_name), c.number);
    }
    EXPECT_TRUE(boxes().empty()) << "the end of the file is no error";
}

// Order 2 steps by code; the other values tried, 0, 1, -1 and 3, step by name. With no current
// patient (from 0), next gives the first and previous the last. Codes compare as stored, spaces
// included: a space sorts before digits and digits before letters, so the left-aligned "7" comes
// after "  9999".
TEST_F(Lookups, SteppingInNameAndCodeOrder) {
    FermeClients();
    struct Case {
        int order;
        std::int32_t from;
        int next;
        std::int32_t to; // the same as from: unchanged, result 0
    } cases[] = {
        {0, 0, 1, 5},
        {0, 0, 0, 40},
        {0, 5, 1, 2},
        {0, 2, 1, 300},
        {0, 300, 1, 256},
        {0, 256, 0, 300},
        {0, 40, 1, 40},
        {0, 5, 0, 5},
        // Codes: "    40" < "   123" < "  9999" < "7     " < "A12   ".
        {2, 0, 1, 40},
        {2, 0, 0, 256},
        {2, 40, 1, 300},
        {2, 300, 1, 5},
        {2, 5, 1, 2},
        {2, 2, 1, 256},
        {2, 256, 1, 256},
        {2, 40, 0, 40},
        {1, 0, 1, 5},
        {-1, 0, 0, 40},
        {3, 0, 0, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.order) + ": " + std::to_string(c.from) +
                     (c.next ? " next" : " previous"));
        PatientStepOrder = c.order;
        ClearCurrentPatient();
        if (c.from) ASSERT_EQ(LoadPatient(c.from), c.from);
        // A step past either end must leave the whole record as it was, not just the number, so a
        // full copy is kept for comparison.
        PatientRecord before = CurrentPatient;
        int moved = c.next ? NextPatient() : PreviousPatient();
        EXPECT_EQ(moved, c.to != c.from ? 1 : 0);
        EXPECT_EQ(current_number(), c.to);
        if (c.to == c.from && c.from)
            EXPECT_EQ(std::memcmp(&before, &CurrentPatient, sizeof before), 0);
    }
    EXPECT_TRUE(boxes().empty()) << "past either end is silent";
    ASSERT_EQ(OuvreClients(), 1);
}

// The file exists but has no records, so the question about a missing file does not arise and both
// directions simply return 0.
TEST_F(PatientFile, SteppingAnEmptyFileChangesNothing) {
    make_patient_file({});
    EXPECT_EQ(NextPatient(), 0);
    EXPECT_EQ(PreviousPatient(), 0);
    EXPECT_EQ(current_number(), 0);
    EXPECT_TRUE(boxes().empty());
}

} // namespace
} // namespace patient_files_test

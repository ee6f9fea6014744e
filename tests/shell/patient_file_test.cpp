// The workstation's patient file from outside: the question to create a
// missing one, and patients created, modified and deleted through the card.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "btrtool_peer.h"
#include "program_case.h"
#include "zw/picture_test.h"

namespace {

namespace fs = std::filesystem;
using shell_e2e::ProgramCase;

// As the log of shown boxes writes it (line feed and backslashes escaped).
constexpr char kCreateQuestion[] =
    "The patient file cannot be found. Create a new, empty patient file?\\n"
    "C:\\\\ZENLA\\\\DATAS\\\\CLIENTS.DAT";

// The installation's patient file (the data folder's names as the set-up made them).
fs::path patient_file(const ProgramCase& c) {
    // Each folder is looked for without regard to case, because the host's file system may tell
    // "Zenla" from "ZENLA". The folders must exist: if ZENLA is absent, the listing of the next
    // step throws.
    fs::path data = c.root() / "drive_c";
    for (const char* part : {"ZENLA", "DATAS"}) {
        fs::path found = data / part;
        for (const auto& entry : fs::directory_iterator(data)) {
            std::string name = entry.path().filename().string();
            // The cast matters: toupper is undefined for a negative char, which a name with
            // accented bytes can give.
            for (char& ch : name)
                ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            if (name == part) found = entry.path();
        }
        data = found;
    }
    // The file gets the same search as its folders. The fallback below gives a path that does not
    // exist, so callers can test with fs::exists whether there is a patient file.
    for (const auto& entry : fs::directory_iterator(data)) {
        std::string name = entry.path().filename().string();
        for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        if (name == "CLIENTS.DAT") return entry.path();
    }
    return data / "CLIENTS.DAT";
}

// Start-up done: the main window is there and the program idle.
bool started(ProgramCase& c) {
    // The pauses alone add up to 20 seconds (400 times 50 ms). A program that has already ended
    // stops the wait at once, since its window can no longer appear.
    for (int tries = 0; tries < 400; ++tries) {
        if (c.wait_exit(0)) return false;
        if (c.zwsend({"-p", std::to_string(c.pid()), "idle", "100", "5000"}) == 0 &&
            c.zwsend({"find", "ZENLA"}) == 0)
            return true;
        usleep(50000);
    }
    return false;
}

std::string btrtool_info(const fs::path& file) {
    return btrtool_test::btrtool({"info", file.string()});
}

// Every record of the file, from btrtool's hexadecimal dump.
std::vector<std::vector<std::uint8_t>> records_of(const fs::path& file) {
    // A "record at" line opens a new record and the hexadecimal lines after it fill it. Bytes are
    // kept as they are in the file, so offsets in a record are the offsets in its vector, counted
    // from 0.
    std::istringstream dump(btrtool_test::btrtool({"dump", file.string(), "--hex"}));
    std::vector<std::vector<std::uint8_t>> records;
    std::string line;
    while (std::getline(dump, line)) {
        if (line.rfind("record at", 0) == 0) {
            records.emplace_back();
            continue;
        }
        // Hexadecimal lines only ("  0010  4d 6d ..."), not the described fields.
        auto hex = [&](std::size_t at) {
            return at + 2 <= line.size() && std::isxdigit(static_cast<unsigned char>(line[at])) &&
                   std::isxdigit(static_cast<unsigned char>(line[at + 1]));
        };
        // In "  0010  4d 6d" the offset takes columns 2 to 5, two blanks follow, and the first
        // byte stands at column 8. A field line such as "  code: ..." fails at column 2 or 3, as
        // "co" is not two hexadecimal digits.
        if (records.empty() || line.rfind("  ", 0) != 0 || !hex(2) || !hex(4) ||
            line.compare(6, 2, "  ") != 0)
            continue;
        // Up to 16 bytes, two hexadecimal digits each, three columns apart.
        for (std::size_t at = 8; at + 2 <= line.size() && at < 8 + 3 * 16; at += 3) {
            if (!hex(at)) break;
            records.back().push_back(
                static_cast<std::uint8_t>(std::stoul(line.substr(at, 2), nullptr, 16)));
        }
    }
    return records;
}

// A range that passes the end gives an empty string, so a missing or short record fails a
// comparison with text instead of being read out of bounds.
std::string text_at(const std::vector<std::uint8_t>& r, std::size_t at, std::size_t size) {
    return at + size <= r.size() ? std::string(r.begin() + at, r.begin() + at + size) : "";
}
// Copied with memcpy because the numbers lie at unaligned offsets such as 439. A record too short
// gives 0, so a test that expects 0 must check the record's size first.
std::int32_t number_at(const std::vector<std::uint8_t>& r, std::size_t at) {
    std::int32_t value = 0;
    if (at + 4 <= r.size()) std::memcpy(&value, r.data() + at, 4);
    return value;
}

// The record whose name begins with `name`; empty when there is none.
std::vector<std::uint8_t> patient_named(const ProgramCase& c, const std::string& name) {
    // The file is dumped again at each call, so the result is what is stored at that moment. Only
    // the beginning of the name at offset 13 is compared: "DURAND" would find "DURANDEL" too, and
    // the first match in the dump's order wins.
    for (auto& r : records_of(patient_file(c)))
        if (text_at(r, 13, name.size()) == name) return r;
    return {};
}

// The command is posted, so zwsend returns before it is carried out; the wait for idle makes the
// file ready to be read. Answers to the boxes and cards it opens must be given beforehand. A
// failed ASSERT leaves this helper only, and the calling test goes on.
void command(ProgramCase& c, const char* id) {
    ASSERT_EQ(c.zwsend({"post", "ZENLA", "WM_COMMAND", id}), 0);
    ASSERT_EQ(c.zwsend({"-p", std::to_string(c.pid()), "idle", "100", "5000"}), 0);
}

TEST(PatientFileAtStart, MissingFileIsCreatedOnlyWhenTheUserSaysYes) {
    for (const char* answer : {"IDNO", "IDYES"}) {
        SCOPED_TRACE(answer);
        ProgramCase c(std::string("patient_file_") + answer);
        ASSERT_TRUE(c.install());
        fs::path file = patient_file(c);
        ASSERT_TRUE(fs::exists(file)) << "the set-up made one";
        fs::remove(file);
        // The question comes up during start-up, so its answer has to be in place before the
        // program starts.
        c.answer(std::string("box ") + answer + " CLIENTS.DAT");
        ASSERT_NE(c.start(), 0u);
        ASSERT_TRUE(started(c));
        auto shown = c.shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, kCreateQuestion);
        EXPECT_EQ(shown[0].caption, "PELVAR - Lumoray");
        EXPECT_FALSE(c.wait_exit(0)) << "the program runs on";
        if (std::string(answer) == "IDNO") {
            EXPECT_FALSE(fs::exists(patient_file(c)));
        } else {
            // btrtool counts positions from 1, the offsets in these tests from 0: key 0 at
            // position 7 is the number at offset 6, key 1 at 14 the name at 13, key 2 at 1 the
            // code at 0.
            EXPECT_EQ(btrtool_info(patient_file(c)),
                      "CLIENTS.DAT: record length 1010, page size 1536, 3 keys, 0 records, file "
                      "flags 0 (fixed-length)\n"
                      "  key 0: position 7, length 4, flags 4 (binary, unique)\n"
                      "  key 1: position 14, length 20, flags 3 (string, duplicates, modifiable)\n"
                      "  key 2: position 1, length 6, flags 2 (string, unique, modifiable)\n");
        }
    }
}

// New (1201), card (1202) and delete (1203) from the main window, the card
// answered by script as a user fills it.
TEST(PatientCardOfTheProgram, CreatesModifiesAndDeletesAPatient) {
    // One session runs through all the steps. Commands 1202 and 1203 name no patient: they act on
    // the one the step before left selected, so the steps cannot be reordered.
    ProgramCase c("patient_card");
    ASSERT_TRUE(c.install_for_pictures());
    ASSERT_NE(c.start(), 0u);
    ASSERT_TRUE(started(c));

    c.answer("dialog \"Patient card\" 122=Mme 101=DURAND 102=jeanne 104=12/03/1985 "
             "106=\"3 rue Haute\" 109=LYON 110=0478000000 8");
    command(c, "1201");
    std::vector<std::uint8_t> r = patient_named(c, "DURAND");
    // patient_named gives an empty vector when nobody matches, so the size also tells that the
    // patient was stored.
    ASSERT_EQ(r.size(), 1010u);
    const std::int32_t number = number_at(r, 6);
    EXPECT_GT(number, 0);
    // Number 12 gives four blanks and "12". The code has six bytes, so this holds for numbers of
    // up to six digits.
    EXPECT_EQ(text_at(r, 0, 6),
              std::string(6 - std::to_string(number).size(), ' ') + std::to_string(number))
        << "the code: the number's text right-aligned";
    EXPECT_EQ(text_at(r, 33, 20), "Jeanne              ") << "capital first letter";
    EXPECT_EQ(text_at(r, 10, 3), "Mme");
    EXPECT_EQ(r[438], 'N');
    EXPECT_EQ(text_at(r, 536, 60), std::string(60, ' '));
    EXPECT_EQ(number_at(r, 439), number) << "its own payer";

    // The main window shows the new patient.
    EXPECT_TRUE(c.main_window_matches("xrstation_patient"));

    // Only the first name is given; the card's other items keep what the record holds.
    c.answer("dialog \"Patient card\" 102=Marie 8");
    command(c, "1202");
    r = patient_named(c, "DURAND");
    // The sixth byte counts: "Marie" is one letter shorter than "Jeanne", and a tail left
    // uncleared would read "Mariee".
    EXPECT_EQ(text_at(r, 33, 6), "Marie ");
    EXPECT_EQ(number_at(r, 6), number) << "the same record";

    // No comes before Yes, as the refusal can only be checked while the patient is still there.
    c.answer("box IDNO");
    command(c, "1203");
    EXPECT_EQ(patient_named(c, "DURAND").size(), 1010u) << "No keeps the patient";
    c.answer("box IDYES");
    command(c, "1203");
    EXPECT_TRUE(patient_named(c, "DURAND").empty());

    c.answer("box IDYES");
    // Message 16 is WM_CLOSE. The program asks before it closes, hence the answer set just above.
    ASSERT_EQ(c.zwsend({"post", "ZENLA", "16"}), 0);
    EXPECT_EQ(c.wait_exit(20000), 1u);
}

// The card's record per interface (WIN.INI [Intl]): what is typed and
// where it lands; opening the card again and saving changes no byte.
TEST(PatientCardOfTheProgram, RecordPerInterfaceAndUnchangedBySavingAgain) {
    // The comparison covers exactly the length of `bytes`, from an offset counted from 0; blanks
    // written at the end of `bytes` are therefore checked as padding.
    struct Field {
        std::size_t at;
        std::string bytes;
    };
    struct Case {
        const char* language;
        const char* caption;
        std::string fields; // the card's items as the script gives them
        // The name must come first: the test takes entry 0 to find the record again.
        std::vector<Field> expected;
    };
    const std::string blanks8(8, ' ');
    // What is typed is often not what is stored. "01.45.67.89.12" loses its dots under FRA, while
    // "555-1234" keeps its dash under ENU. "MA 02134 1234" is split into "MA" at 965 and
    // "021341234" with a blank at 506. In FRA the postal code fills 226 to 230 and the city
    // follows at 231. Under CHT the telephone is cut after 18 characters, 8 digits and 10 blanks,
    // and "ext 12" goes to 516; there "li" also keeps its small letter.
    const Case cases[] = {
        {"FRA",
         "Fiche du patient",
         "122=Mme 101=DURAND 102=jeanne 104=12/03/1985 108=75012 109=PARIS "
         "110=01.45.67.89.12 125=\"2 85 03 75 001 002 47\"",
         {{13, "DURAND"},
          {33, "Jeanne"},
          {226, "75012PARIS"},
          {261, "0145678912"},
          {314, "285037500100247"}}},
        {"ENU",
         "Patient card",
         "122=Mrs 101=SMITH 102=anne 104=03/12/1985 109=BOSTON 5104=\"MA 02134 1234\" "
         "110=555-1234 125=\"123 45 6789\"",
         {{13, "SMITH"},
          {33, "Anne"},
          {231, "BOSTON"},
          {261, "555-1234"},
          {314, "123456789"},
          {965, "MA"},
          {506, "021341234 "}}},
        {"FRC",
         "Fiche du patient",
         "122=Mme 101=TREMBLAY 102=julie 109=QUEBEC 5104=\"QC G1R 4P5\" 125=\"123 456 789\"",
         {{13, "TREMBLAY"}, {33, "Julie"}, {314, "123456789"}, {965, "QC"}, {506, "G1R4P5    "}}},
        {"ENC",
         "Patient card",
         "122=Mrs 101=BROWN 102=kate 109=TORONTO 5104=\"ON M5V 2T6\"",
         {{13, "BROWN"}, {33, "Kate"}, {965, "ON"}, {506, "M5V2T6    "}}},
        {"CHT",
         "Patient card",
         "122=Mr 101=wang 102=li 110=\"12345678          ext 12\"",
         {{13, "WANG"}, {33, "li"}, {261, "12345678" + std::string(10, ' ')}, {516, "ext 12    "}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.language);
        ProgramCase c(std::string("card_") + k.language);
        // Set before the installation and the start, so that both run under the case's language.
        c.set_language(k.language);
        // The control library's number forms follow the user locale.
        if (std::string(k.language) != "CHT") c.set_locale(k.language);
        ASSERT_TRUE(c.install());
        {
            // Appended, so the settings made by the installation stay. The block closes the
            // stream, which puts the lines on disk before the program starts.
            std::ofstream settings(c.settings_file(), std::ios::app);
            settings << "[Options]\r\nFichePat=1,1,1,1\r\n";
        }
        ASSERT_NE(c.start(), 0u);
        ASSERT_TRUE(started(c));
        c.answer(std::string("dialog \"") + k.caption + "\" " + k.fields + " 8");
        command(c, "1201");
        const std::string name = k.expected[0].bytes;
        const std::vector<std::uint8_t> r = patient_named(c, name);
        ASSERT_EQ(r.size(), 1010u);
        for (const Field& f : k.expected)
            EXPECT_EQ(text_at(r, f.at, f.bytes.size()), f.bytes) << "at " << f.at;
        const std::string code = std::to_string(number_at(r, 6));
        EXPECT_EQ(text_at(r, 0, 6), std::string(6 - code.size(), ' ') + code);
        EXPECT_EQ(number_at(r, 439), number_at(r, 6)) << "its own payer";
        EXPECT_EQ(r[438], 'N');
        EXPECT_EQ(text_at(r, 536, 60), std::string(60, ' '));
        // The card made the cities directory of its interface.
        const bool towns = std::string(k.language) != "FRA";
        // FRC is French too but uses the towns file like the English interfaces; only FRA has
        // VILLES.DAT. The folder is taken from patient_file to get its real spelling.
        const fs::path cities =
            patient_file(c).parent_path() / (towns ? "TOWNS.DAT" : "VILLES.DAT");
        // The comma ends the number, so that "35," cannot match a length such as 350.
        EXPECT_NE(btrtool_info(cities).find(towns ? "record length 43," : "record length 35,"),
                  std::string::npos)
            << btrtool_info(cities);

        // No item is filled in: the card is opened on the patient just made and saved as it
        // stands.
        c.answer(std::string("dialog \"") + k.caption + "\" 8");
        command(c, "1202");
        const std::vector<std::uint8_t> again = patient_named(c, name);
        ASSERT_EQ(again.size(), r.size());
        // Compared byte by byte so that a failure names the offset. The conversion to int prints
        // the values as numbers, not as characters. The loop relies on the equal sizes asserted
        // above.
        for (std::size_t i = 0; i < r.size(); ++i)
            EXPECT_EQ(int(again[i]), int(r[i])) << "saved again, byte " << i;
        c.answer("box IDYES");
        ASSERT_EQ(c.zwsend({"post", "ZENLA", "16"}), 0);
        EXPECT_EQ(c.wait_exit(20000), 1u);
    }
}

// A patient held by another workstation is not opened on No; deleting a
// patient takes its note and its image folders (read-only files inside)
// with it, and No keeps everything.
TEST(PatientCardOfTheProgram, ModifyWaitsForTheLockAndDeleteTakesNoteAndFolders) {
    ProgramCase c("card_delete");
    ASSERT_TRUE(c.install());
    // Each waiting lock of the program waits this long for another
    // workstation: long enough for the test to let go while it waits.
    setenv("ZWBTRDLL_LOCK_WAIT_MS", "4000", 1);
    // The program inherits the variable at its start. It is removed before the result is asserted,
    // so neither a failure here nor the tools run later carry it along.
    const auto started_program = c.start();
    unsetenv("ZWBTRDLL_LOCK_WAIT_MS");
    ASSERT_NE(started_program, 0u);
    ASSERT_TRUE(started(c));
    c.answer("dialog \"Patient card\" 101=DURAND 102=Jeanne 8");
    command(c, "1201");
    std::vector<std::uint8_t> r = patient_named(c, "DURAND");
    ASSERT_EQ(r.size(), 1010u);
    const std::int32_t number = number_at(r, 6);
    const fs::path data = patient_file(c).parent_path();
    const std::string pid = std::to_string(c.pid());

    {
        // The peer takes the record by its number through key 0 and holds it until its "27"
        // further down. Its scope must therefore span both attempts, the one answered No and the
        // one answered Yes.
        btrtool_test::Peer peer;
        ASSERT_EQ(peer.status("open " + patient_file(c).string()), 0);
        ASSERT_EQ(peer.status("205 key=0 kv=#" + std::to_string(number) + " len=1010"), 0);
        c.answer("box IDNO \"another workstation\"");
        // command() is not used here: the lock may keep the program waiting 4000 ms, and its limit
        // of 5000 for idle leaves little room.
        ASSERT_EQ(c.zwsend({"post", "ZENLA", "WM_COMMAND", "1202"}), 0);
        ASSERT_EQ(c.zwsend({"-p", pid, "idle", "100", "15000"}), 0);
        auto shown = c.shown();
        // The log already holds the card that created the patient, so the new entries are counted
        // from the end: the question, then the card. Without two entries the index below would
        // wrap around.
        ASSERT_GE(shown.size(), 2u);
        EXPECT_EQ(shown[shown.size() - 2].kind, "MessageBox");
        EXPECT_EQ(shown[shown.size() - 2].answer, "7") << "No";
        EXPECT_EQ(shown.back().answer, "0") << "the card ends before it is shown";
        EXPECT_EQ(patient_named(c, "DURAND"), r);

        // Yes, and the other workstation lets go while the program waits again.
        const std::size_t before = shown.size();
        c.answer("box IDYES \"another workstation\"\ndialog \"Patient card\" 102=Luc 8");
        ASSERT_EQ(c.zwsend({"post", "ZENLA", "WM_COMMAND", "1202"}), 0);
        bool asked = false;
        // Waiting for idle would not do here, since the lock has to be released while the program
        // is still waiting for it. The log is polled instead, for about 15 seconds at most, and
        // its size is checked before the new entry is read.
        for (int tries = 0; tries < 300 && !asked; ++tries) {
            usleep(50000);
            shown = c.shown();
            asked = shown.size() > before && shown[before].answer == "6";
        }
        ASSERT_TRUE(asked) << "the question answered Yes";
        // Released earlier, the question might never be asked; released after the program's 4000
        // ms wait, the card would not open.
        EXPECT_EQ(peer.status("27"), 0);
        ASSERT_EQ(c.zwsend({"-p", pid, "idle", "100", "15000"}), 0);
    }
    EXPECT_EQ(text_at(patient_named(c, "DURAND"), 33, 4), "Luc ") << "the card opened and saved";
    r = patient_named(c, "DURAND");

    // Its note, and its folders with files the user cannot write.
    const fs::path notes = data / "OBSERVS.DAT";
    if (!fs::exists(notes)) btrtool_test::btrtool({"create", notes.string(), "observs"});
    // The note's data starts with the patient's number, low byte first: number 1 gives
    // "x:01000000" and then the fixed rest. That is 24 characters and the final zero, within the
    // 32 of the buffer.
    char note[32];
    std::snprintf(note, sizeof note, "x:%02x%02x%02x%02x0500%s", number & 0xff,
                  (number >> 8) & 0xff, (number >> 16) & 0xff, (number >> 24) & 0xff, "6e6f74652e");
    btrtool_test::btrtool({"op", notes.string(), "2", "--key", "0", "--data", note});
    // Makes sure the note is there, as the "0 records" expected after the deletion would otherwise
    // prove nothing.
    ASSERT_NE(btrtool_test::btrtool({"dump", notes.string()}).find("1 records"), std::string::npos);
    const fs::path xrays = c.root() / "drive_c" / "ZENLAW" / "XRAY" / std::to_string(number);
    fs::create_directories(xrays / "STATUSP");
    for (const fs::path& file : {xrays / "001.TIF", xrays / "STATUSP" / "001.TIF"}) {
        // The temporary stream is closed at the end of this statement, so the content is written
        // before the file becomes read-only.
        std::ofstream(file) << "image";
        fs::permissions(file, fs::perms::owner_read);
    }

    c.answer("box IDNO");
    command(c, "1203");
    EXPECT_EQ(patient_named(c, "DURAND").size(), 1010u) << "No keeps the patient";
    EXPECT_TRUE(fs::exists(xrays / "001.TIF"));
    c.answer("box IDYES");
    command(c, "1203");
    EXPECT_TRUE(patient_named(c, "DURAND").empty());
    EXPECT_NE(btrtool_test::btrtool({"dump", notes.string()}).find("0 records"), std::string::npos)
        << "the note is gone";
    // The whole tree must go, with the read-only file in the subfolder as well.
    EXPECT_FALSE(fs::exists(xrays));

    c.answer("box IDYES");
    ASSERT_EQ(c.zwsend({"post", "ZENLA", "16"}), 0);
    EXPECT_EQ(c.wait_exit(20000), 1u);
}

// A 1,010-byte patient record as the suite's programs write it, as
// btrtool's "x:" data.
std::string record_data(std::int32_t number, const std::string& name, std::int32_t payer,
                        std::int32_t dependant) {
    // The bytes not set below stay zero. `number` may have at most six digits and `name` at most
    // 20 characters, or the copies would leave their fields.
    std::vector<std::uint8_t> r(1010, 0);
    const std::string code = std::to_string(number);
    // The first 53 bytes are the code (6), number (4), title (3), name (20) and first name (20).
    // They are blanked first, then the values are laid over them; number 900 puts its code at
    // offset 3.
    std::memset(r.data(), ' ', 53);
    std::memcpy(r.data() + 6 - code.size(), code.data(), code.size());
    std::memcpy(r.data() + 13, name.data(), name.size());
    auto put = [&](std::size_t at, std::int32_t value) { std::memcpy(r.data() + at, &value, 4); };
    put(6, number);
    put(439, payer);
    put(486, dependant);
    // The second list starts at 945 with four bytes per number, so this is the slot of index 4, at
    // offset 961. The test reads the same place as 945 + 16.
    put(945 + 4 * 4, dependant);
    return btrtool_test::hex_value(r);
}

// Deleting a dependant takes its number out of both of its payer's lists.
TEST(PatientCardOfTheProgram, DeletingADependantEmptiesItsPayersSlots) {
    ProgramCase c("card_dependant");
    ASSERT_TRUE(c.install());
    const std::string file = patient_file(c).string();
    // The two records point at each other: 900 is its own payer and lists 901, and 901 names 900
    // as payer with no dependant of its own. They are written before the program starts.
    btrtool_test::btrtool(
        {"op", file, "2", "--key", "0", "--data", record_data(900, "PAYER", 900, 901)});
    btrtool_test::btrtool(
        {"op", file, "2", "--key", "0", "--data", record_data(901, "CHILD", 900, 0)});
    ASSERT_EQ(patient_named(c, "PAYER").size(), 1010u);
    ASSERT_EQ(number_at(patient_named(c, "PAYER"), 486), 901);
    ASSERT_NE(c.start(), 0u);
    ASSERT_TRUE(started(c));
    // Selects patient 901 by number. It is posted ahead of command 1203, which deletes the
    // selected patient.
    ASSERT_EQ(c.zwsend({"post", "ZENLA", "WM_USER+199", "0", "901"}), 0);
    c.answer("box IDYES");
    command(c, "1203");
    EXPECT_TRUE(patient_named(c, "CHILD").empty());
    const std::vector<std::uint8_t> payer = patient_named(c, "PAYER");
    // Needed before the zeros are checked: number_at also gives 0 for a record that was not found,
    // so a lost payer would pass.
    ASSERT_EQ(payer.size(), 1010u);
    EXPECT_EQ(number_at(payer, 486), 0) << "first list";
    EXPECT_EQ(number_at(payer, 945 + 16), 0) << "second list";
    c.answer("box IDYES");
    ASSERT_EQ(c.zwsend({"post", "ZENLA", "16"}), 0);
    EXPECT_EQ(c.wait_exit(20000), 1u);
}

} // namespace

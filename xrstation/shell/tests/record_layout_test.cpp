// The patient and alias records and the descriptions the program creates
// its files with, held against btrtool's layouts of the same files, and a
// record written through the program read back from outside.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "layouts.h"
#include "patient_files_fixture.h"
#include "patient_store.h"

namespace patient_files_test {
namespace {

// Where a field begins in its record and how many bytes it takes, in the terms btrtool's layouts
// use.
struct FieldPlace {
    std::size_t offset, size;
};

// Turns btrtool's description into the bytes of a RecordFileSpec. The buffer starts as zeros, so a
// byte that write() doesn't set compares as 0.
std::vector<std::uint8_t> spec_bytes(const zwbtr::FileSpec& spec) {
    std::vector<std::uint8_t> bytes(sizeof(RecordFileSpec), 0);
    spec.write(bytes);
    return bytes;
}

// The program's own description, byte for byte as it lies in memory. This makes the two comparable
// without naming their members.
std::vector<std::uint8_t> spec_bytes(const RecordFileSpec& spec) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&spec);
    return {p, p + sizeof spec};
}

// Takes nested members such as patient.number as well. The sizeof operand is never evaluated, so
// no record has to exist. PatientRecord is built into the macro, which is why the alias fields are
// written out by hand.
#define PLACE(member)                                                                              \
    FieldPlace {                                                                                   \
        offsetof(PatientRecord, member), sizeof(PatientRecord::member)                             \
    }

TEST(RecordLayouts, AgreeWithBtrtoolsLayouts) {
    const std::map<std::string, FieldPlace> clients = {
        {"code", PLACE(code)},
        {"number", PLACE(patient.number)},
        {"title", PLACE(patient.title)},
        {"name", PLACE(patient.name)},
        {"first name", PLACE(patient.first_name)},
        {"practice", PLACE(practice)},
        {"address 1", PLACE(address1)},
        {"address 2", PLACE(address2)},
        {"post code", PLACE(post_code)},
        {"city", PLACE(city)},
        {"telephone 1", PLACE(phone1)},
        {"telephone 2", PLACE(phone2)},
        {"social security", PLACE(social_security)},
        {"birth date", PLACE(birth_date)},
        {"comment marker", PLACE(comment_marker)},
        {"payer number", PLACE(payer.number)},
        {"payer name", PLACE(payer.name)},
        {"payer first name", PLACE(payer.first_name)},
        {"dependants 1-5", PLACE(dependants_1_5)},
        {"postal code", PLACE(postal_code)},
        {"comment", PLACE(comment)},
        {"dependants 6-10", PLACE(dependants_6_10)},
        {"region code", PLACE(region_code)},
    };
    const std::map<std::string, FieldPlace> cliidx = {
        {"alias", {offsetof(AliasRecord, alias), sizeof(AliasRecord::alias)}},
        {"number", {offsetof(AliasRecord, number), sizeof(AliasRecord::number)}},
    };
    // The maps and descriptions are held by reference; they all outlive the loop below.
    struct Case {
        const char* layout;
        const std::map<std::string, FieldPlace>& fields;
        const RecordFileSpec& spec;
    } cases[] = {{"clients", clients, kPatientFileSpec}, {"cliidx", cliidx, kAliasIndexSpec}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        const btrtool::Layout* layout = btrtool::find_layout(c.layout);
        ASSERT_TRUE(layout);
        EXPECT_EQ(spec_bytes(layout->spec), spec_bytes(c.spec));
        // Equal counts, together with the lookup by name below, mean that neither side has a field
        // the other lacks.
        EXPECT_EQ(layout->fields.size(), c.fields.size()) << "every field of btrtool's is here";
        for (const btrtool::Field& f : layout->fields) {
            auto it = c.fields.find(f.name);
            // Must end the test on a missing name, because the next lines read through the
            // iterator.
            ASSERT_NE(it, c.fields.end()) << f.name;
            EXPECT_EQ(f.offset, it->second.offset) << f.name;
            EXPECT_EQ(f.size, it->second.size) << f.name;
        }
    }
}

// The bytes of the first record of btrtool's hex dump.
std::vector<std::uint8_t> dumped_record(const std::string& dump, std::size_t length) {
    std::vector<std::uint8_t> bytes;
    std::istringstream lines(dump);
    std::string line;
    // Stops once enough bytes are gathered, so records further down the dump are not read.
    while (std::getline(lines, line) && bytes.size() < length) {
        unsigned offset = 0;
        // %2c stores two characters and no end mark; the third byte, already zero, ends the
        // string.
        char gap[3] = {};
        // A line counts as data if it starts with a hex offset and two blanks, and the offset
        // equals the number of bytes read so far. After 32 bytes, for instance, the next line
        // taken is the one at 0020. Headings and other text are passed over.
        if (std::sscanf(line.c_str(), "  %4x%2c", &offset, gap) != 2 || offset != bytes.size() ||
            std::string(gap) != "  ")
            continue;
        // Skips two blanks, four offset digits and two more blanks, eight characters in all.
        std::istringstream cells(line.substr(8));
        // The last line may be short: 1010 bytes are 63 lines of 16 and then 2. Reading no more
        // than that keeps whatever follows the bytes on the line from being taken as hex.
        std::size_t count = std::min<std::size_t>(16, length - bytes.size());
        for (std::size_t i = 0; i < count; ++i) {
            unsigned byte = 0;
            cells >> std::hex >> byte;
            bytes.push_back(static_cast<std::uint8_t>(byte));
        }
    }
    return bytes;
}

// Runs a script from a file, which spares quoting it for the shell, and collects what it writes to
// standard output. If python3 can't be started the result is empty or short, so the caller checks
// its length.
std::vector<std::uint8_t> python_bytes(const std::string& script) {
    std::filesystem::path file = std::filesystem::temp_directory_path() / "patient_record.py";
    std::ofstream(file) << script;
    std::string command = "python3 '" + file.string() + "'";
    std::vector<std::uint8_t> bytes;
    if (FILE* out = popen(command.c_str(), "r")) {
        // An int, so that a byte of 0xFF stays distinct from EOF.
        int c;
        while ((c = std::fgetc(out)) != EOF) bytes.push_back(static_cast<std::uint8_t>(c));
        pclose(out);
    }
    return bytes;
}

using WrittenRecord = PatientFiles;

// Changes fields all over a record through the program, then compares the stored bytes with a
// record that Python builds from literal offsets. The C++ structure has no part in the expected
// side, so an error in its layout can't cancel itself out.
TEST_F(WrittenRecord, LiesByteForByteAsTheSuiteReadsIt) {
    PatientRecord kept = patient(42, "DUPONT", "Jean", "    42");
    // Fills two areas that are not changed again below. The patterns must come back from the file
    // as they were, which shows that an update keeps bytes it has no new value for.
    std::memset(kept.kept_55, 0xA5, sizeof kept.kept_55);
    std::memset(kept.kept_940, 0x5A, sizeof kept.kept_940);
    make_patient_file({kept});
    // The order is fixed: the files are opened, the record is read into CurrentPatient, and
    // BloqueFiche succeeds before anything is changed and written.
    ASSERT_EQ(OuvreClients(), 1);
    ASSERT_EQ(ReadPatientByNumber(42), 1);
    ASSERT_EQ(BloqueFiche(), 1);
    PatientRecord& r = CurrentPatient;
    // Text fields have a fixed length and no end mark, so exactly the letters are copied. The
    // first name is written at its full 20 characters, blanks included, to cover the old one.
    std::memcpy(r.patient.title, "Mme", 3);
    std::memcpy(r.patient.first_name, "Jeanne              ", 20);
    r.practice = 3;
    // The last of the two-byte values: index 19 lies 38 bytes into the array, which Python writes
    // at 124 + 38.
    r.full_mouth[19] = -2;
    r.scanner_word = 0x1234;
    std::memcpy(r.city, "LYON", 4);
    std::memcpy(r.social_security, "1234567890123", 13);
    r.practice_values[2] = -7;
    r.birth_date = 751231;
    r.comment_marker = 'O';
    r.created_marker = 'N';
    r.payer.number = 41;
    std::memcpy(r.payer.name, "DUPONT", 6);
    r.dependants_1_5[4] = 99999;
    std::memcpy(r.postal_code, "SW1A 1AA", 8);
    std::memcpy(r.comment, "allergic", 8);
    r.dependants_6_10[0] = 7;
    r.region_code = 0xBEEF;
    // Index 37 of the area at 972 is byte 1009, the last of the 1010, so a record cut short would
    // show up.
    r.zeroed_972[37] = 0x11;
    // Success is 0 here, whereas the calls above return 1.
    ASSERT_EQ(_updateClient(), 0);
    // Closed before btrtool opens the same file from another process.
    FermeClients();

    std::string dump =
        btrtool({"dump", linux_file("CLIENTS.DAT").string(), "--layout", "clients", "--hex"});
    std::vector<std::uint8_t> written = dumped_record(dump, 1010);
    // The "<" in each format means little-endian with no padding, so the first pack covers 6 + 4 +
    // 3 + 20 + 20 = 53 bytes. Whatever the script doesn't set stays zero and has to be zero in the
    // file too.
    std::vector<std::uint8_t> expected = python_bytes(R"(
import struct, sys
r = bytearray(1010)
r[0:53] = b' ' * 53
struct.pack_into('<6si3s20s20s', r, 0, b'    42', 42, b'Mme', b'DUPONT'.ljust(20), b'Jeanne'.ljust(20))
struct.pack_into('<H', r, 53, 3)
r[55:66] = b'\xa5' * 11
struct.pack_into('<h', r, 124 + 38, -2)
struct.pack_into('<H', r, 164, 0x1234)
r[231:235] = b'LYON'
r[314:327] = b'1234567890123'
struct.pack_into('<i', r, 334 + 8, -7)
struct.pack_into('<i', r, 402, 751231)
r[437:439] = b'ON'
struct.pack_into('<i', r, 439, 41)
r[446:452] = b'DUPONT'
struct.pack_into('<i', r, 486 + 16, 99999)
r[506:514] = b'SW1A 1AA'
r[536:544] = b'allergic'
r[940:945] = b'\x5a' * 5
struct.pack_into('<i', r, 945, 7)
struct.pack_into('<H', r, 965, 0xBEEF)
r[1009] = 0x11
sys.stdout.buffer.write(bytes(r))
)");
    ASSERT_EQ(expected.size(), 1010u);
    ASSERT_EQ(written.size(), 1010u) << dump;
    // Compared one by one so that a failure names each wrong offset, which can be looked up in the
    // layout.
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(int(written[i]), int(expected[i])) << "byte " << i;
    EXPECT_TRUE(boxes().empty());
}

} // namespace
} // namespace patient_files_test

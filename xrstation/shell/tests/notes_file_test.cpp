// Patients' notes on real files: stored lengths, the notes button's rule,
// a damaged head, a missing file and a record held by another workstation.
#include <cstring>
#include <filesystem>
#include <string>

#include "notes_file.h"
#include "patient_files_fixture.h"
#include "patient_store.h"
#include "record_file_access.h"
#include "win/message_box.h"
#include "zw/test_input.h"

namespace patient_files_test {
namespace {

namespace op = zwbtrdll::op;

// Stores, reads and deletes patients' notes in a real OBSERVS.DAT, one record per patient: a
// 4-byte number, a 2-byte text length, then the text. The functions under test take the patient
// from the global CurrentPatient, so select() decides which record the next call concerns. Reading
// and writing need the file open, and the helpers open and close it around each access, which also
// lets a peer or a raw insert use it in between.
class PatientNotes : public PatientFiles {
  protected:
    void SetUp() override {
        PatientFiles::SetUp();
        ASSERT_EQ(CreeObservs((folder_ + "OBSERVS.DAT").c_str()), 1);
        select(42);
    }
    void TearDown() override {
        // A failed ASSERT can end a test with the file still open. After a normal end this call
        // finds it closed already.
        FermeObservs();
        PatientFiles::TearDown();
    }
    static void select(std::int32_t number) { CurrentPatient.patient.number = number; }

    void write(std::string_view text) {
        ASSERT_EQ(OuvreObservs(), 1);
        EXPECT_EQ(WriteNoteText(text), 0);
        FermeObservs();
    }
    std::string read() {
        // Starts with text so that a missing record must actively empty it, not merely leave it
        // alone.
        std::string text = "stale";
        EXPECT_EQ(OuvreObservs(), 1);
        EXPECT_EQ(ReadNoteText(text), 0);
        FermeObservs();
        return text;
    }
    // Stores a raw record, head and bytes as given.
    void insert_raw(std::int32_t number, std::uint16_t claimed, std::string_view bytes) {
        PositionBlock block{};
        ASSERT_EQ(OpenRecordFile(block, folder_ + "OBSERVS.DAT"), 0);
        std::string record(6, '\0');
        std::memcpy(record.data(), &number, 4);
        std::memcpy(record.data() + 4, &claimed, 2);
        record += bytes;
        WORD length = WORD(record.size());
        char key[4];
        std::memcpy(key, &number, 4);
        ASSERT_EQ(BtrieveCall(op::kInsert, block.data(), record.data(), &length, key, 0), 0);
        length = 0;
        BtrieveCall(op::kClose, block.data(), nullptr, &length, nullptr, 0);
    }
    std::string dump() {
        return btrtool({"dump", "--layout", "observs", linux_file("OBSERVS.DAT").string()});
    }
};

TEST_F(PatientNotes, NotesAreStoredReadAndCountedForTheButton) {
    EXPECT_EQ(read(), "") << "no record, no note";
    EXPECT_EQ(IsClientObs(), 0);

    struct Case {
        // The cases run in order on one record, each overwriting the last. The button's limit lies
        // between 6 and 7 characters.
        std::string text;
        int has_note;
    } cases[] = {{"abcdef", 0}, {"abcdefg", 1}, {"line 1\r\nline 2", 1}, {"", 0}};
    for (const Case& c : cases) {
        write(c.text);
        EXPECT_EQ(read(), c.text);
        EXPECT_EQ(IsClientObs(), c.has_note) << c.text;
    }
    // The emptied note keeps its record, of the head alone.
    const std::string shown = dump();
    // 6 bytes are the 4-byte number and the 2-byte length. One record after four writes shows that
    // a rewrite updates and does not add.
    EXPECT_NE(shown.find("(6 bytes)"), std::string::npos) << shown;
    EXPECT_NE(shown.find("1 records"), std::string::npos) << shown;

    select(43);
    EXPECT_EQ(read(), "") << "another patient's note is not read";
    select(0);
    EXPECT_EQ(IsClientObs(), 0);
    EXPECT_TRUE(boxes().empty());
}

// The smaller of claimed and present length wins: 200 against 5 gives 5, 0xFFFF against 1 gives 1,
// and 2 against 11 gives 2. With 0xFFFF, head plus text would no longer fit 16 bits.
TEST_F(PatientNotes, AHeadThatDisagreesWithItsBytesGivesOnlyTheBytesThere) {
    insert_raw(42, 200, "short");
    insert_raw(43, 0xFFFF, "x");
    insert_raw(44, 2, "longer text");
    EXPECT_EQ(read(), "short");
    select(43);
    EXPECT_EQ(read(), "x");
    select(44);
    EXPECT_EQ(read(), "lo");
}

TEST_F(PatientNotes, ATooLongNoteIsRefusedAndTheStoredOneKept) {
    write("kept");
    ASSERT_EQ(OuvreObservs(), 1);
    // Called directly because write() expects success. One character above the limit must fail;
    // exactly the limit is stored further down.
    EXPECT_NE(WriteNoteText(std::string(kMaxNoteText + 1, 'a')), 0);
    FermeObservs();
    EXPECT_EQ(read(), "kept");
    write(std::string(kMaxNoteText, 'b'));
    EXPECT_EQ(read().size(), kMaxNoteText);
}

TEST_F(PatientNotes, AMissingFileIsCreatedOnlyOnYes) {
    std::filesystem::remove(linux_file("OBSERVS.DAT"));
    zw::test::answer_message_box(IDNO);
    EXPECT_EQ(OuvreObservs(), 0);
    EXPECT_FALSE(std::filesystem::exists(linux_file("OBSERVS.DAT")));
    ASSERT_EQ(boxes().size(), 1u);
    // The mask ignores other flag bits. MB_DEFBUTTON2 puts the default on No, so a plain Enter
    // creates nothing.
    EXPECT_EQ(boxes()[0].flags & (MB_YESNO | MB_DEFBUTTON2 | MB_ICONERROR),
              UINT(MB_YESNO | MB_DEFBUTTON2 | MB_ICONERROR));
    EXPECT_EQ(IsClientObs(), 0) << "asks nothing";
    EXPECT_EQ(boxes().size(), 1u);

    zw::test::answer_message_box(IDYES);
    EXPECT_EQ(OuvreObservs(), 1);
    FermeObservs();
    write("new");
    EXPECT_EQ(read(), "new");
}

TEST_F(PatientNotes, ASaveOfARecordHeldElsewhereFailsAndChangesNothing) {
    write("before");
    Peer peer;
    ASSERT_EQ(peer.status("open " + linux_file("OBSERVS.DAT").string()), 0);
    // Operation 5, read by key, plus 200 for a lock without waiting: the peer now holds patient
    // 42's record.
    ASSERT_EQ(peer.status("205 key=0 kv=#42 len=100"), 0);
    ASSERT_EQ(OuvreObservs(), 1);
    // Success reads differently in the two calls: WriteObs gives 0 on failure, while WriteNoteText
    // gives status 0 when all went well.
    EXPECT_EQ(WriteObs(), 0) << "the failure is reported, the note stays modified";
    FermeObservs();
    EXPECT_EQ(boxes().size(), 1u) << "the status is shown";
    // Unlocks the record before it is read back.
    EXPECT_EQ(peer.status("27"), 0);
    EXPECT_EQ(read(), "before");
}

TEST_F(PatientNotes, EffacingRemovesOnlyTheCurrentPatientsNote) {
    write("mine");
    select(41);
    write("other");
    // Called with the file closed, unlike the reads and writes, and applied to 41, the patient
    // selected last.
    EXPECT_EQ(EffaceObs(), 1);
    EXPECT_EQ(read(), "");
    select(42);
    EXPECT_EQ(read(), "mine");
    EXPECT_EQ(EffaceObs(), 1) << "again: nothing to delete, no error";
    EXPECT_EQ(read(), "");
    EXPECT_TRUE(boxes().empty());
}

} // namespace
} // namespace patient_files_test

// Deleting the current patient on real files: the question, the payer's
// lists, the note, and a record held by another workstation.
#include <cstddef>
#include <cstring>
#include <string>

#include "patient_delete.h"
#include "patient_files_fixture.h"
#include "patient_store.h"
#include "program_state.h"
#include "record_file_access.h"
#include "win/message_box.h"
#include "zw/test_input.h"

namespace patient_files_test {
namespace {

namespace op = zwbtrdll::op;

// A list is a run of 4-byte numbers starting at byte `list`, with `i` counted from 0, so slot 4
// lies 16 bytes in. Copying the bytes avoids any demand on alignment.
std::int32_t slot(const PatientRecord& r, std::size_t list, int i) {
    std::int32_t value;
    std::memcpy(&value, reinterpret_cast<const char*>(&r) + list + 4 * i, sizeof value);
    return value;
}
void set_slot(PatientRecord& r, std::size_t list, int i, std::int32_t value) {
    std::memcpy(reinterpret_cast<char*>(&r) + list + 4 * i, &value, sizeof value);
}
constexpr std::size_t kFirstList = offsetof(PatientRecord, dependants_1_5);
constexpr std::size_t kSecondList = offsetof(PatientRecord, dependants_6_10);

// Patient 42 is the one to be deleted: he is current, has a note, and his payer is 41. The payer
// lists him twice, once in each list, with 43 beside him, so a delete that stops at the first
// match or clears a whole list would fail.
class PatientDelete : public PatientFiles {
  protected:
    void SetUp() override {
        PatientFiles::SetUp();
        PatientRecord payer = patient(41, "PAYER", "Anne", "41");
        payer.payer.number = 41;
        set_slot(payer, kFirstList, 1, 42);
        set_slot(payer, kFirstList, 2, 43);
        set_slot(payer, kSecondList, 4, 42);
        PatientRecord dependant = patient(42, "CHILD", "Bob", "42");
        dependant.payer.number = 41;
        make_patient_file({payer, dependant});
        make_notes({41, 42});
        CurrentPatient = dependant;
    }

    // Writes a small notes file with one note per number. A record is the 4-byte number, a 2-byte
    // text length and the text.
    void make_notes(std::initializer_list<std::int32_t> numbers) {
        PositionBlock block{};
        const std::string path = folder_ + "OBSERVS.DAT";
        // The fixed part is 6 bytes, the number and the length, and the text is the variable part.
        // Key positions count from 1, so the key is the number at the very start.
        const RecordFileSpec spec =
            MakeFileSpec(6, 1024, kFileVariableLength, {{1, 4, kKeyBinary}});
        ASSERT_EQ(CreateRecordFile(block, path, spec), 0);
        ASSERT_EQ(OpenRecordFile(block, path), 0);
        for (std::int32_t number : numbers) {
            char record[16] = {};
            std::memcpy(record, &number, 4);
            const std::uint16_t text_length = 5;
            std::memcpy(record + 4, &text_length, 2);
            std::memcpy(record + 6, "note.", 5);
            // 6 fixed bytes and the 5 of "note." make 11.
            WORD length = 11;
            char key[4];
            std::memcpy(key, &number, 4);
            ASSERT_EQ(BtrieveCall(op::kInsert, block.data(), record, &length, key, 0), 0);
        }
        WORD length = 0;
        BtrieveCall(op::kClose, block.data(), nullptr, &length, nullptr, 0);
    }

    bool has_note(std::int32_t number) {
        PositionBlock block{};
        EXPECT_EQ(OpenRecordFile(block, folder_ + "OBSERVS.DAT"), 0);
        char record[16];
        WORD length = sizeof record;
        char key[4];
        std::memcpy(key, &number, 4);
        // The status is kept because the file must be closed before returning, and the close is a
        // call of its own.
        const int status = BtrieveCall(op::kGetEqual, block.data(), record, &length, key, 0);
        length = 0;
        BtrieveCall(op::kClose, block.data(), nullptr, &length, nullptr, 0);
        return status == 0;
    }
};

TEST_F(PatientDelete, YesDeletesRecordNoteAndPayerSlotsOnly) {
    zw::test::answer_message_box(IDYES);
    EXPECT_EQ(efface_fiche(), 1);
    auto shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Delete a patient");
    // The second button, No, must be the default, so that pressing Enter by reflex deletes
    // nothing.
    EXPECT_EQ(shown[0].flags & (MB_YESNO | MB_DEFBUTTON2 | MB_ICONERROR),
              UINT(MB_YESNO | MB_DEFBUTTON2 | MB_ICONERROR));

    EXPECT_EQ(current_number(), 0);
    EXPECT_EQ(std::int32_t{stored(42).patient.number}, 0);
    // The payer's record must survive with its other dependant. Just the slots holding 42 become
    // 0, and the slots behind them do not move up.
    const PatientRecord payer = stored(41);
    EXPECT_EQ(std::int32_t{payer.patient.number}, 41);
    EXPECT_EQ(slot(payer, kFirstList, 1), 0);
    EXPECT_EQ(slot(payer, kFirstList, 2), 43) << "another dependant stays";
    EXPECT_EQ(slot(payer, kSecondList, 4), 0);
    EXPECT_FALSE(has_note(42));
    EXPECT_TRUE(has_note(41));
}

TEST_F(PatientDelete, NoChangesNothing) {
    zw::test::answer_message_box(IDNO);
    EXPECT_EQ(efface_fiche(), 0);
    EXPECT_EQ(current_number(), 42);
    EXPECT_EQ(std::int32_t{stored(42).patient.number}, 42);
    EXPECT_EQ(slot(stored(41), kFirstList, 1), 42);
    EXPECT_TRUE(has_note(42));
}

TEST_F(PatientDelete, ARecordHeldElsewhereLeavesEverythingWhole) {
    Peer peer;
    ASSERT_EQ(peer.status("open " + linux_file("CLIENTS.DAT").string()), 0);
    // Locks patient 42 for the peer: Btrieve's Get Equal (5) plus 200 for a single lock without
    // waiting.
    ASSERT_EQ(peer.status("205 key=0 kv=#42 len=1010"), 0);
    // Two boxes come up in turn, so each answer is tied to its own text: Yes to the deletion, then
    // No to trying again.
    zw::test::answer_message_box(IDYES, "Delete a patient");
    zw::test::answer_message_box(IDNO, "another workstation");
    EXPECT_EQ(efface_fiche(), 0);
    EXPECT_EQ(boxes().size(), 2u);
    EXPECT_EQ(peer.status("27"), 0);
    EXPECT_EQ(std::int32_t{stored(42).patient.number}, 42);
    // The delete must find out that the record is held before it touches the payer or the note.
    // Otherwise a refusal would leave a patient whom his payer no longer lists.
    EXPECT_EQ(slot(stored(41), kFirstList, 1), 42) << "the payer's list is untouched";
    EXPECT_TRUE(has_note(42));
}

} // namespace
} // namespace patient_files_test

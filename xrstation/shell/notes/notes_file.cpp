/*
 * Keeps patients' notes in a record-manager file, reached through one position block shared by all
 * the functions here. Record calls use the number in CurrentPatient as key, so that number decides
 * whose note is read, written or deleted. ReadNoteText, WriteNoteText, ReadObs and WriteObs need
 * OuvreObservs before them and FermeObservs after. EffaceObs and IsClientObs open and close on
 * their own and leave the file closed, so they do not belong between those two.
 */
#include "notes_file.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "message_boxes.h"
#include "patient_store.h"
#include "program_state.h"
#include "record_file_access.h"
#include "record_manager_gate.h"
#include "win/dialog.h"
#include "win/edit.h"
#include "win/message_box.h"
#include "win/window.h"
#include "xrres_ids.h"

namespace {

namespace op = zwbtrdll::op;
namespace st = zwbtrdll::status;

// The open notes file; a fresh block for each operation.
std::unique_ptr<PositionBlock> notes_block;

std::string notes_path() {
    return std::string(DataFolder) + "OBSERVS.DAT";
}

struct PatientKey {
    char bytes[4];
    explicit PatientKey(std::int32_t number) { std::memcpy(bytes, &number, sizeof bytes); }
};

// `notes_block` must be set, as it is dereferenced unchecked. The key is a local copy, so anything
// written back into it is dropped.
int call(WORD operation, void* data, WORD* length, std::int32_t number) {
    PatientKey key(number);
    return BtrieveCall(operation, notes_block->data(), data, length, key.bytes, 0);
}

std::int32_t current_number() {
    return CurrentPatient.patient.number;
}

HWND note_edit() {
    return MainWindows.notes ? GetDlgItem(MainWindows.notes, kNoteEditItem) : HWND();
}

// Opens the file on a fresh block; the status.
int open_notes() {
    notes_block = std::make_unique<PositionBlock>();
    const int status = OpenRecordFile(*notes_block, notes_path());
    // A block that is set thus means an open file, which is what the other functions test for.
    if (status != st::kSuccess) notes_block.reset();
    return status;
}

} // namespace

int CreeObservs(LPCSTR path) {
    // Key positions count from 1, so {1, 4} covers bytes 0 to 3 of the record, the patient number.
    static constexpr RecordFileSpec kSpec =
        MakeFileSpec(sizeof(NotesRecord), 1024, kFileVariableLength, {{1, 4, kKeyBinary}});
    PositionBlock block{};
    return CreateRecordFile(block, path, kSpec) == st::kSuccess ? 1 : 0;
}

int OuvreObservs() {
    int status = open_notes();
    // Only a missing file leads to the question; any other failure goes straight to the error
    // display below.
    if (status == st::kFileNotFound) {
        char title[20] = {};
        if (MainWindows.notes) GetWindowText(MainWindows.notes, title, sizeof title);
        const std::string text = LanguageString(IDS_CREATE_NOTES_FILE, 255);
        if (MessageBox(MainWindows.notes, text.c_str(), title,
                       MB_YESNO | MB_DEFBUTTON2 | MB_ICONERROR) != IDYES)
            return 0;
        if (!CreeObservs(notes_path().c_str())) return 0;
        status = open_notes();
    }
    if (status != st::kSuccess) {
        BtrieveError(status);
        return 0;
    }
    return 1;
}

void FermeObservs() {
    if (!notes_block) return;
    WORD length = 0;
    char none = 0;
    call(op::kClose, &none, &length, 0);
    notes_block.reset();
}

// Reads twice: first only the 6-byte head, to learn the text's length, then the whole record. For
// a note of 100 characters the first read ends with kDataBufferTooShort, which is expected, and
// the second asks for 106 bytes.
int ReadNoteText(std::string& text) {
    text.clear();
    if (!notes_block) return st::kFileNotOpen;
    NotesRecord head{};
    WORD length = sizeof head;
    int status = call(op::kGetEqual, &head, &length, current_number());
    if (status == st::kKeyNotFound) return st::kSuccess;
    if (status != st::kSuccess && status != st::kDataBufferTooShort) return status;
    // The stored record is shorter than a head, so its length field cannot be used; it counts as
    // an empty note.
    if (length < sizeof head) return st::kSuccess;
    const std::size_t wanted = std::size_t(head.text_length) + sizeof head;
    std::vector<char> record(wanted + 3, 0);
    // A head claiming 65535 bytes makes 65541 wanted; without the cap the 16-bit length would wrap
    // to 5.
    length = static_cast<WORD>(std::min<std::size_t>(wanted, 0xFFFF));
    status = call(op::kGetEqual, record.data(), &length, current_number());
    if (status != st::kSuccess && status != st::kDataBufferTooShort) return status;
    // Only the bytes the record manager gave back, whatever the head says.
    const std::size_t got = std::min<std::size_t>(length, wanted);
    if (got > sizeof head) text.assign(record.data() + sizeof head, got - sizeof head);
    return st::kSuccess;
}

int WriteNoteText(std::string_view text) {
    if (!notes_block) return st::kFileNotOpen;
    if (text.size() > kMaxNoteText) return st::kInvalidRecordLength;
    std::vector<char> record(sizeof(NotesRecord) + text.size() + 16, 0);
    // Room for the head is enough here: the read serves to find out whether the record exists, to
    // lock it and to make it the current one for the update. What it puts in the buffer is
    // overwritten below.
    WORD length = sizeof(NotesRecord);
    const std::int32_t number = current_number();
    const int found = call(op::kGetEqual + op::kWaitLock, record.data(), &length, number);
    if (found != st::kSuccess && found != st::kDataBufferTooShort && found != st::kKeyNotFound)
        return found;
    NotesRecord head{number, static_cast<std::uint16_t>(text.size())};
    std::memcpy(record.data(), &head, sizeof head);
    std::memcpy(record.data() + sizeof head, text.data(), text.size());
    length = static_cast<WORD>(sizeof head + text.size());
    const int status =
        call(found == st::kKeyNotFound ? op::kInsert : op::kUpdate, record.data(), &length, number);
    // Only a record that was found got locked, so a failed update must release it, while a failed
    // insert has nothing to release.
    if (status != st::kSuccess && found != st::kKeyNotFound) {
        WORD none = 0;
        call(op::kUnlock, record.data(), &none, number);
    }
    return status;
}

int ReadObs() {
    const HWND edit = note_edit();
    // Emptied before the read, so that a failure does not leave another patient's note on view.
    if (edit) SetWindowText(edit, "");
    std::string text;
    const int status = ReadNoteText(text);
    if (status != st::kSuccess) {
        BtrieveError(status);
        return 0;
    }
    if (edit) {
        SetWindowText(edit, text.c_str());
        SendMessage(edit, EM_SETSEL, text.size(), text.size());
    }
    return 1;
}

int WriteObs() {
    std::string text;
    if (const HWND edit = note_edit()) {
        // GetWindowText needs room for the terminator; the second resize cuts the string to the
        // characters really copied.
        text.resize(std::size_t(GetWindowTextLength(edit)) + 1);
        text.resize(std::size_t(GetWindowText(edit, text.data(), int(text.size()))));
    }
    const int status = WriteNoteText(text);
    if (status != st::kSuccess) {
        BtrieveError(status);
        return 0;
    }
    return 1;
}

// The record is read with a lock first because a delete acts on the current record. A patient
// without a note counts as done.
int EffaceObs() {
    if (open_notes() != st::kSuccess) return 0;
    char head[10] = {};
    WORD length = sizeof head;
    const std::int32_t number = current_number();
    int status = call(op::kGetEqual + op::kWaitLock, head, &length, number);
    if (status == st::kSuccess || status == st::kDataBufferTooShort) {
        length = sizeof head;
        status = call(op::kDelete, head, &length, number);
    }
    // Closed before any error box, so the file is not held open while the user reads it.
    FermeObservs();
    if (status != st::kSuccess && status != st::kKeyNotFound) BtrieveError(status);
    return 1;
}

int IsClientObs() {
    const std::int32_t number = current_number();
    if (number == 0 || open_notes() != st::kSuccess) return 0;
    char head[12] = {};
    WORD length = sizeof head;
    const int status = call(op::kGetEqual, head, &length, number);
    FermeObservs();
    if (status != st::kSuccess && status != st::kKeyNotFound && status != st::kDataBufferTooShort)
        BtrieveError(status);
    // The 12-byte buffer holds the head and 6 characters. A text of 6 fits and gives 0; one of 7
    // makes a 13-byte record, so the read reports a short buffer with 12 bytes filled and the
    // answer is 1.
    return status == st::kDataBufferTooShort && length > 11 ? 1 : 0;
}

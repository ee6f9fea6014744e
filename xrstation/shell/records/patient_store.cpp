/*
 * Moves one patient at a time between the patient file and CurrentPatient. Each call shares the
 * position block, the key buffer and CurrentPatient, so a successful read of a record replaces the
 * current one. The Load functions, FindPatientByNumber and the next and previous steps open and
 * close the file themselves; the other reads and writes need it open. To edit, call BloqueFiche,
 * then change the fields, then call _updateClient, because the locking read overwrites earlier
 * changes.
 */
#include "patient_store.h"

#include <cstring>
#include <string>

#include "damaged_records.h"
#include "message_boxes.h"
#include "notice_window.h"
#include "program_state.h"
#include "record_file_access.h"
#include "win/characters.h"
#include "win/message_box.h"
#include "xrres_ids.h"

PatientRecord CurrentPatient{};
PositionBlock ClientsPosBlock{};
// Sized for the longest key, the 20-character name; the number takes 4 bytes and the code 6.
char ClientsKeyBuffer[kPatientNameSize]{};
// 2 steps through patients by code, any other value by name.
int PatientStepOrder = 0;

namespace {

namespace op = zwbtrdll::op;
namespace st = zwbtrdll::status;

constexpr int kCodeOrder = 2;
constexpr char kPatientFileName[] = "CLIENTS.DAT";

WORD ClientsDataLength = 0;

int clients_call(WORD operation, std::int8_t key_number) {
    // Set again before each call, because the record manager writes the returned length into it.
    ClientsDataLength = sizeof(PatientRecord);
    return BtrieveCall(operation, ClientsPosBlock.data(), &CurrentPatient, &ClientsDataLength,
                       ClientsKeyBuffer, key_number);
}

void set_number_key(std::int32_t number) {
    std::memset(ClientsKeyBuffer, 0, sizeof ClientsKeyBuffer);
    std::memcpy(ClientsKeyBuffer, &number, sizeof number);
}

void set_text_key(std::string_view text) {
    SetTextKey(ClientsKeyBuffer, text);
}

// After a get by number: the block is set on `key`'s path at that record,
// so that the next get next or get previous follows that key's order.
int follow_key(std::int8_t key) {
    // Get position puts the record's 4-byte address at the start of CurrentPatient, and get direct
    // takes it from there and reads the whole record over it. Nothing may touch CurrentPatient
    // between the two calls.
    int status = clients_call(op::kGetPosition, key);
    if (status == st::kSuccess) status = clients_call(op::kGetDirect, key);
    return status;
}

// Shows an unexpected status once; true when it was one.
bool report_unexpected(int status, std::initializer_list<int> expected) {
    if (status == st::kSuccess) return false;
    for (int s : expected)
        if (status == s) return false;
    BtrieveError(status);
    return true;
}

// Yes and No, stop icon, No the default; task-modal without an owner.
bool ask_yes_no(UINT id) {
    std::string text = LanguageString(id, 127);
    // Without a text the question is not shown and counts as No.
    if (text.empty()) return false;
    ShowNotice(HWND(), 0, nullptr);
    return MessageBox(HWND(), text.c_str(), MessageCaption,
                      MB_YESNO | MB_ICONSTOP | MB_DEFBUTTON2 | MB_TASKMODAL) == IDYES;
}

bool ask_to_create(const std::string& path) {
    std::string text = LanguageString(IDS_CREATE_PATIENT_FILE, 255) + "\n" + path;
    ShowNotice(HWND(), 0, nullptr);
    return MessageBox(MainWindows.main, text.c_str(), MessageCaption, MB_YESNO | MB_ICONERROR) ==
           IDYES;
}

std::string patient_file_path() {
    return std::string(DataFolder) + kPatientFileName;
}

// The three key texts of a code: as given, right-aligned, left-aligned.
std::array<std::string, 3> code_key_texts(std::string_view code) {
    std::string_view given = code.substr(0, std::min(code.size(), kPatientCodeSize));
    std::string_view trimmed = TrimmedBlanks(code);
    // For the code "12" the three texts are "12", "    12" and "12    ", so a code is found
    // whichever way it was aligned when stored.
    return {std::string(given), AlignedText(trimmed, kPatientCodeSize, true),
            AlignedText(trimmed, kPatientCodeSize)};
}

// The status of the last key text tried with `operation` on the code key.
int seek_code(std::string_view code, WORD operation) {
    int status = st::kKeyNotFound;
    for (const std::string& text : code_key_texts(code)) {
        set_text_key(text);
        status = clients_call(operation, kPatientCodeKey);
        // Only a missing key leads to the next form; an error ends the search, so that a later
        // form cannot hide it.
        if (status != st::kKeyNotFound) break;
    }
    return status;
}

std::string upper_padded_name(std::string_view text) {
    std::string out = AlignedText(TrimmedBlanks(text), kPatientNameSize);
    CharUpperBuff(out.data(), static_cast<DWORD>(out.size()));
    return out;
}

} // namespace

int CreeClients(LPCSTR path) {
    int status = CreateRecordFile(ClientsPosBlock, path, kPatientFileSpec);
    if (status == st::kSuccess) return 1;
    BtrieveError(status);
    return 0;
}

int OuvreClients() {
    std::string path = patient_file_path();
    int status = OpenRecordFile(ClientsPosBlock, path);
    if (status == st::kFileNotFound) {
        // A refusal returns 0 without an error message, and CreeClients has already shown its own.
        if (!ask_to_create(path) || !CreeClients(path.c_str())) return 0;
        status = OpenRecordFile(ClientsPosBlock, path);
    }
    if (status == st::kSuccess) return 1;
    BtrieveError(status);
    return 0;
}

void FermeClients() {
    clients_call(op::kClose, 0);
}

void ResetPatientFileAccess() {
    clients_call(op::kReset, 0);
}

int BloqueFiche() {
    // Kept apart from the record, so that each retry looks for the same patient whatever a failed
    // read left in CurrentPatient.
    const std::int32_t number = CurrentPatient.patient.number;
    for (;;) {
        set_number_key(number);
        int status = clients_call(op::kGetEqual + op::kWaitLock, kPatientNumberKey);
        if (status == st::kSuccess) return 1;
        if (status == st::kRecordLocked || status == st::kFileLocked) {
            // Yes tries the lock again, No gives up and returns 0 with no error shown.
            if (ask_yes_no(IDS_PATIENT_LOCKED)) continue;
            return 0;
        }
        BtrieveError(status);
        return 0;
    }
}

int _updateClient() {
    // Writes to the record the position block last read, so the patient must have been read,
    // normally by BloqueFiche, with no other read since.
    int status = clients_call(op::kUpdate, kPatientNumberKey);
    if (status != st::kSuccess) {
        // Another workstation must not stay blocked by a lock we no longer use.
        clients_call(op::kUnlock, 0);
        BtrieveError(status);
        // The result is a record manager status, where success is kSuccess, unlike the 1 or 0 of
        // the neighbouring functions.
        return status;
    }
    // Read back by number, so that CurrentPatient holds what the file now has.
    set_number_key(CurrentPatient.patient.number);
    status = clients_call(op::kGetEqual, kPatientNumberKey);
    if (status != st::kSuccess) BtrieveError(status);
    return status;
}

void ClearCurrentPatient() {
    CurrentPatient = PatientRecord{};
}

int ReadPatientByNumber(std::int32_t number) {
    set_number_key(number);
    int status = clients_call(op::kGetEqual, kPatientNumberKey);
    // Leaves the position on the name order, so that a following get next goes to the next name.
    // An unknown number gives 0 without a message.
    if (status == st::kSuccess) status = follow_key(kPatientNameKey);
    report_unexpected(status, {st::kKeyNotFound});
    return status == st::kSuccess ? 1 : 0;
}

std::int32_t LoadPatient(std::int32_t number) {
    if (!OuvreClients()) return 0;
    ReadPatientByNumber(number);
    FermeClients();
    return CurrentPatient.patient.number;
}

int FindPatientByNumber(std::int32_t number) {
    if (!OuvreClients()) return 0;
    int found = ReadPatientByNumber(number);
    FermeClients();
    return found;
}

std::int32_t FindPatientByCode(std::string_view code) {
    int status = seek_code(code, op::kGetEqual);
    if (status == st::kSuccess) status = follow_key(kPatientNameKey);
    if (status == st::kSuccess) return CurrentPatient.patient.number;
    report_unexpected(status, {st::kKeyNotFound});
    // Number 0 marks that there is no current patient, although other fields may still hold an
    // earlier one.
    CurrentPatient.patient.number = 0;
    return 0;
}

std::int32_t LoadPatientByCode(std::string_view code) {
    if (!OuvreClients()) return 0;
    std::int32_t number = FindPatientByCode(code);
    FermeClients();
    return number;
}

std::int32_t FindNamesake(std::string_view name, std::string_view first_name) {
    // The name is compared as padded, letter case included, while both first names are
    // upper-cased: "Marie" matches a stored "marie".
    const std::string wanted_name = AlignedText(TrimmedBlanks(name), kPatientNameSize);
    const std::string wanted_first = upper_padded_name(first_name);
    set_text_key(wanted_name);
    // One object for the whole walk, so that several damaged records give a single message.
    DamagedRecordSkip damaged;
    const auto next = [] { return clients_call(op::kGetNext, kPatientNameKey); };
    int status = damaged.past(clients_call(op::kGetGreaterOrEqual, kPatientNameKey), next);
    // Records with the same name follow each other in this order, so the first different name ends
    // the search. A match stays in CurrentPatient.
    while (status == st::kSuccess &&
           std::string_view(CurrentPatient.patient.name, kPatientNameSize) == wanted_name) {
        std::string_view first(CurrentPatient.patient.first_name, kPatientNameSize);
        if (upper_padded_name(first) == wanted_first) return CurrentPatient.patient.number;
        status = damaged.past(next(), next);
    }
    report_unexpected(status, {st::kEndOfFile, st::kKeyNotFound});
    return 0;
}

void RereadCurrentPatient() {
    if (CurrentPatient.patient.number) ReadPatientByNumber(CurrentPatient.patient.number);
}

int IsPatientNumberFree(std::int32_t number) {
    set_number_key(number);
    // A key-only read fetches no record, so CurrentPatient is unchanged.
    return clients_call(op::kGetEqual + op::kKeyOnly, kPatientNumberKey) != st::kSuccess;
}

int IsPatientCodeFree(std::string_view code) {
    return seek_code(code, op::kGetEqual + op::kKeyOnly) != st::kSuccess;
}

int IsCodeAvailable(std::string_view code) {
    // The search replaces CurrentPatient, so the number is kept and the patient read again
    // afterwards; changes not yet written are lost. With patient 12 current, a code owned by 12 is
    // available and one owned by 30 is not.
    const std::int32_t current = CurrentPatient.patient.number;
    std::int32_t owner = FindPatientByCode(code);
    if (current)
        ReadPatientByNumber(current);
    else
        ClearCurrentPatient();
    return owner == 0 || owner == current;
}

std::int32_t NextFreePatientNumber() {
    std::memset(ClientsKeyBuffer, 0, sizeof ClientsKeyBuffer);
    // The highest number comes back in the key buffer and CurrentPatient is untouched. An empty
    // file has no last key and gives 1.
    if (clients_call(op::kGetLast + op::kKeyOnly, kPatientNumberKey) != st::kSuccess) return 1;
    std::int32_t highest = 0;
    std::memcpy(&highest, ClientsKeyBuffer, sizeof highest);
    // A highest number of 57 gives 58; gaps below it are not filled. Nothing reserves the number
    // until a record is inserted with it.
    return highest > 0 ? highest + 1 : 1;
}

// The caller opens the file and fills ClientsKeyBuffer first when the operation needs a key.
int CallPatientFile(WORD operation, std::int8_t key_number) {
    return clients_call(operation, key_number);
}

int _patsuivantPrecedent(int next) {
    const std::int8_t key = PatientStepOrder == kCodeOrder ? kPatientCodeKey : kPatientNameKey;
    if (!OuvreClients()) return 0;
    int status;
    if (CurrentPatient.patient.number) {
        // The position was lost when the file was last closed, so the current patient is found
        // again by number, then followed on the chosen key before the step.
        set_number_key(CurrentPatient.patient.number);
        status = clients_call(op::kGetEqual, kPatientNumberKey);
        if (status == st::kSuccess) status = follow_key(key);
        if (status == st::kSuccess)
            status = clients_call(next ? op::kGetNext : op::kGetPrevious, key);
    } else {
        // Without a current patient the walk starts at an end: a key of zeros finds the first
        // record going forward, one of 0xFF bytes the last going back.
        std::memset(ClientsKeyBuffer, next ? 0x00 : 0xFF, sizeof ClientsKeyBuffer);
        status = clients_call(next ? op::kGetGreaterOrEqual : op::kGetLessOrEqual, key);
    }
    // A damaged record on the way is said once and stepped over.
    status = DamagedRecordSkip().past(
        status, [&] { return clients_call(next ? op::kGetNext : op::kGetPrevious, key); });
    FermeClients();
    // At the end of the file the current patient stays and the result is 0. Any other failure,
    // such as a current patient deleted meanwhile, is shown and clears the number, so the next
    // step starts from an end.
    if (report_unexpected(status, {st::kEndOfFile})) CurrentPatient.patient.number = 0;
    return status == st::kSuccess ? 1 : 0;
}

int NextPatient() {
    return _patsuivantPrecedent(1);
}

int PreviousPatient() {
    return _patsuivantPrecedent(0);
}

/*
 * Removes the current patient's record from the patient file, and what belongs to it elsewhere.
 * After the question, the file is opened and the record locked. The number is then taken out of
 * the payer's record, the patient's record is deleted, and the note and image folders follow only
 * if that succeeded. These steps share the current patient and the global position block and key
 * buffer, while the payer is changed through a block of its own. Once the wait cursor is shown,
 * each way out restores the previous one.
 */
#include "patient_delete.h"

#include <cstddef>
#include <cstring>
#include <string>

#include "acquisition.h"
#include "message_boxes.h"
#include "notes_file.h"
#include "patient_store.h"
#include "program_state.h"
#include "record_file_access.h"
#include "record_manager_gate.h"
#include "wait_cursor.h"
#include "win/input.h"
#include "win/message_box.h"
#include "xrres_ids.h"

namespace {

namespace op = zwbtrdll::op;
namespace st = zwbtrdll::status;

bool confirmed() {
    if (MainWindows.link && !AliasLinkMode) return true;
    const std::string caption = LanguageString(IDS_DELETE_PATIENT_CAPTION, 80);
    const std::string text = LanguageString(IDS_DELETE_PATIENT_QUESTION, 255);
    // The second button, No, is the default, so a stray Enter deletes nothing.
    return MessageBox(MainWindows.main, text.c_str(), caption.c_str(),
                      MB_YESNO | MB_DEFBUTTON2 | MB_ICONERROR) == IDYES;
}

// Takes `number` out of its payer's two dependant lists, through a block of
// its own so that the patient's own lock stays held.
void leave_payer(std::int32_t payer, std::int32_t number) {
    PositionBlock block{};
    if (OpenRecordFile(block, std::string(DataFolder) + "CLIENTS.DAT") != st::kSuccess) return;
    PatientRecord record{};
    WORD length = sizeof record;
    char key[kPatientNameSize] = {};
    std::memcpy(key, &payer, sizeof payer);
    // The read waits for a lock, so no other station can change the payer between this read and
    // the update.
    int status = BtrieveCall(op::kGetEqual + op::kWaitLock, block.data(), &record, &length, key,
                             kPatientNumberKey);
    if (status == st::kSuccess) {
        auto* bytes = reinterpret_cast<unsigned char*>(&record);
        for (std::size_t list :
             {offsetof(PatientRecord, dependants_1_5), offsetof(PatientRecord, dependants_6_10)})
            for (std::size_t at = list; at < list + 5 * sizeof(std::int32_t);
                 at += sizeof(std::int32_t)) {
                std::int32_t slot;
                std::memcpy(&slot, bytes + at, sizeof slot);
                // Each matching slot is set to 0 and the others keep their place: removing 12 from
                // 12, 40, 0 gives 0, 40, 0.
                if (slot == number) std::memset(bytes + at, 0, sizeof slot);
            }
        length = sizeof record;
        status = BtrieveCall(op::kUpdate, block.data(), &record, &length, key, kPatientNumberKey);
        if (status != st::kSuccess) {
            BtrieveCall(op::kUnlock, block.data(), &record, &length, key, 0);
            BtrieveError(status);
        }
    } else if (status != st::kKeyNotFound) {
        BtrieveError(status);
    }
    length = 0;
    BtrieveCall(op::kClose, block.data(), &record, &length, key, 0);
}

} // namespace

int efface_fiche() {
    if (!confirmed()) return 0;
    const HCURSOR previous = ShowWaitCursor();
    if (!OuvreClients()) {
        SetCursor(previous);
        return 0;
    }
    if (!BloqueFiche()) {
        FermeClients();
        SetCursor(previous);
        return 0;
    }
    const std::int32_t number = CurrentPatient.patient.number;
    const std::int32_t payer = CurrentPatient.payer.number;
    // A patient without a payer, or who is its own payer, is in no other record's list.
    if (payer != 0 && payer != number) leave_payer(payer, number);

    WORD length = sizeof CurrentPatient;
    const int status = BtrieveCall(op::kDelete, ClientsPosBlock.data(), &CurrentPatient, &length,
                                   ClientsKeyBuffer, kPatientNumberKey);
    if (status == st::kSuccess) {
        // These two calls take no argument, so the current patient is cleared only after them.
        EffaceObs();
        DeletePatientRadioFolders();
        ClearCurrentPatient();
    } else {
        BtrieveCall(op::kUnlock, ClientsPosBlock.data(), &CurrentPatient, &length, ClientsKeyBuffer,
                    0);
        ReadPatientByNumber(number);
    }
    FermeClients();
    SetCursor(previous);
    // The delete's own status is reported, not the unlock's, and only once the file is closed and
    // the cursor restored, as the message waits for the user.
    if (status != st::kSuccess) BtrieveError(status);
    return 1;
}

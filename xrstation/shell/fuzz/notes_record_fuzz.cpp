// A note record as any program may have stored it: the bytes after the
// patient number are the record's length field and text, whatever they
// say. The note read back is never more than the bytes stored, and is
// exactly the bytes the length field covers when they are there.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "notes_file.h"
#include "patient_store.h"
#include "program_state.h"
#include "record_file_access.h"
#include "win/files.h"

namespace {

namespace op = zwbtrdll::op;

constexpr std::int32_t kPatient = 42;
constexpr std::size_t kMostBytes = 4096;

std::string notes_path() {
    return std::string(DataFolder) + "OBSERVS.DAT";
}

bool prepare() {
    CreateDirectory("C:\\NOTESFUZZ", nullptr);
    std::strcpy(DataFolder, "C:\\NOTESFUZZ\\");
    DeleteFile(notes_path().c_str());
    BtrieveStart("");
    return CreeObservs(notes_path().c_str()) == 1;
}

// Patient 42's record replaced by `record`.
void store(std::string record) {
    PositionBlock block{};
    if (OpenRecordFile(block, notes_path()) != 0) std::abort();
    std::int32_t key = kPatient;
    char head[16];
    WORD length = sizeof head;
    const int found = BtrieveCall(op::kGetEqual, block.data(), head, &length, &key, 0);
    if (found == 0 || found == 22) {
        length = sizeof head;
        if (BtrieveCall(op::kDelete, block.data(), head, &length, &key, 0) != 0) std::abort();
    }
    length = static_cast<WORD>(record.size());
    if (BtrieveCall(op::kInsert, block.data(), record.data(), &length, &key, 0) != 0) std::abort();
    length = 0;
    BtrieveCall(op::kClose, block.data(), nullptr, &length, nullptr, 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = prepare();
    if (!ready) std::abort();
    std::string record(sizeof(NotesRecord), '\0');
    std::memcpy(record.data(), &kPatient, sizeof kPatient);
    const std::size_t given = std::min(size, kMostBytes);
    std::memcpy(record.data() + 4, data, std::min<std::size_t>(given, 2));
    if (given > 2) record.append(reinterpret_cast<const char*>(data) + 2, given - 2);
    store(record);

    CurrentPatient.patient.number = kPatient;
    if (OuvreObservs() != 1) std::abort();
    std::string text;
    const int status = ReadNoteText(text);
    FermeObservs();
    if (status != 0) std::abort();
    std::uint16_t claimed = 0;
    std::memcpy(&claimed, record.data() + 4, sizeof claimed);
    const std::size_t stored = record.size() - sizeof(NotesRecord);
    if (text != record.substr(sizeof(NotesRecord), std::min<std::size_t>(claimed, stored)))
        std::abort();
    return 0;
}
